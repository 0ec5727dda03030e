// The recorded-run format: what is written reads back exactly, every good
// line means what it says, and a bad line stops the file with its number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputLog.h"

using namespace eng;
using Entry = InputLog::Entry;
using Setting = SettingsStore::Entry;

namespace {

const std::string kHeader = "peakrider-input 1 scene=game seed=7\n";

Entry input(uint64_t tick, InputEvent e) {
    Entry out;
    out.tick = tick;
    out.input = e;
    return out;
}

TEST(InputLog, WhatIsWrittenReadsBackExactly) {
    InputLog log;
    log.options = {{"scene", "game"}, {"stage", "2"}, {"window", "1280x720"}};
    auto setting = [](Setting::Kind kind, std::string key, int64_t whole, double real, std::string text) {
        Setting s;
        s.kind = kind;
        s.key = std::move(key);
        s.whole = whole;
        s.real = real;
        s.text = std::move(text);
        return s;
    };
    log.settings = {
        setting(Setting::Kind::Int, "Coins", -9007199254740993LL, 0, ""),
        setting(Setting::Kind::Real, "Volume", 0, static_cast<double>(0.1f), ""),
        setting(Setting::Kind::Real, "Tiny", 0, 5e-324, ""),
        setting(Setting::Kind::Text, "Name with space", 0, 0, "D\xc6\xb0\xc6\xa1ng Qu\xc3\xa1 100% \"ok\"\n"),
        setting(Setting::Kind::Text, "Empty", 0, 0, ""),
        setting(Setting::Kind::Text, "", 0, 0, "\"\""),
    };
    Entry bg;
    bg.tick = 9;
    bg.type = Entry::Type::Background;
    log.entries = {
        input(1, InputEvent::keyEvent(InputKind::KeyPressed, KeyCode::SPACE)),
        input(1, InputEvent::touch(InputKind::TouchBegan, 0, {0.1f, 399.99997f})),
        input(2, InputEvent::touch(InputKind::TouchMoved, 65536, {-3.25f, 1e-7f})),
        input(2, InputEvent::touch(InputKind::TouchEnded, 65536, {711, 0})),
        input(5, InputEvent::touch(InputKind::TouchCancelled, 1, {12.5f, 3.0e5f})),
        input(5, InputEvent::keyEvent(InputKind::KeyReleased, KeyCode::F12)),
        input(7, InputEvent::keyEvent(InputKind::KeyPressed, KeyCode::NONE)),
        bg,
    };
    log.endTick = 600;
    std::string text = InputLog::headerLine(log.options) + "\n";
    for (const auto& s : log.settings) text += InputLog::settingLine(s) + "\n";
    for (const auto& e : log.entries) text += InputLog::entryLine(e) + "\n";
    text += InputLog::endLine(*log.endTick) + "\n";
    std::string err;
    auto back = InputLog::parse(text, "run.txt", &err);
    ASSERT_TRUE(back) << err << "\n" << text;
    EXPECT_EQ(back->options, log.options);
    EXPECT_EQ(back->settings, log.settings);
    EXPECT_EQ(back->entries, log.entries);
    EXPECT_EQ(back->endTick, log.endTick);
    EXPECT_EQ(back->entries[1].line, 9) << "entries remember their line";
    EXPECT_EQ(*back->option("stage"), "2");
    EXPECT_FALSE(back->option("hero"));
}

TEST(InputLog, GoodLinesMeanWhatTheySay) {
    struct Case {
        std::string line;
        Entry want;
    };
    Entry bg;
    bg.tick = 3;
    bg.type = Entry::Type::Background;
    const std::vector<Case> cases = {
        {"12 key-pressed SPACE", input(12, InputEvent::keyEvent(InputKind::KeyPressed, KeyCode::SPACE))},
        {"12 key-released BACK", input(12, InputEvent::keyEvent(InputKind::KeyReleased, KeyCode::BACK))},
        {"1 key-pressed 7", input(1, InputEvent::keyEvent(InputKind::KeyPressed, KeyCode::KEY_7))},
        {"1 key-pressed X", input(1, InputEvent::keyEvent(InputKind::KeyPressed, KeyCode::X))},
        {"1 key-pressed F1", input(1, InputEvent::keyEvent(InputKind::KeyPressed, KeyCode::F1))},
        {"40 touch-began 0 120.5 88.25",
         input(40, InputEvent::touch(InputKind::TouchBegan, 0, {120.5f, 88.25f}))},
        {"41\ttouch-moved  3 -1 1e2  ", input(41, InputEvent::touch(InputKind::TouchMoved, 3, {-1, 100}))},
        {"45 touch-ended 3 0 0\r", input(45, InputEvent::touch(InputKind::TouchEnded, 3, {0, 0}))},
        {"46 touch-cancelled -2 5 5", input(46, InputEvent::touch(InputKind::TouchCancelled, -2, {5, 5}))},
        {"3 background", bg},
    };
    for (const Case& c : cases) {
        std::string err;
        auto log = InputLog::parse(kHeader + "# a comment\n\n" + c.line + "\n", "f", &err);
        ASSERT_TRUE(log) << c.line << ": " << err;
        ASSERT_EQ(log->entries.size(), 1u) << c.line;
        EXPECT_EQ(log->entries[0], c.want) << c.line;
        EXPECT_FALSE(log->endTick) << "a file without an end line ends early";
    }
}

TEST(InputLog, ABadLineStopsTheFileWithItsNameAndNumber) {
    struct Case {
        std::string text;
        std::string error;  // the whole message
    };
    const std::string h = kHeader;
    const std::vector<Case> cases = {
        {"", "f: the file is empty"},
        {"\n" + h, "f:1: not a recorded run (the first line must start with 'peakrider-input')"},
        {"peakrider-input\n", "f:1: the header has no format version"},
        {"peakrider-input 2 scene=game\n", "f:1: format version 2 is not read by this program (it reads 1)"},
        {"peakrider-input 1 scene\n", "f:1: 'scene' is not an option (key=value)"},
        {"peakrider-input 1 scene=\n", "f:1: 'scene=' is not an option (key=value)"},
        {"peakrider-input 1 Scene=game\n", "f:1: 'Scene=game' is not an option (key=value)"},
        {"peakrider-input 1 seed=1 seed=2\n", "f:1: option 'seed' is given twice"},
        {"peakrider-input 1 scene=game stne=u\r \n", "f:1: option 'stne' holds a control character"},
        {"peakrider-input 1 scene=ga\x01me\n", "f:1: option 'scene' holds a control character"},
        {h + "0 key-pressed A\n", "f:2: '0' is not a tick (a whole number from 1), 'setting' or 'end'"},
        {h + "-4 key-pressed A\n", "f:2: '-4' is not a tick (a whole number from 1), 'setting' or 'end'"},
        {h + "+4 key-pressed A\n", "f:2: '+4' is not a tick (a whole number from 1), 'setting' or 'end'"},
        {h + "4x key-pressed A\n", "f:2: '4x' is not a tick (a whole number from 1), 'setting' or 'end'"},
        {h + "4\n", "f:2: tick 4 names no input"},
        {h + "4 key-pressed SPCE\n", "f:2: unknown key 'SPCE'"},
        {h + "4 key-pressed space\n", "f:2: unknown key 'space'"},
        {h + "4 key-pressed\n", "f:2: a key is 'TICK key-pressed KEY'"},
        {h + "4 key-pressed A B\n", "f:2: a key is 'TICK key-pressed KEY'"},
        {h + "4 touch-began 0 1\n", "f:2: a touch is 'TICK touch-began FINGER X Y'"},
        {h + "4 touch-began x 1 1\n", "f:2: 'x' is not a finger number"},
        {h + "4 touch-began 0 nan 1\n", "f:2: 'nan 1' is not a position (two finite numbers)"},
        {h + "4 touch-began 0 1 inf\n", "f:2: '1 inf' is not a position (two finite numbers)"},
        {h + "4 touch-began 0 1,5 2\n", "f:2: '1,5 2' is not a position (two finite numbers)"},
        {h + "4 touch-pressed 0 1 2\n", "f:2: unknown input 'touch-pressed'"},
        {h + "4 background now\n", "f:2: 'background' takes nothing more"},
        {h + "5 key-pressed A\n4 key-released A\n", "f:3: tick 4 comes after tick 5: ticks never go back"},
        {h + "setting int A\n", "f:2: a setting is 'setting int|real|text KEY VALUE'"},
        {h + "setting bool A 1\n", "f:2: unknown setting type 'bool' (int, real or text)"},
        {h + "setting int A 1.5\n", "f:2: '1.5' is not a whole number"},
        {h + "setting real A 1e999\n", "f:2: '1e999' is not a finite number"},
        {h + "setting text A %4\n", "f:2: bad escape in the text '%4'"},
        {h + "setting text A %zz\n", "f:2: bad escape in the text '%zz'"},
        {h + "setting text A a\"b\n", "f:2: bad escape in the text 'a\"b'"},
        {h + "setting text %G A\n", "f:2: bad escape in the setting's key '%G'"},
        {h + "setting int A 1\nsetting int A 2\n", "f:3: setting 'A' is given twice"},
        {h + "1 key-pressed A\nsetting int A 1\n", "f:3: settings come before the first input"},
        {h + "end\n", "f:2: the end line is 'end TICKS'"},
        {h + "end -1\n", "f:2: the end line is 'end TICKS'"},
        {h + "9 key-pressed A\nend 8\n", "f:3: the run ends at tick 8, before its last input (tick 9)"},
        {h + "end 8\n9 key-pressed A\n", "f:3: nothing may follow the end line"},
        {h + "end 8\nend 8\n", "f:3: nothing may follow the end line"},
        {h + std::string("1 key-pressed A\0\n", 17), "f:2: a NUL byte in the line"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(InputLog::parse(c.text, "f", &err)) << c.text;
        EXPECT_EQ(err, c.error) << c.text;
    }
    // Comments and blank lines may follow the end.
    std::string err;
    EXPECT_TRUE(InputLog::parse(h + "end 8\n\n# done\n", "f", &err)) << err;
}

TEST(InputLog, EveryKeyHasANameThatReadsBack) {
    for (int k = static_cast<int>(KeyCode::BACK); k <= static_cast<int>(KeyCode::F12); ++k) {
        const char* name = InputLog::keyName(static_cast<KeyCode>(k));
        ASSERT_STRNE(name, "") << k;
        EXPECT_EQ(InputLog::keyFromName(name), static_cast<KeyCode>(k)) << name;
    }
    EXPECT_STREQ(InputLog::keyName(KeyCode::NONE), "NONE");
}

}  // namespace
