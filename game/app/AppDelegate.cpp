#include "game/app/AppDelegate.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/EngineDemo.h"
#include "game/app/PadControls.h"
#include "game/app/RunBuilder.h"
#include "game/app/RunPreload.h"
#include "game/app/SceneFlow.h"
#include "game/app/SoakDriver.h"
#include "game/app/SplashScene.h"
#include "game/app/StatsOverlay.h"
#include "game/app/WindowMemory.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/hud/ProfileNotice.h"
#include "game/services/GAHelper.h"
#include "game/services/NetworkDate.h"
#include "game/services/ServiceKit.h"
#include "game/stage/GameScene.h"

namespace game {

// A hero's own effect sheets come with its run (RunPreload), not here.
const char* const kPreloadedSheets[3] = {
    "item/coin.plist",
    "Map/bg.plist",
    "Animation/skill.plist",
};

ResourceSize chooseResourceSize(float frameHeight) {
    if (frameHeight > kMediumResource.height) return kLargeResource;
    if (frameHeight > kSmallResource.height) return kMediumResource;
    return kSmallResource;
}

float contentScaleFor(const ResourceSize& r) {
    return std::min(r.height / kDesignHeight, r.width / kDesignWidth);
}

AppDelegate::AppDelegate(eng::AppConfig cfg, Options opts)
    : eng::App(std::move(cfg)), opts_(std::move(opts)) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::checkAssets(std::string* error) {
    const eng::Files& files = eng::Files::instance();
    const std::string& root = files.assetRoot();
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        if (error) *error = "the asset folder " + root + " does not exist";
        return false;
    }
    std::vector<std::string> needed = {JSonHeroManager::kFile};
    needed.insert(needed.end(), std::begin(kPreloadedSheets), std::end(kPreloadedSheets));
    for (const std::string& rel : needed) {
        if (files.exists(rel)) continue;
        if (error)
            *error = "the asset folder " + root + " holds no game assets: " + rel +
                     " is missing (build them with scripts/build; they go to build/assets)";
        return false;
    }
    return true;
}

void AppDelegate::setUpScreen() {
    eng::Director* d = eng::Director::getInstance();
    d->setDisplayStats(false);
    d->setAnimationInterval(1.0 / 60);
    d->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    d->setContentScaleFactor(contentScaleFor(chooseResourceSize(d->getFrameSize().height)));
}

void AppDelegate::preloadSheets() {
    auto& cache = eng::SpriteFrameCache::instance();
    // A missing sheet is reported (once, by the cache); the frames it holds
    // then show as absent.
    for (const char* sheet : kPreloadedSheets) cache.addSpriteFramesWithFile(sheet);
}

eng::Scene* AppDelegate::firstScene(const Options& opts) {
    const std::string& s = opts.scene;
    if (s.empty() && opts.soakSeconds > 0) return SceneFlow::menuScene(0, 0);
    if (s.empty() || s == "splash") return SplashScene::createScene();
    if (s == "title") return SceneFlow::titleScene();
    if (s == "menu") return SceneFlow::menuScene(0, 0);
    if (s == "stagemap") return SceneFlow::stageMapScene();
    if (s == "heroes") return SceneFlow::menuScene(0, 1);
    if (s == "items" || s == "shop" || s == "quests" || s == "daily") return SceneFlow::boardScene(s);
    if (s == "game") {
        // Straight into the run, without the loading screen's tick or the
        // fade after it: the run's first frame is the program's first tick.
        std::string why;
        const auto start = std::chrono::steady_clock::now();
        RunPreload::load(opts.stage, opts.map, opts.hero);
        eng::Scene* run = RunBuilder::build(opts.stage, opts.map, opts.hero, &why);
        if (!run) eng::logError(why);
        if (GameScene* game = RunBuilder::gameOf(run))
            game->setLoadMs(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        return run;
    }
    return EngineDemo::createScene();
}

eng::Scene* AppDelegate::launchScene(const Options& opts) {
    // A broken catalogue is said plainly up front instead of showing up as
    // empty values in the middle of a run.
    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    if (!heroes->isValid()) {
        std::string details;
        for (const std::string& e : heroes->getErrors()) details += e + "\n";
        return SceneFlow::damagedDataScene(details);
    }
    return firstScene(opts);
}

void AppDelegate::showFirstScene(eng::Scene* first) {
    eng::Director::getInstance()->runWithScene(first);
    // Reading the profile here also opens the store before play starts.
    ProfileNotice::showIfUnsaved(first, *RefManager::getInstance());
}

void AppDelegate::setRecording(eng::InputRecorder* recorder, eng::InputReplay* replay) {
    recorder_ = recorder;
    replay_ = replay;
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
    if (replay_) {
        in->setReplay(replay_);
        // The recorded run was sent away here: it paused then, so it does now.
        replay_->setBackgroundHandler([] { pauseRunForBackground(); });
    }
    if (recorder_) recorder_->listenTo(*in);
    gamepads().setMapping(padMapping());
    ServiceKit::initPlugins();
    RunBuilder::setAutoplay(opts_.autoplay || opts_.soakSeconds > 0);
    if (opts_.soakSeconds > 0) {
        // Set up before the first menu, which shows the profile it makes.
        soak_.reset(SoakDriver::create(opts_.soakSeconds));
        if (!soak_) return false;
        soak_->onEnter();
    }
    setUpScreen();
    preloadSheets();
    eng::Scene* first = launchScene(opts_);
    if (!first) return false;
    showFirstScene(first);
    if (opts_.stats && !StatsOverlay::install())
        eng::logError(std::string("--stats: the overlay's font ") + StatsOverlay::kFont +
                      " cannot be loaded");
    return true;
}

int AppDelegate::printDate(std::FILE* out) {
    NetworkDate date;
    bool ready = false;
    date.request([&](const NetworkDate&) { ready = true; });
    // The request's own timeout ends it; this bound only guards the loop.
    const auto deadline = std::chrono::steady_clock::now() + NetworkDate::kTimeout + std::chrono::seconds(2);
    while (!ready && std::chrono::steady_clock::now() < deadline) {
        eng::MainThreadQueue::instance().drain();
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ready) {
        date.cancel();
        eng::HttpResponse none;
        none.error = "no answer in time";
        date.onHttpRequestCompleted(none);
    }
    std::fprintf(out, "date: %s source=%s\n", date.dateText().c_str(), DateSource::sourceName(date.source()));
    std::fflush(out);
    return 0;
}

void AppDelegate::pauseRunForBackground() {
    if (eng::Scene* running = eng::Director::getInstance()->getRunningScene()) {
        if (auto* game = dynamic_cast<GameScene*>(running->getChildByName("gameLayer"))) {
            // A visible overlay means a dialog already holds the game.
            eng::Node* overlay = running->getChildByTag(kBlurTag);
            if (overlay && !overlay->isVisible()) game->pauseGame();
        }
    }
}

void AppDelegate::enterBackground() {
    eng::Director* d = eng::Director::getInstance();
    pauseRunForBackground();
    d->stopAnimation();
    eng::Audio::instance().pauseAll();
    GAHelper::getInstance()->dispatchHits();
}

void AppDelegate::enterForeground() {
    // The game stays paused: the player leaves the pause by hand.
    eng::Director::getInstance()->startAnimation();
    eng::Audio::instance().resumeAll();
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director* d = eng::Director::getInstance();
    if (recorder_) {
        eng::InputLog::Entry e;
        e.tick = d->getInputTick();
        e.type = eng::InputLog::Entry::Type::Background;
        recorder_->record(e);
    }
    if (!replay_) {
        enterBackground();
        return;
    }
    // A replay pauses its run only where the recording says; away, it
    // simply waits.
    d->stopAnimation();
    eng::Audio::instance().pauseAll();
}
void AppDelegate::applicationWillEnterForeground() {
    enterForeground();
}

void AppDelegate::applicationWillTerminate() {
    // Once, at the end, not each time the window is dragged; a replay keeps
    // its profile in memory and leaves the player's window alone.
    if (hasWindow() && !replay_)
        WindowMemory::remember(eng::SettingsStore::instance(), windowedWidth(), windowedHeight(),
                               isFullscreen());
    if (soak_) {
        if (soak_->hasFailed()) raiseExitStatus(1);
        soak_->onExit();
        soak_->cleanup();
        soak_.reset();
    }
    if (recorder_) {
        std::string why;
        if (!recorder_->finish(eng::Director::getInstance()->getTickCount(), &why)) {
            eng::logError(why);
            raiseExitStatus(1);
        }
    }
    if (!config().headless) return;
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) return;
    if (auto* game = dynamic_cast<GameScene*>(running->getChildByName("gameLayer")))
        std::printf("%s\n%s\n", game->summaryLine().c_str(), game->timingLine().c_str());
}

}  // namespace game
