/*
 * Turns UTF-8 text into a white picture of its glyphs and draws it as one tinted quad. Setters
 * that affect line breaks or size run relayout(), which fills the lines, the pixel box and the
 * content size and marks the picture stale; alignment setters only mark it. draw() and
 * getTexture() then call rasterise() if it is stale, and that step relies on the lines and box
 * relayout() left behind. Labels borrow their fonts from one process-wide cache, so a label must
 * never close its font.
 */
#include "engine/render/TextLabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Utf8.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

// Pixels per point. Fonts, wrapping and boxes are worked out in pixels with it, and only the
// content size is turned back into points.
float csf() {
    return Director::getInstance()->getContentScaleFactor();
}

// Fonts stay open for the whole run: labels come and go with every screen,
// the files do not change, and opening one costs a parse.
class FontCache {
public:
    static FontCache& instance() {
        static FontCache c;
        return c;
    }
    // Fonts have to be closed while the library is still up, so TTF_Quit comes last.
    ~FontCache() {
        for (auto& [key, f] : fonts_) TTF_CloseFont(f);
        if (ttfHeld_) TTF_Quit();
    }
    TTF_Font* get(const std::string& file, int pixelSize, std::string& error) {
        // The key holds pixels, not points: 12 points at a scale of 2 and 24 points at a scale of
        // 1 share one open font.
        auto key = std::make_pair(file, pixelSize);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        // SDL_ttf counts its users: the cache holds a start of its own, so
        // another user quitting cannot pull the library from under its fonts.
        if (!ttfHeld_) {
            if (TTF_Init() != 0) {
                error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
                return nullptr;
            }
            ttfHeld_ = true;
        }
        // The lookup makes an empty entry for a new file. A failed read erases it, so the next
        // request tries the file again.
        std::shared_ptr<std::string>& data = data_[file];
        if (!data) {
            std::string readErr;
            auto bytes = Files::instance().readAsset(file, &readErr);
            if (!bytes) {
                data_.erase(file);
                error = readErr;
                return nullptr;
            }
            data = std::make_shared<std::string>(std::move(*bytes));
        }
        // The stream points into these bytes without copying them, and SDL_ttf keeps reading
        // glyphs from it after opening, so the bytes have to outlive the font. The 1 passed to
        // TTF_OpenFontRW hands the stream over: SDL_ttf closes it, also when opening fails.
        SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
        TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
        if (!f) {
            error = std::string("not a usable TrueType font (") + TTF_GetError() + ")";
            data_.erase(file);
            return nullptr;
        }
        fonts_[key] = f;
        return f;
    }

private:
    bool ttfHeld_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    // Keyed by file alone, so several pixel sizes of one font share a single copy of its bytes.
    std::map<std::string, std::shared_ptr<std::string>> data_;
};

// Width in pixels. A string that SDL_ttf cannot measure counts as 0, which the wrapping takes as
// fitting.
int measure(TTF_Font* f, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::string encode(const std::vector<uint32_t>& cps, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) utf8::append(out, cps[i]);
    return out;
}

// Greedy wrapping of one paragraph at maxPx (0 = none).
void wrapParagraph(TTF_Font* f, const std::vector<uint32_t>& cps, int maxPx, std::vector<std::string>& out) {
    // Without a limit the paragraph stays one line with its spaces untouched; the wrapping below
    // drops leading and trailing spaces and joins words with a single one.
    if (maxPx <= 0) {
        out.push_back(encode(cps, 0, cps.size()));
        return;
    }
    std::string line;
    size_t i = 0;
    while (i < cps.size()) {
        while (i < cps.size() && cps[i] == ' ') ++i;
        size_t j = i;
        while (j < cps.size() && cps[j] != ' ') ++j;
        if (i == j) break;
        std::string word = encode(cps, i, j);
        // The whole candidate is measured, not the sum of its words, so the joining space and any
        // kerning count.
        std::string candidate = line.empty() ? word : line + " " + word;
        if (measure(f, candidate) <= maxPx) {
            line = std::move(candidate);
            i = j;
            continue;
        }
        // The word did not fit behind the current line, so that line is finished and the word is
        // tried alone. If it is still too wide, i has not moved and the splitting below starts at
        // its first character.
        if (!line.empty()) {
            out.push_back(std::move(line));
            line.clear();
            if (measure(f, word) <= maxPx) {
                line = std::move(word);
                i = j;
                continue;
            }
        }
        // A word wider than the line: break it between characters.
        size_t k = i;
        std::string piece;
        while (k < j) {
            std::string more = piece;
            utf8::append(more, cps[k]);
            // The first character is taken even when it alone passes the limit. Otherwise k would
            // not advance and the outer loop would never end.
            if (!piece.empty() && measure(f, more) > maxPx) break;
            piece = std::move(more);
            ++k;
        }
        // With 10-pixel characters and a limit of 35, a ten-character word gives three pieces of
        // 3. The last character stays in line, where the next word can still join it.
        if (k < j) {
            out.push_back(std::move(piece));
            i = k;
        } else {
            line = std::move(piece);
            i = j;
        }
    }
    // Runs for an empty paragraph too, so a blank line in the text keeps its height.
    out.push_back(std::move(line));
}

}  // namespace

TextLabel* TextLabel::create(const std::string& text, const std::string& fontFile, float fontSize,
                             const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    auto* l = new TextLabel();
    if (!l->initWithFont(text, fontFile, fontSize, dimensions, hAlign, vAlign)) {
        delete l;
        return nullptr;
    }
    // The caller gets no hold of its own and must retain the label, or add it to something that
    // does, to keep it.
    l->autorelease();
    return l;
}

TextLabel::TextLabel() {
    anchor_ = Vec2(0.5f, 0.5f);
}

TextLabel::~TextLabel() {
    if (texture_) texture_->release();
}

bool TextLabel::initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                             const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    if (!Node::init()) return false;
    // These are stored before setFont() because its relayout() reads them.
    text_ = text;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    return setFont(fontFile, fontSize);
}

bool TextLabel::setFont(const std::string& fontFile, float fontSize) {
    if (font_ && fontFile == fontFile_ && fontSize == fontSize_) return true;
    // Written as a negated comparison so that NaN is refused along with zero and negatives;
    // infinity needs the second test.
    if (!(fontSize > 0) || !std::isfinite(fontSize)) {
        logError("font " + fontFile + ": size " + std::to_string(fontSize) + " is not a positive number");
        return false;
    }
    // Capped before rounding, so a huge size cannot overflow the integer. At the other end, 0.3
    // points at a scale of 1 rounds to 0 and is raised to 1 below.
    int px = static_cast<int>(std::lround(std::min(fontSize * csf(), 4096.0f)));
    std::string error;
    TTF_Font* f = FontCache::instance().get(fontFile, std::max(px, 1), error);
    if (!f) {
        logError("font " + fontFile + ": " + error);
        return false;
    }
    // Nothing is changed until the font is in hand, and all three are set before relayout(), which
    // measures with font_ and names fontFile_ in its warnings.
    font_ = f;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    relayout();
    return true;
}

void TextLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void TextLabel::setTextColor(const Color4B& c) {
    setColor(Color3B(c.r, c.g, c.b));
    setOpacity(c.a);
}

void TextLabel::setMaxLineWidth(float points) {
    // Cleaned before the comparison: NaN equals nothing, itself included, so storing it would
    // force a new layout on each call.
    points = std::isfinite(points) ? std::max(points, 0.0f) : 0.0f;
    if (points == maxLineWidth_) return;
    maxLineWidth_ = points;
    relayout();
}

void TextLabel::setDimensions(const Size& d) {
    // Each side is cleaned on its own: a NaN width with a height of 40 becomes 0 by 40, a box that
    // is fixed only in height.
    Size s(std::isfinite(d.width) ? std::max(d.width, 0.0f) : 0,
           std::isfinite(d.height) ? std::max(d.height, 0.0f) : 0);
    if (s == dimensions_) return;
    dimensions_ = s;
    relayout();
}

void TextLabel::setHorizontalAlignment(TextHAlign a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    // Alignment moves lines inside the box but changes neither the breaks nor the size, so no new
    // layout is needed.
    dirty_ = true;
}

void TextLabel::setVerticalAlignment(TextVAlign a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    dirty_ = true;
}

void TextLabel::relayout() {
    dirty_ = true;
    lines_.clear();
    lineWidths_.clear();
    missing_.clear();
    // With no font nothing can be measured; the content size stays as it was.
    if (!font_) return;
    const float k = csf();
    // The narrower of the two limits wins: a box 200 wide and a line limit of 150 at a scale of 2
    // give 400 and 300 pixels, so 300. Rounding down keeps lines from passing the width asked for.
    int wrapPx = 0;
    if (dimensions_.width > 0) wrapPx = static_cast<int>(std::floor(dimensions_.width * k));
    if (maxLineWidth_ > 0) {
        int m = static_cast<int>(std::floor(maxLineWidth_ * k));
        wrapPx = wrapPx > 0 ? std::min(wrapPx, m) : m;
    }
    std::vector<uint32_t> cps = utf8::decode(text_);
    for (uint32_t cp : cps) {
        if (cp == '\n' || cp == '\r' || cp == ' ' || cp == '\t') continue;
        if (!TTF_GlyphIsProvided32(font_, cp) &&
            std::find(missing_.begin(), missing_.end(), cp) == missing_.end())
            missing_.push_back(cp);
    }
    // Once per font and character: counters re-set their text every tick.
    static std::set<std::pair<std::string, uint32_t>> warned;
    for (uint32_t cp : missing_) {
        if (!warned.insert({fontFile_, cp}).second) continue;
        // Room for "U+", up to eight hex digits and the terminator.
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
        logWarn("font " + fontFile_ + " has no glyph for " + buf);
    }
    if (!cps.empty()) {
        size_t start = 0;
        // Runs one step past the end so the last paragraph is closed without a newline. "a\n"
        // therefore gives two lines, "a" and an empty one.
        for (size_t i = 0; i <= cps.size(); ++i) {
            if (i == cps.size() || cps[i] == '\n') {
                std::vector<uint32_t> para(cps.begin() + static_cast<long>(start),
                                           cps.begin() + static_cast<long>(i));
                // Text with CRLF line ends would otherwise carry a stray carriage return into each
                // line.
                if (!para.empty() && para.back() == '\r') para.pop_back();
                wrapParagraph(font_, para, wrapPx, lines_);
                start = i + 1;
            }
        }
    }
    lineSkip_ = TTF_FontLineSkip(font_);
    int widest = 0;
    for (const auto& l : lines_) {
        lineWidths_.push_back(measure(font_, l));
        widest = std::max(widest, lineWidths_.back());
    }
    // A side that is not fixed follows the text: three lines with a skip of 20 make 60 pixels, or
    // 30 points at a scale of 2.
    boxW_ = dimensions_.width > 0 ? static_cast<int>(std::lround(dimensions_.width * k)) : widest;
    boxH_ = dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height * k))
                                   : static_cast<int>(lines_.size()) * lineSkip_;
    if (text_.empty() && dimensions_.width <= 0) boxW_ = 0;
    if (text_.empty() && dimensions_.height <= 0) boxH_ = 0;
    // Derived from the whole-pixel box, not from the requested size, so the drawn quad matches the
    // picture pixel for pixel at the content scale.
    setContentSize(Size(static_cast<float>(boxW_) / k, static_cast<float>(boxH_) / k));
}

void TextLabel::rasterise() {
    // Cleared before anything can fail, so a label that cannot be rendered does not try again on
    // each draw, only after its next change.
    dirty_ = false;
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    if (!font_ || boxW_ <= 0 || boxH_ <= 0) return;
    // Text made only of newlines has a height but nothing to show, so it gets no picture.
    bool anyInk = false;
    for (const auto& l : lines_) anyInk = anyInk || !l.empty();
    if (!anyInk) return;
    ++renderCount_;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, boxW_, boxH_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) {
        logError("label in " + fontFile_ + ": cannot make a " + std::to_string(boxW_) + "x" +
                 std::to_string(boxH_) + " picture: " + SDL_GetError());
        return;
    }
    // Transparent white, not transparent black: smooth scaling mixes neighbouring pixels, and
    // black ones would darken the glyph edges.
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    // In a box 100 high, two lines of 30 start at 20 when centred and at 40 at the bottom. A block
    // of 120 starts at -10 or -20, and the blit clips what falls outside.
    const int blockH = static_cast<int>(lines_.size()) * lineSkip_;
    int y0 = 0;
    if (vAlign_ == TextVAlign::Center)
        y0 = (boxH_ - blockH) / 2;
    else if (vAlign_ == TextVAlign::Bottom)
        y0 = boxH_ - blockH;
    // White glyphs; the node colour tints them when drawn.
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].empty()) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font_, lines_[i].c_str(), white);
        // A line that fails to render leaves its row blank; the others keep their places because y
        // comes from the index.
        if (!line) continue;
        int x = 0;
        if (hAlign_ == TextHAlign::Center)
            x = (boxW_ - line->w) / 2;
        else if (hAlign_ == TextHAlign::Right)
            x = boxW_ - line->w;
        SDL_Rect dst{x, y0 + static_cast<int>(i) * lineSkip_, line->w, line->h};
        // Copies colour and alpha as they are; blending with the scene happens when the quad is
        // drawn.
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(line, nullptr, canvas, &dst);
        SDL_FreeSurface(line);
    }
    // The canvas now belongs to createWithSurface(), so it is not freed here. The key is only a
    // label on the texture, which is not entered in the cache, so labels sharing a font do not
    // replace each other's pictures.
    texture_ = Texture::createWithSurface(canvas, "label:" + fontFile_);
    if (!texture_) return;
    // The new texture is autoreleased, so it needs this hold to last beyond the current pool; the
    // next rasterise() or the destructor gives it back.
    texture_->retain();
    if (Renderer* r = TextureCache::instance().renderer()) r->prepareTexture(*texture_);
}

Texture* TextLabel::getTexture() {
    if (dirty_) rasterise();
    return texture_;
}

void TextLabel::draw(Renderer& renderer, const AffineTransform& m) {
    // Tested before getTexture(), so a fully transparent label is not rasterised just to be
    // skipped.
    if (opacity_ == 0) return;
    Texture* t = getTexture();
    if (!t) return;
    const float w = contentSize_.width, h = contentSize_.height;
    Color4B c(color_, opacity_);
    Vec2 p[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
    // The picture's first row is its top while the node's y grows upwards, so v runs the other
    // way: the corner at (0, 0) takes v = 1.
    Vertex q[4] = {{p[0].x, p[0].y, c, 0, 1},
                   {p[1].x, p[1].y, c, 1, 1},
                   {p[2].x, p[2].y, c, 1, 0},
                   {p[3].x, p[3].y, c, 0, 0}};
    renderer.drawQuad(t, q, BlendMode::Normal);
}

}  // namespace eng
