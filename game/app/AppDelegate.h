#pragma once
// The game's application delegate: screen set-up, shared sheets, the first
// scene, and what happens when the system sends the game away and back.
#include <algorithm>
#include <cstdio>

#include "engine/app/App.h"
#include "engine/core/Ref.h"
#include "game/app/CommandLine.h"

namespace eng {
class InputRecorder;
class InputReplay;
class Scene;
}  // namespace eng

namespace game {

class SoakDriver;

// Resource sizes the content scale is chosen from (pixels).
struct ResourceSize {
    float width, height;
};
inline constexpr ResourceSize kSmallResource{1280, 720};
inline constexpr ResourceSize kMediumResource{1920, 1080};
inline constexpr ResourceSize kLargeResource{2048, 1536};
inline constexpr float kDesignWidth = 711, kDesignHeight = 400;

// Strict comparisons: a 720-pixel-high frame takes the small size, 1080 the medium.
ResourceSize chooseResourceSize(float frameHeight);
float contentScaleFor(const ResourceSize& r);

// The three sheets every scene may draw from, in load order.
extern const char* const kPreloadedSheets[3];

class AppDelegate : public eng::App {
public:
    AppDelegate(eng::AppConfig cfg, Options opts);
    ~AppDelegate() override;
    // The run is recorded into `recorder` (opened), and/or its input comes
    // from `replay` (loaded) instead of the player; neither is owned.
    void setRecording(eng::InputRecorder* recorder, eng::InputReplay* replay);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;

    // Whether the asset root (eng::Files) holds the game: the folder exists
    // and has the catalogue and the sheets every scene loads. False with
    // *error naming the folder, or the first file missing.
    static bool checkAssets(std::string* error);
    // The same steps without an App (tests drive a headless director).
    static void setUpScreen();
    static void preloadSheets();
    // The scene the program opens on; null (after logging why) when the run
    // that --scene game asks for cannot be built.
    static eng::Scene* firstScene(const Options& opts);
    // firstScene, or a screen saying what is wrong when the catalogue is broken.
    static eng::Scene* launchScene(const Options& opts);
    // Runs `first` and, when the profile cannot save, puts the notice that
    // says so over it.
    static void showFirstScene(eng::Scene* first);
    // --print-date: asks NetworkDate::url() once (waiting at most for the
    // request's timeout), writes "date: YYYY-MM-DD source=network|device"
    // and a newline to `out`, and returns the exit status (0: a failed
    // request is not an error, the device date stands in).
    static int printDate(std::FILE* out);
    static void enterBackground();
    static void enterForeground();
    // The part of going to the background that changes the run: it pauses,
    // unless a dialog already holds it.
    static void pauseRunForBackground();

private:
    Options opts_;
    eng::RefPtr<SoakDriver> soak_;
    eng::InputRecorder* recorder_ = nullptr;
    eng::InputReplay* replay_ = nullptr;
};

}  // namespace game
