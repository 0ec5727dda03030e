// Bitmap-font text files from untrusted bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::BMFontData font;
    std::string error;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!eng::BMFontData::parse(text, font, error)) return 0;
    // What layout reads from a parsed font.
    long sum = font.nominalSize();
    for (const auto& [id, g] : font.glyphs) sum += g.xadvance + font.kerning(id, id) + g.page;
    return sum == 42 ? 0 : 0;
}
