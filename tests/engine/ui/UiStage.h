/*
 * Sets up the engine's global objects for one test and puts them back afterwards. Touches go
 * straight into the Director's input router and time passes through tick(), so a test decides
 * exactly what happens between two frames. What was drawn is then read from the recorder's batches
 * or, with the software back end, from pixels. The Director is shared, so one Stage should be
 * alive at a time.
 */
#pragma once
// A running Director with one empty scene, drawn by the null renderer or by
// SDL's software renderer on an offscreen surface (so pixels can be read),
// with the asset root on the engine test fixtures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputRouter.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace uitest {

// Keeps every submission so tests can look at what was drawn.
class RecordingRenderer : public eng::NullRenderer {
public:
    // Vertices and indices are copied and so outlive the draw call. The texture is a bare pointer
    // that the batch does not keep alive.
    struct Batch {
        const eng::Texture* texture;
        std::vector<eng::Vertex> vertices;
        std::vector<int> indices;
    };
    void beginFrame(eng::Color4B c) override {
        NullRenderer::beginFrame(c);
        // Cleared when a frame begins, so after a tick the lists describe that frame alone.
        batches.clear();
        clips.clear();
    }
    void drawTriangles(const eng::Texture* tex, const eng::Vertex* v, int vc, const int* idx, int ic,
                       eng::BlendMode mode) override {
        // The base call comes along because quads() reads the frame statistics it keeps.
        NullRenderer::drawTriangles(tex, v, vc, idx, ic, mode);
        batches.push_back({tex, std::vector<eng::Vertex>(v, v + vc), std::vector<int>(idx, idx + ic)});
    }
    void pushClip(const eng::Rect& r) override { clips.push_back(r); }
    // Two triangles make a quad, so 10 triangles count as 5.
    int quads() const { return lastFrameStats().triangles / 2; }

    std::vector<Batch> batches;
    std::vector<eng::Rect> clips;
};

enum class Back { Recording, Software };

class Stage {
public:
    // 1280 x 720 pixels show 711 x 400 points.
    explicit Stage(Back back = Back::Recording, int pixelW = 1280, int pixelH = 720) {
        eng::Director::reset();
        // Remembered so that the destructor can put the asset root back for other tests.
        savedRoot_ = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(PEAKRIDER_SOURCE_DIR "/tests/engine/fixtures");
        auto* d = eng::Director::getInstance();
        d->setFrameSize(pixelW, pixelH);
        if (back == Back::Software) {
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, pixelW, pixelH, 32, SDL_PIXELFORMAT_RGBA32);
            // A failed step leaves the following pointers null, which softwareReady() reports.
            sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
            if (sdl_) soft_ = std::make_unique<eng::SdlRenderer>(sdl_);
            d->setRenderer(soft_.get());
        } else {
            d->setRenderer(&recorder);
        }
        scene = eng::Scene::create();
        d->runWithScene(scene);
        d->tick();
    }
    ~Stage() {
        // Order matters: the scene and the textures go first, while the renderer still exists.
        // Then the wrapper, reset by hand because members are destroyed after this body, then the
        // SDL renderer, and last the surface it draws on.
        eng::Director::reset();
        eng::TextureCache::instance().clear();
        eng::TextureCache::instance().setRenderer(nullptr);
        soft_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
        eng::Files::instance().setAssetRoot(savedRoot_);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool softwareReady() const { return soft_ != nullptr; }
    eng::Director* director() const { return eng::Director::getInstance(); }
    eng::InputRouter* input() const { return director()->getInputRouter(); }
    eng::Renderer* renderer() const { return director()->getRenderer(); }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) director()->tick();
    }

    // Touch helpers in design points.
    void press(eng::Vec2 p, int id = 0) { input()->touchBegan(id, p); }
    void drag(eng::Vec2 p, int id = 0) { input()->touchMoved(id, p); }
    void release(eng::Vec2 p, int id = 0) { input()->touchEnded(id, p); }
    // No tick between press and release, so nothing can move under the finger.
    void tap(eng::Vec2 p, int id = 0) {
        press(p, id);
        release(p, id);
    }
    // A drag in `steps` moves, one tick apart, then a release.
    void swipe(eng::Vec2 from, eng::Vec2 to, int steps = 10) {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            // From y 120 to 170 in 5 steps this visits 130, 140, 150, 160 and 170. The cast avoids
            // an integer division, which would give 0 until the last step. No tick follows the
            // release.
            drag(from + (to - from) * (static_cast<float>(i) / steps));
            tick();
        }
        release(to);
    }

    // Colour of the pixel under a design point (after the last drawn tick).
    eng::Color4B pixelAt(eng::Vec2 p) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        // Alpha 0 marks a failed read, which differs from opaque black.
        if (!renderer()->readPixels(px, w, h) || w <= 0 || h <= 0) return {0, 0, 0, 0};
        const eng::Size vis = director()->getVisibleSize();
        int x = static_cast<int>(p.x / vis.width * w);
        // Points count upwards and pixel rows downwards. On the default stage y = 200 of 400 gives
        // 719 - 360 = row 359; y = 400 gives -1, which the clamp turns into row 0.
        int y = h - 1 - static_cast<int>(p.y / vis.height * h);
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* q = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {q[0], q[1], q[2], q[3]};
    }

    RecordingRenderer recorder;
    eng::Scene* scene = nullptr;

private:
    std::string savedRoot_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<eng::SdlRenderer> soft_;
};

}  // namespace uitest
