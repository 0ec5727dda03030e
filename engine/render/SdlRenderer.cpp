/*
 * Draws through SDL's 2D renderer, gathering triangles that share a texture and blend mode into
 * one batch. A batch goes out when the texture or mode changes, when it grows too large, when the
 * clip changes, before a direct rectangle copy and at the end of the frame. Textures are uploaded
 * on preparation or first use, and the renderer tracks those it made so it can destroy them. On a
 * software renderer, plain rectangular quads bypass the batch through tryCopyQuad.
 */
#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {
SDL_BlendMode sdlBlend(BlendMode m) {
    return m == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* r) : r_(r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    Renderer::setViewport(designSize_, w, h);
    verts_.reserve(4096);
    indices_.reserve(6144);
}

// Textures may outlive the renderer, so their handle and owner are cleared. The SDL renderer is
// not destroyed here and must still exist while its textures are being freed.
SdlRenderer::~SdlRenderer() {
    for (Texture* t : owned_) {
        if (t->backendHandle()) SDL_DestroyTexture(static_cast<SDL_Texture*>(t->backendHandle()));
        t->setBackendHandle(nullptr);
        t->setOwner(nullptr);
    }
}

// Takes the desktop's pixel format when it has four bytes per pixel and no palette, and ARGB8888
// otherwise, including when SDL's video part is not running.
uint32_t SdlRenderer::offscreenFormat() {
    SDL_DisplayMode mode{};
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0 &&
        SDL_BYTESPERPIXEL(mode.format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(mode.format))
        return mode.format;
    return SDL_PIXELFORMAT_ARGB8888;
}

std::string SdlRenderer::name() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) == 0 && info.name) return std::string("sdl-") + info.name;
    return "sdl";
}

SDL_FPoint SdlRenderer::toPixels(float x, float y) const {
    return {x * sx_, static_cast<float>(pixelH_) - y * sy_};
}

void SdlRenderer::beginFrame(Color4B c) {
    stats_ = {};
    int w = 0, h = 0;
    // The output may have been resized since the last frame, so its size is read again before the
    // scales are derived from it.
    if (SDL_GetRendererOutputSize(r_, &w, &h) == 0 && (w != pixelW_ || h != pixelH_)) {
        pixelW_ = w;
        pixelH_ = h;
    }
    sx_ = designSize_.width > 0 ? static_cast<float>(pixelW_) / designSize_.width : 1;
    sy_ = designSize_.height > 0 ? static_cast<float>(pixelH_) / designSize_.height : 1;
    // A clip left over from the previous frame must not limit this one.
    clips_.clear();
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r_);
}

void SdlRenderer::prepareTexture(Texture& tex) {
    // Upload now, so the picture's own pixels are let go at once instead of
    // waiting for a first draw (no one reads them back). Textures made before
    // this renderer existed upload on first use. A piece of a page whose
    // texture is not made yet waits for the page's first draw, which settles
    // the page's height to what it holds by then.
    if (Texture* page = tex.atlasPage()) {
        if (page->backendHandle()) pageTexture(page);
    } else if (tex.surface()) {
        sdlTexture(&tex);
    }
}

void SdlRenderer::releaseTexture(Texture& tex) {
    if (tex.backendHandle()) SDL_DestroyTexture(static_cast<SDL_Texture*>(tex.backendHandle()));
    tex.setBackendHandle(nullptr);
    // Taken off the list so that the destructor does not reach a texture that may be gone by then.
    owned_.erase(std::remove(owned_.begin(), owned_.end(), &tex), owned_.end());
}

void SdlRenderer::reclaimReleased() {
    // Mesa frees deleted textures when a draw next validates its state: one
    // pixel drawn fully transparent is that draw, and changes no pixel.
    Uint8 r, g, b, a;
    SDL_BlendMode mode;
    SDL_GetRenderDrawColor(r_, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(r_, &mode);
    // Blending is required: without it the transparent colour would overwrite the pixel instead of
    // leaving it as it was.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    const SDL_Rect pixel{0, 0, 1, 1};
    SDL_RenderFillRect(r_, &pixel);
    // SDL queues its commands, so without a flush the draw might not reach the driver yet. The
    // colour and blend mode are then put back as found.
    SDL_RenderFlush(r_);
    SDL_SetRenderDrawColor(r_, r, g, b, a);
    SDL_SetRenderDrawBlendMode(r_, mode);
}

// Makes the page's texture on the first call and uploads waiting pieces on every call, so a page
// that already has a texture can still take new pictures.
SDL_Texture* SdlRenderer::pageTexture(Texture* page) {
    auto* t = static_cast<SDL_Texture*>(page->backendHandle());
    if (!t) {
        // Must precede the size queries below, because it fixes the height the texture is made
        // with.
        page->settlePageHeight();
        t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, page->getPixelsWide(),
                              page->getPixelsHigh());
        if (!t) {
            logError("cannot make picture page " + page->getKey() + ": " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        page->setBackendHandle(t);
        page->setOwner(this);
        owned_.push_back(page);
    }
    // Pictures packed since the last upload go in now; their own copies go.
    for (const Texture::Pending& p : page->pendingPieces()) {
        SDL_Surface* s = p.piece->surface();
        // A piece without pixels has nothing to upload.
        if (!s) continue;
        SDL_Rect at{p.x, p.y, s->w, s->h};
        // A failed upload is logged and the piece's pixels are dropped all the same, so it is not
        // tried again.
        if (SDL_UpdateTexture(t, &at, s->pixels, s->pitch) != 0)
            logError("cannot upload picture " + p.piece->getKey() + ": " + SDL_GetError());
        p.piece->dropSurface();
    }
    page->clearPendingPieces();
    return t;
}

SDL_Texture* SdlRenderer::sdlTexture(const Texture* ctex) {
    if (!ctex) return nullptr;
    auto* tex = const_cast<Texture*>(ctex);
    // Checked before the plain handle: a page may have a texture and still hold pieces that need
    // uploading.
    if (!tex->pendingPieces().empty() || (tex->isAtlasPage() && !tex->backendHandle()))
        return pageTexture(tex);
    if (tex->backendHandle()) return static_cast<SDL_Texture*>(tex->backendHandle());
    if (!tex->surface()) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, tex->surface());
    if (!t) {
        logError("cannot upload picture " + tex->getKey() + ": " + SDL_GetError());
        // With the pixels gone, later draws stop at the surface check above instead of failing and
        // logging each time.
        tex->dropSurface();
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    tex->setBackendHandle(t);
    tex->setOwner(this);
    tex->dropSurface();
    owned_.push_back(tex);
    return t;
}

// Submits the gathered triangles and empties the buffers. A batch whose texture cannot be made is
// discarded uncounted, rather than drawn as plain coloured shapes.
void SdlRenderer::flush() {
    if (indices_.empty()) return;
    SDL_Texture* t = sdlTexture(batchTex_);
    if (batchTex_ && !t) {
        verts_.clear();
        indices_.clear();
        return;
    }
    // Geometry takes its blend mode from the texture when there is one, and from the renderer's
    // draw state otherwise.
    if (t)
        SDL_SetTextureBlendMode(t, sdlBlend(batchMode_));
    else
        SDL_SetRenderDrawBlendMode(r_, sdlBlend(batchMode_));
    SDL_RenderGeometry(r_, t, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(indices_.size() / 3);
    verts_.clear();
    indices_.clear();
}

void SdlRenderer::drawTriangles(const Texture* tex, const Vertex* v, int count, const int* idx, int idxCount,
                                BlendMode mode) {
    if (count <= 0 || idxCount <= 0) return;
    const Texture* piece = tex && tex->atlasPage() ? tex : nullptr;
    if (piece) pageTexture(piece->atlasPage());  // settled before its coordinates are read
    tex = drawnTexture(tex);
    // Comparing the page rather than the piece lets pictures packed on one page share a batch. The
    // vertex cap is tested before adding, so a single oversized call still goes out whole.
    if (tex != batchTex_ || mode != batchMode_ || verts_.size() + static_cast<size_t>(count) > 65000) {
        flush();
        batchTex_ = tex;
        batchMode_ = mode;
    }
    // The caller's indices start at 0 for its own vertices. With 4 vertices already waiting, its
    // triangle 0, 1, 2 becomes 4, 5, 6.
    int base = static_cast<int>(verts_.size());
    for (int i = 0; i < count; ++i) {
        SDL_Vertex sv;
        sv.position = toPixels(v[i].x, v[i].y);
        sv.color = SDL_Color{v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
        sv.tex_coord =
            piece ? SDL_FPoint{piece->pageU(v[i].u), piece->pageV(v[i].v)} : SDL_FPoint{v[i].u, v[i].v};
        verts_.push_back(sv);
    }
    for (int i = 0; i < idxCount; ++i) indices_.push_back(base + idx[i]);
}

// Tries to draw the quad as one SDL rectangle copy or fill. True means it is dealt with, even when
// nothing was visible; false means the caller must draw it as triangles. The texture must be the
// bound one, with coordinates already mapped to its page.
bool SdlRenderer::tryCopyQuad(const Texture* tex, const Vertex q[4], BlendMode mode) {
    const Color4B c = q[0].color;
    // A copy has one tint for the whole rectangle, so a colour gradient needs triangles.
    for (int i = 1; i < 4; ++i)
        if (q[i].color != c) return false;
    SDL_FPoint p0 = toPixels(q[0].x, q[0].y), p1 = toPixels(q[1].x, q[1].y);
    SDL_FPoint p2 = toPixels(q[2].x, q[2].y), p3 = toPixels(q[3].x, q[3].y);
    float e1x = p1.x - p0.x, e1y = p1.y - p0.y, e2x = p3.x - p0.x, e2y = p3.y - p0.y;
    // Must be a rectangle: opposite corner closes and the edges are square.
    if (std::fabs(p0.x + e1x + e2x - p2.x) > 0.5f || std::fabs(p0.y + e1y + e2y - p2.y) > 0.5f) return false;
    float w = std::sqrt(e1x * e1x + e1y * e1y), h = std::sqrt(e2x * e2x + e2y * e2y);
    if (w < 1e-3f || h < 1e-3f) return true;  // invisible
    // The dot product over w * h is the cosine of the corner angle, so corners may stray from
    // square by about 0.06 degrees.
    if (std::fabs(e1x * e2x + e1y * e2y) > 1e-3f * w * h) return false;
    // Texture mapped without rotation.
    if (tex && (q[0].v != q[1].v || q[0].u != q[3].u || q[1].u != q[2].u || q[3].v != q[2].v)) return false;
    bool mirrored = (e1x * e2y - e1y * e2x) > 0;  // y-down pixels: normal quads have negative cross
    // With y pointing down, this angle is positive clockwise, which is how SDL_RenderCopyExF
    // counts it.
    double angle = std::atan2(e1y, e1x) * 180.0 / M_PI;
    // The rectangle is placed unrotated around the quad's centre, as SDL turns it about that point
    // when no centre is given.
    SDL_FRect dst{(p0.x + p2.x) * 0.5f - w * 0.5f, (p0.y + p2.y) * 0.5f - h * 0.5f, w, h};
    // Upright rectangles go to whole-pixel corners: SDL would truncate the
    // position and the size apart, leaving seams between neighbours.
    if (std::fabs(std::remainder(angle, 180.0)) < 0.01) {
        // Both edges are rounded, and the size follows from them. A quad from 10.4 to 30.7 becomes
        // 10 to 31, and a neighbour starting at 30.7 starts at 31 as well.
        float x0 = std::round(dst.x), y0 = std::round(dst.y);
        float x1 = std::round(dst.x + dst.w), y1 = std::round(dst.y + dst.h);
        dst = {x0, y0, x1 - x0, y1 - y0};
        if (dst.w <= 0 || dst.h <= 0) return true;
    }
    // Triangles gathered earlier must be drawn first, or this rectangle would end up beneath them.
    flush();
    if (!tex) {
        // SDL's rectangle fill cannot rotate, so a turned plain quad goes back to the triangle
        // path.
        if (std::fabs(angle) > 0.01) return false;
        SDL_SetRenderDrawBlendMode(r_, sdlBlend(mode));
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(r_, &dst);
        ++stats_.drawCalls;
        stats_.triangles += 2;
        return true;
    }
    SDL_Texture* t = sdlTexture(tex);
    if (!t) return true;
    float u0 = q[0].u, u1 = q[1].u, vb = q[0].v, vt = q[3].v;
    int flip = SDL_FLIP_NONE;
    if (u1 < u0) flip |= SDL_FLIP_HORIZONTAL;
    // Texture v grows downwards, so an upright picture has the larger v at its bottom edge.
    if (vb < vt) flip ^= SDL_FLIP_VERTICAL;
    // A quad mirrored left to right has its bottom edge pointing left, giving an angle of 180
    // degrees. That half turn plus a vertical flip equals the mirroring. The exclusive or lets it
    // cancel a flip already asked for by the coordinates.
    if (mirrored) flip ^= SDL_FLIP_VERTICAL;
    float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
    // Coordinates become whole source pixels: u from 0.25 to 0.5 on a 256-pixel texture gives x =
    // 64 and a width of 64.
    SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * tw)),
                 static_cast<int>(std::lround(std::min(vb, vt) * th)),
                 static_cast<int>(std::lround(std::fabs(u1 - u0) * tw)),
                 static_cast<int>(std::lround(std::fabs(vb - vt) * th))};
    if (src.w <= 0 || src.h <= 0) return true;
    SDL_SetTextureBlendMode(t, sdlBlend(mode));
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_RenderCopyExF(r_, t, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    // The tint is state of the texture, so it is reset to keep it from carrying over to a later
    // use. The blend mode is set before each draw and needs no reset.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    ++stats_.drawCalls;
    stats_.triangles += 2;
    return true;
}

// Maps a packed picture's coordinates to its page in a local copy and passes the page on. Passing
// the piece instead would make drawTriangles map them a second time.
void SdlRenderer::drawQuad(const Texture* tex, const Vertex quad[4], BlendMode mode) {
    Vertex moved[4];
    if (tex && tex->atlasPage()) {
        pageTexture(tex->atlasPage());  // settled before its coordinates are read
        for (int i = 0; i < 4; ++i) {
            moved[i] = quad[i];
            moved[i].u = tex->pageU(quad[i].u);
            moved[i].v = tex->pageV(quad[i].v);
        }
        quad = moved;
        tex = tex->atlasPage();
    }
    if (software_ && rectFastPath_ && tryCopyQuad(tex, quad, mode)) return;
    Renderer::drawQuad(tex, quad, mode);
}

void SdlRenderer::applyClip() {
    if (clips_.empty())
        SDL_RenderSetClipRect(r_, nullptr);
    else
        SDL_RenderSetClipRect(r_, &clips_.back());
}

void SdlRenderer::pushClip(const Rect& wr) {
    // What is gathered so far belongs to the old clip and must be drawn before it changes.
    flush();
    // The y axis turns over, so the rectangle's maximum y gives the top pixel edge.
    SDL_FPoint a = toPixels(wr.getMinX(), wr.getMaxY()), b = toPixels(wr.getMaxX(), wr.getMinY());
    SDL_Rect r{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
               static_cast<int>(std::ceil(b.x - a.x)), static_cast<int>(std::ceil(b.y - a.y))};
    if (!clips_.empty()) {
        SDL_Rect out;
        // An empty intersection is still pushed, so that each popClip matches its pushClip.
        if (!SDL_IntersectRect(&r, &clips_.back(), &out)) out = SDL_Rect{0, 0, 0, 0};
        r = out;
    }
    clips_.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    flush();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlRenderer::endFrame() {
    flush();
    // The texture may be released before the next frame, so the pointer is not kept for
    // comparison.
    batchTex_ = nullptr;
    lastStats_ = stats_;
}

void SdlRenderer::setFinishEachFrame(bool on) {
    glFinish_ = nullptr;
    // The function is looked up in the current GL context, so that must exist when this is called;
    // without one, present() does not wait.
    if (on && SDL_GL_GetCurrentContext())
        glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

void SdlRenderer::present() {
    SDL_RenderPresent(r_);
    // glFinish blocks until the driver has completed the commands issued so far.
    if (glFinish_) glFinish_();
}

void SdlRenderer::framePixelSize(int& width, int& height) const {
    width = pixelW_;
    height = pixelH_;
}

bool SdlRenderer::readRows(int top, int rows, uint8_t* rgba) {
    if (top < 0 || rows <= 0 || top + rows > pixelH_) return false;
    // The clip is lifted without touching clips_, so this belongs between endFrame and the next
    // beginFrame.
    SDL_RenderSetClipRect(r_, nullptr);
    const SDL_Rect band{0, top, pixelW_, rows};
    return SDL_RenderReadPixels(r_, &band, SDL_PIXELFORMAT_RGBA32, rgba, pixelW_ * 4) == 0;
}

}  // namespace eng
