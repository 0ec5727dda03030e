#include "engine/render/Renderer.h"

#include "engine/render/Texture.h"

namespace eng {

void Renderer::setViewport(Size designSize, int pixelWidth, int pixelHeight) {
    designSize_ = designSize;
    pixelW_ = pixelWidth;
    pixelH_ = pixelHeight;
}

void Renderer::drawQuad(const Texture* tex, const Vertex quad[4], BlendMode mode) {
    static const int idx[6] = {0, 1, 2, 2, 3, 0};
    drawTriangles(tex, quad, 4, idx, 6, mode);
}

void NullRenderer::prepareTexture(Texture& tex) {
    // Nothing will ever draw these pixels.
    tex.dropSurface();
}

}  // namespace eng
