#pragma once
// Shared helpers of the catalogue tests: reading the authored catalogues,
// walking localised texts and checking that a font has every glyph.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace catalogtest {

// The catalogues are checked as committed, so a stale build cannot hide a fault.
inline std::string sourceAsset(const std::string& rel) {
    return std::string(PEAKRIDER_SOURCE_DIR) + "/assets/" + rel;
}
inline std::string builtAsset(const std::string& rel) {
    return std::string(PEAKRIDER_TEST_ASSETS) + "/" + rel;
}

// Parses assets/<rel>; on failure the document holds null and *error says why.
bool loadJson(const std::string& rel, rapidjson::Document& doc, std::string* error);

// Decodes UTF-8; false on a malformed sequence.
bool decodeUtf8(const std::string& s, std::vector<uint32_t>& out);

// A text of a catalogue, with where it came from and which font draws it.
struct Text {
    std::string where;  // e.g. "Hero.json hero[2].name.vi"
    std::string value;
    std::vector<std::string> fonts;  // asset paths of the TrueType fonts that draw it
};

// Every text of the three catalogues, each with the fonts that draw it.
std::vector<Text> allTexts();

// The font file to test for an asset path: the built one when it exists,
// else the system DejaVu Sans (what the build ships under those names).
std::string fontFileFor(const std::string& assetPath);

// TrueType glyph coverage through SDL_ttf, one opened font per file.
class GlyphChecker {
public:
    GlyphChecker();
    ~GlyphChecker();
    GlyphChecker(const GlyphChecker&) = delete;
    GlyphChecker& operator=(const GlyphChecker&) = delete;
    bool ready() const { return ready_; }
    // Characters of `text` the font file lacks; "" when the font cannot be opened (see error()).
    std::vector<uint32_t> missing(const std::string& fontFile, const std::vector<uint32_t>& text);
    const std::string& error() const { return error_; }

private:
    bool ready_ = false;
    std::string error_;
    std::map<std::string, void*> fonts_;
};

std::string hex(uint32_t cp);

}  // namespace catalogtest
