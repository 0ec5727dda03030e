// The running stage on the real assets: building a run (map, hero, HUD),
// one logic tick of a run in progress, and a second of play with each hero's
// skills running, on the null renderer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/input/InputRouter.h"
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
#include "game/heroes/BaseHero.h"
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
    GameScene* build(int stage, int map, int hero = 0) {
        eng::Scene* run = RunBuilder::build(stage, map, hero);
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

// One second (60 ticks) of map 1/2 right after hero `range(0)` fires skill
// `range(1)`, against the same second with no skill (skill 0).
void BM_HeroSkillSecond(benchmark::State& state) {
    Run run;
    const int hero = static_cast<int>(state.range(0)), skill = static_cast<int>(state.range(1));
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        eng::Director::reset();
        d = eng::Director::getInstance();
        d->setRenderer(run.renderer.get());
        GameScene* g = run.build(1, 2, hero);
        if (!g) {
            state.SkipWithError("the map did not build");
            return;
        }
        for (int i = 0; i < 60; ++i) d->tick();  // landed and running
        if (skill > 0) {
            const auto key = static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::KEY_0) + skill);
            d->getInputRouter()->keyPressed(key);
            d->getInputRouter()->keyReleased(key);
            d->tick();
            d->tick();
            if (g->getCurrentSkill() != skill) {
                state.SkipWithError("the skill did not start");
                return;
            }
        }
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i) d->tick();
    }
    state.SetItemsProcessed(state.iterations() * 60);
}

}  // namespace

BENCHMARK(BM_StageBuild)->Args({1, 1})->Args({4, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroSkillSecond)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})
    ->ArgNames({"hero", "skill"})
    ->Unit(benchmark::kMillisecond);
