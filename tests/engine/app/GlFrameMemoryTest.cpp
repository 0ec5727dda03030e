// A headless GL run draws every frame the way a window would, and its memory
// must stay flat doing so: SDL's offscreen driver has no real swap, so
// nothing else hands each frame's queued work back to the driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

namespace {

long residentKb() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

eng::Texture* solid(const std::string& key, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 200));
    return eng::TextureCache::instance().addSurface(key, s);
}

// Full-screen quads that switch picture and blend, so each frame is many
// draw calls covering every pixel: the kind of frame a run draws.
class BusyLayer : public eng::Node {
public:
    explicit BusyLayer(long* samples) : samples_(samples) {
        a_ = solid("busy-a", 255, 0, 0);
        b_ = solid("busy-b", 0, 0, 255);
    }
    void draw(eng::Renderer& r, const eng::AffineTransform&) override {
        eng::Size s = r.designSize();
        eng::Color4B c{255, 255, 255, 255};
        for (int i = 0; i < 24; ++i) {
            float inset = static_cast<float>(i);
            eng::Vertex q[4] = {{inset, inset, c, 0, 1},
                                {s.width - inset, inset, c, 1, 1},
                                {s.width - inset, s.height - inset, c, 1, 0},
                                {inset, s.height - inset, c, 0, 0}};
            r.drawQuad(i % 2 ? a_ : b_, q, i % 3 ? eng::BlendMode::Normal : eng::BlendMode::Additive);
        }
        ++frames_;
        if (frames_ == kWarmup) samples_[0] = residentKb();
        if (frames_ == kWarmup + kMeasured) samples_[1] = residentKb();
    }
    static constexpr int kWarmup = 20;
    static constexpr int kMeasured = 200;

private:
    long* samples_;
    eng::Texture* a_ = nullptr;
    eng::Texture* b_ = nullptr;
    int frames_ = 0;
};

// Runs one layer of the given kind, which writes its samples.
template <class Layer>
class LayerApp : public eng::App {
public:
    LayerApp(eng::AppConfig cfg, long* samples) : eng::App(std::move(cfg)), samples_(samples) {}
    bool applicationDidFinishLaunching() override {
        eng::Director* d = eng::Director::getInstance();
        rendererName = d->getRenderer() ? d->getRenderer()->name() : "";
        eng::Scene* scene = eng::Scene::create();
        auto* layer = new Layer(samples_);
        layer->autorelease();
        scene->addChild(layer);
        d->runWithScene(scene);
        return true;
    }
    std::string rendererName;

private:
    long* samples_;
};

// AddressSanitizer keeps freed memory in its quarantine, so the resident
// size grows whatever the driver does.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeMeansNothing = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentSizeMeansNothing = true;
#else
constexpr bool kResidentSizeMeansNothing = false;
#endif
#else
constexpr bool kResidentSizeMeansNothing = false;
#endif

// Runs the layer headless on GL for `frames` frames; the renderer's name,
// so a test can skip where there is no GL.
template <class Layer>
std::string runOnGl(int frames, long* samples) {
    testkit::TempDir data;
    eng::Files::instance().setAssetRoot(testkit::assetDir());
    eng::Files::instance().setDataDir(data.path());
    eng::AppConfig cfg;
    cfg.headless = true;
    cfg.headlessRenderer = eng::AppConfig::Headless::Gl;
    cfg.windowWidth = 480;
    cfg.windowHeight = 270;
    cfg.frames = frames;
    LayerApp<Layer> app(cfg, samples);
    EXPECT_EQ(app.run(), 0);
    return app.rendererName;
}

TEST(GlFrameMemory, DrawingEveryFrameHeadlessKeepsMemoryFlat) {
    if (kResidentSizeMeansNothing)
        GTEST_SKIP() << "the resident size under AddressSanitizer holds its quarantine";
    long samples[2] = {-1, -1};
    const std::string renderer = runOnGl<BusyLayer>(BusyLayer::kWarmup + BusyLayer::kMeasured + 1, samples);
    if (renderer.find("opengl") == std::string::npos)
        GTEST_SKIP() << "no GL here (renderer " << renderer << ")";
    ASSERT_GT(samples[0], 0);
    ASSERT_GT(samples[1], 0);
    // A frame's worth of driver work kept per frame is far more than this
    // over 200 frames; a flat run moves by allocator noise only.
    EXPECT_LT(samples[1] - samples[0], 12 * 1024) << "resident " << samples[0] << " kB -> " << samples[1]
                                                  << " kB over " << BusyLayer::kMeasured << " frames";
}

// Pictures drawn for a while, then let go between frames: a GL driver frees
// deleted textures only at its next draw, so the cache asks the renderer to
// hand the memory back at once (the next screen may be built in that tick).
class LettingGoLayer : public eng::Node {
public:
    explicit LettingGoLayer(long* samples) : samples_(samples) {
        for (int i = 0; i < kPictures; ++i) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 80, static_cast<Uint8>(i * 20), 255));
            held_[i] = eng::TextureCache::instance().addSurface("big-" + std::to_string(i), s);
            held_[i]->retain();
        }
        scheduleUpdate();
    }
    void update(float) override {
        if (++ticks_ != kDropAt) return;
        for (eng::Texture*& t : held_) {
            t->release();
            t = nullptr;
        }
        samples_[0] = residentKb();
        eng::TextureCache::instance().removeUnused();
        samples_[1] = residentKb();
    }
    void draw(eng::Renderer& r, const eng::AffineTransform&) override {
        eng::Size s = r.designSize();
        eng::Color4B c{255, 255, 255, 255};
        eng::Vertex q[4] = {
            {0, 0, c, 0, 1}, {s.width, 0, c, 1, 1}, {s.width, s.height, c, 1, 0}, {0, s.height, c, 0, 0}};
        for (eng::Texture* t : held_)
            if (t) r.drawQuad(t, q, eng::BlendMode::Normal);
    }
    static constexpr int kPictures = 10;  // 4 MB each
    static constexpr int kDropAt = 5;

private:
    long* samples_;
    eng::Texture* held_[kPictures] = {};
    int ticks_ = 0;
};

TEST(GlFrameMemory, PicturesLetGoGiveTheirMemoryBackBeforeTheNextFrame) {
    if (kResidentSizeMeansNothing)
        GTEST_SKIP() << "the resident size under AddressSanitizer holds its quarantine";
    long samples[2] = {-1, -1};
    const std::string renderer = runOnGl<LettingGoLayer>(LettingGoLayer::kDropAt + 2, samples);
    if (renderer.find("opengl") == std::string::npos)
        GTEST_SKIP() << "no GL here (renderer " << renderer << ")";
    ASSERT_GT(samples[0], 0);
    ASSERT_GT(samples[1], 0);
    // 40 MB of textures; most of it must be back before the tick goes on.
    EXPECT_GT(samples[0] - samples[1], 30 * 1024)
        << "resident " << samples[0] << " kB -> " << samples[1] << " kB on letting go";
}

}  // namespace
