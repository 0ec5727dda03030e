#pragma once
// Drawing goes through this interface. Vertices arrive in world design
// points (origin bottom-left, y up); a back-end maps them to its pixels.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {

class Texture;

struct Vertex {
    float x, y;
    Color4B color;
    float u, v;
};

enum class BlendMode : uint8_t { Normal, Additive };

struct RenderStats {
    int drawCalls = 0;  // back-end submissions in the last frame
    int triangles = 0;  // triangles submitted in the last frame
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Design-space size shown on the output and the output's pixel size.
    virtual void setViewport(Size designSize, int pixelWidth, int pixelHeight);
    Size designSize() const { return designSize_; }
    int pixelWidth() const { return pixelW_; }
    int pixelHeight() const { return pixelH_; }

    virtual void beginFrame(Color4B clearColor) = 0;
    // Triangles sharing one texture (may be null: untextured) and blend mode.
    virtual void drawTriangles(const Texture* tex, const Vertex* verts, int vertexCount, const int* indices,
                               int indexCount, BlendMode mode) = 0;
    // Whether any of the box around these vertices falls on the visible
    // design rectangle; nodes send nothing that does not.
    bool onScreen(const Vertex* verts, int count) const;
    // The texture that is really bound for `tex`: its page when packed.
    static const Texture* drawnTexture(const Texture* tex) {
        return tex && tex->atlasPage() ? tex->atlasPage() : tex;
    }
    // Vertices in order bottom-left, bottom-right, top-right, top-left.
    virtual void drawQuad(const Texture* tex, const Vertex quad[4], BlendMode mode);
    // Clip to a world-space rectangle (nested clips intersect).
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    // Flushes what is batched; the frame can then be read back.
    virtual void endFrame() = 0;
    // Shows the frame (windows); after this the pixels are undefined.
    virtual void present() {}

    // Whether the drawn frame can be read back at all on this back-end.
    virtual bool canReadPixels() const { return false; }
    // Size in pixels of the frame readRows reads (0 x 0 where none can be read).
    virtual void framePixelSize(int& width, int& height) const { width = height = 0; }
    // Reads `rows` rows of the last drawn frame from row `top` (0 is the top
    // row) as RGBA, top row first, into `rgba` (rows x width x 4 bytes).
    virtual bool readRows(int top, int rows, uint8_t* rgba) { return false; }
    // The last frame top to bottom in bands of kReadBandRows rows, each handed
    // to `take` (RGBA, rows x width x 4 bytes, `top` its first row) until it
    // says stop. False if the frame cannot be read or `take` stopped.
    bool readBands(const std::function<bool(const uint8_t* rgba, int top, int rows)>& take);
    // The whole last frame as RGBA rows, top row first (read in bands, so the
    // back-end never copies the whole frame on the side).
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // Rows read back at a time: small enough that a back-end's own copy of a
    // band is nothing, large enough that the reads stay few.
    static constexpr int kReadBandRows = 32;
    // Back-end data for a texture: called once when a texture is created.
    virtual void prepareTexture(Texture& tex) {}
    virtual void releaseTexture(Texture& tex) {}
    // Hands back now the memory of textures released since the last frame
    // (a GL driver frees them only at its next draw). Call it between
    // frames, after letting many go; it draws nothing.
    virtual void reclaimReleased() {}
    virtual std::string name() const = 0;

    const RenderStats& lastFrameStats() const { return lastStats_; }

protected:
    Size designSize_{711, 400};
    int pixelW_ = 1280, pixelH_ = 720;
    RenderStats stats_, lastStats_;
};

// Draws nothing; counts submissions the way a batching back-end would
// (a new call whenever the texture, blend mode or clip changes).
class NullRenderer : public Renderer {
public:
    void beginFrame(Color4B) override {
        stats_ = {};
        batchOpen_ = false;
    }
    void drawTriangles(const Texture* tex, const Vertex*, int, const int*, int indexCount,
                       BlendMode mode) override {
        tex = drawnTexture(tex);
        if (!batchOpen_ || tex != batchTex_ || mode != batchMode_) ++stats_.drawCalls;
        batchOpen_ = true;
        batchTex_ = tex;
        batchMode_ = mode;
        stats_.triangles += indexCount / 3;
    }
    void pushClip(const Rect&) override { batchOpen_ = false; }
    void popClip() override { batchOpen_ = false; }
    void endFrame() override { lastStats_ = stats_; }
    void prepareTexture(Texture& tex) override;
    std::string name() const override { return "null"; }

private:
    bool batchOpen_ = false;
    const Texture* batchTex_ = nullptr;
    BlendMode batchMode_ = BlendMode::Normal;
};

}  // namespace eng
