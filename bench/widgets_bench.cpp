// Drawing widgets per tick: a full 500-particle system on the null renderer
// (logic and vertex building) and on the software renderer at 1280x720, and
// a TrueType label that changes its text every tick against one that never
// changes (null renderer).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/platform/Files.h"
#include "engine/render/Particles.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// Sets up the director, a renderer and an empty running scene for one benchmark, and takes them
// down again. The constructor resets the director and empties the texture cache first, so a run
// starts without the scene and pictures of the one before. When the software surface or its
// renderer cannot be made, the null renderer takes its place.
struct NullStage {
    std::unique_ptr<Renderer> renderer;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    Scene* scene = nullptr;
    explicit NullStage(bool software = false) {
        Director::reset();
        TextureCache::instance().clear();
        Director* d = Director::getInstance();
        d->setFrameSize(1280, 720);
        if (software) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
            sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            if (sdl) renderer = std::make_unique<SdlRenderer>(sdl);
        }
        if (!renderer) renderer = std::make_unique<NullRenderer>();
        TextureCache::instance().setRenderer(renderer.get());
        d->setRenderer(renderer.get());
        scene = Scene::create();
        d->runWithScene(scene);
    }
    // The scene and the cached textures go while the renderer still exists. The wrapper goes
    // before the SDL renderer it was given, and the surface goes last because the software
    // renderer draws into it.
    ~NullStage() {
        Director::reset();
        TextureCache::instance().clear();
        TextureCache::instance().setRenderer(nullptr);
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

void BM_Particles500PerTick(benchmark::State& state) {
    NullStage stage(state.range(0) == 1);
    ParticleConfig c;
    c.maxParticles = 500;
    c.lifespan = 1;
    c.lifespanVariance = 0.2f;
    c.duration = -1;
    c.angle = 90;
    c.angleVariance = 40;
    c.speed = 120;
    c.speedVariance = 30;
    c.gravity = Vec2(0, -80);
    c.radialAcceleration = 10;
    c.tangentialAcceleration = 5;
    c.startSize = 12;
    c.startSizeVariance = 4;
    c.finishSize = 2;
    c.rotationEnd = 360;
    c.textureFileName = "none";
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(dot, nullptr, SDL_MapRGBA(dot->format, 255, 200, 80, 255));
    Particles* p = Particles::createWithConfig(c, TextureCache::instance().addSurface("bench:dot", dot));
    p->setPosition(355, 200);
    p->setEmissionRate(2000);  // fill to the maximum at once, then keep it full
    stage.scene->addChild(p);
    // Warm-up outside the timing: 120 ticks are about two seconds at 60 Hz, well past the
    // one-second lifespan, so the timed loop starts with particles already dying and being
    // replaced.
    for (int i = 0; i < 120; ++i) Director::getInstance()->tick();
    for (auto _ : state) Director::getInstance()->tick();
    // Read after the timed loop, so the report shows how full the system was at the end.
    state.counters["particles"] = p->getParticleCount();
}
// Argument: 0 null renderer, 1 software renderer.
BENCHMARK(BM_Particles500PerTick)->Arg(0)->Arg(1);

// Both label benchmarks run this same loop, so the difference between their times is the cost of
// new text.
void labelTick(benchmark::State& state, bool change) {
    NullStage stage;
    Files::instance().setAssetRoot("/usr/share/fonts/truetype/dejavu");
    TextLabel* l = TextLabel::create("0", "DejaVuSans.ttf", 16);
    // The timed loop must not run after SkipWithError, so the function returns at once; the stage
    // still cleans up through its destructor.
    if (!l) {
        state.SkipWithError("DejaVuSans.ttf is not installed");
        return;
    }
    l->setPosition(355, 200);
    stage.scene->addChild(l);
    int i = 0;
    for (auto _ : state) {
        // Counting up before converting makes the first text "1", which already differs from the
        // initial "0", so each timed tick gets a new string.
        if (change) l->setString(std::to_string(++i));
        Director::getInstance()->tick();
    }
    state.counters["renders"] = static_cast<double>(l->getRenderCount());
}

void BM_LabelTextChangesEveryTick(benchmark::State& state) {
    labelTick(state, true);
}
void BM_LabelUnchanged(benchmark::State& state) {
    labelTick(state, false);
}
BENCHMARK(BM_LabelTextChangesEveryTick);
BENCHMARK(BM_LabelUnchanged);

}  // namespace
