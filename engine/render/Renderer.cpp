/*
 * Holds the parts of drawing that do not depend on a back-end: the visibility test, reading a
 * frame back in bands, and splitting a quad into two triangles. Reading rests on the virtual
 * framePixelSize, canReadPixels and readRows, with readPixels built on readBands.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Texture.h"

namespace eng {

void Renderer::setViewport(Size designSize, int pixelWidth, int pixelHeight) {
    designSize_ = designSize;
    pixelW_ = pixelWidth;
    pixelH_ = pixelHeight;
}

// Tests the bounding box, so a rotated shape may pass while it lies wholly outside. A box that
// merely touches an edge of the design rectangle counts as off screen.
bool Renderer::onScreen(const Vertex* v, int n) const {
    if (n <= 0) return false;
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
    return x1 > 0 && y1 > 0 && x0 < designSize_.width && y0 < designSize_.height;
}

bool Renderer::readBands(const std::function<bool(const uint8_t* rgba, int top, int rows)>& take) {
    int width = 0, height = 0;
    framePixelSize(width, height);
    if (!canReadPixels() || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> band(static_cast<size_t>(width) * 4 * kReadBandRows);
    // A 720-row frame gives 22 bands of 32 rows and a last one of 16. The buffer is reused, so
    // take must copy whatever it wants to keep.
    for (int top = 0; top < height; top += kReadBandRows) {
        const int rows = std::min(kReadBandRows, height - top);
        if (!readRows(top, rows, band.data()) || !take(band.data(), top, rows)) return false;
    }
    return true;
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    framePixelSize(width, height);
    const size_t rowBytes = static_cast<size_t>(std::max(width, 0)) * 4;
    // Sized before reading, as the bands are copied straight to their final offsets. After a
    // failure the rows not reached remain zero.
    rgba.assign(rowBytes * static_cast<size_t>(std::max(height, 0)), 0);
    return readBands([&](const uint8_t* px, int top, int rows) {
        std::memcpy(rgba.data() + rowBytes * static_cast<size_t>(top), px,
                    rowBytes * static_cast<size_t>(rows));
        return true;
    });
}

void Renderer::drawQuad(const Texture* tex, const Vertex quad[4], BlendMode mode) {
    static const int idx[6] = {0, 1, 2, 2, 3, 0};
    drawTriangles(tex, quad, 4, idx, 6, mode);
}

void NullRenderer::prepareTexture(Texture& tex) {
    // Nothing will ever draw these pixels.
    tex.dropSurface();
    // There is no upload step here to empty the page's waiting list, so it is emptied at once.
    if (Texture* page = tex.atlasPage()) page->clearPendingPieces();
}

}  // namespace eng
