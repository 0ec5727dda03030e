// What a recording keeps of the command line comes back whole on replay.
#include <gtest/gtest.h>

#include "engine/input/InputLog.h"
#include "game/app/RunRecording.h"

using namespace game;

namespace {

// The round trip goes from parseCommandLine to headerOptions and headerLine, then back through
// InputLog::parse and applyReplay. The replay writes into default Options, so an option the header
// dropped shows up as a difference from what was first parsed.
TEST(RunRecording, TheHeaderGivesBackTheRunItWasWrittenFor) {
    struct Case {
        std::vector<const char*> args;
        const char* header;
    };
    // Defaults are written out too: an empty command line still yields scene=splash, seed=1 and
    // the 1280x720 window, but no stage, map or hero.
    const std::vector<Case> cases = {
        {{"--scene", "game", "--stage", "4", "--map", "3", "--hero", "2", "--seed", "8", "--window",
          "800x450"},
         "peakrider-input 1 scene=game stage=4 map=3 hero=2 seed=8 window=800x450 clock=1700000000"},
        {{}, "peakrider-input 1 scene=splash seed=1 window=1280x720 clock=1700000000"},
        {{"--scene", "menu"}, "peakrider-input 1 scene=menu seed=1 window=1280x720 clock=1700000000"},
    };
    for (const Case& c : cases) {
        // The program name takes the first place, as in a real argv, so the options start at index
        // 1.
        std::vector<const char*> argv = {"peakrider"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string err;
        auto given = parseCommandLine(static_cast<int>(argv.size()), argv.data(), &err);
        ASSERT_TRUE(given) << err;
        const std::string header = eng::InputLog::headerLine(RunRecording::headerOptions(*given, 1700000000));
        EXPECT_EQ(header, c.header);
        auto log = eng::InputLog::parse(header + "\n", "f", &err);
        ASSERT_TRUE(log) << err;
        Options back;
        int64_t clock = 0;
        ASSERT_TRUE(RunRecording::applyReplay(back, *log, "f", &clock, &err)) << err;
        EXPECT_EQ(clock, 1700000000);
        EXPECT_EQ(back.scene, given->scene);
        EXPECT_EQ(back.stage, given->stage);
        EXPECT_EQ(back.map, given->map);
        EXPECT_EQ(back.hero, given->hero);
        // The last two cases give no seed, yet their headers say seed=1. Going through value_or
        // makes an absent seed equal to the default written out.
        EXPECT_EQ(back.seed.value_or(kDefaultSeed), given->seed.value_or(kDefaultSeed));
        EXPECT_EQ(back.windowWidth, given->windowWidth);
        EXPECT_EQ(back.windowHeight, given->windowHeight);
        EXPECT_TRUE(checkOptions(back, &err)) << err;
    }
}

TEST(RunRecording, HeaderValuesAreCheckedAsTheCommandLineWouldCheckThem) {
    // Each error starts with "f:1:", the name handed to parse and the line of the header, and then
    // quotes the refused option.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"stage=9", "f:1: stage=9 cannot be used (--stage needs a number from 1 to 4)"},
        {"scene=moon",
         "f:1: scene=moon cannot be used (unknown scene 'moon' (available: splash, title, menu, "
         "stagemap, game, demo, heroes, items, shop, quests, daily))"},
        {"window=big", "f:1: window=big cannot be used (--window needs WIDTHxHEIGHT, for example 1280x720)"},
        {"seed=-1", "f:1: seed=-1 cannot be used (--seed needs a whole number >= 0)"},
        {"clock=soon", "f:1: clock=soon is not a time in seconds"},
    };
    for (const auto& [option, error] : cases) {
        std::string err;
        // The log has to parse even with a bad value, because judging values is left to
        // applyReplay.
        auto log = eng::InputLog::parse("peakrider-input 1 " + option + "\n", "f", &err);
        ASSERT_TRUE(log) << err;
        Options o;
        // No clock is asked for here, and clock=soon must be refused all the same.
        EXPECT_FALSE(RunRecording::applyReplay(o, *log, "f", nullptr, &err)) << option;
        EXPECT_EQ(err, error);
    }
}

}  // namespace
