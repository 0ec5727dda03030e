/*
 * Feeds argument lists to the game's command line parser and checks the options or the error text
 * that come back. The lists go through one helper that puts a program name in front, so they hold
 * only what a user would type. Refusal has two stages: parseCommandLine turns down an argument it
 * cannot read and yields no options, while checkOptions takes options that did parse and turns
 * down combinations and maps that do not exist. Either stage fills the error string, and the tests
 * look for a fragment of it, not the whole message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/CommandLine.h"

namespace {

// Takes the list by value because it inserts argv[0]: {"--lang"} reaches the parser as argc 2.
// Unlike main's argv, the array has no null pointer after the last argument, so the parser has to
// stop by count.
std::optional<game::Options> parse(std::vector<const char*> args, std::string* err) {
    args.insert(args.begin(), "peakrider");
    return game::parseCommandLine(static_cast<int>(args.size()), args.data(), err);
}

TEST(CommandLine, ReadsEveryOption) {
    std::string err;
    auto o = parse({"--headless", "--frames",   "600",          "--scene", "demo",
                    "--stage",    "3",          "--map",        "2",       "--hero",
                    "4",          "--autoplay", "--screenshot", "out.png", "--assets",
                    "/a",         "--data-dir", "/d",           "--seed",  "7",
                    "--window",   "800x450",    "--fullscreen", "--soak",  "90"},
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
    // The seed is an optional inside the options, so it is asserted before it is dereferenced.
    ASSERT_TRUE(o->seed);
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(o->windowWidth, 800);
    EXPECT_EQ(o->windowHeight, 450);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_EQ(o->soakSeconds, 90);
}

TEST(CommandLine, DefaultsWithoutArguments) {
    std::string err;
    auto o = parse({}, &err);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->headless);
    // Without --frames the count is -1, while a missing seed is an empty optional, which keeps it
    // distinct from a seed given as 0.
    EXPECT_EQ(o->frames, -1);
    EXPECT_FALSE(o->seed);
    EXPECT_EQ(o->windowWidth, 1280);
    EXPECT_EQ(o->soakSeconds, 0);
}

TEST(CommandLine, DateOptions) {
    std::string err;
    auto o = parse({"--headless", "--print-date", "--date-url", "http://127.0.0.1:8080/date"}, &err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->printDate);
    EXPECT_EQ(o->dateUrl, "http://127.0.0.1:8080/date");
    o = parse({"--date-url", "https://time.example.org/"}, &err);
    ASSERT_TRUE(o) << err;
    // The second parse starts from fresh options, so --print-date from the first one must not
    // carry over.
    EXPECT_FALSE(o->printDate);
    EXPECT_EQ(o->dateUrl, "https://time.example.org/");
    EXPECT_TRUE(parse({}, &err)->dateUrl.empty());
    const std::string usage = game::usageText();
    EXPECT_NE(usage.find("--date-url URL"), std::string::npos);
    EXPECT_NE(usage.find("--print-date"), std::string::npos);
}

TEST(CommandLine, LangPicksEnglishOrVietnameseAndNothingElse) {
    struct Case {
        const char* value;
        int language;  // -1: refused
    };
    // The match is exact: upper case "VI" and an empty value are refused just like an unknown
    // language.
    for (Case c : {Case{"en", 0}, Case{"vi", 1}, Case{"fr", -1}, Case{"VI", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.value);
        std::string err;
        auto o = parse({"--lang", c.value}, &err);
        if (c.language < 0) {
            EXPECT_FALSE(o);
            EXPECT_NE(err.find("--lang"), std::string::npos) << err;
        } else {
            ASSERT_TRUE(o) << err;
            EXPECT_EQ(o->language, c.language);
        }
    }
    std::string err;
    EXPECT_FALSE(parse({"--lang"}, &err));
    // The parse itself succeeds and only the inner optional is empty. A default of 0 here would
    // mean English and override the stored choice on a plain launch.
    EXPECT_FALSE(parse({}, &err)->language) << "unset keeps the profile's choice";
    EXPECT_NE(std::string(game::usageText()).find("--lang en|vi"), std::string::npos);
}

TEST(CommandLine, BadArgumentsAreRefusedWithAMessageNamingTheOption) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    // Numbers must use up their whole text, so "12x" and "1m" fail instead of being read as 12 and
    // 1. The searched text is usually the option's name, but for an unknown scene it is the value
    // and for plain http it is the advice.
    const std::vector<Case> cases = {
        {{"--frames"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--stage", "9"}, "--stage"},
        {{"--hero", "5"}, "--hero"},
        {{"--window", "800"}, "--window"},
        {{"--window", "0x0"}, "--window"},
        {{"--scene", "nowhere"}, "nowhere"},
        {{"--bogus"}, "--bogus"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--date-url"}, "--date-url"},
        {{"--date-url", "http://example.com/"}, "use https://"},
        {{"--date-url", "ftp://127.0.0.1/"}, "--date-url"},
        {{"--soak"}, "--soak"},
        {{"--soak", "0"}, "--soak"},
        {{"--soak", "1m"}, "--soak"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // search.
        std::string err;
        EXPECT_FALSE(parse(c.args, &err)) << c.mentions;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}

TEST(CommandLine, OptionsThatDoNotGoTogetherOrAMapTheGameLacksAreRefused) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;  // nullptr: accepted
    };
    // Map numbers start at 0 on stage 1 and at 1 on stage 2, which is why map 0 is accepted for
    // the one and refused for the other.
    const std::vector<Case> cases = {
        {{}, nullptr},
        {{"--scene", "game"}, nullptr},
        {{"--scene", "game", "--stage", "1", "--map", "0", "--hero", "3"}, nullptr},
        {{"--scene", "game", "--stage", "3", "--map", "2"}, nullptr},
        {{"--scene", "game", "--stage", "4", "--map", "4"}, nullptr},
        {{"--scene", "game", "--stage", "3", "--map", "3"}, "stage 3 has no map 3"},
        {{"--scene", "game", "--stage", "2", "--map", "0"}, "stage 2 has no map 0"},
        {{"--scene", "game", "--stage", "2", "--map", "4"}, "stage 2 has no map 4"},
        {{"--stage", "1"}, "--scene game"},
        {{"--map", "1"}, "--scene game"},
        {{"--scene", "demo", "--hero", "1"}, "--scene game"},
        {{"--soak", "60"}, nullptr},
        {{"--soak", "60", "--scene", "menu"}, nullptr},
        {{"--soak", "60", "--scene", "game"}, "--soak starts on the menu"},
        {{"--soak", "60", "--scene", "splash"}, "--soak starts on the menu"},
        {{"--soak", "60", "--record", "x.rec"}, "--soak drives the game itself"},
        {{"--soak", "60", "--replay", "x.rec"}, "--soak drives the game itself"},
    };
    for (const Case& c : cases) {
        std::string err;
        auto o = parse(c.args, &err);
        // Each row has to get through the parser first. An argument the parser refuses by itself,
        // such as --stage 9, belongs in the table of the test above.
        ASSERT_TRUE(o) << err;
        bool ok = game::checkOptions(*o, &err);
        // The first row has no arguments, and calling back() on an empty vector is undefined,
        // hence the check in the message.
        EXPECT_EQ(ok, c.mentions == nullptr) << (c.args.empty() ? "" : c.args.back()) << " " << err;
        if (c.mentions) {
            EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        }
    }
}

TEST(CommandLine, RecordAndReplayTakeAFileEach) {
    std::string err;
    auto o = parse({"--record", "out.rec", "--replay", "in.rec"}, &err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->record, "out.rec");
    EXPECT_EQ(o->replay, "in.rec");
    for (const char* opt : {"--record", "--replay"}) {
        EXPECT_FALSE(parse({opt}, &err));
        EXPECT_NE(err.find(opt), std::string::npos) << err;
        EXPECT_FALSE(parse({opt, ""}, &err));
    }
    const std::string usage = game::usageText();
    EXPECT_NE(usage.find("--record FILE"), std::string::npos);
    EXPECT_NE(usage.find("--replay FILE"), std::string::npos);
}

}  // namespace
