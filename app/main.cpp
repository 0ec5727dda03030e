// Peakrider: the program.
#include <cstdio>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "game/app/AppDelegate.h"
#include "game/app/CommandLine.h"
#include "game/services/NetworkDate.h"

int main(int argc, char** argv) {
    std::string err;
    auto opts = game::parseCommandLine(argc, argv, &err);
    if (!opts) {
        std::fprintf(stderr, "peakrider: %s\n%s", err.c_str(), game::usageText());
        return 2;
    }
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
    auto& files = eng::Files::instance();
    files.initFromEnvironment(argv[0]);
    if (!opts->assets.empty()) files.setAssetRoot(opts->assets);
    if (!opts->dataDir.empty()) files.setDataDir(opts->dataDir);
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
