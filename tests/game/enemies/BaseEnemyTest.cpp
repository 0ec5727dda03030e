// The rules every enemy shares, on a real enemy standing in a real segment:
// waking by distance, the left-behind mark, the mass kill, the mask by kind
// and the bookkeeping of a kill.
#include <gtest/gtest.h>

#include <ostream>

#include "game/enemies/EnemyChong2.h"
#include "game/enemies/EnemyDatNhiBa.h"
#include "game/physics/CollisionCategory.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace game;

namespace {

struct BaseEnemyTest : enemy_test::EnemyStage {
    BaseEnemy* enemy = nullptr;
    // Starts a stage with a single enemy of the given group and keeps it in `enemy`. The tag must
    // match what the group creates, or the list comes back empty. With `unlocked` false the run is
    // played by a locked hero.
    void place(const char* group, int tag, bool unlocked = true) {
        start({{group, {{px(0.7f), 144}}}}, 200, unlocked);
        auto list = shown(game->getSegment(0), tag);
        ASSERT_EQ(list.size(), 1u);
        enemy = list[0];
        // An exact place, so that the boundaries below are exact too.
        enemy->setPositionX(400);
    }
    // Moves the hero along x only; his height stays as the stage left it.
    void heroAt(float x) { hero->setPosition(x, hero->getPositionY()); }
};

struct Wake {
    const char* name;
    float heroX;  // the enemy stands at 400; W = 711
    bool preparedBefore;
    bool preparedAfter;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const Wake& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from a GoogleTest test class, so only the parameter interface is
// added.
struct WakeTest : BaseEnemyTest, ::testing::WithParamInterface<Wake> {};

TEST_P(WakeTest, ByDistanceToTheHero) {
    place("hoacdo_1", 132);
    const Wake& c = GetParam();
    // The positions in the table are worked out for this width, so another screen size stops the
    // test here.
    ASSERT_FLOAT_EQ(W(), 711);
    enemy->setisPrepare(c.preparedBefore);
    heroAt(c.heroX);
    enemy->updateMe(hero);
    EXPECT_EQ(enemy->getisPrepare(), c.preparedAfter);
}

// Half of 711 is 355.5. A hero at 44.5 is exactly that far away and the enemy sleeps on; at 45 the
// distance is 355 and it wakes. At distance 0 the state stays as it was, and one point past the
// enemy puts it to sleep.
INSTANTIATE_TEST_SUITE_P(Enemy, WakeTest,
                         ::testing::Values(Wake{"HalfAScreenAheadSleeps", 400 - 355.5f, false, false},
                                           Wake{"JustInsideHalfAScreenWakes", 400 - 355.0f, false, true},
                                           Wake{"LevelAndAsleepStaysAsleep", 400, false, false},
                                           Wake{"LevelAndAwakeStaysAwake", 400, true, true},
                                           Wake{"PassedFallsAsleep", 401, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseEnemyTest, AWakingStudentShowsWaitingThenIdlesOnItsSecondPose) {
    place("hoacdo_1", 132);
    // 100 points away, well inside the waking distance of 355.5.
    heroAt(300);
    enemy->updateMe(hero);
    ASSERT_NE(enemy->getCurrent(0), nullptr);
    EXPECT_EQ(enemy->getCurrent(0)->getAnimationName(), "waiting");
    // The null check covers a step on which no animation is current, and 300 bounds the wait so
    // that a missing change fails instead of hanging.
    ASSERT_TRUE(h.stepUntil(
        [&] { return enemy->getCurrent(0) && enemy->getCurrent(0)->getAnimationName() == "idle2"; }, 300));
}

TEST_F(BaseEnemyTest, AQuarterScreenBehindMarksItLeftBehindForGood) {
    place("hoacdo_1", 132);
    // A quarter of 711 is 177.75, so the hero stands at 576.75 here and at 578.75 for the second
    // check. Going back to 0 afterwards shows that the mark is not taken off again.
    heroAt(400 + 0.25f * 711 - 1);
    enemy->updateMe(hero);
    EXPECT_FALSE(enemy->getIsEndOfScreen());
    heroAt(400 + 0.25f * 711 + 1);
    enemy->updateMe(hero);
    EXPECT_TRUE(enemy->getIsEndOfScreen());
    heroAt(0);
    enemy->updateMe(hero);
    EXPECT_TRUE(enemy->getIsEndOfScreen());
}

struct Sweep {
    const char* name;
    // Positive when the enemy is ahead of the hero, negative when he has passed it.
    float heroOffset;  // enemy x minus hero x, in screens
    bool dies;
};
void PrintTo(const Sweep& c, std::ostream* os) {
    *os << c.name;
}
struct KillAllTest : BaseEnemyTest, ::testing::WithParamInterface<Sweep> {};

TEST_P(KillAllTest, TakesOnlyTheEnemiesInItsWindow) {
    place("hoacdo_1", 132);
    hero->setIsKillAll(true);
    // Solves the offset for the hero, since the enemy stays at 400: -0.3 puts him at 613.3 and 0.5
    // puts him at 44.5.
    heroAt(400 - GetParam().heroOffset * W());
    enemy->updateMe(hero);
    // An enemy killed this way loses its body, so a null body stands for its death.
    EXPECT_EQ(enemy->getB2Body() == nullptr, GetParam().dies);
}

INSTANTIATE_TEST_SUITE_P(Enemy, KillAllTest,
                         ::testing::Values(Sweep{"ThreeTenthsBehindSurvives", -0.3f, false},
                                           Sweep{"TwoTenthsBehindDies", -0.2f, true},
                                           Sweep{"HalfAheadDies", 0.5f, true},
                                           Sweep{"EightTenthsAheadSurvives", 0.8f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MaskCase {
    const char* name;
    int tag;
    uint16_t category;
    uint16_t mask;
};
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.name;
}
struct MaskTest : BaseEnemyTest, ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskTest, FollowsTheKindGroup) {
    place("hoacdo_1", 132);
    const MaskCase& c = GetParam();
    // The mask depends on the tag, so one student can play every kind. The tag has to change
    // before makeMask() reads it.
    enemy->setTag(c.tag);
    // Gives the enemy a body with the builder's own filter, so that a tag outside the groups shows
    // 0xFFFF untouched.
    enemy->initCirclePhysic(game->getWorld(), {400, 100});
    enemy->makeMask();
    const b2Filter f = enemy->getB2Body()->GetFixtureList()->GetFilterData();
    EXPECT_EQ(f.categoryBits, c.category);
    EXPECT_EQ(f.maskBits, c.mask);
    enemy->setTag(132);
}

// The cases sit on the group borders: 119 and 120 are neighbours with different masks, and 140 is
// the last tag to get one. The two masks differ by 1, the lowest bit, which decides whether enemy
// and hero collide.
INSTANTIATE_TEST_SUITE_P(
    Enemy, MaskTest,
    ::testing::Values(MaskCase{"BelowTheKindsKeepsTheBuildersMask", 99, CAT_ENEMY, 0xFFFF},
                      MaskCase{"RangedKindsLetTheHeroThrough", 101, CAT_ENEMY, 24704},
                      MaskCase{"LastRangedKind", 119, CAT_ENEMY, 24704},
                      MaskCase{"TouchingKindsMeetTheHero", 120, CAT_ENEMY, 24705},
                      MaskCase{"LastTouchingKind", 140, CAT_ENEMY, 24705},
                      MaskCase{"AboveTheKindsKeepsTheBuildersMask", 141, CAT_ENEMY, 0xFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseEnemyTest, AKillPaysScoreQuestAndTheStreak) {
    place("hoacdo_1", 132);
    // Score and quest progress are compared with their values before the kill, so the test does
    // not depend on where they start.
    const int score = hero->getScore(), q = quest(15);
    // Only raises the flag; the update that follows turns it into a death and takes the flag down
    // again.
    enemy->setIsDie(true);
    enemy->updateMe(hero);
    EXPECT_EQ(enemy->getB2Body(), nullptr);
    EXPECT_FALSE(enemy->getIsDie()) << "a student's death leaves the flag down";
    EXPECT_EQ(enemy->getCurrent(0)->getAnimationName(), "die");
    EXPECT_EQ(hero->getScore(), score + 12 * hero->getScoreRatio());
    EXPECT_EQ(quest(15), q + 1);
    EXPECT_EQ(game->getKillStreak(), 1);
    EXPECT_EQ(game->getLastKillExp(), 12);
    // A second death of the same enemy pays nothing.
    enemy->die();
    EXPECT_EQ(hero->getScore(), score + 12 * hero->getScoreRatio());
    EXPECT_EQ(quest(15), q + 1);
    // The end of "die" hides and pauses it.
    ASSERT_TRUE(h.stepUntil([&] { return !enemy->isVisible(); }, 300));
    EXPECT_TRUE(enemy->isPaused());
}

TEST_F(BaseEnemyTest, AKillLeftBehindPaysButDoesNotChain) {
    place("hoacdo_1", 132);
    const int score = hero->getScore(), q = quest(15);
    // Sets the mark by hand instead of moving the hero, so that the mark alone accounts for the
    // missing streak.
    enemy->setIsEndOfScreen(true);
    enemy->die();
    EXPECT_EQ(game->getKillStreak(), 0);
    EXPECT_EQ(hero->getScore(), score + 12 * hero->getScoreRatio());
    EXPECT_EQ(quest(15), q + 1);
}

TEST_F(BaseEnemyTest, ALockedHerosKillScoresButAdvancesNoQuest) {
    place("hoacdo_1", 132, false);
    ASSERT_TRUE(RefManager::getInstance()->getIsLockedHero());
    const int score = hero->getScore(), q = quest(15);
    enemy->die();
    EXPECT_EQ(hero->getScore(), score + 12 * hero->getScoreRatio());
    EXPECT_EQ(quest(15), q);
}

TEST_F(BaseEnemyTest, AChainedKillPaysThePreviousKillsExpPerStep) {
    // Two kinds with different exp, 12 for a student and 5 for the dummy, show whose exp the chain
    // bonus uses.
    start({{"hoacdo_1", {{px(0.5f), 144}, {px(0.6f), 144}}}, {"wooder", {{px(0.7f), 144}}}});
    auto students = shown(game->getSegment(0), 132);
    auto dummy = shown(game->getSegment(0), 101);
    ASSERT_EQ(students.size(), 2u);
    ASSERT_EQ(dummy.size(), 1u);
    const int ratio = hero->getScoreRatio(), score = hero->getScore();
    // The order matters, because each bonus uses the exp of the kill before it. Here the bonuses
    // are 12 and 24; with the dummy first they would be 5 and 24.
    students[0]->die();
    students[1]->die();  // double kill: +12 × 1 on top
    dummy[0]->die();     // triple kill: +12 × 2 on top (the exp stored before it)
    EXPECT_EQ(game->getKillStreak(), 3);
    // The score ratio applies to the exp of the kills, 29 in all, but not to the 36 points of
    // chain bonus.
    EXPECT_EQ(hero->getScore(), score + (12 + 12 + 5) * ratio + 12 * 1 + 12 * 2);
}

TEST_F(BaseEnemyTest, TwoHeartsTakeTwoHitsAndTheFirstKnocksBack) {
    place("datnhiba_1", 133);
    auto* d = dynamic_cast<EnemyDatNhiBa*>(enemy);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->getHealth(), 2);
    d->hit();
    EXPECT_FALSE(d->getIsDie());
    EXPECT_EQ(d->getCurrent(0)->getAnimationName(), "injured-red");
    EXPECT_TRUE(d->getCanRun());
    // Puts the hero to the left of the enemy, so being knocked away from him means a positive x
    // velocity.
    heroAt(0);
    d->updateMe(hero);
    EXPECT_GT(d->getB2Body()->GetLinearVelocity().x, 0) << "knocked back to the right";
    // Box2D keeps velocity in metres a second, so it is turned into points before it is compared
    // with the screen width.
    EXPECT_NEAR(PhysicsHelper::toPoints(d->getB2Body()->GetLinearVelocity().x), W(), 0.5f)
        << "a screen a second";
    EXPECT_EQ(d->getB2Body()->GetFixtureList()->GetFilterData().maskBits, 24704) << "cannot hurt for now";
    // 27 steps end before the harmless half second is over; the 8 after them, 35 in all, carry the
    // enemy past it and the mask that meets the hero returns.
    h.step(27);
    ASSERT_NE(d->getB2Body(), nullptr);
    EXPECT_EQ(d->getB2Body()->GetFixtureList()->GetFilterData().maskBits, 24704)
        << "still harmless before half a second";
    h.step(8);
    ASSERT_NE(d->getB2Body(), nullptr);
    EXPECT_EQ(d->getB2Body()->GetFixtureList()->GetFilterData().maskBits, 24705);
    d->hit();
    EXPECT_TRUE(d->getIsDie());
}

}  // namespace

namespace {

// The mass kill's window of each kind, probed just inside and just outside
// every edge. Left and right in screen widths from the hero; down and up in
// screen heights from the camera (or from the hero, for the spike traps).
struct Window {
    const char* name;
    const char* group;
    int tag;
    // All four are positive distances; the probes add the signs. The first two are multiplied by
    // the screen width, the last two by its height.
    float behind, ahead, below, above;
    // Measures height from the hero instead of from the camera target.
    bool fromHero;
    // Has the test call makeMask() before the probe, for a trap whose window is that of its sprung
    // state.
    bool needsSpring;
};
void PrintTo(const Window& c, std::ostream* os) {
    *os << c.name;
}
struct KillWindowTest : enemy_test::EnemyStage, ::testing::WithParamInterface<Window> {};

TEST_P(KillWindowTest, EveryEdgeOfTheKindsWindow) {
    const Window& c = GetParam();
    // Eight of the kind, four a segment: one per probe.
    enemy_test::Points at;
    // Places go in pairs, 0.5 with 1.1 up to 0.8 with 1.4, so that each segment gets four. Every
    // probe needs its own enemy because a killed one has no body left.
    for (int i = 0; i < 4; ++i) {
        at.push_back({px(0.5f + 0.1f * i), 144});
        at.push_back({px(1.1f + 0.1f * i), 144});
    }
    start({{c.group, at}});
    std::vector<BaseEnemy*> es = shown(game->getSegment(0), c.tag);
    for (BaseEnemy* e : shown(game->getSegment(1), c.tag)) es.push_back(e);
    ASSERT_EQ(es.size(), 8u);
    const float e = 0.01f;
    struct Probe {
        float dx, dy;
        bool dies;
    };
    // The first four probes move along x at the reference height. The other four stand 0.1 screen
    // ahead, inside the horizontal window of each kind listed, and move in height. For the
    // disciple, -0.27 dies and -0.29 survives behind the hero, 0.76 dies and 0.78 survives ahead
    // of him.
    const Probe probes[] = {
        {-c.behind + e, 0, true},  {-c.behind - e, 0, false},  {c.ahead - e, 0, true},
        {c.ahead + e, 0, false},   {0.1f, -c.below + e, true}, {0.1f, -c.below - e, false},
        {0.1f, c.above - e, true}, {0.1f, c.above + e, false},
    };
    hero->setIsKillAll(true);
    for (int i = 0; i < 8; ++i) {
        const Probe& p = probes[i];
        SCOPED_TRACE(testing::Message() << "probe " << i);
        BaseEnemy* en = es[static_cast<size_t>(i)];
        if (c.needsSpring) en->makeMask();
        const float hx = 1000;
        hero->setPosition(hx, hero->getPositionY());
        const float cy = c.fromHero ? hero->getPositionY() : game->getCameraTarget()->getPositionY();
        const eng::Vec2 off = en->getParent()->getPosition();
        const float x = hx + p.dx * W(), y = cy + p.dy * H();
        // x is a world position while a node is placed relative to its parent, so the segment's
        // offset comes off.
        en->setPosition(x - off.x, y);
        // Kinds that follow their body read their place from it.
        b2Body* b = en->getB2Body();
        ASSERT_NE(b, nullptr);
        // The body's centre lies one radius above the enemy's place. The radius is already in
        // metres, so it is added after the conversion.
        const float r = b->GetFixtureList()->GetShape()->m_radius;
        b->SetTransform(b2Vec2(PhysicsHelper::toMetres(x), PhysicsHelper::toMetres(y + off.y) + r), 0);
        en->updateMe(hero);
        EXPECT_EQ(en->getB2Body() == nullptr, p.dies);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Enemy, KillWindowTest,
    ::testing::Values(Window{"Disciple", "hoacdo_1", 132, 0.28f, 0.77f, 0.6f, 0.55f, false, false},
                      Window{"ThornBush", "tnb", 120, 0.28f, 0.77f, 0.55f, 0.6f, false, false},
                      Window{"Spikes", "chonggo", 122, 0.26f, 0.75f, 0.35f, 0.5f, true, false},
                      Window{"SprungSpikes", "chonggo2", 123, 0.26f, 0.5f, 0.4f, 0.5f, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// How far behind the hero each kind counts as left behind (a kill there no
// longer chains), and where a lying trap springs.
struct Behind {
    const char* name;
    const char* group;
    int tag;
    // How far the hero must be past the enemy before it is marked.
    float mark;  // screen widths
};
void PrintTo(const Behind& c, std::ostream* os) {
    *os << c.name;
}
struct LeftBehindTest : enemy_test::EnemyStage, ::testing::WithParamInterface<Behind> {};

TEST_P(LeftBehindTest, AtTheKindsOwnMark) {
    const Behind& c = GetParam();
    start({{c.group, {{px(0.9f), 144}}}});
    BaseEnemy* e = shown(game->getSegment(0), c.tag).at(0);
    // Updates once before the position is read, so that a kind that follows its body has already
    // taken its place from it.
    e->updateMe(hero);
    const float x = e->worldX();
    // Two points short of the mark comes first: the mark stays once set, so the checks cannot be
    // swapped.
    hero->setPosition(x + c.mark * W() - 2, hero->getPositionY());
    e->updateMe(hero);
    EXPECT_FALSE(e->getIsEndOfScreen());
    hero->setPosition(x + c.mark * W() + 2, hero->getPositionY());
    e->updateMe(hero);
    EXPECT_TRUE(e->getIsEndOfScreen());
}

// The spring spikes are marked much later than the others: on a 711-point screen at about 320
// points, against about 178.
INSTANTIATE_TEST_SUITE_P(Enemy, LeftBehindTest,
                         ::testing::Values(Behind{"Disciple", "hoacdo_1", 132, 0.25f},
                                           Behind{"ThornBush", "tnb", 120, 0.25f},
                                           Behind{"Spikes", "chonggo", 122, 0.25f},
                                           Behind{"SpringSpikes", "chonggo2", 123, 0.45f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseEnemyTest, ALyingTrapSpringsOnlyInsideAQuarterScreen) {
    // Uses start() directly, so the trap stays where the stage put it and the fixture's `enemy`
    // remains null.
    start({{"chonggo2", {{px(0.9f), 144}}}});
    auto* trap = dynamic_cast<EnemyChong2*>(shown(game->getSegment(0), 123).at(0));
    ASSERT_NE(trap, nullptr);
    const float x = trap->worldX();
    // With a width of 711 the hero is 179.75 points short of the trap here and 175.75 short in the
    // second check, either side of the 177.75 at which it springs.
    heroAt(x - 0.25f * W() - 2);
    trap->updateMe(hero);
    EXPECT_FALSE(trap->isSprung());
    heroAt(x - 0.25f * W() + 2);
    trap->updateMe(hero);
    EXPECT_TRUE(trap->isSprung());
}

}  // namespace
