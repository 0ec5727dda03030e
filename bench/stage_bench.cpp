// The running stage on the real assets: building a run (map, hero, HUD),
// one logic tick of a run in progress, and a second of play with each hero's
// skills running, on the null renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
#include "game/app/RunPreload.h"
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
        // What the loading screen brings first, so no timed tick loads it.
        RunPreload::load(stage, map, hero);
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

// Live play only: a window of 240 ticks of an autoplayed run starting at
// tick range(2) of map range(0)/range(1), rebuilt for each window so no tick
// of a finished run behind its dialog is timed (1/2 ends after ~1,460 ticks).
void BM_StageTick(benchmark::State& state) {
    Run run;
    RunBuilder::setAutoplay(true);
    const int stage = static_cast<int>(state.range(0)), map = static_cast<int>(state.range(1));
    const int start = static_cast<int>(state.range(2));
    constexpr int kWindow = 240;
    int64_t ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::Director::reset();
        eng::Director* d = eng::Director::getInstance();
        d->setRenderer(run.renderer.get());
        GameScene* g = run.build(stage, map);
        if (!g) {
            state.SkipWithError("the map did not build");
            break;
        }
        for (int i = 0; i < start; ++i) d->tick();
        state.ResumeTiming();
        for (int i = 0; i < kWindow && !g->isWon() && !g->isOver(); ++i, ++ticks) d->tick();
    }
    state.SetItemsProcessed(ticks);
    state.counters["us_per_tick"] = benchmark::Counter(
        static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    RunBuilder::setAutoplay(false);
}

// A whole autoplayed run of one map, to its end or 6,000 ticks: the worst
// and the mean tick, so a hitch anywhere in it shows.
void BM_RunWorstTick(benchmark::State& state) {
    Run run;
    RunBuilder::setAutoplay(true);
    const int stage = static_cast<int>(state.range(0)), map = static_cast<int>(state.range(1));
    double worst = 0, sum = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        eng::Director::reset();
        eng::Director* d = eng::Director::getInstance();
        d->setRenderer(run.renderer.get());
        GameScene* g = run.build(stage, map);
        if (!g) {
            state.SkipWithError("the map did not build");
            break;
        }
        for (int i = 0; i < 6000 && !g->isWon() && !g->isOver(); ++i, ++ticks) {
            const auto t0 = std::chrono::steady_clock::now();
            d->tick();
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, us);
            sum += us;
        }
    }
    state.counters["tick_worst_us"] = worst;
    state.counters["tick_mean_us"] = ticks ? sum / static_cast<double>(ticks) : 0;
    state.counters["ticks"] = static_cast<double>(ticks);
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
// The busiest windows: 1/2 early, middle and late (before its end), 4/3 from its start, 4/4.
BENCHMARK(BM_StageTick)
    ->Args({1, 2, 120})
    ->Args({1, 2, 600})
    ->Args({1, 2, 1200})
    ->Args({4, 3, 0})
    ->Args({4, 4, 120})
    ->ArgNames({"stage", "map", "from"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunWorstTick)
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 3})
    ->Args({2, 1})
    ->Args({2, 2})
    ->Args({2, 3})
    ->Args({3, 1})
    ->Args({3, 2})
    ->Args({4, 1})
    ->Args({4, 2})
    ->Args({4, 3})
    ->Args({4, 4})
    ->ArgNames({"stage", "map"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeroSkillSecond)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})
    ->ArgNames({"hero", "skill"})
    ->Unit(benchmark::kMillisecond);
