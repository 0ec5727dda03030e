// CoLong in a real run: how the stage builds her, her radars and pools, the
// needles and strikes her radars aim, the whirling shield, the rhythm of
// shots without a target, what her target lists hold as enemies die, and a
// revive that keeps everything she owns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/RadialProgress.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/heroes/AttackNormal.h"
#include "game/heroes/CoLong.h"
#include "game/heroes/DQ_TieuHonChuong.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/Jumping.h"
#include "game/heroes/Landing.h"
#include "game/heroes/StateMachine.h"
#include "game/hud/MyButton.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace game;

namespace {

constexpr int kBee = 121;
constexpr int kStudent = 130;

struct CoLongTest : enemy_test::EnemyStage {
    CoLong* colong = nullptr;

    void SetUp() override { CoLong::sharedTimers() = {}; }

    // A flat run with CoLong and the given enemies, the player owning her.
    void startCoLong(std::vector<std::pair<std::string, enemy_test::Points>> groups) {
        stage_test::MapSpec m;
        m.columns = 200;
        m.ground = {{0, 144, 200 * 16, 0}};
        m.points = std::move(groups);
        assets.write(1, 1, m);
        assets.use();
        RefManager* profile = RefManager::getInstance();
        profile->setDoneFirstPlay();
        profile->unLockHero(1);
        profile->pointToCurrentHero(1);
        eng::Scene* run = RunBuilder::build(1, 1, 1);
        game = RunBuilder::gameOf(run);
        ASSERT_NE(game, nullptr);
        hud = game->getHud();
        h.run(run);
        h.step();
        colong = dynamic_cast<CoLong*>(game->getHero());
        ASSERT_NE(colong, nullptr) << "the stage did not build CoLong";
        hero = colong;
    }
    void runOnGround() {
        ASSERT_TRUE(h.stepUntil([&] { return colong->getOnGround(); }, 120));
    }
    // A touch on a HUD button, as a key press gives it; whether it took it.
    static bool press(MyButton* b) {
        if (!b) return false;
        b->onTouchBegan(b->getPosition());
        return b->getIsActive();
    }
    MyButton* skillButton(int k) const {
        return k == 1 ? hud->getBtnSkill_1() : k == 2 ? hud->getBtnSkill_2() : hud->getBtnSkill_3();
    }
    std::string current() const {
        eng::TrackEntry* e = colong->getCurrent(0);
        return e ? e->getAnimationName() : "";
    }
    static eng::Vec2 onLayer(const B2Skeleton* e) { return e->getPosition() + e->getParent()->getPosition(); }
    static uint16_t category(b2Body* b) { return b->GetFixtureList()->GetFilterData().categoryBits; }
    static uint16_t mask(b2Body* b) { return b->GetFixtureList()->GetFilterData().maskBits; }
    float r() const { return colong->getTrueRadiusOfHero(); }
    // Tiled y of a point `above` stage points over the ground.
    float ty(float above) const { return 144 - above / (H() / 160.0f); }
};

TEST_F(CoLongTest, TheStageBuildsHerWithThreeRadarsAndHerPools) {
    const HeroKind& row = HeroKinds::of(1);
    EXPECT_STREQ(row.className, "CoLong");
    EXPECT_EQ(row.ownedMagnetFrames, 546);
    EXPECT_EQ(row.pickedMagnetFrames, 483);
    EXPECT_EQ(row.scoreQuest, 4);
    EXPECT_FLOAT_EQ(row.eagleSpeed, 1);
    EXPECT_FALSE(row.underGround);
    EXPECT_TRUE(row.fallStops[0] && !row.fallStops[1] && row.fallStops[2]);
    startCoLong({});
    EXPECT_EQ(colong->getTag(), NodeTag::HERO);
    // Her radius is a 3.4th of her setup box.
    CoLong* fresh = CoLong::create(row.json, row.atlas, H() / 5 / row.height);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->getBoxHeight(), fresh->getBoundingBox().size.height / 3.4f);
    EXPECT_FLOAT_EQ(colong->getBoxHeight(), fresh->getBoxHeight());
    h.step(3);  // the release pool has drained
    struct {
        Rada* radar;
        float reach;
        uint16_t category, mask;
    } radars[] = {{colong->getRadarLarge(), W() / 2, CAT_RADAR_1, 2},
                  {colong->getRadarMiddle(), W() / 3, CAT_RADAR_2, 2},
                  {colong->getRadarSmall(), W() / 10, CAT_SWORD, 2826}};
    const b2Vec2 at = colong->getB2Body()->GetPosition();
    for (const auto& c : radars) {
        ASSERT_NE(c.radar, nullptr);
        EXPECT_EQ(c.radar->getTag(), NodeTag::RADA);
        EXPECT_FALSE(c.radar->isVisible());
        EXPECT_GE(c.radar->getReferenceCount(), 1u);
        b2Body* b = c.radar->getB2Body();
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(b->GetFixtureList()->GetShape()->m_radius * 32, c.reach, 1e-2);
        EXPECT_TRUE(b->GetFixtureList()->IsSensor());
        EXPECT_EQ(category(b), c.category);
        EXPECT_EQ(mask(b), c.mask);
        EXPECT_EQ(b->GetPosition(), at);
    }
    for (int i = 0; i < CoLong::kNeedlePoolSize; ++i) {
        DQ_TieuHonChuong* n = colong->getNeedlePool(i);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getTag(), NodeTag::DQ_TIEU_HON_CHUONG);
        EXPECT_NEAR(n->getBoundingBox().size.width, r() * 2, 1e-2);
        EXPECT_EQ(n->getAnchorPoint(), eng::Vec2(1.0f, 0.5f));
        EXPECT_EQ(n->getParent(), nullptr);
    }
    for (int i = 0; i < CoLong::kStrikePoolSize; ++i) {
        ASSERT_NE(colong->getStrikePool(i), nullptr);
        EXPECT_EQ(colong->getStrikePool(i)->getParent(), nullptr);
    }
    EXPECT_NE(colong->getSlashAni()->getSkeletonData()->findAnimation("slash4"), nullptr);
    EXPECT_NE(colong->getSlashLand()->getSkeletonData()->findAnimation("slash3"), nullptr);
}

TEST_F(CoLongTest, SkillOneThrowsANeedleAtEachTargetOnConsecutiveFramesInTheirOrder) {
    // Three bees at three heights, all inside the large radar once she runs.
    startCoLong({{"bee", {{px(0.5f), 144}, {px(0.58f), ty(40)}, {px(0.66f), ty(80)}}}});
    runOnGround();
    const std::list<B2Skeleton*>& targets = colong->getEnemiesBySkill1();
    ASSERT_TRUE(h.stepUntil([&] { return targets.size() == 3; }, 30));
    const std::vector<B2Skeleton*> order(targets.begin(), targets.end());
    colong->setPreRunDis(colong->getCurrentRunDis());  // no distance score meanwhile
    const int score = colong->getScore();
    ASSERT_TRUE(press(skillButton(1)));
    for (int i = 0; i < 3; ++i) {
        h.step();
        ASSERT_EQ(colong->getNeedleActive().size(), static_cast<size_t>(i + 1)) << i;
        b2Body* needle = colong->getNeedlePool(i)->getB2Body();
        ASSERT_NE(needle, nullptr);
        const eng::Vec2 d = onLayer(order[static_cast<size_t>(i)]) - colong->getPosition();
        EXPECT_NEAR(needle->GetAngle(), std::atan(d.y / d.x), 1e-3) << i;
        const b2Vec2 v = needle->GetLinearVelocity();
        EXPECT_NEAR(v.Length(), 2 * W() * 1.3f / 32, 1e-2);
        EXPECT_NEAR(std::atan2(v.y, v.x), needle->GetAngle(), 1e-3);
        EXPECT_EQ(category(needle), CAT_SKILL);
        EXPECT_EQ(mask(needle), 770);
        EXPECT_EQ(targets.size(), static_cast<size_t>(2 - i));
        EXPECT_EQ(colong->getNeedlePool(i)->getParent(), game);
    }
    // The needles kill all three and are put away.
    ASSERT_TRUE(h.stepUntil(
        [&] {
            for (B2Skeleton* b : order)
                if (b->getB2Body()) return false;
            return true;
        },
        30));
    // Three bees of 12, and the stage's double and triple kill bonuses.
    EXPECT_EQ(colong->getScore() - score, 3 * 12 + 12 + 2 * 12);
    ASSERT_TRUE(h.stepUntil([&] { return colong->getNeedleActive().empty(); }, 30));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(colong->getNeedlePool(i)->isVisible());
}

TEST_F(CoLongTest, ASkillTwoStrikeKillsItsTargetAtOnceWhateverItsHealth) {
    startCoLong({{"toanchan_student", {{px(0.45f), 144}}}});
    runOnGround();
    ASSERT_EQ(colong->getEnemiesBySkill2().size(), 1u);
    auto* student = dynamic_cast<BaseEnemy*>(colong->getEnemiesBySkill2().front());
    ASSERT_NE(student, nullptr);
    EXPECT_EQ(student->getTag(), kStudent);
    student->setHealth(9);
    colong->setPreRunDis(colong->getCurrentRunDis());
    const int score = colong->getScore();
    ASSERT_TRUE(press(skillButton(2)));
    h.step();
    EXPECT_EQ(student->getB2Body(), nullptr);
    EXPECT_EQ(student->getCurrent(0)->getAnimationName(), "die");
    EXPECT_EQ(colong->getScore() - score, CoLong::kStrikeScore + student->getExp());
    EXPECT_EQ(CoLong::kStrikeScore, 15) << "a strike pays 15 besides the kill";
    EXPECT_TRUE(colong->getEnemiesBySkill2().empty());
    eng::SkeletonNode* strike = colong->getStrikePool(0);
    EXPECT_EQ(strike->getParent(), game);
    EXPECT_EQ(strike->getLocalZOrder(), 6);
    EXPECT_EQ(strike->getCurrent(0)->getAnimationName(), "skill2");
    EXPECT_EQ(colong->getStrikeIndex(), 1);
}

// Skills 1 and 2 tick ten times a second for their duration; without a
// target they shoot ahead on the shared timers, once every 62 frames.
TEST_F(CoLongTest, WithoutTargetsSkillsOneAndTwoShootAheadEverySixtyTwoFrames) {
    startCoLong({});
    runOnGround();
    for (int k : {1, 2}) {
        CoLong::sharedTimers() = {};
        k == 1 ? colong->setDurationSkill1(3) : colong->setDurationSkill2(3);
        auto done = [&] { return k == 1 ? colong->getIsDoneDuration1() : colong->getIsDoneDuration2(); };
        auto index = [&] { return k == 1 ? colong->getNeedleIndex() : colong->getStrikeIndex(); };
        const int first = index();
        ASSERT_TRUE(press(skillButton(k))) << k;
        std::vector<int> shots;
        int frames = 0;
        while (frames < 400 && (frames == 0 || !done())) {
            const int before = index();
            h.step();
            ++frames;
            if (index() != before) {
                shots.push_back(frames);
                if (k == 2) {
                    // Four radii ahead of her, at her feet.
                    eng::SkeletonNode* s = colong->getStrikePool(before);
                    EXPECT_NEAR(s->getPositionX(), colong->getPositionX() + 4 * r(), 1e-2);
                    EXPECT_NEAR(s->getPositionY(), colong->getPositionY(), 1e-2);
                }
            }
        }
        // Started in the first frame; 30 ticks of 0.1 s later it is over.
        EXPECT_EQ(frames, 1 + 180) << k;
        EXPECT_EQ(shots, (std::vector<int>{62, 124})) << k;
        EXPECT_EQ(index(), (first + 2) % (k == 1 ? CoLong::kNeedlePoolSize : CoLong::kStrikePoolSize));
        EXPECT_FALSE(colong->isScheduled(k == 1 ? "KeySkill1" : "KeySkill2"));
        EXPECT_EQ(k == 1 ? colong->getCheckDurationSkill1() : colong->getCheckDurationSkill2(), 0);
        h.step(5);  // the other buttons come back
    }
}

TEST_F(CoLongTest, SkillThreeSpinsHerUntouchableAndHerSmallRadarKills) {
    startCoLong({{"bee", {{px(0.7f), 144}}}});
    runOnGround();
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 60));
    B2Skeleton* bee = all(game->getSegment(0), kBee).at(0);
    colong->setDurationSkill3(3);
    const int health = colong->getHealth();
    ASSERT_TRUE(press(skillButton(3)));
    h.step();
    MyButton* attack = hud->getBtnAttack();
    EXPECT_FALSE(attack->getCanTouch());
    EXPECT_FALSE(attack->getMain()->isVisible());
    EXPECT_EQ(current(), "skill3");
    EXPECT_EQ(mask(colong->getB2Body()), 4612);
    EXPECT_EQ(category(colong->getRadarSmall()->getB2Body()), CAT_SKILL);
    // An attack reverts at once and plays nothing; the button takes no press.
    EXPECT_FALSE(press(attack));
    colong->getFSM()->changeState(AttackNormal::getInstance());
    h.step();
    EXPECT_EQ(current(), "skill3");
    EXPECT_FALSE(colong->getIsPriorAttack());
    EXPECT_NE(category(colong->getSwordBody()), CAT_SKILL);
    // A jump lifts her but plays no jump.
    game->jump();
    h.step(2);
    EXPECT_GT(colong->getB2Body()->GetLinearVelocity().y, 0);
    EXPECT_EQ(current(), "skill3");
    // She spins through the bee: it dies, she is not hurt.
    ASSERT_TRUE(h.stepUntil([&] { return bee->getB2Body() == nullptr; }, 150));
    EXPECT_EQ(colong->getHealth(), health);
    // On the ground she runs again in the very frame the spin ends.
    ASSERT_TRUE(h.stepUntil([&] { return colong->getIsDoneDuration3(); }, 200));
    ASSERT_TRUE(colong->getOnGround());
    EXPECT_EQ(current(), "run");
    EXPECT_TRUE(attack->getCanTouch());
    EXPECT_TRUE(attack->getMain()->isVisible());
    EXPECT_EQ(mask(colong->getB2Body()), 4870);
    EXPECT_EQ(category(colong->getRadarSmall()->getB2Body()), CAT_SWORD);
    EXPECT_FALSE(colong->isScheduled("KeySkill3"));
}

// The spin ticks ten times a second for its duration.
TEST_F(CoLongTest, TheSpinLastsItsDuration) {
    startCoLong({});
    runOnGround();
    colong->setDurationSkill3(2);
    ASSERT_TRUE(press(skillButton(3)));
    int frames = 0;
    while (frames < 400 && (frames == 0 || !colong->getIsDoneDuration3())) {
        h.step();
        ++frames;
    }
    // Started in the first frame; 20 ticks of 0.1 s later it is over.
    EXPECT_EQ(frames, 1 + 120);
    EXPECT_EQ(current(), "run");
}

// Stopped from outside (a fall, the stage going quiet) in mid-air, the spin
// hands her straight to the landing.
TEST_F(CoLongTest, ASpinStoppedInTheAirLandsHerAtOnce) {
    startCoLong({});
    runOnGround();
    colong->setDurationSkill3(5);
    ASSERT_TRUE(press(skillButton(3)));
    h.step(5);
    game->jump();
    h.step(3);
    ASSERT_FALSE(colong->getOnGround());
    ASSERT_EQ(current(), "skill3");
    colong->stopSkillAction(false, false, true);
    EXPECT_TRUE(colong->getIsDoneDuration3());
    EXPECT_EQ(colong->getFSM()->getCurrentState(), Landing::getInstance());
    EXPECT_EQ(current(), "landing");
    EXPECT_TRUE(hud->getBtnAttack()->getCanTouch());
}

TEST_F(CoLongTest, WhenSkillThreeEndsInTheAirSheFallsOnInLanding) {
    startCoLong({});
    runOnGround();
    colong->setDurationSkill3(1);
    ASSERT_TRUE(press(skillButton(3)));
    h.step(40);
    game->jump();
    ASSERT_TRUE(h.stepUntil([&] { return colong->getIsDoneDuration3(); }, 60));
    EXPECT_FALSE(colong->getOnGround());
    ASSERT_TRUE(h.stepUntil([&] { return current() == "landing"; }, 60));
    EXPECT_FALSE(colong->getOnGround());
    EXPECT_EQ(colong->getFSM()->getPreviousState(), Landing::getInstance());
    EXPECT_EQ(mask(colong->getB2Body()), 4870);
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 120));
}

TEST_F(CoLongTest, DeathEndsEverySkillAndGivesTheAttackButtonBack) {
    startCoLong({});
    runOnGround();
    ASSERT_TRUE(press(skillButton(3)));
    h.step(5);
    for (auto set : {&BaseHero::setIsDoneDuration1, &BaseHero::setIsDoneDuration2}) (colong->*set)(false);
    colong->doCounterSkill1();
    colong->doCounterSkill2();
    h.step(5);
    colong->setHealth(0);
    h.step();
    EXPECT_TRUE(colong->getIsDoneDuration1() && colong->getIsDoneDuration2() && colong->getIsDoneDuration3());
    for (const char* k : {"KeySkill1", "KeySkill2", "KeySkill3"}) EXPECT_FALSE(colong->isScheduled(k)) << k;
    EXPECT_EQ(current(), "die");
    EXPECT_TRUE(hud->getBtnAttack()->getCanTouch());
    EXPECT_EQ(mask(colong->getB2Body()), 4870);
    EXPECT_EQ(category(colong->getRadarSmall()->getB2Body()), CAT_SWORD);
}

// A strike kills the front target; its end of contact must not cost the
// enemy behind it its place, and no list keeps an enemy that is gone.
TEST_F(CoLongTest, TargetListsHoldOnlyLiveEnemiesStillInside) {
    startCoLong({{"bee", {{px(0.4f), 144}, {px(0.45f), ty(30)}, {px(0.5f), ty(60)}}}});
    runOnGround();
    const std::list<B2Skeleton*>& inLarge = colong->getEnemiesBySkill1();
    const std::list<B2Skeleton*>& inMiddle = colong->getEnemiesBySkill2();
    ASSERT_EQ(inMiddle.size(), 3u);
    auto listed = [](const std::list<B2Skeleton*>& l, B2Skeleton* e) {
        return std::find(l.begin(), l.end(), e) != l.end();
    };
    B2Skeleton* a = inMiddle.front();
    B2Skeleton* b = *std::next(inMiddle.begin());
    B2Skeleton* c = inMiddle.back();
    colong->createNgocNuKiemPhap(onLayer(a));
    EXPECT_EQ(a->getB2Body(), nullptr);
    EXPECT_EQ(std::vector<B2Skeleton*>(inMiddle.begin(), inMiddle.end()), (std::vector<B2Skeleton*>{b, c}));
    h.step();
    EXPECT_FALSE(listed(inLarge, a));
    EXPECT_TRUE(listed(inLarge, b) && listed(inLarge, c));
    // A bee killed by a sword leaves both lists once its death takes its body.
    dynamic_cast<BaseEnemy*>(b)->hit();
    h.step(2);
    ASSERT_EQ(b->getB2Body(), nullptr);
    EXPECT_FALSE(listed(inLarge, b) || listed(inMiddle, b));
    // Parked with its window: gone from the lists too.
    game->getSegment(0)->refresh();
    h.step();
    EXPECT_TRUE(inLarge.empty());
    EXPECT_TRUE(inMiddle.empty());
}

TEST_F(CoLongTest, AStruckEnemyIsNoTargetBeforeItsBodyGoesAndDiesOnlyOnce) {
    startCoLong({{"bee", {{px(0.4f), 144}}}});
    runOnGround();
    ASSERT_EQ(colong->getEnemiesBySkill2().size(), 1u);
    auto* bee = dynamic_cast<BaseEnemy*>(colong->getEnemiesBySkill2().front());
    ASSERT_NE(bee, nullptr);
    bee->hit();
    ASSERT_TRUE(bee->getIsDie());
    ASSERT_NE(bee->getB2Body(), nullptr) << "its death takes the body at its next update";
    colong->deSelectEnemyBySkill1();
    colong->deSelectEnemyBySkill2();
    EXPECT_TRUE(colong->getEnemiesBySkill1().empty());
    EXPECT_TRUE(colong->getEnemiesBySkill2().empty());
    h.step(2);
    ASSERT_EQ(bee->getB2Body(), nullptr);
    // A second death (a stale target, a late strike) pays nothing more.
    const int kills = game->getKills(), score = colong->getScore();
    bee->die();
    EXPECT_EQ(game->getKills(), kills);
    EXPECT_EQ(colong->getScore(), score);
}

TEST_F(CoLongTest, ANeedleAimedAlongNoLineStillFliesFinite) {
    startCoLong({});
    runOnGround();
    const float s = 2 * W() * 1.3f / 32;
    const struct {
        eng::Vec2 offset;
        b2Vec2 vel;
    } cases[] = {{{0, 0}, {s, 0}}, {{0, 50}, {0, s}}, {{0, -50}, {0, -s}}, {{-100, 0}, {s, 0}}};
    int i = 0;
    for (const auto& c : cases) {
        const eng::Vec2 from = colong->getPosition();
        colong->createDocPhongCham(from, from + c.offset);
        b2Body* n = colong->getNeedlePool(i++)->getB2Body();
        ASSERT_NE(n, nullptr);
        h.step();
        const b2Vec2 v = n->GetLinearVelocity();
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << i;
        EXPECT_NEAR(v.x, c.vel.x, 1e-3) << i;
        EXPECT_NEAR(v.y, c.vel.y, 1e-3) << i;
    }
}

// A needle that meets nothing is put away three quarters of a screen ahead of her.
TEST_F(CoLongTest, ANeedleThatHitsNothingIsPutAwayThreeQuartersOfAScreenAhead) {
    startCoLong({});
    runOnGround();
    const int i = colong->getNeedleIndex();
    const eng::Vec2 from = colong->getPosition();
    colong->createDocPhongCham(from, from + eng::Vec2(100, 0));
    DQ_TieuHonChuong* n = colong->getNeedlePool(i);
    ASSERT_NE(n->getB2Body(), nullptr);
    ASSERT_TRUE(h.stepUntil([&] { return n->getB2Body() == nullptr; }, 120));
    EXPECT_FALSE(n->isVisible());
    // Within one frame of flight past the line.
    const float ahead = n->getPositionX() - colong->getPositionX();
    EXPECT_GT(ahead, W() * 0.75f);
    EXPECT_LT(ahead, W() * 0.75f + 2 * W() * 1.3f / 60 + 1);
    EXPECT_TRUE(colong->getNeedleActive().empty());
}

TEST_F(CoLongTest, ARevivedCoLongKeepsHerRadarsAndPoolsAndSeesAgain) {
    startCoLong({{"bee", {{px(0.6f), ty(120)}}}});
    runOnGround();
    Rada* large = colong->getRadarLarge();
    Rada* small = colong->getRadarSmall();
    DQ_TieuHonChuong* needle = colong->getNeedlePool(0);
    eng::SkeletonNode* strike = colong->getStrikePool(0);
    ASSERT_EQ(colong->getEnemiesBySkill1().size(), 1u);
    colong->setHealth(0);
    ASSERT_TRUE(h.stepUntil([&] { return game->getHeroDied(); }, 200));
    game->reviveHero();
    EXPECT_EQ(large->getB2Body(), nullptr);
    EXPECT_TRUE(colong->getEnemiesBySkill1().empty());
    h.step(3);  // frames pass without bodies; the radars are still alive
    ASSERT_TRUE(h.stepUntil([&] { return colong->getB2Body() != nullptr; }, 200));
    EXPECT_EQ(colong->getRadarLarge(), large);
    EXPECT_EQ(colong->getRadarSmall(), small);
    EXPECT_EQ(colong->getNeedlePool(0), needle);
    EXPECT_EQ(colong->getStrikePool(0), strike);
    ASSERT_NE(large->getB2Body(), nullptr);
    EXPECT_EQ(category(small->getB2Body()), CAT_SWORD);
    h.step(2);
    EXPECT_EQ(large->getB2Body()->GetPosition(), colong->getB2Body()->GetPosition());
    EXPECT_EQ(colong->getEnemiesBySkill1().size(), 1u);
}

// While a boss is near, the first two skills reach it on their own timers.
TEST_F(CoLongTest, SkillsOneAndTwoReachANearBoss) {
    struct Boss : B2Skeleton {
        int dies = 0;
        void die() override { ++dies; }
        static Boss* make() {
            auto* b = new Boss();
            b->initActor(eng::SkeletonData::createFromFiles("Animation/CoLong/skill2.json",
                                                            "Animation/CoLong/skill2.atlas", 0.2f));
            b->autorelease();
            return b;
        }
    };
    startCoLong({});
    runOnGround();
    Boss* boss = Boss::make();
    game->addChild(boss, 3);
    colong->setDurationSkill1(3);
    colong->setDurationSkill2(3);
    colong->setIsDoneDuration1(false);
    colong->doCounterSkill1();
    colong->setIsDoneDuration2(false);
    colong->doCounterSkill2();
    for (int f = 0; f < 124; ++f) {
        boss->setPosition(colong->getPositionX() + W() / 2, colong->getPositionY() + 40);
        h.step();
        colong->updateAttackBossAsTarget(boss);
    }
    EXPECT_EQ(boss->dies, 2);
    // Two needles at the boss and two ahead (no radar target), two strikes
    // on it and two ahead.
    EXPECT_EQ(colong->getNeedleIndex(), 4);
    EXPECT_EQ(colong->getStrikeIndex(), 4 % CoLong::kStrikePoolSize);
    EXPECT_NEAR(colong->getStrikePool(3 % CoLong::kStrikePoolSize)->getPositionX(), boss->getPositionX(),
                1e-2);
}

}  // namespace
