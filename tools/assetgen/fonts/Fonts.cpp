// Bitmap fonts (BMFont text form, one page) drawn with cairo from DejaVu,
// and the TrueType files copied from the system's DejaVu package.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/ui/Paint.h"

namespace assetgen {
namespace {

using namespace paint;

// The look of one font. The glyph body is a vertical gradient from top to bottom colour, inside a
// stroked outline, with an optional shadow moved straight down by shadow pixels.
struct FaceDef {
    std::string face;  // info face
    std::string family;
    bool bold;
    double size;
    Rgba top, bottom, outline;
    // Full stroke width. The stroke is centred on the glyph's edge, so half of it lies outside the
    // letter.
    double outlineWidth;
    double shadow;
};

const FaceDef kCoin{"coin", "DejaVu Sans", true, 48, hex(0xfff59a), hex(0xf39c12), hex(0x5a2a00), 7, 3};
const FaceDef kDiamond{"diamond", "DejaVu Sans", true, 48, hex(0xf0ffff), hex(0x38a8ff), hex(0x0a1e5a), 7, 3};
const FaceDef kLife{"life",        "DejaVu Sans Condensed", true, 48, hex(0xffffff),
                    hex(0xffd6d6), hex(0xa0101e),           7,    2};
const FaceDef kNormal{"normal", "DejaVu Serif", true, 44, hex(0x6a2a0a), hex(0x2a0800), hex(0xfff0d0), 4, 0};
const FaceDef kNormalWhite{"normal_white", "DejaVu Sans", true, 40, hex(0xffffff),
                           hex(0xe8e8e8),  hex(0x2a2a2a), 5,    0};

// One character's cell on the page plus its layout numbers. A width of 0 marks a character that
// only advances the pen, and the drawing loop skips it.
struct Glyph {
    int id, x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0, adv = 0;
};

// Encodes code points up to 0xffff in one to three bytes. For 0x1ea0 the last branch gives e1 ba
// a0.
std::string utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xc0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        s += static_cast<char>(0xe0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        s += static_cast<char>(0x80 | (cp & 0x3f));
    }
    return s;
}

// Printable ASCII and every letter Vietnamese writes, so a Vietnamese text
// never loses a letter in these fonts.
std::vector<uint32_t> fontCharacters() {
    std::vector<uint32_t> v;
    for (uint32_t c = 32; c <= 126; ++c) v.push_back(c);
    const uint32_t latin[] = {0xc0,  0xc1,  0xc2,  0xc3,  0xc8,  0xc9,  0xca,  0xcc,  0xcd,  0xd2,  0xd3,
                              0xd4,  0xd5,  0xd9,  0xda,  0xdd,  0xe0,  0xe1,  0xe2,  0xe3,  0xe8,  0xe9,
                              0xea,  0xec,  0xed,  0xf2,  0xf3,  0xf4,  0xf5,  0xf9,  0xfa,  0xfd,  0x102,
                              0x103, 0x110, 0x111, 0x128, 0x129, 0x168, 0x169, 0x1a0, 0x1a1, 0x1af, 0x1b0};
    // The total is 95 ASCII, 44 listed and 90 from the last range, 229 characters with no repeats.
    v.insert(v.end(), std::begin(latin), std::end(latin));
    for (uint32_t c = 0x1ea0; c <= 0x1ef9; ++c) v.push_back(c);
    return v;
}

// The in-run count fonts under fonts/ write figures only (coins, score,
// cooldowns, the revive price); the life font also writes the frame stats
// overlay, in ASCII. Only the menus' fonts (fontsKRX/) write catalogue texts.
std::vector<uint32_t> figureCharacters() {
    std::vector<uint32_t> v;
    for (char c : std::string(" %+,-./0123456789:x")) v.push_back(static_cast<uint32_t>(c));
    return v;
}

std::vector<uint32_t> asciiCharacters() {
    std::vector<uint32_t> v;
    for (uint32_t c = 32; c <= 126; ++c) v.push_back(c);
    return v;
}

// Works in two passes: measure and place every glyph to learn the page height, then draw them on a
// page of that size. Both passes must select the same family, weight and size, because the second
// recomputes the extents to find each glyph's origin. Ends by writing the PNG and the .fnt that
// describes it.
void writeFont(const Context& ctx, const std::string& dir, const std::string& stem, const FaceDef& f,
               const std::vector<uint32_t>& characters = fontCharacters()) {
    // Measure on a scratch surface first.
    Canvas scratch(8, 8);
    cairo_t* m = scratch.cr();
    cairo_select_font_face(m, f.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           f.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(m, f.size);
    cairo_font_extents_t fe;
    cairo_font_extents(m, &fe);
    // Room around the ink for the outer half of the outline and the shadow, plus one pixel for
    // antialiasing. An outline of 7 and a shadow of 3 give ceil(6.5) + 1 = 8.
    int pad = static_cast<int>(std::ceil(f.outlineWidth / 2 + f.shadow)) + 1;
    int base = static_cast<int>(std::ceil(fe.ascent)) + pad;
    int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent)) + 2 * pad;

    std::vector<Glyph> glyphs;
    const int pageW = 1024;
    int penX = 2, penY = 2, rowH = 0;
    for (uint32_t c : characters) {
        const std::string s = utf8(c);
        cairo_text_extents_t te;
        cairo_text_extents(m, s.c_str(), &te);
        Glyph g;
        g.id = static_cast<int>(c);
        // The outline makes letters wider, so the advance grows by 0.6 of its width, and xoff
        // below moves the glyph right by half of that to keep it centred in the added space.
        g.adv = static_cast<int>(std::lround(te.x_advance + f.outlineWidth * 0.6));
        // A space has no ink, so it takes no page area, but it still needs an entry for its
        // advance.
        if (c == ' ') {
            glyphs.push_back(g);
            continue;
        }
        // Floor here and ceil below round the cell outwards, so fractional extents don't cut off
        // ink.
        int x0 = static_cast<int>(std::floor(te.x_bearing)) - pad;
        int y0 = static_cast<int>(std::floor(te.y_bearing)) - pad;
        g.w = static_cast<int>(std::ceil(te.x_bearing + te.width)) + pad - x0;
        g.h = static_cast<int>(std::ceil(te.y_bearing + te.height)) + pad - y0;
        g.xoff = x0 + static_cast<int>(std::lround(f.outlineWidth * 0.3));
        // Cairo's y_bearing is negative above the baseline, so adding the baseline's distance from
        // the line top gives the cell's distance from that top.
        g.yoff = base + y0;
        // Glyphs fill rows from left to right. When the next cell and its 2 pixel gap don't fit, a
        // new row starts below the tallest cell of the current one.
        if (penX + g.w + 2 > pageW) {
            penX = 2;
            penY += rowH + 2;
            rowH = 0;
        }
        g.x = penX;
        g.y = penY;
        penX += g.w + 2;
        rowH = std::max(rowH, g.h);
        glyphs.push_back(g);
    }
    int needH = penY + rowH + 2;
    // Rounds the height up to a multiple of 16, so 130 becomes 144.
    int pageH = (needH + 15) / 16 * 16;

    Canvas page(pageW, pageH);
    cairo_t* cr = page.cr();
    cairo_select_font_face(cr, f.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           f.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, f.size);
    // Round joins keep sharp corners from growing miter spikes beyond pad.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (auto& g : glyphs) {
        if (!g.w) continue;
        const std::string text = utf8(static_cast<uint32_t>(g.id));
        const char* s = text.c_str();
        cairo_text_extents_t te;
        cairo_text_extents(cr, s, &te);
        // Undoes the offset used in measuring: the origin is placed so that the padded box starts
        // exactly at the cell's corner.
        double ox = g.x - (std::floor(te.x_bearing) - pad);
        double oy = g.y - (std::floor(te.y_bearing) - pad);
        cairo_save(cr);
        // The clip keeps a glyph's strokes and shadow from running into neighbouring cells.
        cairo_rectangle(cr, g.x, g.y, g.w, g.h);
        cairo_clip(cr);
        // The shadow goes first so the outline and body cover it. It is stroked as well as filled,
        // to match the outlined shape.
        if (f.shadow > 0) {
            cairo_move_to(cr, ox, oy + f.shadow);
            cairo_text_path(cr, s);
            setColor(cr, {0, 0, 0, 0.5});
            cairo_set_line_width(cr, f.outlineWidth);
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
        }
        cairo_move_to(cr, ox, oy);
        cairo_text_path(cr, s);
        strokeKeep(cr, f.outline, f.outlineWidth);
        // Filling after the outline covers the stroke's inner half, so the letter keeps its full
        // weight.
        fillVertical(cr, oy - fe.ascent * 0.75, oy, f.top, f.bottom);
        cairo_new_path(cr);
        // a small gloss on the upper half
        cairo_move_to(cr, ox, oy);
        cairo_text_path(cr, s);
        // This clip narrows the cell's clip to the letter shape, so the pale rectangle shows only
        // inside the letter. The restore drops both clips.
        cairo_clip(cr);
        cairo_rectangle(cr, g.x, g.y, g.w, oy - fe.ascent * 0.45 - g.y);
        setColor(cr, {1, 1, 1, 0.22});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    std::string pageName = stem + ".png";
    page.savePng(ctx, dir + "/" + pageName);

    std::ostringstream o;
    o << "info face=\"" << f.face << "\" size=" << static_cast<int>(f.size) << " bold=" << (f.bold ? 1 : 0)
      << " italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << pad << "," << pad << ","
      << pad << "," << pad << " spacing=2,2\n";
    o << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW << " scaleH=" << pageH
      << " pages=1 packed=0\n";
    // The page is named without a folder, so the PNG and .fnt must stay together.
    o << "page id=0 file=\"" << pageName << "\"\n";
    o << "chars count=" << glyphs.size() << "\n";
    for (auto& g : glyphs)
        o << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
          << " xoffset=" << g.xoff << " yoffset=" << g.yoff << " xadvance=" << g.adv << " page=0 chnl=15\n";
    o << "kernings count=0\n";
    ctx.writeFile(dir + "/" + stem + ".fnt", o.str());
}

void copyFont(const Context& ctx, const std::string& from, const std::string& to) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    std::ifstream in(dir + from, std::ios::binary);
    if (!in) throw std::runtime_error(dir + from + ": cannot read (is fonts-dejavu-core installed?)");
    std::ostringstream b;
    b << in.rdbuf();
    // Stops a truncated or empty source before anything is written to the output.
    if (b.str().size() < 1024) throw std::runtime_error(dir + from + ": file too short to be a font");
    ctx.writeFile(to, b.str());
}

// Coin, diamond and life use the same file stems in both folders. Only the character sets differ,
// so the folder decides which texts a font can write.
ASSETGEN_REGISTER("fonts-bitmap-1", ([](const Context& c) {
                      writeFont(c, "fonts", "font_coin-export", kCoin, figureCharacters());
                      writeFont(c, "fonts", "font_diamond-export", kDiamond, figureCharacters());
                      writeFont(c, "fonts", "font_life-export", kLife, asciiCharacters());
                      writeFont(c, "fontsKRX", "font_normal-export", kNormal);
                  }));
ASSETGEN_REGISTER("fonts-bitmap-2", ([](const Context& c) {
                      writeFont(c, "fontsKRX", "font_coin-export", kCoin);
                      writeFont(c, "fontsKRX", "font_diamond-export", kDiamond);
                      writeFont(c, "fontsKRX", "font_life-export", kLife);
                      writeFont(c, "fontsKRX", "font_normal_white-export", kNormalWhite);
                  }));
ASSETGEN_REGISTER("fonts-truetype", ([](const Context& c) {
                      copyFont(c, "DejaVuSans.ttf", "fonts/arial.ttf");
                      copyFont(c, "DejaVuSerif-Italic.ttf", "fontsKRX/UTM_BRUSHSCI.ttf");
                      copyFont(c, "DejaVuSansCondensed-Bold.ttf", "fontsKRX/UTM_DK_Drop_Dead.ttf");
                  }));

}  // namespace
}  // namespace assetgen
