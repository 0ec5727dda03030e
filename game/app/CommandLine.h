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
    bool autoplay = false;
    std::string screenshot;
    std::string assets;
    std::string dataDir;
    std::optional<unsigned> seed;
    int windowWidth = 1280, windowHeight = 720;
    bool fullscreen = false;
    bool help = false;
    // Where the date is asked for; empty: PEAKRIDER_DATE_URL, then the default.
    std::string dateUrl;
    // Ask for the date once, print it and quit (no window).
    bool printDate = false;
};

// Parses argv; on a bad argument returns nullopt and fills *error.
std::optional<Options> parseCommandLine(int argc, const char* const* argv, std::string* error);
const char* usageText();

}  // namespace game
