// The rules a run's end applies to the profile, and the kill streak.
#include <gtest/gtest.h>

#include "game/hud/DialogStageClear.h"
#include "tests/game/stage/OutcomeFixture.h"

using namespace game;

namespace {

// One row of the table: the map won, the profile's newest map before the win, and what the profile
// must hold after it. The name becomes the suffix of the generated test.
struct UnlockCase {
    const char* name;
    int stage, map;              // the map won
    int newestStage, newestMap;  // the profile's newest before
    int stageAfter, mapAfter;
    bool newMap;
};

// OutcomeRun already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OutcomeUnlock : public outcome_test::OutcomeRun<false>,
                      public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(OutcomeUnlock, AWonNewestMapOpensTheNextOne) {
    const UnlockCase& c = GetParam();
    start(c.stage, c.map);
    RefManager* p = profile();
    while (p->getCurrentStageUnlocked() < c.newestStage) p->increaseStageUnlocked();
    // Set after the stage has been raised, so the row's map number is the one in force when the
    // win is applied.
    p->setMapUnlocked(c.newestMap);
    game->winGame();
    ASSERT_NE(dialog<DialogStageClear>(), nullptr);
    EXPECT_EQ(p->getCurrentStageUnlocked(), c.stageAfter);
    EXPECT_EQ(p->getCurrentMapUnLocked(), c.mapAfter);
    EXPECT_EQ(p->getIsGetNewMap(), c.newMap);
}

// Stage lengths differ: stage 1 ends with map 3 and stage 3 with map 2. Winning the last map of
// the game leaves 4-4 in place but still sets the new map flag, while an older map leaves it
// false.
INSTANTIATE_TEST_SUITE_P(Maps, OutcomeUnlock,
                         ::testing::Values(UnlockCase{"firstMap", 1, 1, 1, 1, 1, 2, true},
                                           UnlockCase{"secondMapOfStageTwo", 2, 2, 2, 2, 2, 3, true},
                                           UnlockCase{"lastOfStageOneOpensStageTwo", 1, 3, 1, 3, 2, 1, true},
                                           UnlockCase{"lastOfStageThreeOpensStageFour", 3, 2, 3, 2, 4, 1,
                                                      true},
                                           UnlockCase{"lastOfTheGameOpensNothing", 4, 4, 4, 4, 4, 4, true},
                                           UnlockCase{"anOlderMapOpensNothing", 1, 1, 1, 3, 1, 3, false},
                                           UnlockCase{"anOlderStageOpensNothing", 1, 3, 2, 1, 2, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using OutcomeStreak = outcome_test::OutcomeTest;

// An enemy reports its kill first and leaves its exp value after.
void killWorth(GameScene* g, int exp) {
    // The order matters: the streak is paid with the exp still stored from the kill before, then
    // this kill's value replaces it.
    g->updateMultiKills();
    g->setLastKillExp(exp);
}

TEST_F(OutcomeStreak, EachKillInAStreakPaysThePreviousKillsExpTimesTheChain) {
    start();
    game->pauseGame();  // the distance score stands still
    const int score = hero->getScore();
    killWorth(game, 10);
    EXPECT_EQ(hero->getScore(), score) << "a single kill is no streak";
    killWorth(game, 20);
    EXPECT_EQ(hero->getScore(), score + 10);
    killWorth(game, 30);
    // The third kill pays the second's 20 times 2; its own 30 would count only at a fourth.
    EXPECT_EQ(hero->getScore(), score + 10 + 2 * 20);
    EXPECT_EQ(game->getKillStreak(), 3);
    EXPECT_FLOAT_EQ(game->getKillStreakTimer(), 1.0f);
}

TEST_F(OutcomeStreak, TheSeventhKillInARowStartsTheCountAgain) {
    start();
    game->pauseGame();
    const int score = hero->getScore();
    for (int k = 1; k <= 7; ++k) killWorth(game, 1);
    EXPECT_EQ(game->getKillStreak(), 0);
    // Kills two to seven pay 1 to 6, which is 21; the seventh is paid before the count returns to
    // 0.
    EXPECT_EQ(hero->getScore(), score + 1 + 2 + 3 + 4 + 5 + 6);
    killWorth(game, 1);
    EXPECT_EQ(game->getKillStreak(), 1);
    EXPECT_EQ(hero->getScore(), score + 21) << "the eighth opens a new streak";
}

TEST_F(OutcomeStreak, ASecondWithoutAKillEndsTheStreak) {
    start();
    killWorth(game, 10);
    killWorth(game, 10);
    // The run is not paused here, so the one-second timer counts down: 55 frames are about 0.92 s,
    // and 65 are about 1.08 s.
    h.step(55);
    EXPECT_EQ(game->getKillStreak(), 2);
    h.step(10);
    EXPECT_EQ(game->getKillStreak(), 0);
}

}  // namespace
