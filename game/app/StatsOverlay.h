#pragma once
// --stats: a small line of bitmap text in the top-left corner with the last
// frame's draw calls and frame time. It rides on whichever scene is running,
// so it survives every scene change, windowed or headless.
#include <chrono>
#include <string>

#include "engine/scene/Node.h"

namespace eng {
class BitmapText;
}

namespace game {

class StatsOverlay : public eng::Node {
public:
    static constexpr const char* kFont = "fonts/font_life-export.fnt";
    static constexpr int kZOrder = 100000;

    // Starts the overlay for the rest of the process; the director's scheduler
    // moves it onto each new running scene. Null when its font is missing.
    static StatsOverlay* install();
    static void uninstall();
    static StatsOverlay* current();

    // The line shown for a frame of `draws` calls that took `ms` milliseconds.
    static std::string textFor(int draws, double ms);
    const std::string& getText() const;

    // One frame: reads the renderer's last frame and the time since the last call.
    void refresh();

private:
    bool initOverlay();

    eng::BitmapText* label = nullptr;
    std::chrono::steady_clock::time_point last{};
    bool started = false;
};

}  // namespace game
