// The real program refuses what it cannot do with one line on stderr and a
// non-zero exit, before it opens anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/app/ProgramRun.h"

using program_test::runProgram;

namespace {

TEST(ProgramFaults, EachIsOneLineOnStderrAndANonZeroExit) {
    testkit::TempDir data, empty;
    struct Case {
        std::string args;
        int status;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"--scene game --stage 3 --map 3", 2, "stage 3 has no map 3"},
        {"--scene game --stage 1 --map 4", 2, "stage 1 has no map 4"},
        {"--scene game --stage 2 --map 0", 2, "stage 2 has no map 0"},
        {"--stage 2", 2, "need --scene game"},
        {"--scene menu --hero 1", 2, "need --scene game"},
        {"--scene title --map 2", 2, "need --scene game"},
        {"--frames 12x", 2, "--frames"},
        {"--bogus", 2, "--bogus"},
        {"--assets /nonexistent/peakrider-assets", 1, "/nonexistent/peakrider-assets does not exist"},
        {"--assets '" + empty.path() + "'", 1, "json/Hero.json is missing"},
        {"--assets '" PEAKRIDER_SOURCE_DIR "/assets'", 1, "item/coin.plist is missing"},
    };
    for (const Case& c : cases) {
        auto r = runProgram("--headless --frames 30 --data-dir '" + data.path() + "' " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        ASSERT_EQ(r.errLines().size(), 1u) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("peakrider: ", 0), 0u) << r.err;
        EXPECT_EQ(r.summary(), "") << c.args;
    }
}

TEST(ProgramFaults, EveryMapTheGameHasRunsCleanlyAndCountsEveryTick) {
    const std::vector<std::pair<int, int>> maps = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3},
                                                   {3, 1}, {3, 2}, {4, 1}, {4, 2}, {4, 3}, {4, 4}};
    // A profile that has played before: no first-play lessons stop the run.
    testkit::TempDir data;
    auto first = runProgram("--headless --frames 1 --scene game --data-dir '" + data.path() + "'");
    ASSERT_EQ(first.status, 0) << first.err;
    for (auto [stage, map] : maps) {
        const std::string which = "stage=" + std::to_string(stage) + " map=" + std::to_string(map) + " ";
        auto r = runProgram("--headless --frames 150 --scene game --stage " + std::to_string(stage) +
                            " --map " + std::to_string(map) + " --data-dir '" + data.path() + "'");
        EXPECT_EQ(r.status, 0) << which << r.err;
        EXPECT_EQ(r.err, "") << which;
        EXPECT_NE(r.summary().find("run: " + which), std::string::npos) << r.out;
        EXPECT_NE(r.summary().find(" frames=150 "), std::string::npos) << r.out;
    }
}

// A run whose stage map or boss arena cannot be read is not played: the
// program stops with the file named, instead of running on without it.
TEST(ProgramFaults, DamagedStageMapsStopTheRunNamingTheFile) {
    namespace fs = std::filesystem;
    struct Case {
        int stage, map;
        std::string file, bytes;
    };
    const std::vector<Case> cases = {
        {1, 1, "Map/map1/map1.tmx", "garbage"},
        {1, 1, "Map/map1/map1.tmx", "<map/>"},
        {1, 3, "Map/map1/mapboss.tmx", "garbage"},  // 1/3 is a boss map
        {4, 4, "Map/map4/mapboss.tmx", ""},
    };
    for (const Case& c : cases) {
        testkit::TempDir data, root;
        const fs::path assets = fs::path(root.path()) / "assets";
        // Links are enough: the damaged file is replaced, never written through.
        std::error_code ec;
        fs::copy(testkit::assetDir(), assets,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
        if (ec) {  // another file system: a real copy
            fs::remove_all(assets);
            fs::copy(testkit::assetDir(), assets, fs::copy_options::recursive);
        }
        fs::remove(assets / c.file);
        std::ofstream(assets / c.file, std::ios::binary) << c.bytes;
        auto r = runProgram("--headless --frames 30 --scene game --stage " + std::to_string(c.stage) +
                            " --map " + std::to_string(c.map) + " --assets '" + assets.string() +
                            "' --data-dir '" + data.path() + "'");
        EXPECT_EQ(r.status, 1) << c.file << "\n" << r.err;
        EXPECT_NE(r.err.find(c.file + ": "), std::string::npos) << r.err;
        EXPECT_EQ(r.summary(), "") << c.file;
    }
}

}  // namespace
