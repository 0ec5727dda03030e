// Engine tick cost: 2,000 moving, turning sprites of one texture, on the
// null renderer (logic only), the software renderer and SDL's offscreen GL
// renderer at 1280x720; and what a screen capture of such a frame costs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/core/Random.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Actions.h"

using namespace eng;

namespace {

// Looks the texture up before making it, so the first sprite of a stage creates the picture and
// the rest share it, as one texture. Stage clears the cache when it is built, so a picture made
// under one backend is not found by the next.
Texture* blockTexture() {
    if (Texture* t = TextureCache::instance().find("bench:block")) return t;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 230, 170, 60, 255));
    return TextureCache::instance().addSurface("bench:block", s);
}

enum class Backend { Null, Software, OffscreenGl };

// One backend set up with a scene of moving sprites. A null renderer after construction means the
// offscreen GL path failed, and callers must test for that before they tick. The raw SDL handles
// are released by the destructor, not by the unique_ptr.
struct Stage {
    std::unique_ptr<Renderer> renderer;
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    bool video = false;

    Stage(Backend backend, int sprites) {
        Director::reset();
        TextureCache::instance().clear();
        Director* d = Director::getInstance();
        d->setFrameSize(1280, 720);
        if (backend == Backend::Software) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
            sdl = SDL_CreateSoftwareRenderer(surface);
            renderer = std::make_unique<SdlRenderer>(sdl);
        } else if (backend == Backend::OffscreenGl) {
            // SDL_VideoInit returns 0 on success. The flag is kept so that the destructor shuts
            // down video only if this call started it.
            video = SDL_VideoInit("offscreen") == 0;
            if (video)
                window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
            if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            // Leaves renderer null as the sign of failure. The constructor still completes, so the
            // destructor runs and releases a window or video driver that did open.
            if (!sdl) return;
            renderer = std::make_unique<SdlRenderer>(sdl);
        } else {
            renderer = std::make_unique<NullRenderer>();
        }
        // The cache and the director both get the renderer before the first sprite asks for its
        // texture below.
        TextureCache::instance().setRenderer(renderer.get());
        d->setRenderer(renderer.get());
        Scene* scene = Scene::create();
        // A fixed seed gives each backend the same positions, drifts and spins, so their figures
        // compare like with like.
        Random rng(42);
        Size vs = d->getVisibleSize();
        for (int i = 0; i < sprites; ++i) {
            Sprite* s = Sprite::createWithTexture(blockTexture());
            s->setScale(0.5f);
            s->setPosition(rng.range(0, vs.width), rng.range(0, vs.height));
            float dx = rng.range(-40, 40);
            s->runAction(RepeatForever::create(RotateBy::create(1.0f, rng.range(-180, 180))));
            // The second move undoes the first: with dx = 30 a sprite goes (30, 20) and then (-30,
            // -20), back at its start after two seconds. The load therefore stays on screen
            // however many ticks are timed.
            s->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(1.0f, Vec2(dx, 20)), MoveBy::create(1.0f, Vec2(-dx, -20)))));
            scene->addChild(s);
        }
        d->runWithScene(scene);
        // The first tick is spent here, so entering the scene and drawing its first frame stay out
        // of the timed loops.
        d->tick();
    }
    // Order matters: the scene and textures go while the renderer still exists, then the wrapper,
    // then the SDL renderer it draws with, and only then the surface or window under that. Video
    // shuts down last.
    ~Stage() {
        Director::reset();
        TextureCache::instance().clear();
        TextureCache::instance().setRenderer(nullptr);
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_VideoQuit();
    }
};

void runTicks(benchmark::State& state, Backend backend) {
    Stage stage(backend, static_cast<int>(state.range(0)));
    if (!stage.renderer) {
        state.SkipWithError("no offscreen GL renderer on this machine");
        return;
    }
    for (auto _ : state) Director::getInstance()->tick();
    // These are the counts of the last frame alone, not totals over the iterations.
    const RenderStats& st = stage.renderer->lastFrameStats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TickSpritesNull(benchmark::State& state) {
    runTicks(state, Backend::Null);
}
void BM_TickSpritesSoftware1280x720(benchmark::State& state) {
    runTicks(state, Backend::Software);
}
void BM_TickSpritesOffscreenGl1280x720(benchmark::State& state) {
    runTicks(state, Backend::OffscreenGl);
}

// Reading a 1280x720 GL frame back in bands and writing it as PNG at a
// deflate level (the capture runs inside a tick: 1 is what the game uses).
void BM_ScreenCapture1280x720(benchmark::State& state) {
    // The sprite count is fixed because range(0) carries the deflate level here. No tick runs
    // inside the loop, so the figure is capture cost only.
    Stage stage(Backend::OffscreenGl, 2000);
    if (!stage.renderer) {
        state.SkipWithError("no offscreen GL renderer on this machine");
        return;
    }
    const std::string path = std::string(P_tmpdir) + "/peakrider_bench_capture.png";
    int w = 0, h = 0;
    // Asks the renderer for its real pixel size, since the PNG's dimensions must match the rows
    // that readBands delivers.
    stage.renderer->framePixelSize(w, h);
    long bytes = 0;
    for (auto _ : state) {
        PngWriter png(path, w, h, static_cast<int>(state.range(0)));
        // Each band is handed to the PNG writer as it arrives, and the result of addRows is passed
        // back to readBands.
        stage.renderer->readBands(
            [&](const uint8_t* rgba, int, int rows) { return png.addRows(rgba, rows); });
        png.finish();
    }
    // Every iteration overwrites the same path, so this measures the last file written. If it
    // cannot be opened, the counter stays 0.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        bytes = std::ftell(f);
        std::fclose(f);
    }
    std::remove(path.c_str());
    state.counters["file_kb"] = static_cast<double>(bytes) / 1024.0;
}

}  // namespace

BENCHMARK(BM_ScreenCapture1280x720)->ArgName("level")->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickSpritesNull)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickSpritesSoftware1280x720)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickSpritesOffscreenGl1280x720)->Arg(2000)->Unit(benchmark::kMillisecond);
