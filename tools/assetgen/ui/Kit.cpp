/*
 * Supplies shared interface pieces: button styles, buttons, icons, ribbons, boards, titles and
 * sparkles. The save functions create a canvas, draw on it and write a PNG, while drawBoard and
 * drawTitle work on the caller's canvas so more can be added before saving. Measurements derive
 * from the canvas or the given rectangle, and title lettering takes its size from fitSize. greyOut
 * differs in that it edits finished pixels, so it affects just what was drawn before it.
 */
#include "tools/assetgen/ui/Kit.h"

#include <algorithm>
#include <cmath>

namespace assetgen::ui {

using namespace paint;

namespace style {
ButtonStyle orange() {
    return {hex(0xffd25a), hex(0xe8780a), hex(0x6a2a04), false};
}
ButtonStyle green() {
    return {hex(0xa8f060), hex(0x38a018), hex(0x124a06), false};
}
ButtonStyle blue() {
    return {hex(0x8ad8ff), hex(0x2a78e0), hex(0x0a2a6a), false};
}
ButtonStyle red() {
    return {hex(0xff8a7a), hex(0xd02a1a), hex(0x5a0a04), false};
}
ButtonStyle purple() {
    return {hex(0xe0a8ff), hex(0x8a3ad0), hex(0x34105a), false};
}
ButtonStyle grey() {
    return {hex(0xe0e4e8), hex(0x8a9098), hex(0x2a2e34), false};
}
ButtonStyle wood() {
    return {hex(0xd89a58), hex(0x8a5222), hex(0x3a1e08), false};
}
}  // namespace style

void saveButton(const Context& ctx, const std::string& rel, int w, int h, ButtonStyle st,
                const std::string& caption, int icon) {
    Canvas c(w, h);
    // st is a copy, so fixing the shape here overrides the preset's flag without changing the
    // caller's style. saveRoundButton does the opposite in the same way.
    st.round = false;
    button(c, st, caption, icon);
    c.savePng(ctx, rel);
}

void saveRoundButton(const Context& ctx, const std::string& rel, int size, ButtonStyle st, Icon ic) {
    Canvas c(size, size);
    st.round = true;
    button(c, st, "", static_cast<int>(ic));
    c.savePng(ctx, rel);
}

void saveIcon(const Context& ctx, const std::string& rel, int size, Icon ic) {
    Canvas c(size, size);
    // Leaves an equal 4% margin on every side; a size of 100 puts the icon between 4 and 96.
    icon(c.cr(), ic, size * 0.04, size * 0.04, size * 0.92);
    c.savePng(ctx, rel);
}

// The tails are painted first so the body covers their inner ends. They stick out 0.3h beyond x
// and x + w and hang to y + 1.2h, so a ribbon 90 high needs 27 spare on each side.
void ribbon(cairo_t* cr, double x, double y, double w, double h, const Rgba& c) {
    double tail = h * 0.5;
    for (int s = -1; s <= 1; s += 2) {
        double ex = s < 0 ? x : x + w;
        cairo_move_to(cr, ex - s * tail * 1.2, y + h * 0.25);
        cairo_line_to(cr, ex + s * tail * 0.6, y + h * 0.25);
        cairo_line_to(cr, ex + s * tail * 0.1, y + h * 0.72);
        cairo_line_to(cr, ex + s * tail * 0.6, y + h * 1.2);
        cairo_line_to(cr, ex - s * tail * 1.2, y + h * 1.2);
        cairo_close_path(cr);
        setColor(cr, shade(c, 0.65));
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + w * 0.3, y - h * 0.12, x + w * 0.7, y - h * 0.12, x + w, y);
    cairo_line_to(cr, x + w, y + h);
    cairo_curve_to(cr, x + w * 0.7, y + h * 0.88, x + w * 0.3, y + h * 0.88, x, y + h);
    cairo_close_path(cr);
    fillVertical(cr, y, y + h, shade(c, 1.2), shade(c, 0.85));
    strokeKeep(cr, shade(c, 0.45), std::max(2.0, h * 0.06));
    cairo_new_path(cr);
}

void drawBoard(Canvas& c, const std::string& title) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // Lowers the paper by 45% of the ribbon height so the ribbon straddles its top edge. For h =
    // 600 the ribbon is 78 high and the paper starts at 35.1. The height formula is repeated for
    // rh below and the two must match.
    double top = title.empty() ? 0 : std::min(90.0, h * 0.13) * 0.45;
    paperBoard(cr, 0, top, w, h - top, std::min(w, h) * 0.06);
    if (!title.empty()) {
        double rh = std::min(90.0, h * 0.13), rw = std::min(w * 0.7, 560.0);
        ribbon(cr, (w - rw) / 2, 4, rw, rh, hex(0xd83a2a));
        TextStyle t;
        t.outline = hex(0x5a0a04);
        t.outlineWidth = rh * 0.12;
        t.top = hex(0xffffff);
        t.bottom = hex(0xffe6a0);
        // f carries the preferred size into fitSize, and the result becomes the size actually
        // drawn. drawTitle follows the same pattern.
        TextStyle f = t;
        f.size = rh * 0.55;
        t.size = fitSize(cr, title, rw * 0.8, f);
        text(cr, title, w / 2, 4 + rh * 0.47, t);
    }
}

void saveBoard(const Context& ctx, const std::string& rel, int w, int h, const std::string& title) {
    Canvas c(w, h);
    drawBoard(c, title);
    c.savePng(ctx, rel);
}

void drawTitle(Canvas& c, const std::string& s, const Rgba& top, const Rgba& bottom, const Rgba& outline) {
    cairo_t* cr = c.cr();
    TextStyle t;
    t.top = top;
    t.bottom = bottom;
    t.outline = outline;
    t.outlineWidth = c.height() * 0.1;
    t.shadow = c.height() * 0.05;
    TextStyle f = t;
    f.size = c.height() * 0.68;
    t.size = fitSize(cr, s, c.width() * 0.94, f);
    // Replaces the height-based outline used during fitting with one in proportion to the final
    // size, so a long title set in small letters does not get an overly heavy edge.
    t.outlineWidth = t.size * 0.14;
    text(cr, s, c.width() / 2.0, c.height() * 0.46, t);
}

void saveTitle(const Context& ctx, const std::string& rel, int w, int h, const std::string& s,
               const Rgba& top, const Rgba& bottom, const Rgba& outline) {
    Canvas c(w, h);
    drawTitle(c, s, top, bottom, outline);
    c.savePng(ctx, rel);
}

void drawTwinkle(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.6, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r * 0.6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, cx, cy - r);
    // Both control points lie close to the centre, which pulls each side inward and leaves four
    // thin rays.
    cairo_curve_to(cr, cx + r * 0.08, cy - r * 0.08, cx + r * 0.08, cy - r * 0.08, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.08, cy + r * 0.08, cx + r * 0.08, cy + r * 0.08, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.08, cy + r * 0.08, cx - r * 0.08, cy + r * 0.08, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.08, cy - r * 0.08, cx - r * 0.08, cy - r * 0.08, cx, cy - r);
    cairo_close_path(cr);
    fillRadial(cr, cx, cy, r, hex(0xffffff), hex(0xfff2a0));
    cairo_new_path(cr);
}

// Blends each colour with its brightness, darkened to 80%; keep is the share of the original that
// remains. With keep = 0.15 a grey value of 200 becomes 30 + 136 = 166.
void greyOut(Canvas& c, double keep) {
    // Pending drawing must reach memory before the bytes are read, and the mark_dirty call at the
    // end tells Cairo they were changed directly.
    cairo_surface_flush(c.surface());
    unsigned char* d = cairo_image_surface_get_data(c.surface());
    int stride = cairo_image_surface_get_stride(c.surface());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Rows are stepped by stride because they may be padded beyond four bytes per pixel.
            unsigned char* p = d + y * stride + x * 4;
            // The weights expect blue, green, red byte order. Brightness is taken before the loop
            // overwrites those bytes, and the fourth byte, alpha, is left alone so transparency is
            // preserved.
            double l = 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2];
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<unsigned char>(std::clamp(p[k] * keep + l * (1 - keep) * 0.8, 0.0, 255.0));
        }
    cairo_surface_mark_dirty(c.surface());
}

}  // namespace assetgen::ui
