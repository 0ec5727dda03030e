/*
 * Finds the box of visible pixels in a cairo image, copies such a box into a new surface, and
 * compares two surfaces row by row. The functions that read raw pixels flush cairo's pending
 * drawing first, then step through rows by the stride, which can exceed width times 4.
 */
#include "tools/assetgen/common/Trim.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace assetgen {

namespace {
const uint32_t* row(cairo_surface_t* s, int y) {
    const unsigned char* px = cairo_image_surface_get_data(s);
    return reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
}

// Grows [lo, lo + len) by one inside [0, full) when its parity differs from full's.
void matchParity(int& lo, int& len, int full) {
    // With full 10 and len 5 the box grows to 6. Differing parity means len is below full, so when
    // the right side has no room, lo is above 0 and can move left.
    if ((full - len) % 2 == 0) return;
    if (lo + len < full)
        ++len;
    else
        --lo, ++len;
}
}  // namespace

PixelBox opaqueBox(const Surface& s, int border, bool evenWith) {
    const int w = s.width(), h = s.height();
    cairo_surface_flush(s.get());
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* r = row(s.get(), y);
        for (int x = 0; x < w; ++x)
            if (r[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    PixelBox b;
    if (x1 < 0) {
        b = {w / 2, h / 2, 1, 1};
    } else {
        b.x = std::max(0, x0 - border);
        b.y = std::max(0, y0 - border);
        b.w = std::min(w, x1 + 1 + border) - b.x;
        b.h = std::min(h, y1 + 1 + border) - b.y;
    }
    if (evenWith) {
        matchParity(b.x, b.w, w);
        matchParity(b.y, b.h, h);
    }
    return b;
}

Surface cropTo(const Surface& s, const PixelBox& b) {
    Surface out(b.w, b.h);
    Cairo cr(out);
    // SOURCE replaces the target pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s.get(), -b.x, -b.y);
    cairo_paint(cr);
    return out;
}

bool samePixels(const Surface& a, const Surface& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    cairo_surface_flush(a.get());
    cairo_surface_flush(b.get());
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(row(a.get(), y), row(b.get(), y), static_cast<size_t>(a.width()) * 4) != 0)
            return false;
    return true;
}

}  // namespace assetgen
