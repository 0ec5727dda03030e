// Pick-ups on a running stage: coin formations laid out from their maps,
// waking on screen, collection by distance, the magnet, double coins, bags
// and bullions that pay once, power-up items and the timed effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/Audio.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/BitmapText.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/data/RefManager.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/Coin.h"
#include "game/stage/CoinBag.h"
#include "game/stage/CoinBullion.h"
#include "game/stage/Item.h"
#include "game/stage/PickupHelper.h"
#include "tests/game/stage/PickupFixture.h"

using namespace game;
using pickup_test::NamedObject;

namespace {

// The path must match one of the currently playing paths in full. A sound that has already ended
// is not found, so ask in the same frames as the event that started it.
bool isPlaying(const std::string& path) {
    auto paths = eng::Audio::instance().playingPaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Shared ground for the tests: it starts flat stages and also puts single pick-ups straight into a
// running one, so a test can call their updateMe by hand instead of waiting for the hero to get
// there.
struct PickupTest : pickup_test::StageRun {
    // Tiled y of a point `up` pixels above the bottom of a 10-row map.
    static float fromTop(float up) { return 160 - up; }

    // A resting formation coin at `p` (stage points), as the stage lays them out.
    Coin* restingCoinAt(const eng::Vec2& p) {
        // Sized by its picture's height, so a coin is 0.075 of the stage height whatever the size
        // of the picture; the formation test checks laid-out coins against the same share.
        Coin* c = Coin::create();
        c->setScale(0.075f * H() / c->getContentSize().height);
        c->setPosition(p);
        game->addChild(c, 4);
        c->initFormationBody(game->getWorld(), p);
        // Hidden and paused is the resting state. The first updateMe on screen only wakes such a
        // coin; being collected or pulled starts with the second call, which is why tests call it
        // twice.
        c->setVisible(false);
        c->runAnimation();
        c->pause();
        return c;
    }
    // A body that strikes like a skill object, at `p`.
    b2Body* skillAt(const eng::Vec2& p) {
        // The bag's body is static, and Box2D makes contacts only where at least one of the two
        // bodies is dynamic, so the striking body has to be dynamic. Zero gravity scale keeps it
        // at `p` until the next physics step finds the overlap.
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.gravityScale = 0;
        def.position = PhysicsHelper::toMetres(p);
        b2Body* b = game->getWorld()->CreateBody(&def);
        b2CircleShape c;
        c.m_radius = 0.5f;
        b2FixtureDef fd;
        // CreateFixture copies the shape, so a circle on the stack is enough here.
        fd.shape = &c;
        fd.isSensor = true;
        fd.density = 1;
        // Box2D pairs two fixtures only if each one's mask admits the other's category. A resting
        // bag's mask admits nothing but CAT_SKILL, so with another category this body would pass
        // through it unnoticed.
        fd.filter.categoryBits = CAT_SKILL;
        fd.filter.maskBits = CollisionMask::SWORD;
        b->CreateFixture(&fd);
        return b;
    }
    // Read from the physics body, not from the node, whose position is at the hero's feet, one
    // radius lower. It needs a living body: after doDestroyBodies there is none to ask.
    eng::Vec2 heroCentre() const { return PhysicsHelper::toPoints(hero()->getB2Body()->GetPosition()); }
    // A running total for the hero, so tests that pay out single pick-ups compare it with a value
    // read just before.
    int coins() const { return hero()->getCoinExplored(); }
    size_t coinsOnStage() const {
        size_t n = 0;
        // Looks at direct children of the stage only. A coin that has been taken still counts
        // until its sparkle ends and it leaves the stage, although it is already hidden.
        for (eng::Node* c : game->getChildren())
            if (dynamic_cast<Coin*>(c)) ++n;
        return n;
    }
    // A run on a flat map with extra point groups.
    void startFlat(const std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>>& groups,
                   int columns = 80, const std::vector<NamedObject>& objects = {}) {
        // Each group is a name with its points in map pixels, y counted downwards from the top as
        // in Tiled; fromTop turns a height into such a y. The groups replace whatever points the
        // flat map had.
        stage_test::MapSpec m = pickup_test::flatMap(columns);
        m.points = groups;
        noEagle();
        start(1, 1, 0, pickup_test::withObjects(stage_test::tmx(m), objects));
        // gtest's ASSERT macros return from the enclosing function without a value, so this helper
        // has to stay void.
        ASSERT_NE(hero(), nullptr);
    }
};

// --- formations ----------------------------------------------------------------------

struct Formation {
    // `group` is the name of the anchor points in the stage map, `file` the pattern's own map and
    // `inside` the group within that file. The names need not agree: "coin_parabol" takes its
    // pattern from "parapol".
    const char* group;
    const char* file;
    const char* inside;
};
// gtest finds this by argument lookup and prints the group name in failure messages; without it
// the parameter would show as raw bytes.
void PrintTo(const Formation& f, std::ostream* os) {
    *os << f.group;
}

struct FormationTest : PickupTest, ::testing::WithParamInterface<Formation> {};

// Two anchors times a pattern of three points must give six coins. Each coin stands at anchor plus
// offset, and the sum is then scaled to stage points: anchor (100, 60) with offset (20, 10) gives
// (120, 70) times the scale.
TEST_P(FormationTest, EveryAnchorGetsTheWholePatternAsRestingHiddenCoins) {
    const Formation& f = GetParam();
    put(f.file, pickup_test::formation(f.inside, {{0, 0}, {20, 10}, {40, 0}}));
    startFlat({{f.group, {{100, fromTop(60)}, {300, fromTop(80)}}}});
    std::vector<Coin*> placed = onStage<Coin>();
    ASSERT_EQ(placed.size(), 6u);
    const float s = scale();
    // The order matters, as coins are compared by index: the first anchor's whole pattern comes
    // before the second's, and inside a pattern the points keep the order of the file.
    std::vector<eng::Vec2> expected = {{100 * s, 60 * s}, {120 * s, 70 * s}, {140 * s, 60 * s},
                                       {300 * s, 80 * s}, {320 * s, 90 * s}, {340 * s, 80 * s}};
    for (size_t i = 0; i < placed.size(); ++i) {
        Coin* c = placed[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c->getTag(), NodeTag::COIN);
        EXPECT_EQ(c->getLocalZOrder(), 4);
        EXPECT_NEAR(c->getPositionX(), expected[i].x, 1e-2f);
        EXPECT_NEAR(c->getPositionY(), expected[i].y, 1e-2f);
        EXPECT_NEAR(c->getBoundingBox().size.height, 0.075f * H(), 1e-3f);
        ASSERT_NE(c->getB2Body(), nullptr);
        b2Fixture* fx = c->getB2Body()->GetFixtureList();
        EXPECT_EQ(c->getB2Body()->GetType(), b2_staticBody);
        EXPECT_TRUE(fx->IsSensor());
        EXPECT_EQ(fx->GetFilterData().categoryBits, CAT_COIN);
        // An empty mask means the body never makes a contact. Formation coins are collected by the
        // distance test in updateMe, so this body only carries the coin's place and, under the
        // magnet, its movement.
        EXPECT_EQ(fx->GetFilterData().maskBits, 0);
        EXPECT_NEAR(PhysicsHelper::toPoints(c->getB2Body()->GetPosition()).x, expected[i].x, 1e-2f);
        // Still off screen: hidden and paused, spinning frames ready.
        if (c->getPositionX() > W()) {
            EXPECT_FALSE(c->isVisible());
            EXPECT_TRUE(c->isPaused());
        }
        EXPECT_NE(c->getAnimation(), nullptr);
    }
}

// The group names double as test names, which gtest requires to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Patterns, FormationTest,
                         ::testing::Values(Formation{"coin_tim", "Map/tim.tmx", "tim"},
                                           Formation{"coin_straight", "Map/straight.tmx", "straight"},
                                           Formation{"coin_parabol", "Map/parapol.tmx", "parapol"},
                                           Formation{"coin_square", "Map/square.tmx", "square"},
                                           Formation{"coin_zigzag", "Map/zigzag.tmx", "zigzag"},
                                           Formation{"coin_zigzag2", "Map/zigzag2.tmx", "zigzag2"},
                                           Formation{"coin_circle", "Map/circle.tmx", "circle"}),
                         [](const auto& info) { return std::string(info.param.group); });

// Covers two ways to find no pattern: a file that does not exist, and one that exists but holds
// its points under "ring" where "circle" is looked for. Neither may stop the stage from starting
// or from running on for a second.
TEST_F(PickupTest, AMissingOrEmptyFormationFileLaysNoCoinsAndTheStageRuns) {
    // No "Map/tim.tmx" at all; "Map/circle.tmx" without its group.
    put("Map/circle.tmx", pickup_test::formation("ring", {{0, 0}}));
    startFlat({{"coin_tim", {{100, fromTop(60)}}}, {"coin_circle", {{200, fromTop(60)}}}});
    EXPECT_EQ(coinsOnStage(), 0u);
    h.step(60);
    EXPECT_FALSE(game->isOver());
}

// Starting the stage already runs a frame, so by the first check the coin at -40 is gone, the one
// at 200 is awake and the one at 1000 still rests.
TEST_F(PickupTest, CoinsWakeOnScreenAndOnesLeftOfItGoEvenUnseen) {
    put("Map/straight.tmx", pickup_test::formation("straight", {{0, 0}}));
    // One on screen, one far ahead, one left of the screen's left edge.
    startFlat({{"coin_straight", {{200, fromTop(120)}, {1000, fromTop(120)}, {-40, fromTop(120)}}}});
    std::vector<Coin*> c = onStage<Coin>();
    ASSERT_EQ(c.size(), 2u);  // the one behind the screen has gone in the first frame
    // Sorted by x here, so the test does not lean on the order in which the stage holds its
    // children.
    Coin* near = c[0]->getPositionX() < c[1]->getPositionX() ? c[0] : c[1];
    Coin* far = near == c[0] ? c[1] : c[0];
    EXPECT_TRUE(near->isVisible());
    EXPECT_FALSE(near->isPaused());
    EXPECT_FALSE(far->isVisible());
    EXPECT_TRUE(far->isPaused());
}

TEST_F(PickupTest, ACoinWakesAsItComesInAtTheScreensRightEdge) {
    startFlat({});
    h.step(30);
    // The camera target is the middle of the screen, so the right edge lies half a width ahead:
    // 0.45 is just inside and 0.55 just outside. The height of 0.8 keeps both coins clear of the
    // hero.
    const float x0 = game->getCameraTarget()->getPositionX(), y = H() * 0.8f;
    Coin* inside = restingCoinAt({x0 + 0.45f * W(), y});
    Coin* beyond = restingCoinAt({x0 + 0.55f * W(), y});
    h.step();
    EXPECT_TRUE(inside->isVisible());
    EXPECT_FALSE(beyond->isVisible());
}

// --- collection ---------------------------------------------------------------------

TEST_F(PickupTest, RunningThroughARowCollectsEachCoinOnceAndTheHudCountsThem) {
    // Three coins 16 pixels apart. With anchors at 120 and 260 the row stands at 120, 136, 152,
    // 260, 276 and 292, so a hero past 320 has gone by all six.
    put("Map/straight.tmx", pickup_test::formation("straight", {{0, 0}, {16, 0}, {32, 0}}));
    // 20 points above the ground: within a radius of a standing hero's centre.
    const float y = fromTop(16 + 20 / scale());
    startFlat({{"coin_straight", {{120, y}, {260, y}}}});
    // His centre is one radius r above the ground and the coins are 20 points above it. The gap
    // |20 - r| fits within r only if r is at least 10, so a smaller hero would miss coins for a
    // reason this test is not about.
    ASSERT_GE(hero()->getTrueRadiusOfHero(), 10.0f);
    ASSERT_EQ(coinsOnStage(), 6u);
    ASSERT_TRUE(h.stepUntil([&] { return hero()->getPositionX() > 320 * scale(); }, 600));
    EXPECT_EQ(coins(), 6);
    // Each sparkle has played its half second: the coins are gone.
    h.step(31);
    EXPECT_EQ(coinsOnStage(), 0u);
    EXPECT_EQ(coins(), 6);
    // The label is compared as text and must show the same total as the hero's own counter.
    ASSERT_NE(game->getHud()->getLbMoney(), nullptr);
    EXPECT_EQ(game->getHud()->getLbMoney()->getString(), "6");
}

// One place of a coin relative to the hero and whether it counts as reached there.
struct Reach {
    const char* name;
    float dx, dy;  // from the hero's centre, radius 16
    bool taken;
};
void PrintTo(const Reach& r, std::ostream* os) {
    *os << r.name;
}

struct CoinReachTest : PickupTest, ::testing::WithParamInterface<Reach> {};

// The reach is inclusive: a coin at exactly 16 points is taken, one at 16.01 is not. Direction
// makes no difference, only distance does.
TEST_P(CoinReachTest, ACoinIsTakenWithinOneHeroRadiusOfHisCentre) {
    startFlat({});
    h.step(30);
    // Fixes the radius so the distances in the table hold for this hero. With his feet at y 40 and
    // a radius of 16 his centre is at (200, 56), the point the offsets are added to.
    hero()->setTrueRadiusOfHero(16);
    hero()->setPosition(200, 40);
    Coin* c = restingCoinAt({200 + GetParam().dx, 56 + GetParam().dy});
    c->updateMe(hero());  // wakes it
    ASSERT_TRUE(c->isVisible());
    // Read after the waking call, so the difference below belongs to the next updateMe alone.
    int before = coins();
    c->updateMe(hero());
    EXPECT_EQ(c->isTaken(), GetParam().taken);
    EXPECT_EQ(coins() - before, GetParam().taken ? 1 : 0);
    if (GetParam().taken) {
        // Taking a coin clears its tag, so a search by NodeTag::COIN no longer finds it while it
        // waits for its sparkle to end.
        EXPECT_EQ(c->getTag(), 0);
        EXPECT_FALSE(c->isVisible());
        ASSERT_NE(c->getEffect(), nullptr);
        // The sparkle is a child of the stage and not of the coin, which is hidden at this moment
        // and would hide its children too.
        EXPECT_EQ(c->getEffect()->getParent(), game);
        EXPECT_TRUE(isPlaying("sound/getcoin.mp3"));
        // Taken once: it pays nothing more.
        c->updateMe(hero());
        // picked() reports whether this call took the coin, so a second attempt answers false and
        // leaves the total alone.
        EXPECT_FALSE(c->picked());
        EXPECT_EQ(coins() - before, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, CoinReachTest,
                         ::testing::Values(Reach{"ExactlyOneRadiusAhead", 16, 0, true},
                                           Reach{"ExactlyOneRadiusAbove", 0, 16, true},
                                           Reach{"JustBeyondOneRadius", 16.01f, 0, false},
                                           Reach{"AtTheCentre", 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- values and double coins -----------------------------------------------------------

enum class Kind { FormationCoin, Bullion, BagBrokenBySkill, WholeBag };
// What one pick-up pays at coin ratio 1 (`plain`) and at ratio 2 (`doubled`), with the way in
// which the test has it collected.
struct Worth {
    const char* name;
    Kind kind;
    int plain, doubled;
};
void PrintTo(const Worth& w, std::ostream* os) {
    *os << w.name;
}

// The second half of the parameter tells whether double coins are running. Four kinds times two
// states make eight tests.
struct WorthTest : PickupTest, ::testing::WithParamInterface<std::tuple<Worth, bool>> {};

TEST_P(WorthTest, EachPickupPaysItsValueTimesTheCoinRatio) {
    const auto& [w, doubled] = GetParam();
    startFlat({});
    h.step(30);
    // Must come before the pick-up, since the ratio in force when it is taken decides the pay. 420
    // frames are seven seconds, far longer than this test lasts.
    if (doubled) game->runnerItem(Item_type::doublecoin, 420);
    ASSERT_EQ(hero()->getCoinRatio(), doubled ? 2 : 1);
    const int before = coins();
    const eng::Vec2 at = heroCentre();
    switch (w.kind) {
        case Kind::FormationCoin: {
            Coin* c = restingCoinAt(at);
            // The coin lies on the hero's centre, distance zero, so the first call wakes it and
            // the second collects it. No physics step is needed.
            c->updateMe(hero());
            c->updateMe(hero());
            break;
        }
        case Kind::Bullion: {
            CoinBullion* g = CoinBullion::create("gold", H() / 6 / 118);
            ASSERT_NE(g, nullptr);
            g->setPosition(at);
            game->addChild(g, 4);
            g->initBullionBody(game->getWorld(), at);
            // A bullion is taken through a contact between its treasure fixture and the hero's,
            // and Box2D finds contacts only while the world steps. Placing it on the hero pays
            // nothing by itself.
            h.step();
            break;
        }
        case Kind::BagBrokenBySkill: {
            CoinBag* bag = CoinBag::create("Gold_bag", H() / 5 / 123);
            ASSERT_NE(bag, nullptr);
            // A quarter of a screen ahead of the hero, so that the pay can only come from the
            // skill body placed on the bag.
            eng::Vec2 p(at.x + W() / 4, at.y);
            bag->setPosition(p);
            game->addChild(bag, 4);
            bag->initBagBody(game->getWorld(), p);
            skillAt(p);
            h.step();
            break;
        }
        case Kind::WholeBag: {
            CoinBag* bag = CoinBag::create("Gold_bag", H() / 5 / 123);
            ASSERT_NE(bag, nullptr);
            bag->setPosition(at);
            game->addChild(bag, 4);
            bag->initBagBody(game->getWorld(), at);
            // Drawn in by the magnet it turns into treasure the hero can touch.
            hero()->setItemValue(0, 100);
            bag->updateMe(hero());
            bag->updateMe(hero());
            // Checked before the step because the next payout depends on it: as CAT_COIN_BAG the
            // fixture would answer to skills only, and the hero standing in it would get nothing.
            ASSERT_EQ(bag->getB2Body()->GetFixtureList()->GetFilterData().categoryBits, CAT_TREASURE);
            h.step();
            break;
        }
    }
    // The ratio multiplies the value once for each pick-up: a bullion gives 5 or 10, a bag 10 or
    // 20, whether it is broken or taken whole.
    EXPECT_EQ(coins() - before, doubled ? w.doubled : w.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WorthTest,
    ::testing::Combine(::testing::Values(Worth{"FormationCoin", Kind::FormationCoin, 1, 2},
                                         Worth{"Bullion", Kind::Bullion, 5, 10},
                                         Worth{"BagBrokenBySkill", Kind::BagBrokenBySkill, 10, 20},
                                         Worth{"WholeBag", Kind::WholeBag, 10, 20}),
                       ::testing::Bool()),
    [](const auto& info) {
        // Builds names such as "BullionDoubled" or "WholeBagPlain", unique for each pair.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Doubled" : "Plain");
    });

// Both skill bodies overlap the bag in the same physics step, so two contacts arrive before the
// bag could leave the stage. Its taken state has to stop the second payment.
TEST_F(PickupTest, ABagStruckByTwoSkillsAtOncePaysOnceAndLeavesHalfASecondLater) {
    startFlat({});
    h.step(30);
    CoinBag* bag = CoinBag::create("Gold_bag", H() / 5 / 123);
    ASSERT_NE(bag, nullptr);
    eng::Vec2 p(heroCentre().x + W() / 4, heroCentre().y);
    bag->setPosition(p);
    game->addChild(bag, 4);
    bag->initBagBody(game->getWorld(), p);
    const int before = coins();
    skillAt(p);
    skillAt(p);
    h.step();
    EXPECT_EQ(coins() - before, 10);
    EXPECT_TRUE(bag->isTaken());
    EXPECT_FALSE(bag->isVisible());
    EXPECT_TRUE(isPlaying("sound/getcoinbag.mp3"));
    // A third strike while the sparkle plays pays nothing either.
    skillAt(p);
    h.step();
    EXPECT_EQ(coins() - before, 10);
    // The bag is about to leave the stage. This reference keeps it alive so that its parent and
    // body can still be read afterwards.
    eng::RefPtr<CoinBag> keep(bag);
    // With the frame of the third strike this makes 31 frames since the bag was taken, just over
    // the half second its sparkle plays. By then both the node and its physics body must be gone.
    h.step(30);
    EXPECT_EQ(bag->getParent(), nullptr);
    EXPECT_EQ(bag->getB2Body(), nullptr);
}

TEST_F(PickupTest, ABullionTouchedAgainAfterItWasTakenPaysNothingMore) {
    startFlat({});
    h.step(30);
    CoinBullion* g = CoinBullion::create("gold", H() / 6 / 118);
    ASSERT_NE(g, nullptr);
    eng::Vec2 at = heroCentre();
    g->setPosition(at);
    game->addChild(g, 4);
    g->initBullionBody(game->getWorld(), at);
    const int before = coins();
    h.step();
    ASSERT_EQ(coins() - before, 5);
    // Away and back while the sparkle plays: a fresh contact, no fresh pay.
    b2Body* body = hero()->getB2Body();
    // The first contact would simply last while the hero stands there, and a lasting contact
    // begins only once. He is moved ten metres up and stepped to end it, then put back and stepped
    // to begin a new one.
    b2Vec2 home = body->GetPosition();
    body->SetTransform(b2Vec2(home.x, home.y + 10), 0);
    h.step();
    body->SetTransform(PhysicsHelper::toMetres(at), 0);
    h.step();
    EXPECT_EQ(coins() - before, 5);
}

// The stage itself lays these out. Of the two bags the one at 150 starts on screen and the one at
// 900 does not, so the first frame wakes only the nearer.
TEST_F(PickupTest, BagsAndBullionsWakeOnScreenAndSitOnTheirPoints) {
    startFlat(
        {{"coin_bag", {{150, fromTop(16)}, {900, fromTop(16)}}}, {"coin_bullion", {{200, fromTop(30)}}}});
    std::vector<CoinBag*> bags = onStage<CoinBag>();
    std::vector<CoinBullion*> gold = onStage<CoinBullion>();
    ASSERT_EQ(bags.size(), 2u);
    ASSERT_EQ(gold.size(), 1u);
    CoinBag* near = bags[0]->getPositionX() < bags[1]->getPositionX() ? bags[0] : bags[1];
    CoinBag* far = near == bags[0] ? bags[1] : bags[0];
    EXPECT_TRUE(near->isVisible());
    EXPECT_FALSE(far->isVisible());
    EXPECT_TRUE(gold[0]->isVisible());
    EXPECT_FALSE(gold[0]->isPaused());
    b2Fixture* bf = near->getB2Body()->GetFixtureList();
    EXPECT_EQ(near->getB2Body()->GetType(), b2_staticBody);
    EXPECT_TRUE(bf->IsSensor());
    EXPECT_EQ(bf->GetFilterData().categoryBits, CAT_COIN_BAG);
    // The two kinds answer to different bodies: a resting bag only to skills, a bullion only to
    // the hero. Running through a bag that has not been drawn in therefore pays nothing.
    EXPECT_EQ(bf->GetFilterData().maskBits, CAT_SKILL);
    b2Fixture* gf = gold[0]->getB2Body()->GetFixtureList();
    EXPECT_EQ(gf->GetFilterData().categoryBits, CAT_TREASURE);
    EXPECT_EQ(gf->GetFilterData().maskBits, CAT_HERO);
    // The body sits on the map point; the figure's feet one radius below it.
    EXPECT_NEAR(PhysicsHelper::toPoints(near->getB2Body()->GetPosition()).x, 150 * scale(), 1e-2f);
    EXPECT_NEAR(PhysicsHelper::toPoints(near->getB2Body()->GetPosition()).y, 16 * scale(), 1e-2f);
    // The map point at height 16 is the centre of the body, while the node's position is at its
    // foot, hence the fixture's radius is taken off.
    EXPECT_NEAR(near->getPositionY(), 16 * scale() - PhysicsHelper::toPoints(bf->GetShape()->m_radius),
                1e-2f);
}

// --- the magnet -------------------------------------------------------------------------

struct MagnetStart {
    const char* name;
    // Frames of magnet left, as put into item slot 0.
    int timer;
    float ahead;  // coin x - hero x, in screen widths
    bool moves;
};
void PrintTo(const MagnetStart& m, std::ostream* os) {
    *os << m.name;
}

struct MagnetStartTest : PickupTest, ::testing::WithParamInterface<MagnetStart> {};

// Starting to move shows as a change of body type: resting pick-ups are static, pulled ones
// dynamic. All three kinds are put at the same point and must decide alike.
TEST_P(MagnetStartTest, RestingPickupsStartMovingOnlyAfterThirtyFramesOfMagnetAndWithinHalfAScreen) {
    const MagnetStart& m = GetParam();
    startFlat({});
    h.step(30);
    hero()->setItemValue(0, m.timer);
    // High above the hero, so that none of them is collected by touch before its body type is
    // read.
    eng::Vec2 p(hero()->getPositionX() + m.ahead * W(), H() * 0.8f);
    Coin* c = restingCoinAt(p);
    c->updateMe(hero());  // wakes it
    c->updateMe(hero());
    EXPECT_EQ(c->getB2Body()->GetType() == b2_dynamicBody, m.moves);
    CoinBullion* g = CoinBullion::create("gold", H() / 6 / 118);
    g->setPosition(p);
    game->addChild(g, 4);
    g->initBullionBody(game->getWorld(), p);
    g->updateMe(hero());
    g->updateMe(hero());
    EXPECT_EQ(g->getB2Body()->GetType() == b2_dynamicBody, m.moves);
    CoinBag* bag = CoinBag::create("Gold_bag", H() / 5 / 123);
    bag->setPosition(p);
    game->addChild(bag, 4);
    bag->initBagBody(game->getWorld(), p);
    // One call is enough to set a bag moving here, while the coin and the bullion are given two.
    bag->updateMe(hero());
    EXPECT_EQ(bag->getB2Body()->GetType() == b2_dynamicBody, m.moves);
    // A bag set moving can be taken whole; a resting one only by skills.
    EXPECT_EQ(bag->getB2Body()->GetFixtureList()->GetFilterData().categoryBits,
              m.moves ? CAT_TREASURE : CAT_COIN_BAG);
}

// The rows sit on both sides of each limit. The timer must be above 30, so 30 fails and 31 passes;
// the lead must be below half a width, so 0.49 passes and 0.5 fails. A pick-up 0.3 of a width
// behind is still drawn in.
INSTANTIATE_TEST_SUITE_P(Timers, MagnetStartTest,
                         ::testing::Values(MagnetStart{"NoMagnet", 0, 0.2f, false},
                                           MagnetStart{"ThirtyFramesLeft", 30, 0.2f, false},
                                           MagnetStart{"ThirtyOneFramesLeft", 31, 0.2f, true},
                                           MagnetStart{"JustUnderHalfAScreenAhead", 400, 0.49f, true},
                                           MagnetStart{"HalfAScreenAhead", 400, 0.5f, false},
                                           MagnetStart{"Behind", 400, -0.3f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickupTest, APulledCoinFliesAtAScreenASecondPlusTheHerosSpeedTowardsHim) {
    startFlat({});
    h.step(30);
    // Any timer above 30 will do. No frame is run after this, so neither the timer nor the hero's
    // centre changes while the velocities are worked out.
    hero()->setItemValue(0, 100);
    b2Body* hb = hero()->getB2Body();
    hb->SetLinearVelocity(b2Vec2(5, 0));
    const eng::Vec2 centre = heroCentre();
    // One stage width a second, turned from points into the metres a second that Box2D uses.
    const float speed = W() / PTM_RATIO;
    // Behind and below him: the pull points right and up, the hero's speed is added.
    Coin* behind = restingCoinAt({centre.x - 30, centre.y - 40});
    // The first call wakes the coin and the second makes its body dynamic; the velocity is read
    // after a third. From (-30, -40) the distance is 50, so the unit direction to the hero is
    // (0.6, 0.8).
    behind->updateMe(hero());
    behind->updateMe(hero());
    behind->updateMe(hero());
    b2Vec2 v = behind->getB2Body()->GetLinearVelocity();
    // Only the horizontal part takes in the hero's 5 metres a second, so a coin behind him closes
    // in even while he runs away from it.
    EXPECT_NEAR(v.x, speed * 0.6f + 5, 1e-3f);
    EXPECT_NEAR(v.y, speed * 0.8f, 1e-3f);
    // Ahead and above: left and down, the hero's speed taken off.
    Coin* ahead = restingCoinAt({centre.x + 120, centre.y + 160});
    // From (120, 160) the distance is 200 and the direction (-0.6, -0.8). The hero's speed goes in
    // with the sign of the pull, so it makes the leftward flight faster, not slower.
    ahead->updateMe(hero());
    ahead->updateMe(hero());
    ahead->updateMe(hero());
    v = ahead->getB2Body()->GetLinearVelocity();
    EXPECT_NEAR(v.x, -speed * 0.6f - 5, 1e-3f);
    EXPECT_NEAR(v.y, -speed * 0.8f, 1e-3f);
}

// Both cases leave the pull without a usable direction: a distance of zero, which cannot be
// divided by, and a hero whose body is gone. In each the coin's velocity must stay as it was.
TEST_F(PickupTest, NoPullWithoutAHeroBodyOrADirection) {
    startFlat({});
    h.step(30);
    b2Body* hb = hero()->getB2Body();
    Coin* c = restingCoinAt({heroCentre().x + 60, heroCentre().y + 60});
    // Box2D ignores a velocity set on a static body, so the type is changed first. The odd pair
    // (1, 2) then serves as a mark: if anything writes to the velocity, it shows.
    c->getB2Body()->SetType(b2_dynamicBody);
    c->getB2Body()->SetLinearVelocity(b2Vec2(1, 2));
    // Sitting exactly on the hero's body: there is no direction to pull in.
    EXPECT_FALSE(PickupHelper::pullTowardsHero(c->getB2Body(), heroCentre(), hero(), W()));
    EXPECT_EQ(c->getB2Body()->GetLinearVelocity(), b2Vec2(1, 2));
    // During a revive the hero has no body.
    hero()->setItemValue(0, 100);
    // From here the earlier body pointer is dead and heroCentre() may not be called. The magnet
    // was set running first, so the missing body is what keeps the coin from being pulled.
    hero()->doDestroyBodies(game->getWorld());
    ASSERT_EQ(hero()->getB2Body(), nullptr);
    (void)hb;
    c->updateMe(hero());
    c->updateMe(hero());
    EXPECT_EQ(c->getB2Body()->GetLinearVelocity(), b2Vec2(1, 2));
}

TEST_F(PickupTest, TheMagnetDrawsInCoinsOutOfReach) {
    put("Map/straight.tmx", pickup_test::formation("straight", {{0, 0}, {16, 0}, {32, 0}}));
    // Far above a hero who never jumps.
    const float y = fromTop(110);
    // Six coins at a height of 110 pixels, the same layout as in the next test, where without a
    // magnet none of them is collected.
    startFlat({{"coin_straight", {{200, y}, {400, y}}}});
    game->runnerItem(Item_type::magnet, 420);
    EXPECT_EQ(hero()->getItemValue(0), 420);
    EXPECT_TRUE(game->getHud()->getIsMagnetRunning());
    ASSERT_NE(hero()->getSuctionCoin(), nullptr);
    EXPECT_TRUE(hero()->getSuctionCoin()->isVisible());
    // The limit of 400 frames is below the magnet's 420, so the coins must all arrive while it is
    // still running.
    ASSERT_TRUE(h.stepUntil([&] { return coins() == 6; }, 400)) << coins() << " coins";
    // The ground is 16 pixels high. Feet below 30 show that he stayed low and that the coins came
    // down to him.
    EXPECT_TRUE(hero()->getPositionY() < 30 * scale());
}

TEST_F(PickupTest, WithoutTheMagnetCoinsOutOfReachAreLeftBehindAndGo) {
    put("Map/straight.tmx", pickup_test::formation("straight", {{0, 0}, {16, 0}, {32, 0}}));
    const float y = fromTop(110);
    startFlat({{"coin_straight", {{200, y}, {400, y}}}});
    ASSERT_TRUE(
        h.stepUntil([&] { return game->getCameraTarget()->getPositionX() - W() / 2 > 432 * scale(); }, 600));
    // The loop ends once the left edge of the screen, half a width behind the camera, has passed
    // 432, the x of the last coin (400 + 32). One more frame lets the stage remove it.
    h.step();
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(coinsOnStage(), 0u);
}

// --- items -------------------------------------------------------------------------------

struct ItemTest : PickupTest {
    // Items at (x, 40 pixels above the ground) of the given map types.
    void startWithItems(const std::vector<std::pair<float, int>>& xs, float up = 16 + 24) {
        // `up` is counted from the bottom of the map, so the default of 40 is the 16 pixels of
        // ground plus 24 above it. Each pair gives the x in map pixels and the map's type number.
        std::vector<NamedObject> objects;
        for (auto [x, type] : xs) objects.push_back({"item", "", x, fromTop(up), type});
        startFlat({}, 80, objects);
    }
    // Gives the first item of that kind, or null if there is none, so tests place at most one of
    // each kind they ask for.
    Item* itemOf(Item_type t) {
        for (Item* i : game->getItems())
            if (i->getTypeItem() == t) return i;
        return nullptr;
    }
};

// Types 0, 1 and 2 are known; the object with type 7 is dropped without leaving a gap in the list,
// which gives three items from four objects.
TEST_F(ItemTest, MapTypesChooseThePictureAndKindAndUnknownOnesAreLeftOut) {
    startWithItems({{300, 0}, {400, 1}, {500, 2}, {600, 7}});
    const auto& items = game->getItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->getTypeItem(), Item_type::health);
    EXPECT_EQ(items[1]->getTypeItem(), Item_type::doublecoin);
    EXPECT_EQ(items[2]->getTypeItem(), Item_type::magnet);
    std::string image;
    Item_type type;
    EXPECT_TRUE(Item::forMapType(1, image, type));
    EXPECT_EQ(image, "UI/UI_main_menu/ItemBoard/tem4_doublecoin.png");
    EXPECT_TRUE(Item::forMapType(2, image, type));
    EXPECT_EQ(image, "UI/UI_main_menu/ItemBoard/item3_magnet.png");
    // 3 and -1 lie just outside the known range on either side, and forMapType answers false for
    // both.
    EXPECT_FALSE(Item::forMapType(3, image, type));
    EXPECT_FALSE(Item::forMapType(-1, image, type));
    for (Item* i : items) {
        EXPECT_EQ(i->getTag(), NodeTag::ITEM);
        EXPECT_EQ(i->getLocalZOrder(), 6);
        EXPECT_EQ(i->getParent(), game);
        EXPECT_NEAR(i->getBoundingBox().size.height, H() / 9, 1e-3f);
        ASSERT_NE(i->getBubble(), nullptr);
        EXPECT_NEAR(i->getBubble()->getBoundingBox().size.width, 1.3f * i->getContentSize().width, 1e-2f);
        b2Body* b = i->getB2Body();
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->GetFixtureList()->IsSensor());
        EXPECT_EQ(b->GetGravityScale(), 0.0f);
        // With no category and no mask an item never makes a contact. Like coins, items are taken
        // by distance in their own updateMe.
        EXPECT_EQ(b->GetFixtureList()->GetFilterData().categoryBits, 0);
        EXPECT_EQ(b->GetFixtureList()->GetFilterData().maskBits, 0);
    }
}

TEST_F(ItemTest, AnItemCirclesWhileDriftingForwardAndOneFarAheadWaitsInPlace) {
    // High above the hero's reach; one near, one two screens ahead.
    startWithItems({{150, 0}, {2 * 711 / 2.5f, 1}}, 120);
    Item* near = itemOf(Item_type::health);
    Item* far = itemOf(Item_type::doublecoin);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    // Compared exactly further down: an item that waits must not move at all, not even by
    // rounding.
    const eng::Vec2 farAt = far->getPosition();
    h.step(2);
    const eng::Vec2 from = near->getPosition();
    // One whole circle takes 44 frames.
    h.step(44);
    // After a whole circle the circular part cancels out and only the drift is left: a tenth of a
    // width a second over 44 frames of a sixtieth. The height must be back where it began.
    EXPECT_NEAR(near->getPositionX() - from.x, 44 * W() / 10 / 60, 0.05f);
    EXPECT_NEAR(near->getPositionY(), from.y, 0.05f);
    EXPECT_EQ(far->getPosition(), farAt);
    EXPECT_FALSE(near->getTaken());
}

// Where an item is, from the hero's centre: taken within an eighth of the
// screen's height; circling once within 0.8 of a screen ahead and above.
struct ItemPlace {
    const char* name;
    // Offsets as shares of the stage height or width. The two x parts are added, so each row of
    // the table sets just the one it tests.
    float dxOfH, dxOfW, dyOfH;
    bool taken, moves;
};
void PrintTo(const ItemPlace& p, std::ostream* os) {
    *os << p.name;
}

struct ItemReachTest : ItemTest, ::testing::WithParamInterface<ItemPlace> {};

// A single updateMe decides everything, since an item needs no waking call first. Whether it moves
// is read from its velocity, so no physics step is run.
TEST_P(ItemReachTest, TakenWithinAnEighthOfTheScreenAndStillFarAhead) {
    const ItemPlace& p = GetParam();
    startFlat({});
    h.step(30);
    const float r = PhysicsHelper::toPoints(hero()->getB2Body()->GetFixtureList()->GetShape()->m_radius);
    // The hero's centre rebuilt from his node and the radius of his fixture, as the node stands at
    // his feet.
    const eng::Vec2 centre(hero()->getPositionX(), hero()->getPositionY() + r);
    const eng::Vec2 at = centre + eng::Vec2(p.dxOfH * H() + p.dxOfW * W(), p.dyOfH * H());
    Item* item = Item::create("UI/UI_main_menu/ItemBoard/item1_health.png", Item_type::health, at);
    ASSERT_NE(item, nullptr);
    game->addChild(item, 6);
    item->initItemBody(game->getWorld(), at);
    item->updateMe(hero());
    EXPECT_EQ(item->getTaken(), p.taken);
    EXPECT_EQ(item->getB2Body()->GetLinearVelocity().LengthSquared() > 0, p.moves);
}

INSTANTIATE_TEST_SUITE_P(Places, ItemReachTest,
                         ::testing::Values(ItemPlace{"WithinAnEighth", 0.124f, 0, 0, true, false},
                                           ItemPlace{"JustBeyondAnEighth", 0.126f, 0, 0, false, true},
                                           ItemPlace{"AheadInView", 0, 0.79f, 0, false, true},
                                           ItemPlace{"TooFarAhead", 0, 0.81f, 0, false, false},
                                           ItemPlace{"AboveInView", 0, 0, 0.7f, false, true},
                                           ItemPlace{"TooFarAbove", 0, 0, 0.81f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemTest, AHeartAtFullHealthIsTakenButHealsNothing) {
    startWithItems({{150, 0}});
    const int full = hero()->getMaxHealth();
    ASSERT_EQ(hero()->getHealth(), full);
    Item* heart = itemOf(Item_type::health);
    ASSERT_TRUE(h.stepUntil([&] { return heart->getTaken(); }, 300));
    EXPECT_TRUE(isPlaying("sound/getitem.mp3"));
    // A heart is used up even when it cannot help, and health does not go past its maximum.
    EXPECT_EQ(hero()->getHealth(), full);
    // The layer lets it go in the next frame.
    h.step();
    // The item list still holds a reference in this frame, which is why the pointer can be read
    // after the item has left the stage.
    EXPECT_EQ(heart->getParent(), nullptr);
    EXPECT_EQ(heart->getB2Body(), nullptr);
    EXPECT_EQ(game->getItemsRemoved(), 1);
}

TEST_F(ItemTest, AHeartGivesAHurtHeroOneHealthBackAndShowsItsHeart) {
    startWithItems({{150, 0}});
    const int full = hero()->getMaxHealth();
    // Two below full, so that one heart's healing can be told apart from a full refill.
    hero()->setHealth(full - 2);
    // The bar is set by hand to match. Heart i is lit when health is above i: with a maximum of 3
    // and health 1 only heart 0 shows, and after healing hearts 0 and 1 do, while heart 2 stays
    // dark.
    game->updateBloodBar(full - 2, false);
    const auto& hearts = game->getHud()->getListBlood();
    ASSERT_GE(static_cast<int>(hearts.size()), full);
    ASSERT_FALSE(hearts.at(static_cast<size_t>(full - 2))->isVisible());
    Item* heart = itemOf(Item_type::health);
    ASSERT_TRUE(h.stepUntil([&] { return heart->getTaken(); }, 300));
    EXPECT_EQ(hero()->getHealth(), full - 1);
    EXPECT_TRUE(hearts.at(static_cast<size_t>(full - 2))->isVisible());
    EXPECT_FALSE(hearts.at(static_cast<size_t>(full - 1))->isVisible());
}

TEST_F(ItemTest, AMagnetItemRunsTheMagnetForSevenSeconds) {
    startWithItems({{150, 2}});
    Item* magnet = itemOf(Item_type::magnet);
    ASSERT_TRUE(h.stepUntil([&] { return magnet->getTaken(); }, 300));
    // Read in the very frame of the pick-up, before any countdown: seven seconds at 60 frames are
    // 420.
    EXPECT_EQ(hero()->getItemValue(0), 420);
    EXPECT_TRUE(game->getHud()->getIsMagnetRunning());
    EXPECT_TRUE(hero()->getSuctionCoin()->isVisible());
    // The hero counts it down and then puts the aura away.
    h.step(421);
    EXPECT_EQ(hero()->getItemValue(0), 0);
    EXPECT_FALSE(hero()->getSuctionCoin()->isVisible());
}

TEST_F(ItemTest, ADoubleCoinItemDoublesCoinsForSevenSeconds) {
    startWithItems({{150, 1}});
    Item* dc = itemOf(Item_type::doublecoin);
    ASSERT_TRUE(h.stepUntil([&] { return dc->getTaken(); }, 300));
    EXPECT_EQ(hero()->getCoinRatio(), 2);
    // Slot 1 holds the double coin timer, as slot 0 holds the magnet's.
    EXPECT_EQ(hero()->getItemValue(1), 420);
    EXPECT_TRUE(game->getHud()->getCoverItemDC()->isVisible());
    // One frame more than the timer, so that the frame in which it has run out is included and the
    // ratio is back at 1.
    h.step(421);
    EXPECT_EQ(hero()->getCoinRatio(), 1);
}

TEST_F(ItemTest, ADoubleCoinPickupDuringAWholeRunDoubleCoinKeepsItForTheRun) {
    startFlat({});
    // -99 in slot 1 marks double coins that last the whole run. A timed pick-up must not replace
    // it, or the bonus would end after 420 frames; the 500 frames below go past that point.
    game->runnerItem(Item_type::doublecoin, -99);
    game->runnerItem(Item_type::doublecoin, 420);
    EXPECT_EQ(hero()->getItemValue(1), -99);
    EXPECT_EQ(hero()->getCoinRatio(), 2);
    h.step(500);
    EXPECT_EQ(hero()->getCoinRatio(), 2);
}

TEST_F(ItemTest, AnItemLeftHalfAScreenBehindIsRemovedAndTheListEmpties) {
    // High out of reach, early in the map.
    startWithItems({{60, 1}}, 140);
    Item* item = itemOf(Item_type::doublecoin);
    // Held here because the item is read after the stage and then the list have let go of it.
    eng::RefPtr<Item> keep(item);
    ASSERT_TRUE(h.stepUntil([&] { return item->getParent() == nullptr; }, 600));
    EXPECT_FALSE(item->getTaken());
    const float camX = game->getCameraTarget()->getPositionX();
    // The distance is taken from the item's x plus its width to the camera, and has to be more
    // than half a screen. The upper bound of 0.55 makes sure that it goes soon after crossing that
    // line.
    EXPECT_GT(camX - item->getPositionX() - item->getBoundingBox().size.width, W() / 2);
    EXPECT_LT(camX - item->getPositionX() - item->getBoundingBox().size.width, 0.55f * W()) << "not later";
    EXPECT_EQ(game->getItemsRemoved(), 1);
    // Off the stage, the list still holds it until it empties.
    EXPECT_EQ(item->getReferenceCount(), 2u);
    h.step();
    EXPECT_EQ(game->getItems().size(), 0u);
    EXPECT_EQ(item->getReferenceCount(), 1u);
}

// --- the player's own items at the start of play ----------------------------------------------

TEST_F(PickupTest, OwnedDoubleCoinAndMagnetStartWithThePlayAndAreUsedUp) {
    RefManager* profile = RefManager::getInstance();
    // Hero 0 must count as owned: for a hero on trial the player's items stay unused, as the next
    // test shows.
    profile->unLockHero(0);
    profile->increaseNumberItemDoubleGold();
    profile->increaseNumberItemMagnet();
    // Two magnets against one double coin, so that the counts afterwards show one magnet spent and
    // not the whole stock.
    profile->increaseNumberItemMagnet();
    startFlat({});
    EXPECT_EQ(hero()->getCoinRatio(), 2);
    EXPECT_EQ(hero()->getItemValue(1), -99);
    // A range and not an exact value, as frames run during the start have already taken something
    // off the 420.
    EXPECT_GT(hero()->getItemValue(0), 400);
    EXPECT_LE(hero()->getItemValue(0), 420);
    EXPECT_EQ(profile->getNumberItemDoubleGold(), 0);
    EXPECT_EQ(profile->getNumberItemMagnet(), 1);
}

TEST_F(PickupTest, AHeroOnTrialPlaysWithoutThePlayersItems) {
    RefManager* profile = RefManager::getInstance();
    // The hero is played as one not yet bought.
    eng::SettingsStore::instance().setBool(RefManager::indexedKey("LockedHero_", 0), true);
    profile->increaseNumberItemDoubleGold();
    profile->increaseNumberItemMagnet();
    startFlat({});
    EXPECT_EQ(hero()->getCoinRatio(), 1);
    EXPECT_EQ(hero()->getItemValue(0), 0);
    // The stock must be untouched: items that do not take effect may not be used up either.
    EXPECT_EQ(profile->getNumberItemDoubleGold(), 1);
    EXPECT_EQ(profile->getNumberItemMagnet(), 1);
}

}  // namespace
