#pragma once
// A full-screen placeholder that the desktop kit puts over the running scene
// for a rewarded video, an interstitial or the leaderboard: a dimmed screen,
// a panel, and a bar that fills while it lasts. It swallows touches, ends by
// itself after its time (or on a tap when allowed), removes itself and then
// runs its completion.
#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace eng {
class TextLabel;
}

namespace game {

class DesktopOverlay : public eng::ColorLayer {
public:
    static constexpr int kZOrder = 10000;

    static constexpr const char* kFont = "fonts/arial.ttf";

    // `title` is written on the panel; a video also counts its seconds down.
    static DesktopOverlay* create(const eng::Color4B& panel, const std::string& title, float seconds,
                                  bool tapToClose, bool countdown, std::function<void()> done);
    bool initOverlay(const eng::Color4B& panel, const std::string& title, float seconds, bool tapToClose,
                     bool countdown, std::function<void()> done);
    void update(float dt) override;

    // The panel in the middle, for content (the leaderboard's bars).
    eng::ColorLayer* getPanel() const { return panel_; }
    // Fraction of the time gone, 0..1.
    float getProgress() const;
    // Ends now: removes the overlay, then runs the completion once.
    void finish();

    // Lets the player end it early: a "Skip" button in the panel's corner,
    // or Escape (a pad's B). `skipped` then runs instead of the completion.
    void allowSkip(std::function<void()> skipped);
    eng::ColorLayer* getSkipButton() const { return skip_; }
    void skip();

private:
    bool onSkipButton(eng::Vec2 worldPoint) const;
    eng::ColorLayer* skip_ = nullptr;
    std::function<void()> skipped_;
    eng::ColorLayer* panel_ = nullptr;
    eng::ColorLayer* bar_ = nullptr;
    eng::TextLabel* countdown_ = nullptr;
    int ticksTotal_ = 0;
    int ticksDone_ = 0;
    bool finished_ = false;
    std::function<void()> done_;
};

}  // namespace game
