/*
 * Lays out a string as glyph quads from a shared bitmap font and draws them in batches, one per
 * font page. Setters that change the text, size or alignment run relayout at once, which rebuilds
 * the quads and the content size. Drawing only transforms the stored quads, so an unchanged label
 * costs no new layout. The font must be set through initWithFont first, since without one both
 * layout and drawing do nothing.
 */
#include "engine/render/BitmapText.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/BMFont.h"
#include "engine/render/Texture.h"
#include "engine/render/Utf8.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
float csf() {
    return Director::getInstance()->getContentScaleFactor();
}
}  // namespace

BitmapText* BitmapText::create(const std::string& fntFile, const std::string& text, TextHAlign align) {
    auto* t = new BitmapText();
    if (!t->initWithFont(fntFile, text, align)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

BitmapText::BitmapText() {
    anchor_ = Vec2(0.5f, 0.5f);
}

BitmapText::~BitmapText() {
    if (font_) font_->release();
}

bool BitmapText::initWithFont(const std::string& fntFile, const std::string& text, TextHAlign align) {
    if (!Node::init()) return false;
    BMFont* f = BMFont::load(fntFile);
    if (!f) return false;
    // Retained before the old font is released: the cache can return the same object for both.
    f->retain();
    if (font_) font_->release();
    font_ = f;
    text_ = text;
    align_ = align;
    // At the nominal size the scale in relayout comes to 1 / content scale factor.
    fontSize_ = getNominalFontSize();
    relayout();
    return true;
}

float BitmapText::getNominalFontSize() const {
    return font_ ? static_cast<float>(font_->data().nominalSize()) / csf() : 0;
}

void BitmapText::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void BitmapText::setFontSize(float points) {
    // Written as !(points > 0) so that NaN is refused too, as every comparison with it is false.
    if (!(points > 0) || !std::isfinite(points) || points == fontSize_) return;
    fontSize_ = points;
    relayout();
}

void BitmapText::setAlignment(TextHAlign a) {
    if (a == align_) return;
    align_ = a;
    relayout();
}

// Works in two passes. The first places quads line by line in font pixels; the second aligns,
// flips and scales them, which has to wait until the widest line and the number of lines are
// known.
void BitmapText::relayout() {
    ++layoutCount_;
    quads_.clear();
    if (!font_) return;
    const BMFontData& d = font_->data();
    // Still in font pixels, while fontSize_ is in points. With a nominal size of 32 and a font
    // size of 16, s is 0.5, and a glyph 20 pixels wide takes 10 points.
    const float nominal = static_cast<float>(d.nominalSize());
    // Pixels of the font -> points of this label.
    const float s = nominal > 0 ? fontSize_ / nominal : 1.0f / csf();
    std::vector<uint32_t> cps = utf8::decode(text_);

    struct LineInfo {
        size_t firstQuad;
        float width;
    };
    // There is one line from the start, so lines.back() is valid even for empty text.
    std::vector<LineInfo> lines{{0, 0}};
    float pen = 0;
    uint32_t prev = 0;
    std::set<uint32_t> missing;
    for (uint32_t cp : cps) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.back().width = pen;
            lines.push_back({quads_.size(), 0});
            pen = 0;
            prev = 0;
            continue;
        }
        const BMGlyph* g = font_->glyph(cp);
        if (!g) {
            if (cp == ' ')
                pen += static_cast<float>(d.lineHeight) * 0.25f;  // a font without a space glyph
            else
                missing.insert(cp);
            // Clearing prev stops kerning between two glyphs that have an undrawn character
            // between them.
            prev = 0;
            continue;
        }
        if (prev) pen += static_cast<float>(d.kerning(prev, cp));
        Texture* tex = font_->pageTexture(g->page);
        // A glyph without area, such as a space, adds no quad but still moves the pen below.
        if (g->width > 0 && g->height > 0 && tex) {
            float tw = static_cast<float>(tex->getPixelsWide()),
                  th = static_cast<float>(tex->getPixelsHigh());
            Quad q;
            q.page = g->page;
            q.x0 = pen + static_cast<float>(g->xoffset);
            q.x1 = q.x0 + static_cast<float>(g->width);
            // y measured down from the line's top for now.
            q.y0 = static_cast<float>(g->yoffset + g->height);
            q.y1 = static_cast<float>(g->yoffset);
            q.u0 = static_cast<float>(g->x) / tw;
            q.u1 = static_cast<float>(g->x + g->width) / tw;
            q.v0 = static_cast<float>(g->y + g->height) / th;
            q.v1 = static_cast<float>(g->y) / th;
            quads_.push_back(q);
        }
        pen += static_cast<float>(g->xadvance);
        prev = cp;
    }
    lines.back().width = pen;
    // Once per font and character: counters re-set their text every tick.
    static std::set<std::pair<std::string, uint32_t>> warned;
    for (uint32_t cp : missing) {
        if (!warned.insert({font_->path(), cp}).second) continue;
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
        logWarn("bitmap font " + font_->path() + " has no glyph for " + buf + " (text \"" +
                text_.substr(0, 40) + "\")");
    }
    // Empty text reports 0 lines although the list holds one; a text ending in '\n' counts the
    // empty line after it.
    lineCount_ = cps.empty() ? 0 : lines.size();
    float widest = 0;
    for (auto& l : lines) widest = std::max(widest, l.width);
    const float lh = static_cast<float>(d.lineHeight);
    const float totalH = lh * static_cast<float>(lines.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        // A line's quads run up to the first quad of the next line; an empty line has an empty
        // range.
        size_t end = li + 1 < lines.size() ? lines[li + 1].firstQuad : quads_.size();
        float dx = 0;
        if (align_ == TextHAlign::Center)
            dx = (widest - lines[li].width) * 0.5f;
        else if (align_ == TextHAlign::Right)
            dx = widest - lines[li].width;
        // Node space has y pointing up, so tops count down from the total height. With two lines
        // of 40, they are 80 and 40; on the first, a glyph with yoffset 5 and height 20 spans 55
        // to 75 before scaling.
        float top = totalH - lh * static_cast<float>(li);
        for (size_t k = lines[li].firstQuad; k < end; ++k) {
            Quad& q = quads_[k];
            q.x0 = (q.x0 + dx) * s;
            q.x1 = (q.x1 + dx) * s;
            q.y0 = (top - q.y0) * s;
            q.y1 = (top - q.y1) * s;
        }
    }
    // Empty text has no width but keeps the height of one line.
    if (cps.empty())
        setContentSize(Size(0, lh * s));
    else
        setContentSize(Size(widest * s, totalH * s));
}

void BitmapText::draw(Renderer& renderer, const AffineTransform& m) {
    if (!font_ || quads_.empty() || opacity_ == 0) return;
    Color4B c(color_, opacity_);
    const size_t pages = font_->data().pages.size();
    // A draw call takes one texture, so quads are gathered page by page. Clearing the member
    // buffers keeps their memory for the next page or frame.
    for (size_t p = 0; p < pages; ++p) {
        verts_.clear();
        indices_.clear();
        for (const Quad& q : quads_) {
            if (q.page != static_cast<int>(p)) continue;
            // Indices are relative to this page's batch, so base must be read before the four
            // corners are added.
            int base = static_cast<int>(verts_.size());
            Vec2 a = m.apply({q.x0, q.y0}), b = m.apply({q.x1, q.y0}), cc = m.apply({q.x1, q.y1}),
                 dd = m.apply({q.x0, q.y1});
            const Vertex glyph[4] = {{a.x, a.y, c, q.u0, q.v0},
                                     {b.x, b.y, c, q.u1, q.v0},
                                     {cc.x, cc.y, c, q.u1, q.v1},
                                     {dd.x, dd.y, c, q.u0, q.v1}};
            // Glyphs off screen are dropped before anything is appended, which keeps vertices and
            // indices in step.
            if (!renderer.onScreen(glyph, 4)) continue;
            verts_.insert(verts_.end(), glyph, glyph + 4);
            for (int i : {0, 1, 2, 2, 3, 0}) indices_.push_back(base + i);
        }
        if (!verts_.empty())
            renderer.drawTriangles(font_->pageTexture(static_cast<int>(p)), verts_.data(),
                                   static_cast<int>(verts_.size()), indices_.data(),
                                   static_cast<int>(indices_.size()), BlendMode::Normal);
    }
}

}  // namespace eng
