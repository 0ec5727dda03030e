#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/CommandLine.h"

namespace {

std::optional<game::Options> parse(std::vector<const char*> args, std::string* err) {
    args.insert(args.begin(), "peakrider");
    return game::parseCommandLine(static_cast<int>(args.size()), args.data(), err);
}

TEST(CommandLine, ReadsEveryOption) {
    std::string err;
    auto o = parse(
        {"--headless", "--frames", "600",    "--scene",    "demo",         "--stage", "3",           "--map",
         "2",          "--hero",   "4",      "--autoplay", "--screenshot", "out.png", "--assets",    "/a",
         "--data-dir", "/d",       "--seed", "7",          "--window",     "800x450", "--fullscreen"},
        &err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 600);
    EXPECT_EQ(o->scene, "demo");
    EXPECT_EQ(o->stage, 3);
    EXPECT_EQ(o->map, 2);
    EXPECT_EQ(o->hero, 4);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->screenshot, "out.png");
    EXPECT_EQ(o->assets, "/a");
    EXPECT_EQ(o->dataDir, "/d");
    ASSERT_TRUE(o->seed);
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(o->windowWidth, 800);
    EXPECT_EQ(o->windowHeight, 450);
    EXPECT_TRUE(o->fullscreen);
}

TEST(CommandLine, DefaultsWithoutArguments) {
    std::string err;
    auto o = parse({}, &err);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->frames, -1);
    EXPECT_FALSE(o->seed);
    EXPECT_EQ(o->windowWidth, 1280);
}

TEST(CommandLine, BadArgumentsAreRefusedWithAMessageNamingTheOption) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {{"--frames"}, "--frames"},        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "12x"}, "--frames"}, {{"--stage", "9"}, "--stage"},
        {{"--hero", "5"}, "--hero"},       {{"--window", "800"}, "--window"},
        {{"--window", "0x0"}, "--window"}, {{"--scene", "nowhere"}, "nowhere"},
        {{"--bogus"}, "--bogus"},          {{"--screenshot", ""}, "--screenshot"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(parse(c.args, &err)) << c.mentions;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}

}  // namespace
