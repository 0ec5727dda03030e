#include "game/app/AppDelegate.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/Audio.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/EngineDemo.h"
#include "game/app/RunBuilder.h"
#include "game/app/SceneFlow.h"
#include "game/app/SplashScene.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/hud/ProfileNotice.h"
#include "game/services/GAHelper.h"
#include "game/services/NetworkDate.h"
#include "game/services/ServiceKit.h"
#include "game/stage/GameScene.h"

namespace game {

const char* const kPreloadedSheets[6] = {
    "item/coin.plist",
    "Map/bg.plist",
    "Animation/skill.plist",
    "Animation/QuachTinh/fire_eff.plist",
    "Animation/QuachTinh/chidori_eff.plist",
    "Animation/QuachTinh/rock_eff.plist",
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
    if (s.empty() || s == "splash") return SplashScene::createScene();
    if (s == "title") return SceneFlow::titleScene();
    if (s == "menu") return SceneFlow::menuScene(0, 0);
    if (s == "stagemap") return SceneFlow::stageMapScene();
    if (s == "game") return SceneFlow::loadingScene(opts.stage, opts.map, opts.hero);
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

bool AppDelegate::applicationDidFinishLaunching() {
    ServiceKit::initPlugins();
    RunBuilder::setAutoplay(opts_.autoplay);
    setUpScreen();
    preloadSheets();
    showFirstScene(launchScene(opts_));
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

void AppDelegate::enterBackground() {
    eng::Director* d = eng::Director::getInstance();
    if (eng::Scene* running = d->getRunningScene()) {
        if (auto* game = dynamic_cast<GameScene*>(running->getChildByName("gameLayer"))) {
            // A visible overlay means a dialog already holds the game.
            eng::Node* overlay = running->getChildByTag(kBlurTag);
            if (overlay && !overlay->isVisible()) game->pauseGame();
        }
    }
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
    enterBackground();
}
void AppDelegate::applicationWillEnterForeground() {
    enterForeground();
}

void AppDelegate::applicationWillTerminate() {
    if (!config().headless) return;
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) return;
    if (auto* game = dynamic_cast<GameScene*>(running->getChildByName("gameLayer")))
        std::printf("%s\n", game->summaryLine().c_str());
}

}  // namespace game
