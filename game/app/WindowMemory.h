#pragma once
// The window the player left last time: its size and whether it was full
// screen, kept in the profile and used when the command line says nothing.
namespace eng {
class SettingsStore;
}

namespace game {

struct Options;

class WindowMemory {
public:
    static constexpr const char* kWidth = "WindowWidth";
    static constexpr const char* kHeight = "WindowHeight";
    static constexpr const char* kFullscreen = "FullScreen";
    // Sizes outside these (a damaged profile) are not used.
    static constexpr int kMinWidth = 320, kMinHeight = 240, kMaxSide = 16384;

    // Fills in the window options not given on the command line.
    static void recall(Options& o, eng::SettingsStore& store);
    static void remember(eng::SettingsStore& store, int width, int height, bool fullscreen);
};

}  // namespace game
