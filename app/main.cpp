// Peakrider: the program.
//
// Exit status: 0 the program ran; 1 it could not run (no usable assets, no
// screen, a run that cannot be built, a screenshot not written); 2 the
// command line was refused (a bad or unknown option, options that do not go
// together, a map the game does not have, a replay file that cannot be used,
// a recording that cannot be created). Every refusal is one line on stderr.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/AppDelegate.h"
#include "game/app/CommandLine.h"
#include "game/app/RunRecording.h"
#include "game/app/WindowMemory.h"
#include "game/data/RefManager.h"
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
    // A replay is read whole and checked before anything opens.
    std::unique_ptr<eng::InputReplay> replay;
    int64_t clock = eng::Clock::now();
    if (!opts->replay.empty()) {
        replay = std::make_unique<eng::InputReplay>();
        if (!replay->load(opts->replay, &err)) return refuse(kRefused, err);
        if (!game::RunRecording::applyReplay(*opts, replay->log(), opts->replay, &clock, &err))
            return refuse(kRefused, err);
        // The recorded run's length, unless told otherwise.
        if (opts->frames < 0 && replay->log().endTick)
            opts->frames = static_cast<int>(*replay->log().endTick);
    }
    if (!game::checkOptions(*opts, &err)) return refuse(kRefused, err);
    auto& files = eng::Files::instance();
    files.init(opts->assets, opts->dataDir, argv[0]);
    if (!game::AppDelegate::checkAssets(&err)) return refuse(kCannotRun, err);
    // A window opens as the player left it; a replay opens as it was recorded.
    if (!opts->headless && !replay) game::WindowMemory::recall(*opts, eng::SettingsStore::instance());
    // Always seeded, so every run is the run of a seed the summary line names.
    const unsigned seed = opts->seed.value_or(game::kDefaultSeed);
    eng::Random::instance().seed(seed);
    eng::Rand48::instance().seed(static_cast<long>(seed));
    if (replay) {
        // The profile the recorded run started from, in memory: a replay
        // plays the same run and leaves the player's own profile alone.
        eng::SettingsStore& store = eng::SettingsStore::instance();
        store.openInMemory();
        for (const auto& s : replay->log().settings) store.put(s);
    }
    // --lang is the settings board's choice made up front: kept in the
    // profile (and so in a recording's copy of it).
    if (opts->language)
        eng::SettingsStore::instance().setInt(game::RefManager::kLanguageKey, *opts->language);
    std::unique_ptr<eng::InputRecorder> recorder;
    if (!opts->record.empty()) {
        recorder = std::make_unique<eng::InputRecorder>();
        auto settings = replay ? replay->log().settings : eng::SettingsStore::instance().entries();
        if (!recorder->open(opts->record, game::RunRecording::headerOptions(*opts, clock), settings, &err))
            return refuse(kRefused, err);
    }
    if (replay || recorder) game::RunRecording::useTickClock(clock);
    // A soak ends itself, at the menu after its time.
    if (opts->headless && opts->screenshot.empty() && opts->frames < 0 && opts->soakSeconds == 0)
        opts->frames = 600;

    eng::AppConfig cfg;
    cfg.headless = opts->headless;
    using H = eng::AppConfig::Headless;
    if (opts->renderer == "null") cfg.headlessRenderer = H::Null;
    if (opts->renderer == "software") cfg.headlessRenderer = H::Software;
    if (opts->renderer == "gl") cfg.headlessRenderer = H::Gl;
    cfg.frames = opts->frames;
    cfg.screenshot = opts->screenshot;
    cfg.windowWidth = opts->windowWidth;
    cfg.windowHeight = opts->windowHeight;
    cfg.fullscreen = opts->fullscreen;
    if (opts->headless && !opts->screenshot.empty() && opts->frames < 0) cfg.frames = 1;
    game::AppDelegate app(cfg, *opts);
    app.setRecording(recorder.get(), replay.get());
    return app.run();
}
