#pragma once
// The program's command line.
#include <optional>
#include <string>

namespace game {

// The seed of a run given no --seed.
inline constexpr unsigned kDefaultSeed = 1;

struct Options {
    bool headless = false;
    int frames = -1;
    std::string scene;  // empty: the normal start
    int stage = 1, map = 1, hero = 0;
    // Which of stage, map, hero and window were given (a replay file fills
    // in the others, and checks those given against its own).
    bool stageGiven = false, mapGiven = false, heroGiven = false, windowGiven = false;
    bool autoplay = false;
    // Draw calls and frame time shown in the top-left corner.
    bool stats = false;
    std::string screenshot;
    std::string assets;
    std::string dataDir;
    std::optional<unsigned> seed;
    int windowWidth = 1280, windowHeight = 720;
    bool fullscreen = false;
    // --lang: 0 English, 1 Vietnamese; unset keeps the profile's choice.
    std::optional<int> language;
    bool help = false;
    // Where the date is asked for; empty: PEAKRIDER_DATE_URL, then the default.
    std::string dateUrl;
    // Ask for the date once, print it and quit (no window).
    bool printDate = false;
    // What a headless run draws with: "" (null, or GL for --screenshot),
    // "null", "software" or "gl". A named renderer draws every frame.
    std::string renderer;
    // Write every input of the run to this file / play the run in it back.
    std::string record, replay;
    // Seconds of the self-driven loop through every map and hero (--soak); 0: off.
    int soakSeconds = 0;
};

// Parses argv; on a bad argument returns nullopt and fills *error. Only
// each option on its own is checked here; checkOptions looks at them together.
std::optional<Options> parseCommandLine(int argc, const char* const* argv, std::string* error);
// What the options ask for together: --stage, --map and --hero only with
// --scene game, a map the game has, no --autoplay with --replay, and
// --record and --replay naming two files, --soak only from the menu and
// without --record or --replay. False with *error set otherwise.
bool checkOptions(const Options& o, std::string* error);
const char* usageText();

}  // namespace game
