// The self-driven soak: which map and hero each cycle plays, and one whole
// cycle of the real program through menu, stage map, loading, run, result
// and back to the menu.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <tuple>

#include "game/app/SoakDriver.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/StageMaps.h"
#include "tests/game/app/ProgramRun.h"

using game::SoakDriver;

namespace {

TEST(SoakDriver, OneRoundPlaysEveryMapWithEveryHeroOnceThenStartsAgain) {
    int maps = 0;
    for (int s = 1; s <= game::StageMaps::kStages; ++s) maps += game::StageMaps::mapsIn(s);
    const int round = maps * game::JSonHeroManager::kHeroCount;
    ASSERT_EQ(round, 60);
    std::set<std::tuple<int, int, int>> seen;
    for (int n = 0; n < round; ++n) {
        SoakDriver::Pick p = SoakDriver::pickFor(n);
        EXPECT_TRUE(game::StageMaps::exists(p.stage, p.map)) << n;
        EXPECT_NE(p.map, game::StageMaps::kTrialMap) << n;
        seen.insert({p.stage, p.map, p.hero});
    }
    EXPECT_EQ(seen.size(), 60u);
    struct Case {
        int n, stage, map, hero;
    };
    const Case cases[] = {{0, 1, 1, 0},  {2, 1, 3, 0},  {3, 2, 1, 0},  {7, 3, 2, 0},
                          {11, 4, 4, 0}, {12, 1, 1, 1}, {59, 4, 4, 4}, {60, 1, 1, 0}};
    for (const Case& c : cases) {
        SoakDriver::Pick p = SoakDriver::pickFor(c.n);
        EXPECT_EQ(std::make_tuple(p.stage, p.map, p.hero), std::make_tuple(c.stage, c.map, c.hero)) << c.n;
    }
}

// A fresh profile: the first cycle is map 1 of stage 1 with its lessons.
// A second of soak stops at the first return to the menu after it, status 0.
// How many cycles fit in that second depends on the machine, so the test
// takes whatever ran and checks each cycle played the map it should have.
TEST(SoakDriver, TheProgramPlaysACycleThroughTheWholeFlowAndStopsAtTheMenu) {
    testkit::TempDir data;
    auto r = program_test::runProgram("--headless --soak 1 --data-dir '" + data.path() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::regex_search(
        r.out,
        std::regex("soak: cycle 1 stage 1 map 1 hero 0 (won|lost) ticks [1-9][0-9]* peak_rss_kb [1-9]")))
        << r.out;
    const std::regex cycleLine("soak: cycle ([0-9]+) stage ([0-9]+) map ([0-9]+) hero ([0-9]+) ");
    int cycles = 0;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), cycleLine); it != std::sregex_iterator();
         ++it) {
        const SoakDriver::Pick p = SoakDriver::pickFor(cycles);
        ++cycles;
        EXPECT_EQ(std::stoi((*it)[1]), cycles) << r.out;
        EXPECT_EQ(std::make_tuple(std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])),
                  std::make_tuple(p.stage, p.map, p.hero))
            << r.out;
    }
    EXPECT_GE(cycles, 1) << r.out;
    EXPECT_NE(r.out.find("soak: done, " + std::to_string(cycles) + " cycles"), std::string::npos) << r.out;
    // A run that ends at the menu prints no run summary.
    EXPECT_EQ(r.summary(), "") << r.out;
    EXPECT_EQ(r.err.find("stuck"), std::string::npos) << r.err;
}

}  // namespace
