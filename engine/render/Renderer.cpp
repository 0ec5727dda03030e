#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace eng {

void Renderer::setViewport(Size designSize, int pixelWidth, int pixelHeight) {
    designSize_ = designSize;
    pixelW_ = pixelWidth;
    pixelH_ = pixelHeight;
}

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

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    framePixelSize(width, height);
    if (!canReadPixels() || width <= 0 || height <= 0) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    rgba.assign(rowBytes * static_cast<size_t>(height), 0);
    for (int top = 0; top < height; top += kReadBandRows) {
        const int rows = std::min(kReadBandRows, height - top);
        if (!readRows(top, rows, rgba.data() + rowBytes * static_cast<size_t>(top))) return false;
    }
    return true;
}

void Renderer::drawQuad(const Texture* tex, const Vertex quad[4], BlendMode mode) {
    static const int idx[6] = {0, 1, 2, 2, 3, 0};
    drawTriangles(tex, quad, 4, idx, 6, mode);
}

void NullRenderer::prepareTexture(Texture& tex) {
    // Nothing will ever draw these pixels.
    tex.dropSurface();
    if (Texture* page = tex.atlasPage()) page->clearPendingPieces();
}

}  // namespace eng
