/*
 * Draws interface pictures with Cairo and saves them as PNG or as JPEG through an encoder written
 * out here. A Canvas owns the pixel surface and its drawing context, and the painters work on that
 * context. Shape helpers add outlines to the context's current path, fillVertical, fillRadial and
 * strokeKeep paint that path but leave it in place, and the caller then clears it with
 * cairo_new_path. A path left behind would join the next shape, so that order matters throughout.
 * button() sits on top, combining panel or a disc with icon, fitSize and text, while Rng and
 * hashName supply repeatable variation for the wood grain.
 */
#include "tools/assetgen/ui/Paint.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace assetgen::paint {

// Takes 0xRRGGBB and scales each byte to 0..1, so 0xff8000 becomes r 1, g about 0.502, b 0. Alpha
// comes separately, and bits above the low 24 are ignored.
Rgba hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

// Linear blend of the four channels: t 0 gives x and t 1 gives y. t is not clamped, so values
// outside 0..1 extrapolate past the two colours.
Rgba mix(const Rgba& x, const Rgba& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba shade(const Rgba& c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    double t = std::min(1.0, f - 1);
    return mix(c, {1, 1, 1, c.a}, t);
}

// Replaces the context's current source, including any gradient left there by fillVertical or
// fillRadial.
void setColor(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surface_);
    // cairo_create on a failed surface returns a context that is itself in an error state, so this
    // one check covers both calls, for example with a negative size.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: cannot create a canvas");
}

Canvas::~Canvas() {
    // The context goes first, then the surface it draws on. Each call drops the reference taken in
    // the constructor.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::savePngFile(const std::string& file) const {
    // Pending drawing must reach the pixel memory before the surface is read.
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file);
}

// Resolves rel through the context's path() and leaves the writing and the error check to
// savePngFile.
void Canvas::savePng(const Context& ctx, const std::string& rel) const {
    savePngFile(ctx.path(rel).string());
}

// ---- baseline JPEG ---------------------------------------------------------
namespace {

// Packs variable-length codes into bytes, highest bit first, as JPEG entropy data requires. acc
// holds the n bits not yet written, and n stays in 0..7 between calls.
struct BitWriter {
    std::string out;
    uint32_t acc = 0;
    int n = 0;
    // Sends the low len bits of code from the top down, so put(5, 3) emits 1, 0, 1. Higher bits
    // are ignored, and len 0 writes nothing.
    void put(uint32_t code, int len) {
        for (int i = len - 1; i >= 0; --i) {
            acc = (acc << 1) | ((code >> i) & 1u);
            if (++n == 8) {
                out.push_back(static_cast<char>(acc));
                // In JPEG scan data an 0xFF byte starts a marker, so a data byte of that value is
                // followed by a zero that tells the decoder to read it as data.
                if ((acc & 255) == 255) out.push_back(0);  // byte stuffing
                acc = 0;
                n = 0;
            }
        }
    }
    // Pads the last partial byte with 1 bits, as JPEG asks, by calling put until n returns to 0.
    // With no bits pending it adds nothing.
    void flush() {
        while (n) put(1, 1);
    }
};

// Encoding table indexed by symbol: code holds the bits, right-aligned, and len says how many to
// send. A len of 0 means the symbol has no code, and putting it would silently write nothing.
struct Huff {
    uint16_t code[256] = {};
    uint8_t len[256] = {};
};

// Entry i counts the codes of length i + 1 bits. The counts must add up to the number of symbols
// in the matching value list, 12 here and 162 for the AC table, because buildHuff and the DHT
// segment both pair the two lists by position.
const uint8_t kDcBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const uint8_t kAcBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};

// Lists the AC symbols in order of code length, shortest first. The high half of a symbol is a run
// of zeros and the low half a bit size.
std::vector<uint8_t> acValues() {
    std::vector<uint8_t> v = {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06,
                              0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08,
                              0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72};
    // Appends the run and size pairs not yet listed, in rising order. 16 runs times 10 sizes make
    // 160, and 0x00 and 0xf0 from the list above bring the total to 162. The same list goes into
    // the file and into buildHuff, so the decoder sees the order used for encoding.
    for (int r = 0; r < 16; ++r)
        for (int s = 1; s <= 10; ++s) {
            uint8_t sym = static_cast<uint8_t>(r << 4 | s);
            if (std::find(v.begin(), v.end(), sym) == v.end()) v.push_back(sym);
        }
    return v;
}

// Assigns canonical codes: consecutive numbers within a length, then a shift left when moving to
// the next length. With the DC table, value 0 gets 00, values 1 to 5 get 010 to 110, and value 6
// gets 1110. A decoder rebuilds the same codes from the counts and values alone.
Huff buildHuff(const uint8_t* bits, const std::vector<uint8_t>& vals) {
    Huff h;
    uint32_t code = 0;
    size_t k = 0;
    for (int l = 1; l <= 16; ++l) {
        for (int i = 0; i < bits[l - 1]; ++i, ++k) {
            h.code[vals[k]] = static_cast<uint16_t>(code++);
            h.len[vals[k]] = static_cast<uint8_t>(l);
        }
        code <<= 1;
    }
    return h;
}

// Writes the high byte first, the order JPEG segments use. v has to fit in 16 bits, because
// anything above is dropped.
void put16(std::string& s, int v) {
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v & 255));
}

// Number of bits needed for the magnitude of v: 0 gives 0, 1 gives 1, and both 5 and -5 give 3.
int category(int v) {
    v = std::abs(v);
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

}  // namespace

// Writes a baseline JPEG without chroma subsampling: headers first, then for each 8x8 block a
// cosine transform, quantisation and Huffman coding of Y, Cb and Cr in turn. One quantisation
// table and one pair of Huffman tables serve the three components.
void Canvas::saveJpeg(const Context& ctx, const std::string& rel, int quality) const {
    cairo_surface_flush(surface_);
    const unsigned char* px = cairo_image_surface_get_data(surface_);
    // Rows are addressed by stride, since Cairo may pad them beyond w_ * 4 bytes.
    int stride = cairo_image_surface_get_stride(surface_);

    static const int kBaseQ[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                   14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                   18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                   49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    // Turns quality into a percentage for the base table. 50 gives 100 and leaves it unchanged, 25
    // gives 200 and doubles the steps, and 90 gives 20. The max avoids a division by zero at
    // quality 0.
    int scale = quality < 50 ? 5000 / std::max(1, quality) : 200 - quality * 2;
    int q[64];
    // Adding 50 before dividing by 100 rounds to nearest: at quality 90 the entry 16 becomes (320
    // + 50) / 100 = 3. The clamp keeps divisors at 1 or more, and at most 255 so they fit the
    // 8-bit table written below.
    for (int i = 0; i < 64; ++i) q[i] = std::clamp((kBaseQ[i] * scale + 50) / 100, 1, 255);
    // zig-zag order: zz[k] = natural index of the k-th coefficient
    int zz[64], k = 0;
    // Walks the 15 diagonals where row + column = s, going down the odd ones and up the even ones,
    // and skips positions outside the 8x8 square. The first entries are 0, 1, 8, 16, 9, 2.
    for (int s = 0; s < 15; ++s)
        for (int i = 0; i <= s; ++i) {
            int r = (s % 2) ? i : s - i, c = s - r;
            if (r < 8 && c < 8) zz[k++] = r * 8 + c;
        }

    std::string out;
    out += "\xFF\xD8";
    out += "\xFF\xE0";
    // Segment lengths count their own two bytes but not the marker. Here that is 2 + 5 + 2 + 1 + 4
    // + 2 = 16, so adding a field to a segment means changing its length too.
    put16(out, 16);
    // The explicit length keeps the closing NUL, which appending a plain literal would lose. The
    // zero bytes below are pushed one at a time for the same reason.
    out += std::string("JFIF\0", 5);
    out += "\x01\x01";
    out.push_back(0);
    // Density 1 by 1 with unit 0 states square pixels without a physical size. The two zeros after
    // it mean no thumbnail.
    put16(out, 1);
    put16(out, 1);
    out.push_back(0);
    out.push_back(0);
    out += "\xFF\xDB";
    put16(out, 67);
    out.push_back(0);
    // The file stores the table in zig-zag order, while q itself stays in row order to match coef.
    for (int i = 0; i < 64; ++i) out.push_back(static_cast<char>(q[zz[i]]));
    out += "\xFF\xC0";
    put16(out, 17);
    out.push_back(8);
    // Height comes before width in the frame header. Both are 16-bit fields, which limits the
    // picture to 65535 pixels a side.
    put16(out, h_);
    put16(out, w_);
    out.push_back(3);
    for (int c = 1; c <= 3; ++c) {
        out.push_back(static_cast<char>(c));
        // One horizontal and one vertical sample per component, so a coding unit is a single 8x8
        // block of each. The block loop depends on this.
        out.push_back(0x11);
        out.push_back(0);
    }
    std::vector<uint8_t> dcVals;
    for (int i = 0; i < 12; ++i) dcVals.push_back(static_cast<uint8_t>(i));
    std::vector<uint8_t> acVals = acValues();
    // Appends one Huffman table segment. The upper half of the id byte holds the class, 0 for DC
    // and 1 for AC, and the lower half is table number 0, which the scan header refers to.
    auto dht = [&](int cls, const uint8_t* bits, const std::vector<uint8_t>& vals) {
        out += "\xFF\xC4";
        put16(out, static_cast<int>(3 + 16 + vals.size()));
        out.push_back(static_cast<char>(cls << 4));
        for (int i = 0; i < 16; ++i) out.push_back(static_cast<char>(bits[i]));
        for (uint8_t v : vals) out.push_back(static_cast<char>(v));
    };
    dht(0, kDcBits, dcVals);
    dht(1, kAcBits, acVals);
    out += "\xFF\xDA";
    put16(out, 12);
    out.push_back(3);
    for (int c = 1; c <= 3; ++c) {
        out.push_back(static_cast<char>(c));
        out.push_back(0);
    }
    // A baseline scan covers coefficients 0 to 63 in one pass, with no successive approximation.
    out.push_back(0);
    out.push_back(63);
    out.push_back(0);

    Huff dc = buildHuff(kDcBits, dcVals), ac = buildHuff(kAcBits, acVals);
    double cosT[8][8];
    // Caches the cosine factors by sample and frequency, since the transform below needs two of
    // them for each of its 4096 products per component block.
    for (int x = 0; x < 8; ++x)
        for (int u = 0; u < 8; ++u) cosT[x][u] = std::cos((2 * x + 1) * u * M_PI / 16);
    BitWriter bw;
    // DC values are coded as differences from the previous block of the same component, so each
    // component keeps its own predictor, starting at 0.
    int prevDc[3] = {0, 0, 0};
    double block[3][64];
    for (int by = 0; by < h_; by += 8)
        for (int bx = 0; bx < w_; bx += 8) {
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // Blocks that reach past the right or bottom edge repeat the last column or
                    // row. For width 20 the third block starts at 16, and its columns 4 to 7 read
                    // pixel 19 again. A width that is no multiple of 8 therefore never reads
                    // outside the surface.
                    int sx = std::min(bx + x, w_ - 1), sy = std::min(by + y, h_ - 1);
                    const unsigned char* p = px + sy * stride + sx * 4;  // BGRA premultiplied
                    double a = p[3] / 255.0;
                    // flatten over white
                    double b = p[0] + (1 - a) * 255, g = p[1] + (1 - a) * 255, r = p[2] + (1 - a) * 255;
                    // Converts to Y, Cb and Cr centred on zero. Y has 128 subtracted, while for Cb
                    // and Cr the usual +128 offset and that subtraction cancel out, so neither
                    // appears.
                    block[0][y * 8 + x] = 0.299 * r + 0.587 * g + 0.114 * b - 128;
                    block[1][y * 8 + x] = -0.168736 * r - 0.331264 * g + 0.5 * b;
                    block[2][y * 8 + x] = 0.5 * r - 0.418688 * g - 0.081312 * b;
                }
            for (int c = 0; c < 3; ++c) {
                int coef[64];
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u) {
                        double sum = 0;
                        for (int y = 0; y < 8; ++y)
                            for (int x = 0; x < 8; ++x) sum += block[c][y * 8 + x] * cosT[x][u] * cosT[y][v];
                        // The zero frequency has a weight of 1/sqrt(2) in each direction. With the
                        // factor 0.25, a flat block of value v gives a DC term of 8 * v.
                        double cu = u ? 1 : M_SQRT1_2, cv = v ? 1 : M_SQRT1_2;
                        double f = 0.25 * cu * cv * sum;
                        coef[v * 8 + u] = static_cast<int>(std::lround(f / q[v * 8 + u]));
                    }
                int diff = coef[0] - prevDc[c];
                prevDc[c] = coef[0];
                int cat = category(diff);
                bw.put(dc.code[cat], dc.len[cat]);
                // Negative values are sent as v + 2^cat - 1, so their first bit is 0 and a
                // positive value's is 1. For -5 the category is 3 and the bits are -5 + 8 - 1 = 2,
                // or 010, while 5 is sent as 101. A difference of 0 needs no bits after its code.
                if (cat) bw.put(static_cast<uint32_t>(diff > 0 ? diff : diff + (1 << cat) - 1), cat);
                int run = 0;
                for (int i = 1; i < 64; ++i) {
                    int v = coef[zz[i]];
                    if (!v) {
                        ++run;
                        continue;
                    }
                    // A symbol has four bits for the run, so longer runs are split with 0xf0,
                    // which stands for 16 zeros. A run of 20 sends one 0xf0 and leaves 4. This
                    // waits until a non-zero value turns up, because trailing zeros are covered by
                    // the end-of-block code.
                    while (run > 15) {
                        bw.put(ac.code[0xf0], ac.len[0xf0]);
                        run -= 16;
                    }
                    int s = std::min(category(v), 10);
                    // Joins the zero run and the bit size in one symbol: two zeros and then -3
                    // give 2 << 4 | 2 = 0x22, followed by the two bits 00.
                    int sym = run << 4 | s;
                    bw.put(ac.code[sym], ac.len[sym]);
                    bw.put(static_cast<uint32_t>(v > 0 ? v : v + (1 << s) - 1), s);
                    run = 0;
                }
                // Symbol 0 ends the block early when it finishes in zeros. If coefficient 63 is
                // non-zero, run is 0 and the decoder already knows the block is full.
                if (run) bw.put(ac.code[0], ac.len[0]);
            }
        }
    // The scan has to end on a whole byte before the end marker is added.
    bw.flush();
    out += bw.out;
    out += "\xFF\xD9";
    ctx.writeFile(rel, out);
}

// ---- random ----------------------------------------------------------------
uint64_t Rng::next() {
    uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
double Rng::uniform(double lo, double hi) {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The fraction
    // runs from 0 to just below 1 before being scaled to lo..hi.
    return lo + (hi - lo) * (next() >> 11) * (1.0 / 9007199254740992.0);
}
// Both ends are included: range(1, 6) takes the remainder by 6 and adds 1. hi must not be below
// lo, since hi = lo - 1 would divide by zero.
int Rng::range(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
}

// Mixes one byte at a time with an xor and a multiplication that wraps at 64 bits, so the order of
// characters matters. The result is the same on each run, which makes it usable as a seed. Reading
// bytes as unsigned keeps characters above 127 from being sign-extended.
uint64_t hashName(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// ---- shapes ----------------------------------------------------------------
void quadTo(cairo_t* cr, double x1, double y1, double x2, double y2) {
    double x0, y0;
    cairo_get_current_point(cr, &x0, &y0);
    cairo_curve_to(cr, x0 + 2.0 / 3 * (x1 - x0), y0 + 2.0 / 3 * (y1 - y0), x2 + 2.0 / 3 * (x1 - x2),
                   y2 + 2.0 / 3 * (y1 - y2), x2, y2);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so the corner arcs can't overlap. A 100 by 20 box
    // with radius 30 gets 10 and has fully round ends.
    r = std::min({r, w / 2, h / 2});
    // Starts a separate outline, so no line is drawn from an earlier point and several shapes can
    // share one path. The arcs run clockwise from the top right, and Cairo adds the straight sides
    // between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Alternates outer and inner corners at steps of pi / points, 36 degrees for five points.
// Subtracting a quarter turn puts the first tip straight up when rot is 0. As the corners run
// clockwise, a hole can be cut by adding an anticlockwise circle, as the gear icon does.
void star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rot - M_PI / 2 + i * M_PI / points;
        double r = (i % 2) ? rIn : rOut;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Starts at the bottom tip, climbs the left lobe to the notch at cy - 0.22 * s, then mirrors the
// two curves down the right side. Like the other outline helpers it paints nothing itself.
void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + 0.42 * s);
    cairo_curve_to(cr, cx - 0.6 * s, cy, cx - 0.55 * s, cy - 0.5 * s, cx - 0.25 * s, cy - 0.45 * s);
    cairo_curve_to(cr, cx - 0.1 * s, cy - 0.43 * s, cx, cy - 0.3 * s, cx, cy - 0.22 * s);
    cairo_curve_to(cr, cx, cy - 0.3 * s, cx + 0.1 * s, cy - 0.43 * s, cx + 0.25 * s, cy - 0.45 * s);
    cairo_curve_to(cr, cx + 0.55 * s, cy - 0.5 * s, cx + 0.6 * s, cy, cx, cy + 0.42 * s);
    cairo_close_path(cr);
}

// Colours are fixed to y0 and y1 rather than to the shape, and beyond them the end colours
// continue. The path survives for a following strokeKeep, so the caller has to clear it.
void fillVertical(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so dropping this one is fine while it is
    // still the current source.
    cairo_pattern_destroy(p);
}

// inner sits at the centre and outer at distance r. Points further out keep the outer colour, and
// the path is preserved as in fillVertical.
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// The line is centred on the outline, so half of width falls outside the shape. The path stays for
// the caller to reuse or clear, and the round join and line width remain set on the context.
void strokeKeep(cairo_t* cr, const Rgba& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
}

void panel(cairo_t* cr, double x, double y, double w, double h, const PanelStyle& s) {
    double bw = s.borderWidth;
    // The shadow takes its room from the bottom of the box, so panel and shadow together stay
    // within h. With h 100, border 4 and shadow 6, the panel's outer edge ends at 94 and the
    // shadow at 98.
    if (s.shadow > 0) {
        roundRect(cr, x + bw / 2, y + bw / 2 + s.shadow, w - bw, h - bw - s.shadow, s.radius);
        setColor(cr, {0, 0, 0, 0.35});
        cairo_fill(cr);
        h -= s.shadow;
    }
    // Insetting by half the border keeps the centred stroke inside the box instead of being cut
    // off at the canvas edge.
    roundRect(cr, x + bw / 2, y + bw / 2, w - bw, h - bw, s.radius);
    fillVertical(cr, y, y + h, s.top, s.bottom);
    strokeKeep(cr, s.border, bw);
    cairo_new_path(cr);
    if (s.gloss) {
        // The highlight covers a little under half the height inside the border, with a smaller
        // corner radius that follows the inner edge, and fades downwards.
        roundRect(cr, x + bw * 1.6, y + bw * 1.4, w - bw * 3.2, (h - bw * 2) * 0.45,
                  std::max(2.0, s.radius - bw));
        fillVertical(cr, y, y + h * 0.5, {1, 1, 1, 0.45}, {1, 1, 1, 0.05});
        cairo_new_path(cr);
    }
}

void paperBoard(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The wooden frame is 4.5% of the shorter side, but at least 8: a 400 by 300 board gets 13.5.
    // The inner sheet and the studs are placed from this width.
    double frame = std::max(8.0, std::min(w, h) * 0.045);
    roundRect(cr, x + 2, y + 8, w - 4, h - 8, radius);
    setColor(cr, {0, 0, 0, 0.35});
    cairo_fill(cr);
    // The bottom 8 units are left to the shadow, which is why h - 8 returns in the clip, the sheet
    // and the lower studs.
    roundRect(cr, x, y, w, h - 8, radius);
    fillVertical(cr, y, y + h, hex(0xa8642a), hex(0x6a3812));
    strokeKeep(cr, hex(0x3e1e08), 4);
    cairo_new_path(cr);
    // wood grain
    cairo_save(cr);
    roundRect(cr, x, y, w, h - 8, radius);
    // Keeps the grain lines inside the rounded board. The clip lasts until the matching
    // cairo_restore, and setting it also clears the path.
    cairo_clip(cr);
    // The seed depends on the size alone, so boards of equal width and height share the same grain
    // and a repeated run does not change the picture.
    Rng rng(hashName("paper") ^ static_cast<uint64_t>(w * 131 + h));
    for (int i = 0; i < 14; ++i) {
        double yy = y + rng.uniform(0, h);
        cairo_move_to(cr, x, yy);
        cairo_curve_to(cr, x + w * 0.3, yy + rng.uniform(-6, 6), x + w * 0.7, yy + rng.uniform(-6, 6), x + w,
                       yy);
        setColor(cr, {0.25, 0.1, 0.02, 0.18});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    double ix = x + frame, iy = y + frame, iw = w - 2 * frame, ih = h - 8 - 2 * frame;
    roundRect(cr, ix, iy, iw, ih, std::max(4.0, radius - frame * 0.6));
    fillVertical(cr, iy, iy + ih, hex(0xfff3d2), hex(0xf1d9a4));
    strokeKeep(cr, hex(0x8a5524), 3);
    cairo_new_path(cr);
    // corner studs
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks left or right and i / 2 picks top or bottom, giving top left, top
        // right, bottom left, bottom right. The gradient centre is shifted up and left so the
        // studs look lit from there.
        double sx = (i % 2) ? x + w - frame * 0.5 : x + frame * 0.5;
        double sy = (i / 2) ? y + h - 8 - frame * 0.5 : y + frame * 0.5;
        cairo_arc(cr, sx, sy, frame * 0.32, 0, 2 * M_PI);
        fillRadial(cr, sx - frame * 0.1, sy - frame * 0.1, frame * 0.35, hex(0xfff0a0), hex(0xc08a20));
        cairo_new_path(cr);
    }
}

// ---- text ------------------------------------------------------------------
static void selectFont(cairo_t* cr, const TextStyle& st) {
    cairo_select_font_face(cr, st.family.c_str(),
                           st.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           st.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, st.size);
}

// Centres s on (cx, cy) and returns the width of its ink, not counting outline or shadow. Font,
// line settings and source are restored, but the current path is cleared, since cairo_save does
// not cover it.
double text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& st) {
    cairo_save(cr);
    selectFont(cr, st);
    cairo_text_extents_t te;
    cairo_text_extents(cr, s.c_str(), &te);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // x_bearing is the gap between the pen position and the first ink. Taking it off centres the
    // visible letters rather than the pen advance.
    double x = cx - te.width / 2 - te.x_bearing;
    // Vertical placement uses the font's ascent and descent, not those of this string, so captions
    // with and without letters like g share a baseline.
    double y = cy + (fe.ascent - fe.descent) / 2 * 0.92;
    if (st.shadow > 0) {
        cairo_move_to(cr, x, y + st.shadow);
        cairo_text_path(cr, s.c_str());
        setColor(cr, {0, 0, 0, 0.45});
        // Stroking the shadow at the outline's width gives it the same silhouette as the outlined
        // letters drawn over it.
        cairo_set_line_width(cr, st.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    // The outline goes first and the fill then covers its inner half, so a thick outline does not
    // eat into the letters.
    if (st.outlineWidth > 0) strokeKeep(cr, st.outline, st.outlineWidth);
    // The gradient ends at the baseline y, so the parts of letters below it take the plain bottom
    // colour.
    fillVertical(cr, y - fe.ascent * 0.8, y, st.top, st.bottom);
    cairo_new_path(cr);
    cairo_restore(cr);
    return te.width;
}

// Measures the string to find its centre and hands over to text(). As text() removes the bearing,
// the first ink lands exactly on x.
double textLeft(cairo_t* cr, const std::string& s, double x, double cy, const TextStyle& st) {
    cairo_save(cr);
    selectFont(cr, st);
    cairo_text_extents_t te;
    cairo_text_extents(cr, s.c_str(), &te);
    cairo_restore(cr);
    return text(cr, s, x + te.width / 2, cy, st);
}

// Shrinks the size by 5% at a time until the ink plus the outline width fits: 20, 19, 18.05 and so
// on. It gives up once the size is 6 or less, so a long string may still be wider than maxWidth.
// st is a copy, and the caller has to store the returned size.
double fitSize(cairo_t* cr, const std::string& s, double maxWidth, TextStyle st) {
    cairo_save(cr);
    for (; st.size > 6; st.size *= 0.95) {
        selectFont(cr, st);
        cairo_text_extents_t te;
        cairo_text_extents(cr, s.c_str(), &te);
        if (te.width + st.outlineWidth <= maxWidth) break;
    }
    cairo_restore(cr);
    return st.size;
}

// ---- icons -----------------------------------------------------------------
void icon(cairo_t* cr, Icon which, double x, double y, double s) {
    double cx = x + s / 2, cy = y + s / 2;
    Rgba ink = hex(0x3a1a06);
    // Line width is 6% of the size but stays within 2 to 8: a 20 pixel icon gets 2 rather than
    // 1.2, and a 256 pixel one 8 rather than 15.36.
    double lw = std::clamp(s * 0.06, 2.0, 8.0);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shared finish for the pale icons: the case builds a path, then this fills it, outlines it
    // and leaves the path empty.
    auto whiteGlyph = [&] {
        fillVertical(cr, y, y + s, hex(0xffffff), hex(0xdde6ee));
        strokeKeep(cr, ink, lw);
        cairo_new_path(cr);
    };
    switch (which) {
        case Icon::Coin: {
            cairo_arc(cr, cx, cy, s * 0.44, 0, 2 * M_PI);
            fillVertical(cr, y, y + s, hex(0xffe873), hex(0xe09a12));
            strokeKeep(cr, hex(0x8a4a00), lw);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, s * 0.32, 0, 2 * M_PI);
            strokeKeep(cr, hex(0xb8700a), lw * 0.7);
            cairo_new_path(cr);
            roundRect(cr, cx - s * 0.09, cy - s * 0.09, s * 0.18, s * 0.18, s * 0.02);
            strokeKeep(cr, hex(0xb8700a), lw * 0.8);
            cairo_new_path(cr);
            break;
        }
        case Icon::Diamond: {
            cairo_move_to(cr, cx - s * 0.42, cy - s * 0.12);
            cairo_line_to(cr, cx - s * 0.22, cy - s * 0.36);
            cairo_line_to(cr, cx + s * 0.22, cy - s * 0.36);
            cairo_line_to(cr, cx + s * 0.42, cy - s * 0.12);
            cairo_line_to(cr, cx, cy + s * 0.42);
            cairo_close_path(cr);
            fillVertical(cr, y, y + s, hex(0xb8f6ff), hex(0x2a86e8));
            strokeKeep(cr, hex(0x0a2e6a), lw);
            cairo_new_path(cr);
            cairo_move_to(cr, cx - s * 0.42, cy - s * 0.12);
            cairo_line_to(cr, cx + s * 0.42, cy - s * 0.12);
            cairo_move_to(cr, cx - s * 0.14, cy - s * 0.12);
            cairo_line_to(cr, cx, cy + s * 0.4);
            cairo_line_to(cr, cx + s * 0.14, cy - s * 0.12);
            setColor(cr, {1, 1, 1, 0.7});
            cairo_set_line_width(cr, lw * 0.6);
            cairo_stroke(cr);
            break;
        }
        case Icon::Heart:
            heart(cr, cx, cy + s * 0.02, s * 0.95);
            fillVertical(cr, y, y + s, hex(0xff7a8a), hex(0xd0102a));
            strokeKeep(cr, hex(0x5a0010), lw);
            cairo_new_path(cr);
            cairo_arc(cr, cx - s * 0.2, cy - s * 0.17, s * 0.08, 0, 2 * M_PI);
            setColor(cr, {1, 1, 1, 0.7});
            cairo_fill(cr);
            break;
        case Icon::Star:
            // A five-pointed star reaches further up than down from its centre, 0.47 against about
            // 0.38 of s, so it is lowered by 0.03 to look centred.
            star(cr, cx, cy + s * 0.03, s * 0.47, s * 0.2, 5);
            fillVertical(cr, y, y + s, hex(0xfff38a), hex(0xf0a010));
            strokeKeep(cr, hex(0x7a4000), lw);
            cairo_new_path(cr);
            break;
        case Icon::Play:
            cairo_move_to(cr, cx - s * 0.25, cy - s * 0.35);
            cairo_line_to(cr, cx + s * 0.38, cy);
            cairo_line_to(cr, cx - s * 0.25, cy + s * 0.35);
            cairo_close_path(cr);
            whiteGlyph();
            break;
        case Icon::Pause:
            roundRect(cr, cx - s * 0.3, cy - s * 0.34, s * 0.2, s * 0.68, s * 0.05);
            roundRect(cr, cx + s * 0.1, cy - s * 0.34, s * 0.2, s * 0.68, s * 0.05);
            whiteGlyph();
            break;
        case Icon::Home:
            cairo_move_to(cr, cx, cy - s * 0.4);
            cairo_line_to(cr, cx + s * 0.42, cy);
            cairo_line_to(cr, cx + s * 0.3, cy);
            cairo_line_to(cr, cx + s * 0.3, cy + s * 0.38);
            cairo_line_to(cr, cx + s * 0.08, cy + s * 0.38);
            cairo_line_to(cr, cx + s * 0.08, cy + s * 0.14);
            cairo_line_to(cr, cx - s * 0.08, cy + s * 0.14);
            cairo_line_to(cr, cx - s * 0.08, cy + s * 0.38);
            cairo_line_to(cr, cx - s * 0.3, cy + s * 0.38);
            cairo_line_to(cr, cx - s * 0.3, cy);
            cairo_line_to(cr, cx - s * 0.42, cy);
            cairo_close_path(cr);
            whiteGlyph();
            break;
        case Icon::Back:
        case Icon::Next: {
            // The sign mirrors one arrow outline: its tip lies at cx - 0.4 * s for Back and cx +
            // 0.4 * s for Next.
            double d = which == Icon::Back ? -1 : 1;
            cairo_move_to(cr, cx + d * s * 0.4, cy);
            cairo_line_to(cr, cx + d * s * 0.02, cy - s * 0.36);
            cairo_line_to(cr, cx + d * s * 0.02, cy - s * 0.14);
            cairo_line_to(cr, cx - d * s * 0.36, cy - s * 0.14);
            cairo_line_to(cr, cx - d * s * 0.36, cy + s * 0.14);
            cairo_line_to(cr, cx + d * s * 0.02, cy + s * 0.14);
            cairo_line_to(cr, cx + d * s * 0.02, cy + s * 0.36);
            cairo_close_path(cr);
            whiteGlyph();
            break;
        }
        case Icon::Close:
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, M_PI / 4);
            roundRect(cr, -s * 0.42, -s * 0.1, s * 0.84, s * 0.2, s * 0.05);
            roundRect(cr, -s * 0.1, -s * 0.42, s * 0.2, s * 0.84, s * 0.05);
            // Points are stored already transformed, so the bars keep their 45 degree turn after
            // the restore, while the gradient below runs straight down the page.
            cairo_restore(cr);
            // The two bars overlap in the middle. With the winding rule that area stays filled,
            // where even-odd would leave a hole.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            fillVertical(cr, y, y + s, hex(0xffffff), hex(0xe8e8e8));
            cairo_new_path(cr);
            break;
        case Icon::Check:
            cairo_move_to(cr, cx - s * 0.38, cy);
            cairo_line_to(cr, cx - s * 0.1, cy + s * 0.3);
            cairo_line_to(cr, cx + s * 0.4, cy - s * 0.32);
            setColor(cr, hex(0x1a4a08));
            cairo_set_line_width(cr, s * 0.22);
            // The same line is stroked twice, dark at 0.22 * s and then green at 0.13 * s, which
            // leaves a dark rim of 0.045 * s on either side.
            cairo_stroke_preserve(cr);
            setColor(cr, hex(0x6ee83a));
            cairo_set_line_width(cr, s * 0.13);
            cairo_stroke(cr);
            break;
        case Icon::Plus:
            roundRect(cr, cx - s * 0.4, cy - s * 0.12, s * 0.8, s * 0.24, s * 0.06);
            roundRect(cr, cx - s * 0.12, cy - s * 0.4, s * 0.24, s * 0.8, s * 0.06);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            fillVertical(cr, y, y + s, hex(0xffffff), hex(0xe0f0e0));
            cairo_new_path(cr);
            break;
        case Icon::Restart:
            // The arc sweeps 1.85 * pi, about 333 degrees, and leaves a gap at the upper right
            // where the arrow head is placed.
            cairo_arc(cr, cx, cy, s * 0.3, -M_PI * 0.3, M_PI * 1.55);
            setColor(cr, ink);
            cairo_set_line_width(cr, s * 0.19);
            cairo_stroke_preserve(cr);
            setColor(cr, hex(0xffffff));
            cairo_set_line_width(cr, s * 0.11);
            cairo_stroke(cr);
            cairo_move_to(cr, cx + s * 0.1, cy - s * 0.46);
            cairo_line_to(cr, cx + s * 0.42, cy - s * 0.3);
            cairo_line_to(cr, cx + s * 0.12, cy - s * 0.08);
            cairo_close_path(cr);
            whiteGlyph();
            break;
        case Icon::Video:
            roundRect(cr, cx - s * 0.42, cy - s * 0.26, s * 0.58, s * 0.52, s * 0.08);
            cairo_move_to(cr, cx + s * 0.18, cy - s * 0.05);
            cairo_line_to(cr, cx + s * 0.44, cy - s * 0.24);
            cairo_line_to(cr, cx + s * 0.44, cy + s * 0.24);
            cairo_line_to(cr, cx + s * 0.18, cy + s * 0.05);
            cairo_close_path(cr);
            whiteGlyph();
            break;
        case Icon::Share:
            roundRect(cr, x + s * 0.08, y + s * 0.08, s * 0.84, s * 0.84, s * 0.16);
            fillVertical(cr, y, y + s, hex(0x5a86e0), hex(0x2a4aa8));
            strokeKeep(cr, hex(0xffffff), lw);
            cairo_new_path(cr);
            {
                TextStyle t;
                t.size = s * 0.72;
                t.outlineWidth = 0;
                text(cr, "f", cx + s * 0.06, cy + s * 0.06, t);
            }
            break;
        case Icon::Gear:
            star(cr, cx, cy, s * 0.46, s * 0.34, 8);
            cairo_new_sub_path(cr);
            // This circle runs against the direction of the star outline, so under the winding
            // rule the two cancel and the middle becomes a hole. cairo_arc would leave the gear
            // solid.
            cairo_arc_negative(cr, cx, cy, s * 0.14, 2 * M_PI, 0);
            whiteGlyph();
            break;
        case Icon::Trophy:
            cairo_move_to(cr, cx - s * 0.3, cy - s * 0.38);
            cairo_line_to(cr, cx + s * 0.3, cy - s * 0.38);
            cairo_curve_to(cr, cx + s * 0.3, cy, cx + s * 0.15, cy + s * 0.1, cx + s * 0.06, cy + s * 0.12);
            cairo_line_to(cr, cx + s * 0.06, cy + s * 0.26);
            cairo_line_to(cr, cx + s * 0.22, cy + s * 0.4);
            cairo_line_to(cr, cx - s * 0.22, cy + s * 0.4);
            cairo_line_to(cr, cx - s * 0.06, cy + s * 0.26);
            cairo_line_to(cr, cx - s * 0.06, cy + s * 0.12);
            cairo_curve_to(cr, cx - s * 0.15, cy + s * 0.1, cx - s * 0.3, cy, cx - s * 0.3, cy - s * 0.38);
            cairo_close_path(cr);
            fillVertical(cr, y, y + s, hex(0xfff080), hex(0xe09010));
            strokeKeep(cr, hex(0x6a3a00), lw);
            cairo_new_path(cr);
            break;
        case Icon::Quest:
            roundRect(cr, cx - s * 0.3, cy - s * 0.42, s * 0.6, s * 0.84, s * 0.06);
            fillVertical(cr, y, y + s, hex(0xfff6d8), hex(0xe8cf98));
            strokeKeep(cr, ink, lw);
            cairo_new_path(cr);
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, cx - s * 0.18, cy - s * 0.2 + i * s * 0.18);
                cairo_line_to(cr, cx + s * 0.18, cy - s * 0.2 + i * s * 0.18);
            }
            setColor(cr, ink);
            cairo_set_line_width(cr, lw * 0.8);
            cairo_stroke(cr);
            break;
        case Icon::Bag:
            cairo_move_to(cr, cx - s * 0.12, cy - s * 0.3);
            cairo_curve_to(cr, cx - s * 0.5, cy, cx - s * 0.5, cy + s * 0.42, cx, cy + s * 0.42);
            cairo_curve_to(cr, cx + s * 0.5, cy + s * 0.42, cx + s * 0.5, cy, cx + s * 0.12, cy - s * 0.3);
            cairo_close_path(cr);
            fillVertical(cr, y, y + s, hex(0xe0a050), hex(0x9a5a1a));
            strokeKeep(cr, ink, lw);
            cairo_new_path(cr);
            cairo_move_to(cr, cx - s * 0.2, cy - s * 0.42);
            cairo_line_to(cr, cx + s * 0.2, cy - s * 0.42);
            cairo_line_to(cr, cx + s * 0.1, cy - s * 0.28);
            cairo_line_to(cr, cx - s * 0.1, cy - s * 0.28);
            cairo_close_path(cr);
            fillVertical(cr, y, y + s, hex(0xe0a050), hex(0x9a5a1a));
            strokeKeep(cr, ink, lw);
            cairo_new_path(cr);
            // Draws the coin through a nested call with its own line width, worked out from 0.32 *
            // s. The path was cleared just before, as icon() needs.
            icon(cr, Icon::Coin, cx - s * 0.16, cy - s * 0.02, s * 0.32);
            break;
        case Icon::Heroes:
            // The second figure is painted over the first, at 0.9 of its size and shifted right,
            // so the order decides who stands in front.
            for (int i = 0; i < 2; ++i) {
                double ox = cx + (i ? s * 0.16 : -s * 0.14), oy = cy + (i ? s * 0.04 : -s * 0.02);
                double k = i ? 0.9 : 1.0;
                cairo_arc(cr, ox, oy - s * 0.18 * k, s * 0.16 * k, 0, 2 * M_PI);
                cairo_new_sub_path(cr);
                cairo_arc(cr, ox, oy + s * 0.38 * k, s * 0.3 * k, M_PI, 2 * M_PI);
                cairo_close_path(cr);
                fillVertical(cr, y, y + s, i ? hex(0xffe0b0) : hex(0xffffff),
                             i ? hex(0xe0a060) : hex(0xc8d8e8));
                strokeKeep(cr, ink, lw);
                cairo_new_path(cr);
            }
            break;
        case Icon::Gamepad:
            roundRect(cr, cx - s * 0.44, cy - s * 0.22, s * 0.88, s * 0.46, s * 0.2);
            whiteGlyph();
            roundRect(cr, cx - s * 0.3, cy - s * 0.04, s * 0.2, s * 0.07, 2);
            roundRect(cr, cx - s * 0.235, cy - s * 0.11, s * 0.07, s * 0.2, 2);
            setColor(cr, ink);
            cairo_fill(cr);
            cairo_arc(cr, cx + s * 0.18, cy - s * 0.04, s * 0.05, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + s * 0.28, cy + s * 0.06, s * 0.05, 0, 2 * M_PI);
            setColor(cr, hex(0xe03030));
            cairo_fill(cr);
            break;
        case Icon::Magnet:
            cairo_arc(cr, cx, cy, s * 0.28, M_PI, 2 * M_PI);
            cairo_line_to(cr, cx + s * 0.28, cy + s * 0.32);
            // The left leg starts a new piece at the arc's left end, because the arc runs over the
            // top from left to right and its current point is already on the right leg.
            cairo_move_to(cr, cx - s * 0.28, cy);
            cairo_line_to(cr, cx - s * 0.28, cy + s * 0.32);
            setColor(cr, ink);
            cairo_set_line_width(cr, s * 0.26);
            cairo_stroke_preserve(cr);
            setColor(cr, hex(0xe02828));
            cairo_set_line_width(cr, s * 0.18);
            cairo_stroke(cr);
            roundRect(cr, cx - s * 0.37, cy + s * 0.2, s * 0.18, s * 0.16, 2);
            roundRect(cr, cx + s * 0.19, cy + s * 0.2, s * 0.18, s * 0.16, 2);
            setColor(cr, hex(0xe8e8f0));
            cairo_fill(cr);
            break;
        case Icon::Bird: {
            // an eagle seen from the front, wings spread
            for (int side = -1; side <= 1; side += 2) {
                double d = side;
                cairo_move_to(cr, cx + d * s * 0.06, cy - s * 0.06);
                cairo_curve_to(cr, cx + d * s * 0.2, cy - s * 0.22, cx + d * s * 0.34, cy - s * 0.3,
                               cx + d * s * 0.49, cy - s * 0.3);
                // scalloped trailing edge, from the tip back to the body
                const int feathers = 5;
                double x0 = cx + d * s * 0.49, y0 = cy - s * 0.3, x1 = cx + d * s * 0.07, y1 = cy + s * 0.12;
                // Splits the line from wing tip to body into five equal pieces. Each curve ends at
                // px, py, and its control points lie 0.09 * s below the middle of the piece, so it
                // sags like a feather. For k = 1 the end is at t = 0.2 and the middle at 0.1.
                for (int k = 1; k <= feathers; ++k) {
                    double t = static_cast<double>(k) / feathers;
                    double px = x0 + (x1 - x0) * t, py = y0 + (y1 - y0) * t;
                    double mx = x0 + (x1 - x0) * (t - 0.5 / feathers),
                           my = y0 + (y1 - y0) * (t - 0.5 / feathers);
                    cairo_curve_to(cr, mx + d * s * 0.02, my + s * 0.09, mx - d * s * 0.02, my + s * 0.09, px,
                                   py);
                }
                cairo_close_path(cr);
                fillVertical(cr, cy - s * 0.3, cy + s * 0.15, hex(0xc8864a), hex(0x6a3a14));
                strokeKeep(cr, ink, lw);
                cairo_new_path(cr);
                // pale wing bar
                cairo_move_to(cr, cx + d * s * 0.1, cy - s * 0.08);
                cairo_curve_to(cr, cx + d * s * 0.22, cy - s * 0.2, cx + d * s * 0.32, cy - s * 0.24,
                               cx + d * s * 0.42, cy - s * 0.25);
                setColor(cr, {1, 0.9, 0.7, 0.6});
                cairo_set_line_width(cr, lw * 1.2);
                cairo_stroke(cr);
            }
            // tail fan
            cairo_move_to(cr, cx - s * 0.07, cy + s * 0.18);
            cairo_line_to(cr, cx - s * 0.15, cy + s * 0.42);
            cairo_curve_to(cr, cx - s * 0.05, cy + s * 0.46, cx + s * 0.05, cy + s * 0.46, cx + s * 0.15,
                           cy + s * 0.42);
            cairo_line_to(cr, cx + s * 0.07, cy + s * 0.18);
            cairo_close_path(cr);
            fillVertical(cr, cy + s * 0.18, cy + s * 0.45, hex(0xf4efe4), hex(0xc8b898));
            strokeKeep(cr, ink, lw);
            cairo_new_path(cr);
            // body
            cairo_save(cr);
            cairo_translate(cr, cx, cy + s * 0.06);
            cairo_scale(cr, 0.55, 1);
            cairo_arc(cr, 0, 0, s * 0.2, 0, 2 * M_PI);
            // The scale turns the circle into an oval 0.11 * s by 0.2 * s in half-widths.
            // Restoring before the stroke keeps the outline equally thick all round instead of
            // thinner at the sides.
            cairo_restore(cr);
            fillVertical(cr, cy - s * 0.14, cy + s * 0.26, hex(0x9a5a24), hex(0x5a2e0e));
            strokeKeep(cr, ink, lw);
            cairo_new_path(cr);
            // white head, hooked yellow beak
            cairo_arc(cr, cx, cy - s * 0.15, s * 0.1, 0, 2 * M_PI);
            fillVertical(cr, cy - s * 0.25, cy - s * 0.05, hex(0xffffff), hex(0xdcdcd4));
            strokeKeep(cr, ink, lw);
            cairo_new_path(cr);
            cairo_move_to(cr, cx - s * 0.04, cy - s * 0.13);
            cairo_line_to(cr, cx + s * 0.04, cy - s * 0.13);
            cairo_curve_to(cr, cx + s * 0.03, cy - s * 0.07, cx + s * 0.01, cy - s * 0.05, cx, cy - s * 0.04);
            cairo_curve_to(cr, cx - s * 0.01, cy - s * 0.05, cx - s * 0.03, cy - s * 0.07, cx - s * 0.04,
                           cy - s * 0.13);
            cairo_close_path(cr);
            setColor(cr, hex(0xffc020));
            cairo_fill_preserve(cr);
            strokeKeep(cr, ink, lw * 0.6);
            cairo_new_path(cr);
            for (int e = -1; e <= 1; e += 2) {
                cairo_arc(cr, cx + e * s * 0.04, cy - s * 0.17, s * 0.015, 0, 2 * M_PI);
                setColor(cr, ink);
                cairo_fill(cr);
            }
            break;
        }
        case Icon::Potion:
            cairo_arc(cr, cx, cy + s * 0.12, s * 0.3, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            roundRect(cr, cx - s * 0.1, cy - s * 0.4, s * 0.2, s * 0.3, 3);
            // Neck and flask overlap, and the winding rule fills them as one shape.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            fillVertical(cr, y, y + s, hex(0xff8080), hex(0xc01020));
            strokeKeep(cr, ink, lw);
            cairo_new_path(cr);
            roundRect(cr, cx - s * 0.03, cy, s * 0.06, s * 0.24, 1);
            roundRect(cr, cx - s * 0.12, cy + s * 0.09, s * 0.24, s * 0.06, 1);
            setColor(cr, hex(0xffffff));
            cairo_fill(cr);
            break;
        case Icon::Clock:
            cairo_arc(cr, cx, cy, s * 0.42, 0, 2 * M_PI);
            fillVertical(cr, y, y + s, hex(0xb8f0ff), hex(0x3aa0e0));
            strokeKeep(cr, hex(0x0a2e5a), lw);
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx, cy - s * 0.3);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + s * 0.2, cy + s * 0.1);
            setColor(cr, hex(0x0a2e5a));
            cairo_set_line_width(cr, lw * 1.2);
            cairo_stroke(cr);
            break;
        case Icon::Score:
            star(cr, cx, cy, s * 0.46, s * 0.2, 5);
            fillVertical(cr, y, y + s, hex(0xd8f8ff), hex(0x40b0f0));
            strokeKeep(cr, hex(0x0a3a6a), lw);
            cairo_new_path(cr);
            break;
        case Icon::Lock:
            // The half ring for the shackle comes first, so the body drawn next hides its rounded
            // ends.
            cairo_arc(cr, cx, cy - s * 0.1, s * 0.2, M_PI, 2 * M_PI);
            setColor(cr, hex(0x606870));
            cairo_set_line_width(cr, s * 0.1);
            cairo_stroke(cr);
            roundRect(cr, cx - s * 0.3, cy - s * 0.1, s * 0.6, s * 0.5, s * 0.08);
            fillVertical(cr, y, y + s, hex(0xffe070), hex(0xc08010));
            strokeKeep(cr, ink, lw);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy + s * 0.12, s * 0.06, 0, 2 * M_PI);
            setColor(cr, ink);
            cairo_fill(cr);
            break;
        case Icon::Up:
            cairo_move_to(cr, cx, cy - s * 0.42);
            cairo_line_to(cr, cx + s * 0.38, cy);
            cairo_line_to(cr, cx + s * 0.14, cy);
            cairo_line_to(cr, cx + s * 0.14, cy + s * 0.4);
            cairo_line_to(cr, cx - s * 0.14, cy + s * 0.4);
            cairo_line_to(cr, cx - s * 0.14, cy);
            cairo_line_to(cr, cx - s * 0.38, cy);
            cairo_close_path(cr);
            fillVertical(cr, y, y + s, hex(0xc0ff80), hex(0x30a010));
            strokeKeep(cr, hex(0x104000), lw);
            cairo_new_path(cr);
            break;
        case Icon::Music:
            cairo_arc(cr, cx - s * 0.18, cy + s * 0.26, s * 0.13, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + s * 0.24, cy + s * 0.18, s * 0.13, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx - s * 0.07, cy + s * 0.26);
            cairo_line_to(cr, cx - s * 0.07, cy - s * 0.3);
            cairo_line_to(cr, cx + s * 0.35, cy - s * 0.4);
            cairo_line_to(cr, cx + s * 0.35, cy + s * 0.18);
            cairo_line_to(cr, cx + s * 0.27, cy + s * 0.18);
            cairo_line_to(cr, cx + s * 0.27, cy - s * 0.2);
            cairo_line_to(cr, cx + s * 0.01, cy - s * 0.14);
            cairo_line_to(cr, cx + s * 0.01, cy + s * 0.26);
            cairo_close_path(cr);
            // The note heads and the stem outline run in the same direction, so the winding rule
            // keeps their overlaps filled.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            fillVertical(cr, y, y + s, hex(0xffffff), hex(0xd0d8e0));
            strokeKeep(cr, ink, lw * 0.8);
            cairo_new_path(cr);
            break;
        case Icon::Sound:
            cairo_move_to(cr, cx - s * 0.4, cy - s * 0.12);
            cairo_line_to(cr, cx - s * 0.2, cy - s * 0.12);
            cairo_line_to(cr, cx + s * 0.05, cy - s * 0.36);
            cairo_line_to(cr, cx + s * 0.05, cy + s * 0.36);
            cairo_line_to(cr, cx - s * 0.2, cy + s * 0.12);
            cairo_line_to(cr, cx - s * 0.4, cy + s * 0.12);
            cairo_close_path(cr);
            whiteGlyph();
            for (int i = 1; i <= 2; ++i) {
                // The two sound waves have radii of 0.28 and 0.42 of s and span 90 degrees to the
                // right. Each is drawn dark and then white on the same arc, leaving a thin dark
                // rim.
                cairo_arc(cr, cx + s * 0.05, cy, s * (0.14 + 0.14 * i), -M_PI / 4, M_PI / 4);
                setColor(cr, ink);
                cairo_set_line_width(cr, lw * 1.8);
                cairo_stroke_preserve(cr);
                setColor(cr, hex(0xffffff));
                cairo_set_line_width(cr, lw);
                cairo_stroke(cr);
            }
            break;
        case Icon::Flag:
            cairo_move_to(cr, cx - s * 0.3, cy + s * 0.44);
            cairo_line_to(cr, cx - s * 0.3, cy - s * 0.42);
            setColor(cr, ink);
            cairo_set_line_width(cr, lw * 1.4);
            cairo_stroke(cr);
            cairo_move_to(cr, cx - s * 0.28, cy - s * 0.4);
            cairo_curve_to(cr, cx, cy - s * 0.5, cx + s * 0.1, cy - s * 0.2, cx + s * 0.42, cy - s * 0.3);
            cairo_line_to(cr, cx + s * 0.42, cy + s * 0.05);
            // The lower edge is the upper curve run backwards and lowered by 0.35 * s, so the
            // cloth keeps an even height along the wave.
            cairo_curve_to(cr, cx + s * 0.1, cy + s * 0.15, cx, cy - s * 0.15, cx - s * 0.28, cy - s * 0.05);
            cairo_close_path(cr);
            fillVertical(cr, y, y + s, hex(0xff5050), hex(0xb01010));
            strokeKeep(cr, ink, lw);
            cairo_new_path(cr);
            break;
    }
    cairo_restore(cr);
}

// Paints a button over the whole canvas: the background first, then an icon, a caption or both. A
// negative iconKind means no icon, and other values are cast straight to Icon. With neither icon
// nor caption the button stays blank.
void button(Canvas& c, const ButtonStyle& st, const std::string& caption, int iconKind) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    if (st.round) {
        // The 3 pixels taken off leave room for the shadow, which is the same radius moved down by
        // 3. On a 128 pixel square r is 61 and the shadow ends at 64 + 3 + 61 = 128, right at the
        // edge.
        double r = std::min(w, h) / 2 - 3;
        cairo_arc(cr, w / 2, h / 2 + 3, r, 0, 2 * M_PI);
        setColor(cr, {0, 0, 0, 0.35});
        cairo_fill(cr);
        cairo_arc(cr, w / 2, h / 2, r - 2, 0, 2 * M_PI);
        fillVertical(cr, 0, h, st.top, st.bottom);
        strokeKeep(cr, st.border, std::max(3.0, r * 0.1));
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_scale(cr, 1, 0.55);
        // The y position is divided by 0.55 because the scale multiplies it again, which puts the
        // highlight's centre at h / 2 - r * 0.38. The path keeps its flattened shape after the
        // restore.
        cairo_arc(cr, w / 2, (h / 2 - r * 0.38) / 0.55, r * 0.68, 0, 2 * M_PI);
        cairo_restore(cr);
        fillVertical(cr, 0, h / 2, {1, 1, 1, 0.5}, {1, 1, 1, 0.05});
        cairo_new_path(cr);
    } else {
        PanelStyle ps;
        ps.top = st.top;
        ps.bottom = st.bottom;
        ps.border = st.border;
        ps.radius = h * 0.3;
        ps.borderWidth = std::max(3.0, h * 0.07);
        ps.shadow = std::max(2.0, h * 0.06);
        panel(cr, 0, 0, w, h, ps);
    }
    double inner = st.round ? std::min(w, h) * 0.56 : h * 0.6;
    if (iconKind >= 0 && caption.empty()) {
        icon(cr, static_cast<Icon>(iconKind), (w - inner) / 2, (h - inner) / 2 - h * 0.02, inner);
    } else if (!caption.empty()) {
        double ix = 0;
        if (iconKind >= 0) {
            // Moves the caption right to make room for the icon. For a 300 by 100 button inner is
            // 60 and ix 33: the icon spans 18 to 78, and the caption is centred at 183 with at
            // most 240 - 66 = 174 units, so it starts no earlier than 96.
            ix = inner * 0.55;
            icon(cr, static_cast<Icon>(iconKind), h * 0.18, (h - inner) / 2 - h * 0.03, inner);
        }
        TextStyle t;
        t.outline = shade(st.border, 0.8);
        t.outlineWidth = h * 0.09;
        // Starts from the largest size wanted, 0.46 of the height, and shrinks if the caption is
        // too wide. outlineWidth has to be set on t before this, because the copy passed to
        // fitSize counts it in the width.
        t.size = fitSize(cr, caption, w * 0.8 - ix * 2, [&] {
            TextStyle s = t;
            s.size = h * 0.46;
            return s;
        }());
        t.top = hex(0xffffff);
        t.bottom = hex(0xfff0c0);
        // Set slightly above the middle, as the bottom of a rectangular button is taken up by its
        // shadow.
        text(cr, caption, w / 2 + ix, h * 0.46, t);
    }
}

}  // namespace assetgen::paint
