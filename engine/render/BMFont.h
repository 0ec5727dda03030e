#pragma once
// AngelCode bitmap fonts, text form: metrics, glyphs, kerning pairs and page
// pictures. Loaded fonts are shared and kept for the run.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Texture;

struct BMGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the page, top-left origin
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

// What a .fnt file says, before any picture is loaded.
struct BMFontData {
    std::string face;
    int size = 0;  // the nominal size ("info size"); 0 when absent
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
    std::vector<std::string> pages;  // file names by page id, relative to the .fnt
    std::unordered_map<uint32_t, BMGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings;  // (first << 32 | second) -> amount

    // Parses the text form. False with a reason (no file name) on anything
    // malformed, inconsistent or cut short.
    static bool parse(const std::string& text, BMFontData& out, std::string& error);
    int kerning(uint32_t first, uint32_t second) const {
        auto it = kernings.find((static_cast<uint64_t>(first) << 32) | second);
        return it == kernings.end() ? 0 : it->second;
    }
    // The size the font is designed for: "info size", else the line height.
    int nominalSize() const { return size > 0 ? size : lineHeight; }
};

class BMFont : public Ref {
public:
    // Shared font for a .fnt asset. Null, with one log line naming the file
    // and the reason (also in *error), when it or a page picture is missing
    // or malformed.
    static BMFont* load(const std::string& fntPath, std::string* error = nullptr);
    static void clearCache();
    // Lets go of the cached fonts no text holds (before the texture cache's
    // removeUnused(), which then frees their pages). Returns the fonts let go.
    static size_t removeUnused();

    const BMFontData& data() const { return data_; }
    const std::string& path() const { return path_; }
    Texture* pageTexture(int page) const;
    const BMGlyph* glyph(uint32_t cp) const;
    ~BMFont() override;

private:
    BMFont() = default;
    std::string path_;
    BMFontData data_;
    std::vector<Texture*> textures_;  // retained
};

}  // namespace eng
