// The window is opened as the player left it unless the command line says
// otherwise; damaged sizes are not used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "game/app/CommandLine.h"
#include "game/app/WindowMemory.h"

using namespace game;

namespace {

// Each row goes through the real command line parser and then recall, so the test covers how the
// two agree on which options count as given. A row whose stored size is refused falls back to
// 1280x720, the same result as with nothing stored.
TEST(WindowMemory, RecallFillsWhatTheCommandLineLeftOpen) {
    struct Case {
        const char* name;
        bool stored;
        int width, height;
        bool fullscreen;
        const char* args;  // "" or "--window" / "--fullscreen"
        int expectW, expectH;
        bool expectFullscreen;
    };
    // Options are settled one by one: --fullscreen overrides the stored false, yet the size still
    // comes from the store as 1600x900. The last three rows spoil the width in different ways; in
    // the negative and absurd rows the height of 900 is fine by itself, but the pair is dropped
    // together. 1 << 20 asks for a width of 1048576.
    const Case cases[] = {
        {"nothing stored", false, 0, 0, false, "", 1280, 720, false},
        {"stored", true, 1600, 900, true, "", 1600, 900, true},
        {"--window wins", true, 1600, 900, false, "--window", 800, 600, false},
        {"--fullscreen wins", true, 1600, 900, false, "--fullscreen", 1600, 900, true},
        {"too small", true, 10, 10, false, "", 1280, 720, false},
        {"negative", true, -1600, 900, false, "", 1280, 720, false},
        {"absurd", true, 1 << 20, 900, false, "", 1280, 720, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store per row keeps one row's window from being recalled in the next.
        eng::SettingsStore store;
        store.openInMemory();
        if (c.stored) {
            store.setInt(WindowMemory::kWidth, c.width);
            store.setInt(WindowMemory::kHeight, c.height);
            store.setBool(WindowMemory::kFullscreen, c.fullscreen);
        }
        std::string err;
        const std::string a = c.args;
        std::vector<const char*> argv = {"peakrider"};
        if (a == "--window") argv.insert(argv.end(), {"--window", "800x600"});
        if (a == "--fullscreen") argv.push_back("--fullscreen");
        auto o = parseCommandLine(static_cast<int>(argv.size()), argv.data(), &err);
        ASSERT_TRUE(o) << err;
        WindowMemory::recall(*o, store);
        EXPECT_EQ(o->windowWidth, c.expectW);
        EXPECT_EQ(o->windowHeight, c.expectH);
        EXPECT_EQ(o->fullscreen, c.expectFullscreen);
    }
}

// Size and fullscreen flag are kept separately: the second call's 0x0 leaves 1440x810 in place,
// while its false still replaces the stored true.
TEST(WindowMemory, RememberedIsRecalledAndADamagedSizeIsNotKept) {
    eng::SettingsStore store;
    store.openInMemory();
    WindowMemory::remember(store, 1440, 810, true);
    WindowMemory::remember(store, 0, 0, false);  // a minimised window's size
    Options o;
    WindowMemory::recall(o, store);
    EXPECT_EQ(o.windowWidth, 1440);
    EXPECT_EQ(o.windowHeight, 810);
    EXPECT_FALSE(o.fullscreen);
}

}  // namespace
