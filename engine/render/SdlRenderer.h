#pragma once
// SDL_Renderer back-end. Consecutive triangles of one texture and blend
// mode go out in one SDL_RenderGeometry call. On SDL's software renderer,
// which splits geometry into single triangles anyway, plain and rotated
// rectangles go through SDL_RenderCopyEx instead, which is much cheaper there.
#include <SDL.h>

#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class SdlRenderer : public Renderer {
public:
    // Does not own the SDL renderer.
    explicit SdlRenderer(SDL_Renderer* r);
    ~SdlRenderer() override;

    void beginFrame(Color4B clearColor) override;
    void drawTriangles(const Texture* tex, const Vertex* verts, int vertexCount, const int* indices,
                       int indexCount, BlendMode mode) override;
    void drawQuad(const Texture* tex, const Vertex quad[4], BlendMode mode) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void endFrame() override;
    void present() override;
    bool canReadPixels() const override { return true; }
    void framePixelSize(int& width, int& height) const override;
    bool readRows(int top, int rows, uint8_t* rgba) override;
    void prepareTexture(Texture& tex) override;
    void releaseTexture(Texture& tex) override;
    void reclaimReleased() override;
    std::string name() const override;

    bool isSoftware() const { return software_; }
    // Pixel format for an offscreen surface the software renderer draws on:
    // the display's own when there is one, else the 32-bit layout SDL's
    // software blitters are fastest at. Both keep screenshots exact.
    static uint32_t offscreenFormat();
    // Waits for the GL driver to finish each frame at present. For a GL
    // context with no real swap (SDL's offscreen driver): there nothing else
    // retires a frame's queued work, and the driver keeps every frame's
    // buffers, hundreds of MB a minute. No effect on other back-ends.
    void setFinishEachFrame(bool on);
    // Forces the geometry path everywhere (benchmarks compare both).
    void setRectFastPath(bool on) { rectFastPath_ = on; }

private:
    SDL_Texture* sdlTexture(const Texture* tex);
    SDL_Texture* pageTexture(Texture* page);
    void flush();
    void applyClip();
    SDL_FPoint toPixels(float x, float y) const;
    bool tryCopyQuad(const Texture* tex, const Vertex quad[4], BlendMode mode);

    SDL_Renderer* r_;
    bool software_ = false;
    bool rectFastPath_ = true;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    const Texture* batchTex_ = nullptr;
    BlendMode batchMode_ = BlendMode::Normal;
    std::vector<SDL_Rect> clips_;
    float sx_ = 1, sy_ = 1;
    std::vector<Texture*> owned_;
    void (*glFinish_)() = nullptr;
};

}  // namespace eng
