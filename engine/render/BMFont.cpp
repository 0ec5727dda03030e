/*
 * Turns a text .fnt file into metrics, glyphs and kerning pairs, then ties them to page textures
 * in a shared font. The parser handles one line at a time through the tokenizer and the integer
 * reader, and checks what spans several lines only after the last one. Loading adds a second check
 * against the real pictures, and a font enters the cache only when both have passed. The cache
 * owns one reference per font, and each font owns one reference per page texture.
 */
#include "engine/render/BMFont.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

// Bounds each number read, in both directions. Two such values add up to at most 2097152, so sums
// like x + width below fit an int.
constexpr long kMaxMetric = 1 << 20;

struct Line {
    std::string tag;
    std::map<std::string, std::string> attrs;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// `tag key=value key="quoted value" ...`
bool tokenize(const std::string& s, Line& out, std::string& error) {
    // A blank line leaves the tag empty, which matches no branch in parse and is skipped there.
    size_t i = 0, n = s.size();
    while (i < n && isSpace(s[i])) ++i;
    size_t t = i;
    while (i < n && !isSpace(s[i])) ++i;
    out.tag = s.substr(t, i - t);
    out.attrs.clear();
    while (i < n) {
        while (i < n && isSpace(s[i])) ++i;
        if (i >= n) break;
        size_t k = i;
        while (i < n && s[i] != '=' && !isSpace(s[i])) ++i;
        std::string key = s.substr(k, i - k);
        // The key ended at a space or at the end of the line, not at '='. It is stored with an
        // empty value, so reading it as an integer later fails instead of using the fallback.
        if (i >= n || s[i] != '=') {
            out.attrs[key] = "";  // a bare word
            continue;
        }
        ++i;
        std::string value;
        // Quotes let a value hold spaces: face="My Font" gives My Font. There is no escape
        // character, so the next quote ends the value.
        if (i < n && s[i] == '"') {
            size_t close = s.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unclosed quote in \"" + out.tag + "\" line";
                return false;
            }
            value = s.substr(i + 1, close - i - 1);
            // Parsing resumes just past the closing quote; a key may follow directly, without a
            // space.
            i = close + 1;
        } else {
            size_t v = i;
            while (i < n && !isSpace(s[i])) ++i;
            value = s.substr(v, i - v);
        }
        out.attrs[key] = value;
    }
    return true;
}

// Reads an integer attribute. Absent: `fallback` if given, else an error.
bool intAttr(const Line& l, const char* key, long& out, std::string& error, const long* fallback = nullptr) {
    auto it = l.attrs.find(key);
    if (it == l.attrs.end()) {
        if (fallback) {
            out = *fallback;
            return true;
        }
        error = "\"" + l.tag + "\" line without " + key;
        return false;
    }
    const char* p = it->second.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    long v = std::strtol(p, &end, 10);
    // The whole value must be a number: an empty one leaves end at p, and "12px" stops at the 'p'.
    if (end == p || *end != '\0' || errno == ERANGE || v > kMaxMetric || v < -kMaxMetric) {
        error =
            "\"" + l.tag + "\" line has " + key + "=" + it->second.substr(0, 20) + ", not a small integer";
        return false;
    }
    out = v;
    return true;
}

}  // namespace

bool BMFontData::parse(const std::string& text, BMFontData& out, std::string& error) {
    // Starts from a clean result, so nothing from an earlier parse remains. On failure out may
    // hold the part read so far and must not be used.
    out = BMFontData();
    if (text.compare(0, 3, "BMF") == 0) {
        error = "binary .fnt files are not supported (save it in text form)";
        return false;
    }
    bool haveCommon = false;
    // -1 means the file made no such statement, and the matching check at the end is then skipped.
    long declaredPages = -1, declaredChars = -1, declaredKerns = -1;
    long kernCount = 0;
    // Ordered by id and not by place in the file, which the final copy into out.pages relies on.
    std::map<long, std::string> pages;
    size_t pos = 0, lineNo = 0;
    Line l;
    const long zero = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string raw = text.substr(pos, nl - pos);
        // For a last line without a newline, nl is the text size, so pos moves past it and the
        // loop ends.
        pos = nl + 1;
        ++lineNo;
        std::string why;
        if (!tokenize(raw, l, why)) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        auto fail = [&](const std::string& w) {
            error = "line " + std::to_string(lineNo) + ": " + w;
            return false;
        };
        if (l.tag == "info") {
            long size = 0;
            if (!intAttr(l, "size", size, why, &zero)) return fail(why);
            // The size may be written as a negative number; its magnitude is kept, so -32 becomes
            // 32.
            out.size = static_cast<int>(size < 0 ? -size : size);
            if (auto it = l.attrs.find("face"); it != l.attrs.end()) out.face = it->second;
        } else if (l.tag == "common") {
            long lh, base, sw, sh, pg;
            if (!intAttr(l, "lineHeight", lh, why) || !intAttr(l, "base", base, why, &zero) ||
                !intAttr(l, "scaleW", sw, why, &zero) || !intAttr(l, "scaleH", sh, why, &zero) ||
                !intAttr(l, "pages", pg, why, &zero))
                return fail(why);
            if (lh <= 0) return fail("lineHeight must be positive");
            if (sw < 0 || sh < 0 || pg < 0 || pg > 256) return fail("bad scaleW, scaleH or pages");
            out.lineHeight = static_cast<int>(lh);
            out.base = static_cast<int>(base);
            out.scaleW = static_cast<int>(sw);
            out.scaleH = static_cast<int>(sh);
            declaredPages = pg;
            haveCommon = true;
        } else if (l.tag == "page") {
            long id;
            if (!intAttr(l, "id", id, why)) return fail(why);
            auto f = l.attrs.find("file");
            if (f == l.attrs.end() || f->second.empty()) return fail("page without a file name");
            if (id < 0 || id > 255) return fail("page id " + std::to_string(id) + " out of range");
            if (pages.count(id)) return fail("page " + std::to_string(id) + " defined twice");
            pages[id] = f->second;
        } else if (l.tag == "chars") {
            // A line without a count gives 0, which the later check can never find too few for.
            if (!intAttr(l, "count", declaredChars, why, &zero)) return fail(why);
        } else if (l.tag == "char") {
            long id, x, y, w, h, xo, yo, xa, page;
            if (!intAttr(l, "id", id, why) || !intAttr(l, "x", x, why) || !intAttr(l, "y", y, why) ||
                !intAttr(l, "width", w, why) || !intAttr(l, "height", h, why) ||
                !intAttr(l, "xoffset", xo, why, &zero) || !intAttr(l, "yoffset", yo, why, &zero) ||
                !intAttr(l, "xadvance", xa, why, &zero) || !intAttr(l, "page", page, why, &zero))
                return fail(why);
            if (id < 0 || id > 0x10ffff)
                return fail("char id " + std::to_string(id) + " is not a code point");
            if (x < 0 || y < 0 || w < 0 || h < 0)
                return fail("char " + std::to_string(id) + " has a negative rect");
            if (page < 0 || page > 255)
                return fail("char " + std::to_string(id) + " on page " + std::to_string(page));
            BMGlyph g{static_cast<int>(x),  static_cast<int>(y),   static_cast<int>(w),
                      static_cast<int>(h),  static_cast<int>(xo),  static_cast<int>(yo),
                      static_cast<int>(xa), static_cast<int>(page)};
            // A repeated id overwrites the earlier glyph, so the size of this map counts distinct
            // characters and not lines.
            out.glyphs[static_cast<uint32_t>(id)] = g;
        } else if (l.tag == "kernings") {
            if (!intAttr(l, "count", declaredKerns, why, &zero)) return fail(why);
        } else if (l.tag == "kerning") {
            long a, b, amount;
            if (!intAttr(l, "first", a, why) || !intAttr(l, "second", b, why) ||
                !intAttr(l, "amount", amount, why))
                return fail(why);
            if (a < 0 || b < 0 || a > 0x10ffff || b > 0x10ffff) return fail("kerning pair outside Unicode");
            // Both code points fit in 32 bits, so the key is unique for each ordered pair: 65 then
            // 86 gives 65 * 2^32 + 86, while 86 then 65 gives another key.
            out.kernings[(static_cast<uint64_t>(a) << 32) | static_cast<uint64_t>(b)] =
                static_cast<int>(amount);
            // Counts lines, not map entries, so a pair listed twice does not make the file look
            // cut short.
            ++kernCount;
        }
        // Other lines (and blank ones) carry nothing we draw with.
    }
    if (!haveCommon) {
        error = "no \"common\" line with the line height (not a text .fnt?)";
        return false;
    }
    if (pages.empty()) {
        error = "no \"page\" line naming the picture";
        return false;
    }
    // With n distinct ids, finding each of 0..n-1 proves there are no gaps. Ids 0 and 2 make n =
    // 2, and the missing 1 fails. This is what lets a page id serve as a vector index afterwards.
    for (long i = 0; i < static_cast<long>(pages.size()); ++i)
        if (!pages.count(i)) {
            error = "pages are not numbered 0.." + std::to_string(pages.size() - 1);
            return false;
        }
    // A count of 0, also the value when "pages" is absent, is taken as not declared.
    if (declaredPages > 0 && declaredPages != static_cast<long>(pages.size())) {
        error = "common says " + std::to_string(declaredPages) + " pages but " +
                std::to_string(pages.size()) + " are listed";
        return false;
    }
    // Only too few characters is an error; a file listing more than it declared is accepted.
    if (declaredChars >= 0 && static_cast<long>(out.glyphs.size()) < declaredChars) {
        error = "cut short: " + std::to_string(out.glyphs.size()) + " of " + std::to_string(declaredChars) +
                " characters";
        return false;
    }
    if (declaredKerns >= 0 && kernCount < declaredKerns) {
        error = "cut short: " + std::to_string(kernCount) + " of " + std::to_string(declaredKerns) +
                " kerning pairs";
        return false;
    }
    // Left until all lines are read, because "page" and "common" lines may come after the glyphs
    // that depend on them. A scale of 0 means unknown and switches off the check for that axis.
    for (auto& [id, g] : out.glyphs) {
        if (!pages.count(g.page)) {
            error = "char " + std::to_string(id) + " is on page " + std::to_string(g.page) +
                    ", which is not listed";
            return false;
        }
        if ((out.scaleW > 0 && g.x + g.width > out.scaleW) ||
            (out.scaleH > 0 && g.y + g.height > out.scaleH)) {
            error = "char " + std::to_string(id) + " lies outside the " + std::to_string(out.scaleW) + "x" +
                    std::to_string(out.scaleH) + " page";
            return false;
        }
    }
    // Map order is id order, so out.pages[i] is the file of page i.
    for (auto& [id, file] : pages) out.pages.push_back(file);
    return true;
}

namespace {
std::map<std::string, BMFont*>& cache() {
    static std::map<std::string, BMFont*> c;
    return c;
}
}  // namespace

BMFont* BMFont::load(const std::string& fntPath, std::string* errorOut) {
    // Only successful loads are cached, so a path that failed is read, and its error logged, again
    // on the next call. The pointer returned carries no reference for the caller.
    if (auto it = cache().find(fntPath); it != cache().end()) return it->second;
    auto fail = [&](const std::string& why) -> BMFont* {
        std::string msg = "bitmap font " + fntPath + ": " + why;
        logError(msg);
        if (errorOut) *errorOut = msg;
        return nullptr;
    };
    std::string readErr;
    auto text = Files::instance().readAsset(fntPath, &readErr);
    if (!text) return fail(readErr);
    BMFontData data;
    std::string why;
    if (!BMFontData::parse(*text, data, why)) return fail(why);
    // These pointers stay unretained until the last check has passed, so the early returns have
    // nothing to release.
    std::vector<Texture*> textures;
    auto dir = std::filesystem::path(fntPath).parent_path();
    for (size_t p = 0; p < data.pages.size(); ++p) {
        std::string pagePath = (dir / data.pages[p]).generic_string();
        Texture* t = TextureCache::instance().get(pagePath);
        if (!t) return fail("its page picture " + pagePath + " cannot be loaded");
        textures.push_back(t);
    }
    for (auto& [id, g] : data.glyphs) {
        // In range because parse accepted only glyphs whose page is listed, and the pages are
        // numbered from 0 without gaps.
        Texture* t = textures[static_cast<size_t>(g.page)];
        // parse could compare only with the declared scale, which may be absent or differ from the
        // picture. Here the rect must fit the pixels actually loaded.
        if (g.x + g.width > t->getPixelsWide() || g.y + g.height > t->getPixelsHigh())
            return fail("char " + std::to_string(id) + " lies outside its page picture " + t->getKey());
    }
    auto* f = new BMFont();
    f->path_ = fntPath;
    f->data_ = std::move(data);
    for (Texture* t : textures) {
        t->retain();
        f->textures_.push_back(t);
    }
    cache()[fntPath] = f;  // the cache keeps the creation reference
    return f;
}

void BMFont::clearCache() {
    // The map is emptied before any font is released, so the cache never holds a pointer to a font
    // already freed. Fonts retained elsewhere live on, but a later load of the same path builds a
    // new one.
    auto all = std::move(cache());
    cache().clear();
    for (auto& [p, f] : all) f->release();
}

size_t BMFont::removeUnused() {
    size_t gone = 0;
    for (auto it = cache().begin(); it != cache().end();) {
        BMFont* f = it->second;
        // The cache's own reference counts as one, so anything above that means somebody else
        // still holds the font.
        if (f->getReferenceCount() > 1) {
            ++it;
            continue;
        }
        // erase returns the next entry, which keeps the loop valid; f was copied out beforehand
        // and can still be released.
        it = cache().erase(it);
        f->release();
        ++gone;
    }
    return gone;
}

BMFont::~BMFont() {
    for (Texture* t : textures_) t->release();
}

Texture* BMFont::pageTexture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= textures_.size()) return nullptr;
    return textures_[static_cast<size_t>(page)];
}

// The pointer refers into the font's own map, so it is good only as long as the font lives.
const BMGlyph* BMFont::glyph(uint32_t cp) const {
    auto it = data_.glyphs.find(cp);
    return it == data_.glyphs.end() ? nullptr : &it->second;
}

}  // namespace eng
