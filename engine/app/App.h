#pragma once
// The application shell: window or headless run, event pumping, the paced
// 60 Hz loop, and the launch / background / foreground hooks.
#include <memory>
#include <string>

#include "engine/input/Gamepads.h"

union SDL_Event;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace eng {

class Renderer;

struct AppConfig {
    bool headless = false;
    // What a headless run draws with. Auto: nothing, or GL (else software)
    // when a screenshot is wanted, drawing only that frame. A named one
    // draws every frame, as a player's screen would.
    enum class Headless { Auto, Null, Software, Gl };
    Headless headlessRenderer = Headless::Auto;
    int frames = -1;         // ticks to run; -1 = until quit
    std::string screenshot;  // saved after the last tick
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::string title = "Peakrider";
};

class App {
public:
    explicit App(AppConfig config);
    virtual ~App();

    // Runs once after the screen exists; false stops the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // After the last tick, while the scene still exists.
    virtual void applicationWillTerminate() {}

    // Returns the process exit code.
    int run();
    const AppConfig& config() const { return config_; }
    bool hasWindow() const { return window_ != nullptr; }
    void toggleFullscreen();
    bool isFullscreen() const;
    // The window's size in screen units the last time it was not full
    // screen (what to open with next time).
    int windowedWidth() const { return windowedW_; }
    int windowedHeight() const { return windowedH_; }
    // One event from the system, as the loop's pump hands it over: window
    // and app state, mouse, fingers, keys, game controllers.
    void handleEvent(const SDL_Event& e);
    Gamepads& gamepads() { return gamepads_; }
    // Empties the process-wide caches of sheets, animations, fonts and
    // pictures (and the release pool). Done when the screen closes; test
    // programs, which have no App, do it before they exit.
    static void releaseSharedCaches();

protected:
    // Makes run() return `status` (when higher than what it would return):
    // for a failure a hook notices, such as a file it could not write.
    void raiseExitStatus(int status) { raisedStatus_ = status > raisedStatus_ ? status : raisedStatus_; }

private:
    bool openScreen();
    bool openOffscreenGl(int w, int h);
    bool openOffscreenSoftware(int w, int h);
    void closeScreen();
    void pumpEvents();
    void setBackground(bool bg);

    AppConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Surface* offscreen_ = nullptr;
    SDL_Window* hiddenWindow_ = nullptr;  // offscreen-driver window of a headless GL run
    bool offscreenVideo_ = false;
    std::unique_ptr<Renderer> renderer_;
    bool background_ = false;
    bool mouseDown_ = false;
    bool sdlVideo_ = false;
    bool padSystem_ = false;
    bool screenOpened_ = false;
    int windowedW_ = 0, windowedH_ = 0;
    Gamepads gamepads_;
    int raisedStatus_ = 0;
};

}  // namespace eng
