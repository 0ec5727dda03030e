// QuachTinh on a real world: his starting values, the rhythm and reach of
// the rock rain, the lightning row and the twin dragons, what each does to an
// enemy, his regenerated hearts, his pools outliving revives, and the same
// hero inside a real run (camera target, under-ground, heart pickup, HUD).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "engine/platform/Audio.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/QT_CuuAmChanKinh.h"
#include "game/heroes/QT_SongLongXuatThuy.h"
#include "game/heroes/QT_ThanLongBatVi.h"
#include "game/heroes/QuachTinh.h"
#include "game/hud/Hud.h"
#include "game/physics/NodeTag.h"
#include "tests/game/heroes/HeroFixture.h"
#include "tests/game/stage/PickupFixture.h"

using namespace game;

namespace {

constexpr float kPi = 3.14159265f;

// The sheets that the rocks, the bolts and their effects are cut from. SetUp() loads them, and
// without them the rock and bolt pools stay empty.
const char* const kSheets[] = {"Animation/skill.plist", "Animation/QuachTinh/fire_eff.plist",
                               "Animation/QuachTinh/chidori_eff.plist", "Animation/QuachTinh/rock_eff.plist"};

bool isPlaying(const std::string& path) {
    auto paths = eng::Audio::instance().playingPaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Category of the body's first fixture, or 0 when there is no body, so a lost body fails a
// comparison instead of crashing the test.
uint16_t categoryOf(b2Body* b) {
    return b ? b->GetFixtureList()->GetFilterData().categoryBits : 0;
}

// An enemy as the contact rules see it, with a wide static body that only
// skills meet (so it never hurts the hero).
class FakeEnemy : public B2Skeleton, public CollisionListener::Enemy {
public:
    static FakeEnemy* create(b2World* w, eng::Vec2 at, float radius) {
        auto* e = new FakeEnemy();
        e->initActor(eng::SkeletonData::createFromFiles("Fixture/hero.json", "Fixture/hero.atlas", 0.3f));
        e->setTag(130);
        b2BodyDef def;
        def.position = PhysicsHelper::toMetres(at);
        // Links the body to this node, so that the contact rules can get from a touching fixture
        // back to the enemy.
        PhysicsHelper::setActor(def, e);
        b2Body* b = w->CreateBody(&def);
        b2CircleShape c;
        c.m_radius = PhysicsHelper::toMetres(radius);
        b2FixtureDef fd;
        fd.shape = &c;
        fd.filter.categoryBits = CAT_ENEMY;
        // Box2D lets two fixtures meet when each one's mask contains the other's category. With
        // just the skill category here, his fists and dragon heads pass through until a skill or a
        // swing arms them.
        fd.filter.maskBits = CAT_SKILL;
        b->CreateFixture(&fd);
        e->setB2Body(b);
        e->autorelease();
        return e;
    }
    void attack() override {}
    bool getIsDie() const override { return isDie; }
    void setIsDie(bool v) override { isDie = v; }
    int getDamage() const override { return 1; }
    // Counts plain hits apart from isDie, so a test can tell a skill that kills outright from one
    // that deals a blow.
    void hit() override { ++hits; }
    bool isDie = false;
    int hits = 0;
};

// Base for his tests on a bare stage. The scene holds the stage and the stage holds the hero; the
// pointers are borrowed. The hero stays null until a test calls makeHero().
struct QuachTinhTest : ::testing::Test {
    testkit::Headless h;
    std::unique_ptr<hero_test::HeroAssets> assets;
    eng::Scene* scene = nullptr;
    hero_test::TestStage* stage = nullptr;
    QuachTinh* hero = nullptr;

    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }
    float r() const { return hero->getTrueRadiusOfHero(); }

    void SetUp() override {
        // Profile, skeleton cache and sprite frames are shared by the whole process. They are
        // emptied before the assets are set up, so no test sees what an earlier one loaded.
        RefManager::destroyInstance();
        SkeletonManager::getInstance()->clear();
        assets = std::make_unique<hero_test::HeroAssets>();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        for (const char* s : kSheets) eng::SpriteFrameCache::instance().addSpriteFramesWithFile(s);
        scene = eng::Scene::create();
        stage = hero_test::TestStage::create();
        scene->addChild(stage);
        h.run(scene);
    }
    void TearDown() override { RefManager::destroyInstance(); }

    // The stage's creation order, with the skeleton and scale the run uses.
    QuachTinh* makeHero(eng::Vec2 at) {
        const HeroKind& k = HeroKinds::of(4);
        // The scale comes from his row: drawn at this size, a skeleton of the row's height stands
        // a fifth of the screen high.
        hero = QuachTinh::create(k.json, k.atlas, H() / 5 / k.height);
        if (!hero) return nullptr;
        hero->listener();
        hero->setPosition(at);
        stage->addChild(hero, 5);
        hero->initCirclePhysic(stage->world(), at);
        hero->addStuff();
        hero->createPool();
        stage->addChild(hero->getBloodScreen(), 6);
        stage->hero = hero;
        return hero;
    }
    // Starts him just above a strip at height 40 and waits until he runs. Most tests need this, as
    // the skills and attacks are meant to start from the run.
    QuachTinh* runningHero() {
        stage->ground(-1000, 100000, 40);
        makeHero({100, 60});
        h.stepUntil([&] { return current() == "run"; }, 120);
        return hero;
    }
    void attack() {
        // A press while he is injured is ignored, so the injury is not cut short by an attack.
        if (hero->getFSM()->getCurrentState() != Injuring::getInstance())
            hero->getFSM()->changeState(AttackNormal::getInstance());
    }
    std::string current() const {
        eng::TrackEntry* e = hero ? hero->getCurrent(0) : nullptr;
        return e ? e->getAnimationName() : "";
    }
    // Starts a skill by hand: length, done flag, then the skill itself. The flag must be false
    // before the tests begin to wait for it, or framesUntilDone() would return 0 at once.
    void fire(int k, float duration) {
        if (k == 1) {
            hero->setDurationSkill1(duration);
            hero->setIsDoneDuration1(false);
            hero->doCounterSkill1();
        } else if (k == 2) {
            hero->setDurationSkill2(duration);
            hero->setIsDoneDuration2(false);
            hero->doCounterSkill2();
        } else {
            hero->setDurationSkill3(duration);
            hero->setIsDoneDuration3(false);
            hero->doCounterSkill3();
        }
    }
    bool done(int k) const {
        return k == 1   ? hero->getIsDoneDuration1()
               : k == 2 ? hero->getIsDoneDuration2()
                        : hero->getIsDoneDuration3();
    }
    // Frames until skill k reports its end. A skill that never ends gives the limit instead of
    // hanging, and the comparison in the test then fails.
    int framesUntilDone(int k, int limit = 2000) {
        int frames = 0;
        while (!done(k) && frames < limit) {
            h.step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(QuachTinhTest, AFreshHeroHasHisOwnBoxSwordAndPools) {
    makeHero({100, 200});
    EXPECT_EQ(hero->getTag(), NodeTag::HERO);
    // A fifth of his drawn height, which is itself a fifth of the screen. The 5% allows for a
    // skeleton whose real box differs a little from the height in his row.
    EXPECT_NEAR(hero->getBoxHeight(), H() / 5 / 5, H() / 5 / 5 * 0.05f);
    EXPECT_EQ(hero->getRockIndex() + hero->getBoltIndex() + hero->getBoltsFired() + hero->getCheckHealth(),
              0);
    EXPECT_TRUE(hero->getIsDoneDuration1() && hero->getIsDoneDuration2() && hero->getIsDoneDuration3());
    // Fists: a box 0.75 r by 1.3 r (half-extents).
    const auto* box = static_cast<const b2PolygonShape*>(hero->getSwordBody()->GetFixtureList()->GetShape());
    // For a polygon made with SetAsBox, vertex 2 is the upper right corner, so its coordinates are
    // the two half-extents.
    EXPECT_NEAR(box->m_vertices[2].x * 32, r() * 0.75f, 1e-3);
    EXPECT_NEAR(box->m_vertices[2].y * 32, r() * 1.3f, 1e-3);
    EXPECT_EQ(categoryOf(hero->getSwordBody()), CAT_SWORD);
    for (int i = 0; i < QuachTinh::kRockPoolSize; ++i) {
        QT_CuuAmChanKinh* rock = hero->getRockPool(i);
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(rock->getTag(), 58);
        // Content width times scale is the drawn width without the rotation. The bounding box
        // would not do, since turning the rock by 45 degrees makes it larger.
        EXPECT_NEAR(rock->getContentSize().width * rock->getScale(), r() * 1.5f, 1e-3);
        EXPECT_FLOAT_EQ(rock->getmAngle(), -45);
        EXPECT_FLOAT_EQ(rock->getRotation(), -45);
        EXPECT_EQ(rock->getParent(), nullptr);
    }
    for (int i = 0; i < QuachTinh::kBoltPoolSize; ++i) {
        QT_ThanLongBatVi* bolt = hero->getBoltPool(i);
        ASSERT_NE(bolt, nullptr);
        EXPECT_EQ(bolt->getTag(), 59);
        EXPECT_NEAR(bolt->getBoundingBox().size.height, H(), 1e-2);
        // The anchor is the middle of the left edge, so a bolt's x is where its left side stands
        // and its y is half way up the picture.
        EXPECT_EQ(bolt->getAnchorPoint(), eng::Vec2(0, 0.5f));
    }
    EXPECT_FLOAT_EQ(hero->getBoltWidth(), hero->getBoltPool(0)->getBoundingBox().size.width);
    QT_SongLongXuatThuy* dragon = hero->getDragon();
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(dragon->getTag(), 60);
    EXPECT_FALSE(dragon->isVisible());
    EXPECT_EQ(dragon->getParent(), stage);
    EXPECT_EQ(dragon->getLocalZOrder(), 6);
    for (b2Body* head : {dragon->getHead_1(), dragon->getHead_2()}) {
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(categoryOf(head), CAT_SWORD);
        EXPECT_EQ(head->GetFixtureList()->GetFilterData().maskBits, 2826);
        EXPECT_TRUE(head->GetFixtureList()->IsSensor());
        EXPECT_EQ(head->GetGravityScale(), 0.0f);
        // Box2D updates no contact when neither body is awake and moving, and a static body
        // doesn't count as awake. Heads that fell asleep would stop striking, so sleeping is
        // turned off.
        EXPECT_FALSE(head->IsSleepingAllowed());
        // The heads carry no actor, unlike a rock, whose body points back to the rock. Code that
        // reads a body's actor must expect 0 here.
        EXPECT_EQ(head->GetUserData().pointer, 0u);
        EXPECT_NEAR(head->GetFixtureList()->GetShape()->m_radius * 32, r() * 0.5f, 1e-3);
    }
    // Before the pools are made there is no bolt to measure and no dragon.
    QuachTinh* bare = QuachTinh::create(HeroKinds::of(4).json, HeroKinds::of(4).atlas, H() / 5 / 300);
    ASSERT_NE(bare, nullptr);
    EXPECT_FLOAT_EQ(bare->getBoxHeight(), bare->getBoundingBox().size.height / 5);
    EXPECT_FLOAT_EQ(bare->getBoltWidth(), -1);
    EXPECT_EQ(bare->getDragon(), nullptr);
}

// The dragons stand a screen high over 2.3: their heads reach as far.
TEST_F(QuachTinhTest, TheDragonsAreSizedToTheScreen) {
    makeHero({100, 200});
    QT_SongLongXuatThuy* dragon = hero->getDragon();
    ASSERT_NE(dragon, nullptr);
    QT_SongLongXuatThuy* unit = QT_SongLongXuatThuy::create("Animation/QuachTinh/Dragon.json",
                                                            "Animation/QuachTinh/Dragon.atlas", 1.0f);
    ASSERT_NE(unit, nullptr);
    // Compares the dragon with one at scale 1: the ratio of a bone's distance from the origin is
    // the scale itself. On a screen 320 high it would be 320 / 2.3 / 800, about 0.174.
    for (const char* bone : {"bone", "bone37"}) {
        const eng::Vec2 d = dragon->getBoneLocation(bone) - dragon->getPosition();
        const eng::Vec2 u = unit->getBoneLocation(bone) - unit->getPosition();
        // A bone lying on the origin would make the ratio below meaningless, or divide by zero.
        ASSERT_GT(u.length(), 1) << bone;
        EXPECT_NEAR(d.length() / u.length(), H() / 2.3f / 800, 1e-4) << bone;
    }
}

TEST_F(QuachTinhTest, TheRunBuildsHimFromHisRow) {
    const HeroKind& k = HeroKinds::of(4);
    EXPECT_STREQ(k.className, "QuachTinh");
    ASSERT_NE(k.make, nullptr);
    // Builds him through the row's own function, with the scale the tests use. The cast shows that
    // the row really makes a QuachTinh and not another hero.
    BaseHero* made = k.make(k, H() / 5 / k.height);
    EXPECT_NE(dynamic_cast<QuachTinh*>(made), nullptr);
    // What the row says of his run.
    EXPECT_TRUE(k.underGround);
    // The strip he needs is raised by this share of the screen height; the run test below measures
    // it on the real bodies as H / 18.
    EXPECT_FLOAT_EQ(k.underGroundLift, 1.0f / 18);
    EXPECT_FLOAT_EQ(k.eagleSpeed, 1);
    EXPECT_TRUE(k.fallStops[0] && !k.fallStops[1] && k.fallStops[2]);
    EXPECT_EQ(k.scoreQuest, -1);
    EXPECT_EQ(k.ownedMagnetFrames, 420);
    EXPECT_EQ(k.pickedMagnetFrames, 420);
    EXPECT_STREQ(k.sounds[0], "sound/qtdie.mp3");
    EXPECT_STREQ(k.sounds[1], "sound/qthit.mp3");
}

TEST_F(QuachTinhTest, SkillOneDropsTenRocksInSixtyTicksAndHoldsTheRunWhileItsAnimationPlays) {
    runningHero();
    fire(1, 3);
    EXPECT_EQ(current(), "skill1");
    EXPECT_TRUE(hero->getIsPriorSkill1());
    int rocks = 0, last = hero->getRockIndex(), frames = 0;
    while (!hero->getIsDoneDuration1() && frames < 400) {
        h.step();
        ++frames;
        // A change of the index counts as one rock. Testing for a difference, and not for growth,
        // also counts the step on which the index wraps round the pool.
        if (hero->getRockIndex() != last) {
            ++rocks;
            last = hero->getRockIndex();
        }
        // Frame 36 is 0.6 s in, still inside the animation's 0.7 s or 42 frames, so the run must
        // not have taken over yet.
        if (frames == 36) {
            EXPECT_EQ(current(), "skill1");  // its 0.7 s holds back the run
        }
    }
    EXPECT_EQ(frames, 180);  // 60 ticks of 0.05 s
    // Ten rocks over 60 ticks is one every six ticks, or every 18 frames. The first falls on the
    // first tick.
    EXPECT_EQ(rocks, 10);
    EXPECT_FALSE(hero->isScheduled("KeySkill1"));
    EXPECT_EQ(hero->getCheckDurationSkill1(), 0);
    EXPECT_FALSE(hero->getIsPriorSkill1());
    EXPECT_EQ(current(), "run");
}

TEST_F(QuachTinhTest, ARockStartsAboveTheScreenAheadAndFallsDownToTheRight) {
    runningHero();
    fire(1, 3);
    h.step(3);  // the first tick
    ASSERT_EQ(hero->getRockActive().size(), 1u);
    QT_CuuAmChanKinh* rock = hero->getRockActive().front();
    EXPECT_EQ(rock->getParent(), stage);
    EXPECT_EQ(rock->getLocalZOrder(), 4);
    EXPECT_TRUE(rock->isVisible());
    b2Body* b = rock->getB2Body();
    ASSERT_NE(b, nullptr);
    // The cast to Node comes first on purpose: with several base classes the Node part can have
    // another address than the rock, and the pointer has to be compared in the form it was stored.
    EXPECT_EQ(b->GetUserData().pointer, reinterpret_cast<uintptr_t>(static_cast<eng::Node*>(rock)));
    EXPECT_TRUE(b->GetFixtureList()->IsSensor());
    EXPECT_EQ(categoryOf(b), CAT_SKILL);
    EXPECT_EQ(b->GetFixtureList()->GetFilterData().maskBits, 3594);
    EXPECT_EQ(b->GetGravityScale(), 0.0f);
    EXPECT_TRUE(b->IsFixedRotation());
    EXPECT_NEAR(b->GetFixtureList()->GetShape()->m_radius * 32, rock->getBoundingBox().size.width / 6, 1e-3);
    // 1.3 screen widths a second, in metres. At 45 degrees each axis gets cos 45 of it, about 0.92
    // widths a second, to the right and down.
    const float speed = W() * 1.3f / 32;
    EXPECT_NEAR(b->GetLinearVelocity().x, speed * std::cos(kPi / 4), 1e-3);
    EXPECT_NEAR(b->GetLinearVelocity().y, -speed * std::sin(kPi / 4), 1e-3);
    // Outside a run the hero stands in for the camera target: a random spot
    // up to 0.4 W ahead, 0.6 H above him.
    const float x = b->GetPosition().x * 32, y = b->GetPosition().y * 32;
    // The spot is 0 to 0.4 W ahead of him. The bounds are wider on both sides, because he and the
    // rock have both moved since it was chosen.
    EXPECT_GE(x, hero->getPositionX() - W() * 0.1f);
    EXPECT_LT(x, hero->getPositionX() + W() * 0.45f);
    EXPECT_GT(y, hero->getPositionY() + H() * 0.5f);
    // The picture trails the body so its flaming head leads.
    h.step();
    const eng::Size bb = rock->getBoundingBox().size;
    EXPECT_NEAR(rock->getPositionX(), rock->getB2Body()->GetPosition().x * 32 - bb.width / 5, 1e-3);
    EXPECT_NEAR(rock->getPositionY(), rock->getB2Body()->GetPosition().y * 32 + bb.height / 5, 1e-3);
}

// Each rock starts at its own random spot up to 0.4 W ahead of him.
TEST_F(QuachTinhTest, RocksStartAnywhereUpToFourTenthsOfAScreenAhead) {
    runningHero();
    // A fixed seed makes the ten spots the same on every run, so the check on how far they spread
    // can't fail by chance.
    eng::Random::instance().seed(7);
    fire(1, 3);
    float lo = W(), hi = -W();
    int last = hero->getRockIndex(), frames = 0;
    while (!hero->getIsDoneDuration1() && frames < 400) {
        h.step();
        ++frames;
        if (hero->getRockIndex() == last) continue;
        last = hero->getRockIndex();
        // The newest rock is at the back of the list. It is measured in the very frame it appears,
        // before its flight blurs where it started.
        b2Body* b = hero->getRockActive().back()->getB2Body();
        ASSERT_NE(b, nullptr);
        const float ahead = b->GetPosition().x * 32 - hero->getPositionX();
        lo = std::min(lo, ahead);
        hi = std::max(hi, ahead);
    }
    // A frame of flight either way; ten rocks spread over most of the range.
    EXPECT_GE(lo, -W() * 0.02f);
    EXPECT_LT(hi, W() * 0.42f);
    EXPECT_GT(hi, W() * 0.3f);
}

TEST_F(QuachTinhTest, ARockBurstsOnTheUnderGroundAndIsPutAway) {
    stage->ground(-1000, 100000, 40);
    // Both strips lie at the same height; what bursts a rock here is the under-ground one.
    stage->underGround(-1000, 100000, 40);
    makeHero({100, 60});
    h.step();
    // Dropped directly at x = 300 with no skill running, so this is the sole rock and its whole
    // life can be followed.
    hero->createRock(300);
    QT_CuuAmChanKinh* rock = hero->getRockPool(0);
    ASSERT_TRUE(h.stepUntil([&] { return rock->getIsCollide(); }, 120));
    eng::Sprite* burst = rock->getEffect();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getParent(), stage);
    EXPECT_EQ(burst->getLocalZOrder(), 4);
    EXPECT_TRUE(burst->isFlippedX());
    EXPECT_EQ(burst->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(burst->getScale(), rock->getScale() * 0.45f);
    // The hero puts it away in the frame it struck.
    EXPECT_FALSE(rock->isVisible());
    EXPECT_EQ(rock->getB2Body(), nullptr);
    // A burst rock is counted as dead but stays in the active list. The list and the count are
    // cleared together once every rock in it is dead, which a later frame does below.
    EXPECT_EQ(hero->getRockDead(), 1);
    // Eight frames of 0.06 s, then the burst leaves the stage.
    ASSERT_TRUE(h.stepUntil([&] { return burst->getParent() == nullptr; }, 40));
    // All rocks finished: the list is emptied.
    h.step();
    EXPECT_TRUE(hero->getRockActive().empty());
    EXPECT_EQ(hero->getRockDead(), 0);
}

TEST_F(QuachTinhTest, SkillTwosLengthIsTheDistanceNotTheDuration) {
    int firstFrames = -1;
    for (float duration : {1.0f, 10.0f}) {
        SCOPED_TRACE(duration);
        // The second round needs a fresh hero. The old one leaves the stage and the stage's
        // pointer is cleared before the pointer here is dropped.
        if (hero) {
            hero->removeFromParent();
            stage->hero = nullptr;
        }
        hero = nullptr;
        stage->ground(-1000, 100000, 40);
        makeHero({100, 60});
        h.stepUntil([&] { return current() == "run"; }, 120);
        const float start = hero->getPositionX() - W() * 0.25f;
        std::vector<float> xs;
        int fired = 0;
        // Runs right after the hero's own update and notes his x for each bolt. The count drops
        // back to 0 when the skill ends; that change is followed too but adds no entry.
        stage->afterHero = [&] {
            if (hero->getBoltsFired() != fired) {
                fired = hero->getBoltsFired();
                if (fired > 0) xs.push_back(hero->getPositionX());
            }
        };
        fire(2, duration);
        EXPECT_FLOAT_EQ(hero->getBoltStartX(), start);
        const int frames = framesUntilDone(2);
        // The callback refers to variables of this loop pass, so it must be taken off before they
        // go out of scope and the next pass steps the stage.
        stage->afterHero = nullptr;
        if (firstFrames < 0) firstFrames = frames;
        // One second and ten seconds must take the same number of frames, since the row ends by
        // distance.
        EXPECT_EQ(frames, firstFrames);
        EXPECT_EQ(hero->getBoltsFired(), 0);
        EXPECT_FALSE(hero->isScheduled("KeySkill2"));
        // Bolts half a bolt apart from a quarter screen behind him; the row
        // stops at the first place 0.8 W past him.
        const float step = hero->getBoltWidth() * 0.5f;
        // Bolt i stands at start + i * step. For a hero standing at 100 on a screen 480 wide with
        // a step of 40, the row starts at -20 and the limit is 484: i = 12 gives 460 and is
        // placed, i = 13 gives 500 and ends the row, so 13 bolts.
        const int bolts = static_cast<int>(xs.size());
        ASSERT_GE(bolts, 2);
        // (The hero's x is read once a frame, so allow one frame of his run.)
        const float slack = hero->getMoveVel() * 32 / 60 + 0.5f;
        EXPECT_LT(start + (bolts - 1) * step, xs[static_cast<size_t>(bolts - 1)] + W() * 0.8f + slack);
        EXPECT_GE(start + bolts * step, hero->getPositionX() + W() * 0.8f - slack);
        // The index runs round the pool, so a row longer than the pool uses its first bolts again.
        EXPECT_EQ(hero->getBoltIndex(), bolts % QuachTinh::kBoltPoolSize);
    }
}

TEST_F(QuachTinhTest, ABoltFlashesWhereItStandsWhileItsBodyFallsThroughTheScreen) {
    runningHero();
    fire(2, 5);
    h.step(3);
    // Stops the row after its first tick. A bolt already placed goes on by itself, as the rest of
    // the test relies on.
    hero->stopSkillAction(false, true, false);  // one bolt is enough
    ASSERT_EQ(hero->getBoltActive().size(), 1u);
    QT_ThanLongBatVi* bolt = hero->getBoltActive().front();
    const eng::Vec2 placed = bolt->getPosition();
    EXPECT_EQ(bolt->getParent(), stage);
    EXPECT_EQ(bolt->getLocalZOrder(), 4);
    EXPECT_NEAR(placed.x, hero->getBoltStartX(), 1e-3);
    b2Body* b = bolt->getB2Body();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->GetFixtureList()->IsSensor());
    EXPECT_EQ(categoryOf(b), CAT_SKILL);
    EXPECT_EQ(b->GetFixtureList()->GetFilterData().maskBits, 2570);
    // The picture stands still while a separate body does the striking. It starts a screen above
    // the picture's middle and falls at 15 screens a second.
    EXPECT_NEAR(b->GetPosition().y * 32, placed.y + H(), 1e-2);
    EXPECT_NEAR(b->GetLinearVelocity().y, -H() * 15 / 32, 1e-3);
    const auto* box = static_cast<const b2PolygonShape*>(b->GetFixtureList()->GetShape());
    // Half-extents: a quarter and an eighth of the picture, so the body is half as wide and a
    // quarter as high as the bolt.
    EXPECT_NEAR(box->m_vertices[2].x * 32, bolt->getBoundingBox().size.width * 0.25f, 1e-3);
    EXPECT_NEAR(box->m_vertices[2].y * 32, bolt->getBoundingBox().size.height * 0.125f, 1e-3);
    // 1.5 H down; Box2D caps a step at 2 m (120 m/s), so about ten frames.
    float lastY = b->GetPosition().y * 32;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            // Keeps the last height at which the body still existed; after the step that removes
            // it there is nothing left to read.
            if (bolt->getB2Body()) lastY = bolt->getB2Body()->GetPosition().y * 32;
            return bolt->getB2Body() == nullptr;
        },
        12));
    // Its body goes in the step that takes it past half a screen under the picture.
    EXPECT_GE(lastY, placed.y - H() * 0.5f);
    // The last height seen is above the line but within one more step of it. A step is at most 2
    // m, that is 64 points, and one point is added for rounding.
    EXPECT_LT(lastY, placed.y - H() * 0.5f + 2 * 32 + 1);
    EXPECT_EQ(bolt->getPosition(), placed);
    EXPECT_TRUE(bolt->isVisible());
    // Three frames of 0.15 s, then it hides.
    h.step(20);
    EXPECT_FALSE(bolt->isVisible());
}

TEST_F(QuachTinhTest, SkillThreeSweepsTheDragonsForItsDurationAndOnlyItsAnimationHoldsTheRun) {
    runningHero();
    QT_SongLongXuatThuy* dragon = hero->getDragon();
    // Right after the hero's frame: where the dragons hang and where their heads are.
    eng::Vec2 placed, heroAt, head, bone;
    // Samples everything at one moment, after the hero's update and before the rest of the frame
    // moves him or the dragons. Read after the step, the values could belong to different moments.
    stage->afterHero = [&] {
        placed = dragon->getPosition();
        heroAt = hero->getPosition();
        head = PhysicsHelper::toPoints(dragon->getHead_2()->GetPosition());
        bone = dragon->getBoneLocation("bone37");
    };
    fire(3, 3);
    EXPECT_TRUE(dragon->isVisible());
    EXPECT_EQ(dragon->getCurrent(0)->getAnimationName(), "animation");
    EXPECT_EQ(categoryOf(dragon->getHead_1()), CAT_SKILL);
    EXPECT_EQ(categoryOf(dragon->getHead_2()), CAT_SKILL);
    EXPECT_EQ(current(), "skill3");
    EXPECT_TRUE(isPlaying("sound/qtskill3.mp3"));
    int frames = 0;
    bool ranWithDragons = false;
    while (!hero->getIsDoneDuration3() && frames < 400) {
        h.step();
        ++frames;
        // Outside a run the hero stands in for the camera target.
        ASSERT_NEAR(placed.x, heroAt.x - W() * 0.5f, 1e-3);
        ASSERT_NEAR(placed.y, heroAt.y - H() / 6, 1e-3);
        // The second head's body has to sit on "bone37" in each frame, because its contacts are
        // what strikes, not the picture.
        ASSERT_NEAR(head.x, bone.x, 1e-2);
        ASSERT_NEAR(head.y, bone.y, 1e-2);
        // Looks for a frame where he runs and the dragons are still out: "skill3" holds back the
        // run for its own 0.6 s, not for the 3 s of the skill.
        if (current() == "run" && dragon->isVisible()) {
            ranWithDragons = true;
            EXPECT_FALSE(hero->getIsPriorSkill3());
        }
    }
    stage->afterHero = nullptr;
    EXPECT_EQ(frames, 180);  // 30 ticks of 0.1 s
    // "skill3" lasts 0.6 s; the run resumed while the dragons went on.
    EXPECT_TRUE(ranWithDragons);
    EXPECT_FALSE(dragon->isVisible());
    EXPECT_EQ(categoryOf(dragon->getHead_1()), CAT_SWORD);
    EXPECT_EQ(categoryOf(dragon->getHead_2()), CAT_SWORD);
    EXPECT_FALSE(isPlaying("sound/qtskill3.mp3"));
    EXPECT_FALSE(hero->isScheduled("KeySkill3"));
    EXPECT_EQ(hero->getCheckDurationSkill3(), 0);
}

// What each skill does to an enemy in its reach: the rocks and bolts kill,
// the dragons' heads deal a plain hit.
struct Strike {
    // One case: the skill to fire, and whether it should kill at once or land a plain hit.
    int skill;
    bool kills;
};
class QuachTinhStrikeTest : public QuachTinhTest, public ::testing::WithParamInterface<Strike> {};

TEST_P(QuachTinhStrikeTest, AnEnemyInReachIsStruck) {
    const Strike s = GetParam();
    runningHero();
    // The body is centred 0.3 W ahead with a radius of 0.6 H, wide enough to meet rocks that fall
    // at random spots, the bolt row and the dragon heads alike.
    FakeEnemy* enemy = FakeEnemy::create(stage->world(), {hero->getPositionX() + W() * 0.3f, 80}, H() * 0.6f);
    stage->addChild(enemy, 3);
    fire(s.skill, 3);
    ASSERT_TRUE(h.stepUntil([&] { return enemy->isDie || enemy->hits > 0; }, 180));
    // The two checks together demand exactly one outcome: a kill without a hit, or a hit without a
    // kill.
    EXPECT_EQ(enemy->isDie, s.kills);
    EXPECT_EQ(enemy->hits > 0, !s.kills);
    // He has no radars: his target lists stay empty.
    EXPECT_TRUE(hero->getEnemiesBySkill1().empty());
    EXPECT_TRUE(hero->getEnemiesBySkill2().empty());
}

INSTANTIATE_TEST_SUITE_P(Skills, QuachTinhStrikeTest,
                         ::testing::Values(Strike{1, true}, Strike{2, true}, Strike{3, false}));

TEST_F(QuachTinhTest, OutsideSkillThreeTheHeadsStrikeNothing) {
    runningHero();
    // Stands right where he is with a radius of a whole screen, so the heads overlap it all the
    // time. Any strike outside the skill would therefore be counted.
    FakeEnemy* enemy = FakeEnemy::create(stage->world(), {hero->getPositionX(), 80}, W());
    stage->addChild(enemy, 3);
    h.step(30);
    EXPECT_EQ(enemy->hits, 0);
    fire(3, 1);
    framesUntilDone(3);
    const int hits = enemy->hits;
    // Shows that the enemy really can be struck. Without it the two checks for no hits would also
    // pass with heads that never work.
    EXPECT_GT(hits, 0);
    h.step(30);
    EXPECT_EQ(enemy->hits, hits);
}

TEST_F(QuachTinhTest, AttacksSwingTheFistsAndTheOverheadBlowTurnsTheBox) {
    runningHero();
    std::set<std::string> seen;
    // Which blow comes isn't known beforehand, so he attacks until both have been seen, twelve
    // times at most. Each swing is checked in full, whichever it is.
    for (int i = 0; i < 12 && seen.size() < 2; ++i) {
        attack();
        h.step();
        const std::string a = current();
        ASSERT_TRUE(a == "attack1" || a == "attack2") << a;
        seen.insert(a);
        EXPECT_TRUE(hero->getIsPriorAttack());
        EXPECT_EQ(categoryOf(hero->getSwordBody()), CAT_SKILL);
        // The box is turned by a quarter turn for "attack2" and stays level for "attack1"; both
        // end at 0 again when he runs.
        EXPECT_NEAR(hero->getSwordBody()->GetAngle(), a == "attack2" ? kPi / 2 : 0, 1e-5);
        ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 60));
        EXPECT_EQ(hero->getSwordBody()->GetAngle(), 0);
        EXPECT_EQ(categoryOf(hero->getSwordBody()), 2);
        EXPECT_FALSE(hero->getIsPriorAttack());
    }
    EXPECT_EQ(seen.size(), 2u);
    // A skill changes nothing about the attack.
    fire(2, 3);
    attack();
    h.step();
    EXPECT_TRUE(current() == "attack1" || current() == "attack2") << current();
}

TEST_F(QuachTinhTest, HeRegainsAHeartEveryEighteenHundredFramesWhileHurt) {
    EXPECT_EQ(QuachTinh::kRegenFrames, 30 * 60) << "a heart every 30 s";
    runningHero();
    const int max = 5;
    hero->setMaxHealth(max);
    hero->setHealth(max);
    // At full health nothing is counted.
    h.step(50);
    EXPECT_EQ(hero->getCheckHealth(), 0);
    hero->setHealth(max - 1);
    // One frame short of 1800: the count stands at 1799 and no heart has come. The single step
    // after it brings the heart and sets the count to 0.
    h.step(QuachTinh::kRegenFrames - 1);
    EXPECT_EQ(hero->getHealth(), max - 1);
    EXPECT_EQ(hero->getCheckHealth(), QuachTinh::kRegenFrames - 1);
    h.step();
    EXPECT_EQ(hero->getHealth(), max);
    EXPECT_EQ(hero->getCheckHealth(), 0);
    // A heart from elsewhere starts the count again; a hurt does not.
    hero->setHealth(max - 2);
    h.step(1000);
    // Up from 3 to 4 of 5 hearts, as a pickup would do, so the 1000 frames counted are lost. The
    // later drop back to 3 leaves its 500 standing.
    hero->setHealth(max - 1);
    EXPECT_EQ(hero->getCheckHealth(), 0);
    h.step(500);
    hero->setHealth(max - 2);
    EXPECT_EQ(hero->getCheckHealth(), 500);
    // So does a death.
    hero->die();
    EXPECT_EQ(hero->getCheckHealth(), 0);
}

TEST_F(QuachTinhTest, StoppingASkillEndsOnlyThatSkill) {
    runningHero();
    for (int k = 1; k <= 3; ++k) fire(k, 5);
    // Twelve frames are four ticks of the rock rain, and the first tick already drops one, so
    // there are rocks in the air when the skill is stopped.
    h.step(12);
    const size_t rocks = hero->getRockActive().size();
    ASSERT_GT(rocks, 0u);
    hero->stopSkillAction(true, false, false);
    EXPECT_TRUE(hero->getIsDoneDuration1());
    EXPECT_FALSE(hero->isScheduled("KeySkill1"));
    EXPECT_EQ(hero->getCheckDurationSkill1(), 0);
    EXPECT_NE(hero->getRockActive().front()->getB2Body(), nullptr);  // falling rocks go on
    EXPECT_FALSE(hero->getIsDoneDuration2());
    hero->stopSkillAction(false, true, false);
    EXPECT_TRUE(hero->getIsDoneDuration2());
    EXPECT_FALSE(hero->isScheduled("KeySkill2"));
    EXPECT_EQ(hero->getBoltsFired(), 0);
    // Rocks and bolts are stopped by now, yet the dragons must still be out: each flag ends its
    // own skill and leaves the others running.
    EXPECT_TRUE(hero->getDragon()->isVisible());
    hero->stopSkillAction(false, false, true);
    EXPECT_TRUE(hero->getIsDoneDuration3());
    EXPECT_FALSE(hero->isScheduled("KeySkill3"));
    EXPECT_FALSE(hero->getDragon()->isVisible());
    EXPECT_EQ(categoryOf(hero->getDragon()->getHead_1()), CAT_SWORD);
    EXPECT_FALSE(isPlaying("sound/qtskill3.mp3"));
    // Death stops them all.
    for (int k = 1; k <= 3; ++k) fire(k, 5);
    h.step(3);
    // Health 0 makes the hero end all three skills himself on his next frame, with no call to
    // stopSkillAction() from the test.
    hero->setHealth(0);
    h.step();
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(done(k)) << k;
    for (const char* key : {"KeySkill1", "KeySkill2", "KeySkill3"})
        EXPECT_FALSE(hero->isScheduled(key)) << key;
    EXPECT_FALSE(hero->getDragon()->isVisible());
}

TEST_F(QuachTinhTest, PoolsAndDragonOutliveFramesAndRevives) {
    runningHero();
    h.step(3);  // the release pool has drained
    // Rocks, bolts, then the dragon. The second list is built in the same order, so comparing the
    // two checks that each object is still the same one in its place.
    std::vector<eng::Node*> members;
    for (int i = 0; i < QuachTinh::kRockPoolSize; ++i) members.push_back(hero->getRockPool(i));
    for (int i = 0; i < QuachTinh::kBoltPoolSize; ++i) members.push_back(hero->getBoltPool(i));
    members.push_back(hero->getDragon());
    for (eng::Node* m : members) EXPECT_GE(m->getReferenceCount(), 1u);
    // Die, then revive as the stage does.
    hero->setHealth(0);
    ASSERT_TRUE(h.stepUntil([&] { return hero->isPaused(); }, 200));
    hero->resume();
    hero->setDieHard(1);
    hero->setIsPriorInjured(false);
    hero->setHealth(hero->getMaxHealth());
    // Frees his bodies while the pool objects live on; the new ones are made during "revive",
    // which the wait below is for.
    hero->doDestroyBodies(stage->world());
    hero->setPositionY(hero->getPositionY() + 3 * r());
    hero->getFSM()->changeState(Revive::getInstance());
    ASSERT_TRUE(h.stepUntil([&] { return hero->getB2Body() != nullptr; }, 200));
    std::vector<eng::Node*> after;
    for (int i = 0; i < QuachTinh::kRockPoolSize; ++i) after.push_back(hero->getRockPool(i));
    for (int i = 0; i < QuachTinh::kBoltPoolSize; ++i) after.push_back(hero->getBoltPool(i));
    after.push_back(hero->getDragon());
    EXPECT_EQ(after, members);
    // The dragon is the same object, but its heads need bodies in the world after the revive, or
    // skill 3 would show dragons that strike nothing.
    ASSERT_NE(hero->getDragon()->getHead_1(), nullptr);
    // Every skill still works.
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 200));
    for (int k = 1; k <= 3; ++k) {
        fire(k, 1);
        framesUntilDone(k);
        EXPECT_TRUE(done(k)) << k;
    }
    EXPECT_GT(hero->getRockIndex() + hero->getBoltIndex(), 0);
    // Place 0 has been used, so that rock was put on the stage: the pool is in service again, not
    // merely alive.
    EXPECT_EQ(hero->getRockPool(0)->getParent(), stage);
}

TEST_F(QuachTinhTest, TheDragonPausesAndResumesWithHimOnlyWhileShown) {
    runningHero();
    QT_SongLongXuatThuy* dragon = hero->getDragon();
    // The dragon is a child of the stage and not of the hero, so pausing him doesn't reach it by
    // itself. He has to pass it on, and does so while it is shown.
    hero->pause();
    EXPECT_FALSE(dragon->isPaused());
    hero->resume();
    fire(3, 3);
    hero->pause();
    EXPECT_TRUE(dragon->isPaused());
    hero->resume();
    EXPECT_FALSE(dragon->isPaused());
}

TEST_F(QuachTinhTest, WithoutTheSkillPicturesTheSkillsRunEmptyHanded) {
    // Empties the cache that SetUp() filled. It must come before the hero is made, because the
    // pools are built along with him.
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    runningHero();
    EXPECT_EQ(hero->getRockPool(0), nullptr);
    EXPECT_EQ(hero->getBoltPool(0), nullptr);
    EXPECT_FLOAT_EQ(hero->getBoltWidth(), -1);
    // With nothing to measure the lightning row would never end: it ends at once.
    fire(2, 3);
    // Three frames are one tick. With a width of -1 half a bolt would be a step of -0.5, so each
    // place would lie further back and the row could never pass its limit.
    EXPECT_EQ(framesUntilDone(2), 3);
    fire(1, 1);
    // The rock rain is timed by its duration, so it runs its full second, 20 ticks of three
    // frames, without a single rock.
    EXPECT_EQ(framesUntilDone(1), 60);
    EXPECT_TRUE(hero->getRockActive().empty());
}

// --- inside a real run ----------------------------------------------------------------

struct QuachTinhRunTest : pickup_test::StageRun {
    // Null if the run built another hero, so the tests assert on it before they go on.
    QuachTinh* qt() const { return dynamic_cast<QuachTinh*>(hero()); }
    // A flat map with an under-ground strip along it, two tiles up.
    std::string mapText(const std::vector<pickup_test::NamedObject>& items = {}) {
        std::string text = stage_test::tmx(pickup_test::flatMap(400));
        // Puts the extra object group just before the last closing tag, which keeps the map text
        // well formed.
        text.insert(text.rfind("</map>"),
                    " <objectgroup name=\"under_ground\"><object id=\"800\" x=\"0\" y=\"128\" width=\"1280\" "
                    "height=\"16\"/></objectgroup>\n");
        return pickup_test::withObjects(text, items);
    }
    // First static body in the world with this category, or null if the map made none.
    b2Body* strip(uint16_t category) const {
        for (b2Body* b = game->getWorld()->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_staticBody && categoryOf(b) == category) return b;
        return nullptr;
    }
    b2Body* underGround() const { return strip(CAT_UNDER_GROUND); }
};

TEST_F(QuachTinhRunTest, TheUnderGroundIsRaisedForHimAndHisRocksBurstOnIt) {
    noEagle();
    linkBackgrounds();
    start(1, 1, 4, mapText());
    ASSERT_NE(qt(), nullptr);
    ASSERT_NE(underGround(), nullptr);
    ASSERT_NE(strip(CAT_GROUND), nullptr);
    // The map puts both strips at the same height; his is raised by H/18.
    EXPECT_NEAR(underGround()->GetPosition().y * 32 - strip(CAT_GROUND)->GetPosition().y * 32, H() / 18,
                1e-3);
    // The rock starts 0.6 H above the camera target and bursts on the strip, shaking the stage.
    const float camY = game->getCameraTarget()->getPositionY();
    qt()->createRock(qt()->getPositionX());
    QT_CuuAmChanKinh* rock = qt()->getRockPool(0);
    EXPECT_NEAR(rock->getB2Body()->GetPosition().y * 32, camY + H() * 0.6f, 1e-2);
    // The shake moves the whole stage below its resting height for a short time, so it is looked
    // for in every frame and not just at the end.
    const float y0 = game->getPositionY();
    bool shook = false;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            shook = shook || game->getPositionY() < y0;
            return rock->getIsCollide();
        },
        120));
    // One more frame, for a shake that begins just after the collision is noted, and for the hero
    // to put the rock away.
    h.step();
    EXPECT_TRUE(shook || game->getPositionY() < y0);
    EXPECT_NE(rock->getEffect(), nullptr);
    EXPECT_FALSE(rock->isVisible());
}

TEST_F(QuachTinhRunTest, HisSkillObjectsAimFromTheCameraTarget) {
    noEagle();
    linkBackgrounds();
    start(1, 1, 4, mapText());
    ASSERT_NE(qt(), nullptr);
    h.step(30);
    // Started without setting lengths, so the skills run with the ones he got from the run. Three
    // frames are enough for the first bolt.
    qt()->setIsDoneDuration2(false);
    qt()->doCounterSkill2();
    qt()->setIsDoneDuration3(false);
    qt()->doCounterSkill3();
    h.step(3);
    const eng::Vec2 cam = game->getCameraTarget()->getPosition();
    ASSERT_FALSE(qt()->getBoltActive().empty());
    EXPECT_NEAR(qt()->getBoltActive().front()->getPositionY(), cam.y, 1e-3);
    // Placed before the camera moved in that frame: within a frame of its move.
    EXPECT_NEAR(qt()->getDragon()->getPositionX(), cam.x - W() * 0.5f, 8);
    EXPECT_NEAR(qt()->getDragon()->getPositionY(), cam.y - H() / 6, 8);
}

TEST_F(QuachTinhRunTest, AHeartPickedUpRestartsHisCountAndHisOwnHeartShowsOnTheBar) {
    noEagle();
    linkBackgrounds();
    start(1, 1, 4, mapText({{"item", "", 150, 160 - 40, 0}}));
    QuachTinh* q = qt();
    ASSERT_NE(q, nullptr);
    const int full = q->getMaxHealth();
    q->setHealth(full - 2);
    // The test sets his health directly, so the bar is brought into line by hand. The checks on
    // the hearts need a true starting picture.
    game->updateBloodBar(full - 2, false);
    const auto& hearts = game->getHud()->getListBlood();
    ASSERT_GE(static_cast<int>(hearts.size()), full);
    Item* heart = game->getItems().at(0);
    int countBefore = 0;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            // Keeps the count from the last frame before the pickup. It must be above 10, or a low
            // count afterwards would not prove that it started again.
            if (!heart->getTaken()) countBefore = q->getCheckHealth();
            return heart->getTaken();
        },
        300));
    EXPECT_GT(countBefore, 10);
    EXPECT_EQ(q->getHealth(), full - 1);
    // 0 or 1, depending on whether he has already counted the frame in which he took the heart.
    EXPECT_LE(q->getCheckHealth(), 1);
    // The list starts at 0, so heart i is lit from i + 1 health on. With 3 as the full health, the
    // pickup takes him from 1 to 2: place 1 lights up and place 2 stays dark.
    EXPECT_TRUE(hearts.at(static_cast<size_t>(full - 2))->isVisible());
    // His own heart comes 1800 frames after the pickup, and shows on the bar.
    ASSERT_FALSE(hearts.at(static_cast<size_t>(full - 1))->isVisible());
    // Steps to one frame before the heart. With the count at 1 that is 1800 - 1 - 1 = 1798 frames,
    // which brings it to 1799.
    h.step(QuachTinh::kRegenFrames - q->getCheckHealth() - 1);
    EXPECT_EQ(q->getHealth(), full - 1);
    h.step();
    EXPECT_EQ(q->getHealth(), full);
    EXPECT_TRUE(hearts.at(static_cast<size_t>(full - 1))->isVisible());
}

}  // namespace
