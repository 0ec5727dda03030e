#include "engine/tmx/TiledMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/tmx/TmxParser.h"

namespace eng {

TiledMap* TiledMap::create(const std::string& tmxFile) {
    return create(tmxFile, nullptr);
}

TiledMap* TiledMap::create(const std::string& tmxFile, std::string* error) {
    TmxMapData data;
    std::string why;
    if (!TmxParser::loadFile(tmxFile, data, why)) {
        logError(why);
        if (error) *error = why;
        return nullptr;
    }
    return createWithData(std::move(data), error);
}

TiledMap* TiledMap::createWithData(TmxMapData data, std::string* error) {
    auto* map = new TiledMap();
    if (!map->initWithData(std::move(data), error)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

TiledMap::~TiledMap() {
    for (Texture* t : textures_)
        if (t) t->release();
}

bool TiledMap::initWithData(TmxMapData&& data, std::string* error) {
    data_ = std::move(data);
    float csf = data_.contentScale > 0 ? data_.contentScale : 1;
    auto fail = [&](const std::string& why) {
        const std::string msg = data_.file + ": " + why;
        logError(msg);
        if (error) *error = msg;
        return false;
    };
    if (data_.tileWidth <= 0 || data_.tileHeight <= 0) return fail("the map has no tile size");
    for (const TmxLayer& l : data_.layers)
        if (l.gids.size() != static_cast<size_t>(l.width) * static_cast<size_t>(l.height))
            return fail("layer '" + l.name + "' does not hold width x height tiles");
    for (const TmxTileset& ts : data_.tilesets) {
        if (ts.columns <= 0 || ts.tileWidth <= 0 || ts.tileHeight <= 0)
            return fail("tileset '" + ts.name + "' has no tile grid");
        Texture* tex = ts.image.empty() ? nullptr : TextureCache::instance().get(ts.image);
        if (!tex) return fail("the picture '" + ts.image + "' of tileset '" + ts.name + "' cannot be loaded");
        tex->retain();
        textures_.push_back(tex);
    }
    tileSize_ = {data_.tileWidth / csf, data_.tileHeight / csf};
    setAnchorPoint({0, 0});
    setContentSize({data_.width * tileSize_.width, data_.height * tileSize_.height});
    return true;
}

uint32_t TiledMap::getTileGid(const std::string& layer, int column, int row) const {
    const TmxLayer* l = data_.findLayer(layer);
    if (!l || column < 0 || row < 0 || column >= l->width || row >= l->height) return 0;
    return l->gids[static_cast<size_t>(row) * l->width + column] & kTmxGidMask;
}

bool TiledMap::setLayerVisible(const std::string& layer, bool visible) {
    for (auto& l : data_.layers)
        if (l.name == layer) {
            l.visible = visible;
            return true;
        }
    return false;
}

void TiledMap::draw(Renderer& renderer, const AffineTransform& m) {
    lastDrawn_ = 0;
    if (data_.layers.empty() || data_.tilesets.empty() || opacity_ == 0) return;
    const float csf = data_.contentScale > 0 ? data_.contentScale : 1;
    const float tw = tileSize_.width, th = tileSize_.height;

    // A map squashed to nothing shows nothing (and has no inverse).
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) return;
    // The view in map space; tiles outside it are skipped.
    Size design = renderer.designSize();
    Rect view = m.inverse().applyRect(Rect(0, 0, design.width, design.height));
    if (!std::isfinite(view.origin.x) || !std::isfinite(view.origin.y) || !std::isfinite(view.size.width) ||
        !std::isfinite(view.size.height))
        return;

    // Tileset tiles may be bigger than the map cells (drawn bottom-aligned)
    // and shifted: widen the search by that much.
    float extraW = 0, extraH = 0;
    for (const TmxTileset& ts : data_.tilesets) {
        extraW = std::max(extraW, (ts.tileWidth + std::abs(ts.offsetX)) / csf - tw);
        extraH = std::max(extraH, (ts.tileHeight + std::abs(ts.offsetY)) / csf - th);
    }

    // Corners go to whole output pixels, so neighbouring tiles share their
    // edges exactly and no seams show. A back-end may truncate a float
    // rectangle's position and size separately, so each corner also gets a
    // hair that grows with its pixel coordinate: positions stay on their
    // pixel and sizes never fall short of a whole number of pixels.
    const float pxX = design.width > 0 ? renderer.pixelWidth() / design.width : 0;
    const float pxY = design.height > 0 ? renderer.pixelHeight() / design.height : 0;
    const float pixelsHigh = static_cast<float>(renderer.pixelHeight());
    auto snap = [pxX, pxY, pixelsHigh](Vec2 p) {
        if (pxX <= 0 || pxY <= 0) return p;
        auto hair = [](float n) { return 1.0f / 32 + n / 16384; };
        const float x = std::round(p.x * pxX);
        const float down = std::round(pixelsHigh - p.y * pxY);  // pixel rows from the top
        return Vec2((x + hair(x)) / pxX, (pixelsHigh - (down + hair(down))) / pxY);
    };

    for (const TmxLayer& layer : data_.layers) {
        if (!layer.visible || layer.opacity <= 0 || layer.width <= 0 || layer.height <= 0) continue;
        const float ox = layer.offsetX / csf, oy = -layer.offsetY / csf;
        const float mapH = static_cast<float>(layer.height);
        // Clamped as floats first: a far-off view must not overflow the int.
        // A tile that only touches the view's edge is not drawn.
        auto lo = [](float v, int n) {
            return static_cast<int>(std::clamp(std::floor(v), 0.0f, static_cast<float>(n)));
        };
        auto hi = [](float v, int n) {
            return static_cast<int>(std::clamp(std::ceil(v) - 1, -1.0f, static_cast<float>(n - 1)));
        };
        const int c0 = lo((view.getMinX() - ox - extraW) / tw, layer.width);
        const int c1 = hi((view.getMaxX() - ox + extraW) / tw, layer.width);
        // Rows counted from the bottom here; file rows run from the top.
        const int b0 = lo((view.getMinY() - oy - extraH) / th, layer.height);
        const int b1 = hi((view.getMaxY() - oy + extraH) / th, layer.height);
        if (c0 > c1 || b0 > b1) continue;

        Color4B color(color_, static_cast<uint8_t>(std::lround(opacity_ * layer.opacity)));
        for (int b = b0; b <= b1; ++b) {
            const int row = layer.height - 1 - b;
            const uint32_t* rowGids = &layer.gids[static_cast<size_t>(row) * layer.width];
            for (int c = c0; c <= c1; ++c) {
                const uint32_t raw = rowGids[c];
                const uint32_t gid = raw & kTmxGidMask;
                if (gid == 0) continue;
                // Most maps use one tileset; search from the back for the owner.
                size_t ti = data_.tilesets.size();
                while (ti > 0 && static_cast<uint32_t>(data_.tilesets[ti - 1].firstGid) > gid) --ti;
                if (ti == 0) continue;
                --ti;
                const TmxTileset& ts = data_.tilesets[ti];
                const Texture* tex = textures_[ti];
                const float texW = static_cast<float>(tex->getPixelsWide());
                const float texH = static_cast<float>(tex->getPixelsHigh());
                if (texW <= 0 || texH <= 0) continue;
                // 64-bit: a tileset without a tile count lets a gid reach rows
                // far below the picture, past what an int holds.
                const int64_t local = gid - static_cast<uint32_t>(ts.firstGid);
                const int64_t sx = ts.margin + (local % ts.columns) * (ts.tileWidth + ts.spacing);
                const int64_t sy = ts.margin + (local / ts.columns) * (ts.tileHeight + ts.spacing);
                // A grid running past the picture draws nothing rather than garbage.
                if (sx + ts.tileWidth > texW || sy + ts.tileHeight > texH) continue;
                const float u0 = static_cast<float>(sx) / texW,
                            u1 = static_cast<float>(sx + ts.tileWidth) / texW;
                const float v0 = static_cast<float>(sy) / texH,
                            v1 = static_cast<float>(sy + ts.tileHeight) / texH;

                const float x0 = c * tw + ox + ts.offsetX / csf;
                const float y0 = (mapH - 1 - row) * th + oy - ts.offsetY / csf;
                const float x1 = x0 + ts.tileWidth / csf, y1 = y0 + ts.tileHeight / csf;
                // Corners bottom-left, bottom-right, top-right, top-left, as
                // (x, y) in the tile picture with y down. Tiled applies the
                // diagonal flip first, then horizontal, then vertical; undo
                // them in reverse to find the source corner.
                static constexpr float kCorner[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                const Vec2 pos[4] = {snap(m.apply({x0, y0})), snap(m.apply({x1, y0})),
                                     snap(m.apply({x1, y1})), snap(m.apply({x0, y1}))};
                Vertex quad[4];
                for (int k = 0; k < 4; ++k) {
                    float px = kCorner[k][0], py = kCorner[k][1];
                    if (raw & kTmxFlipV) py = 1 - py;
                    if (raw & kTmxFlipH) px = 1 - px;
                    if (raw & kTmxFlipD) std::swap(px, py);
                    quad[k] = Vertex{pos[k].x, pos[k].y, color, u0 + px * (u1 - u0), v0 + py * (v1 - v0)};
                }
                // One quad at a time: back-ends batch consecutive quads of a
                // texture, and the software one copies plain rectangles.
                renderer.drawQuad(tex, quad, BlendMode::Normal);
                ++lastDrawn_;
            }
        }
    }
}

}  // namespace eng
