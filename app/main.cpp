// Peakrider: the program.
//
// Exit status: 0 the program ran; 1 it could not run (no usable assets, no
// screen, a run that cannot be built, a screenshot not written); 2 the
// command line was refused (a bad or unknown option, options that do not go
// together, a map the game does not have, a replay file that cannot be used,
// a recording that cannot be written). Every refusal is one line on stderr.
#include <cstdio>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "game/app/AppDelegate.h"
#include "game/app/CommandLine.h"
#include "game/services/NetworkDate.h"

namespace {

constexpr int kCannotRun = 1;
constexpr int kRefused = 2;

int refuse(int status, const std::string& why) {
    std::fprintf(stderr, "peakrider: %s\n", why.c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string err;
    auto opts = game::parseCommandLine(argc, argv, &err);
    if (!opts) return refuse(kRefused, err + " (peakrider --help lists the options)");
    if (opts->help) {
        std::fputs(game::usageText(), stdout);
        return 0;
    }
    game::NetworkDate::setUrl(
        game::NetworkDate::resolveUrl(opts->dateUrl, std::getenv(game::NetworkDate::kUrlVariable)));
    if (opts->printDate) {
        int status = game::AppDelegate::printDate(stdout);
        eng::Http::instance().shutdown();
        return status;
    }
    if (!game::checkOptions(*opts, &err)) return refuse(kRefused, err);
    auto& files = eng::Files::instance();
    files.init(opts->assets, opts->dataDir, argv[0]);
    if (!game::AppDelegate::checkAssets(&err)) return refuse(kCannotRun, err);
    // Always seeded, so every run is the run of a seed the summary line names.
    const unsigned seed = opts->seed.value_or(game::kDefaultSeed);
    eng::Random::instance().seed(seed);
    eng::Rand48::instance().seed(static_cast<long>(seed));
    if (opts->headless && opts->screenshot.empty() && opts->frames < 0) opts->frames = 600;

    eng::AppConfig cfg;
    cfg.headless = opts->headless;
    cfg.frames = opts->frames;
    cfg.screenshot = opts->screenshot;
    cfg.windowWidth = opts->windowWidth;
    cfg.windowHeight = opts->windowHeight;
    cfg.fullscreen = opts->fullscreen;
    if (opts->headless && !opts->screenshot.empty() && opts->frames < 0) cfg.frames = 1;
    game::AppDelegate app(cfg, *opts);
    return app.run();
}
