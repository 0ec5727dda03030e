// The running stage on the real assets: building a run (map, hero, HUD) and
// one logic tick of a run in progress, on the null renderer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "game/app/AppDelegate.h"
#include "game/app/RunBuilder.h"
#include "game/data/RefManager.h"
#include "game/hud/Hud.h"
#include "game/stage/GameScene.h"

using namespace game;

namespace {

struct Run {
    std::unique_ptr<eng::NullRenderer> renderer = std::make_unique<eng::NullRenderer>();
    std::string data = (std::filesystem::temp_directory_path() / "peakrider-bench-stage").string();

    Run() {
        eng::Director::reset();
        eng::Files::instance().setAssetRoot(PEAKRIDER_TEST_ASSETS);
        eng::Files::instance().setDataDir(data);
        eng::SettingsStore::instance().openInMemory();
        eng::Audio::instance().init(false);
        eng::TextureCache::instance().setRenderer(renderer.get());
        eng::Director::getInstance()->setRenderer(renderer.get());
        RefManager::destroyInstance();
        RefManager::getInstance()->setDoneFirstPlay();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        AppDelegate::preloadSheets();
    }
    ~Run() {
        eng::Director::reset();
        eng::TextureCache::instance().clear();
        eng::TextureCache::instance().setRenderer(nullptr);
    }
    GameScene* build(int stage, int map) {
        eng::Scene* run = RunBuilder::build(stage, map, 0);
        if (!run) return nullptr;
        eng::Director::getInstance()->runWithScene(run);
        return RunBuilder::gameOf(run);
    }
};

void BM_StageBuild(benchmark::State& state) {
    Run run;
    for (auto _ : state) {
        GameScene* g = run.build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        if (!g) {
            state.SkipWithError("the map did not build");
            return;
        }
        eng::Director::getInstance()->tick();  // applies it, first frame
        state.PauseTiming();
        eng::Director::reset();
        eng::Director::getInstance()->setRenderer(run.renderer.get());
        state.ResumeTiming();
    }
}

void BM_StageTick(benchmark::State& state) {
    Run run;
    RunBuilder::setAutoplay(true);
    if (!run.build(1, 2)) {
        state.SkipWithError("the map did not build");
        return;
    }
    eng::Director* d = eng::Director::getInstance();
    for (int i = 0; i < 120; ++i) d->tick();  // running by now
    for (auto _ : state) d->tick();
    RunBuilder::setAutoplay(false);
}

}  // namespace

BENCHMARK(BM_StageBuild)->Args({1, 1})->Args({4, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageTick)->Unit(benchmark::kMicrosecond);
