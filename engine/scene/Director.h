#pragma once
// Owns the running scene, the screen metrics and the fixed 60 Hz tick.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class ActionManager;
class InputRouter;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();
    // Null when no director exists (during shutdown).
    static Director* existing();
    // Tears down the scene and managers (tests start each case fresh).
    static void reset();

    static constexpr float kTickSeconds = 1.0f / 60.0f;

    // --- screen ----------------------------------------------------------------
    // Fixed width: the visible width is always the design width; the height
    // follows the frame's aspect.
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return design_; }
    void setFrameSize(int pixelWidth, int pixelHeight);
    Size getFrameSize() const { return frame_; }
    Size getVisibleSize() const { return visible_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return visible_; }
    void setContentScaleFactor(float f) { contentScale_ = f > 0 ? f : 1; }
    float getContentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // --- scenes ----------------------------------------------------------------
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next tick. With fadeSeconds > 0 the
    // screen fades through `color`: the new scene enters at once, the old one
    // exits at the half-way swap; input is ignored meanwhile.
    void replaceScene(Scene* scene, float fadeSeconds = 0, Color3B color = Color3B::BLACK);
    // As above, but the next scene is built only once the running one has
    // left (at once, or at the half-way swap of a fade), so a screen's
    // pictures and the next one's are never held together. `build` runs on
    // the main thread inside a tick; a null result is logged and ends the
    // loop, as there is nothing left to show.
    void replaceScene(std::function<Scene*()> build, float fadeSeconds = 0, Color3B color = Color3B::BLACK);
    // The logical scene: the incoming one as soon as a replacement applies
    // (a scene still to be built: the outgoing one until it leaves).
    Scene* getRunningScene() const { return running_ ? running_ : outgoing_; }
    bool isInTransition() const { return transitionTotal_ > 0; }

    // --- frame loop ------------------------------------------------------------
    void stopAnimation() { stopped_ = true; }
    void startAnimation() { stopped_ = false; }
    bool isAnimationStopped() const { return stopped_; }
    void end() { quitRequested_ = true; }
    bool isQuitRequested() const { return quitRequested_; }
    // One tick of exactly 1/60 s, in the engine's fixed order.
    void tick();
    // Ticks started so far; during a tick, its number (the first is 1).
    uint64_t getTickCount() const { return ticks_; }
    // The tick input arriving now belongs to: the running one, or between
    // ticks (before the first, while the loop is stopped) the next one,
    // whose step 1 is the first place it can make a difference.
    uint64_t getInputTick() const { return inTick_ ? ticks_ : ticks_ + 1; }
    // Events are polled by the app loop through this hook (step 1 of a
    // tick); the input router's queue is delivered right after it.
    void setEventPump(std::function<void()> pump) { pump_ = std::move(pump); }
    // Drawing is skipped for ticks that are not presented (catch-up ticks).
    void setDrawEnabled(bool on) { drawEnabled_ = on; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }
    InputRouter* getInputRouter() const { return input_.get(); }
    void setRenderer(Renderer* r);  // not owned
    Renderer* getRenderer() const { return renderer_; }
    void setClearColor(Color4B c) { clearColor_ = c; }

    // Whether the renderer can read the screen back (the null one cannot).
    bool canCaptureScreen() const;
    // Saves the screen as PNG after the next drawn frame; the callback gets
    // whether it worked and the full path. A failed save leaves any older
    // file at `path` as it was.
    void captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done);

private:
    Director();
    bool saveCapture(const std::string& path);
    ~Director();
    void applyPendingScene();
    void draw();
    void updateTransition(float dt);
    void finishSwap();
    void enterBuilt(std::function<Scene*()> build);

    Size design_{711, 400};
    Size frame_{1280, 720};
    Size visible_{711, 711.0f * 720 / 1280};
    float contentScale_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;

    Scene* running_ = nullptr;              // retained
    Scene* outgoing_ = nullptr;             // retained during the first half of a fade
    Scene* pending_ = nullptr;              // retained until applied
    std::function<Scene*()> pendingBuild_;  // or the scene to build then
    std::function<Scene*()> build_;         // applied, waiting for the old scene to leave
    float pendingFade_ = 0;
    Color3B pendingColor_;
    float transitionTotal_ = 0, transitionElapsed_ = 0;
    Color3B transitionColor_;

    bool stopped_ = false;
    bool quitRequested_ = false;
    bool drawEnabled_ = true;
    uint64_t ticks_ = 0;
    bool inTick_ = false;
    std::function<void()> pump_;
    Color4B clearColor_{0, 0, 0, 255};

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<InputRouter> input_;
    Renderer* renderer_ = nullptr;

    struct Capture {
        std::string path;
        std::function<void(bool, const std::string&)> done;
    };
    std::vector<Capture> captures_;
};

}  // namespace eng
