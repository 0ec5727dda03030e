// Every boss map, played by the self-playing player with DuongQua in the
// real program, ends in a won fight: the boss is down (boss=0) and the map
// is cleared through the normal outcome.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/game/app/ProgramRun.h"

namespace {

struct BossMap {
    int stage, map;
};

std::ostream& operator<<(std::ostream& o, const BossMap& m) {
    return o << m.stage << "/" << m.map;
}

struct BossMapsRun : ::testing::TestWithParam<BossMap> {};

TEST_P(BossMapsRun, DuongQuaWinsTheFightOnSeedOne) {
    const BossMap m = GetParam();
    testkit::TempDir data;
    const program_test::ProgramRun r = program_test::runProgram(
        "--headless --scene game --stage " + std::to_string(m.stage) + " --map " + std::to_string(m.map) +
        " --hero 0 --autoplay --seed 1 --frames 12000 --data-dir '" + data.path() + "'");
    const std::string line = r.summary();
    EXPECT_NE(line.find("bossmap=1"), std::string::npos) << line;
    EXPECT_NE(line.find("outcome=won"), std::string::npos) << line;
    EXPECT_NE(line.find(" boss=0 "), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Stages, BossMapsRun,
                         ::testing::Values(BossMap{1, 3}, BossMap{2, 3}, BossMap{3, 2}, BossMap{4, 4}),
                         [](const auto& info) {
                             return "map" + std::to_string(info.param.stage) + "_" +
                                    std::to_string(info.param.map);
                         });

}  // namespace
