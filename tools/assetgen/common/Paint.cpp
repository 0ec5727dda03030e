/*
 * Puts cairo behind a small drawing layer: an owning pixel surface, shape builders and painters.
 * The shape builders only append a closed sub-path to the context, and fillOutlined or fillFlat
 * then paints that path and clears it, so each shape must be built before its fill is called. The
 * glow, shadow and text functions build and paint their own path in one call. Colours and line
 * settings are left on the context unless the function wraps its work in cairo_save and
 * cairo_restore.
 */
#include "tools/assetgen/common/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace assetgen {

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

Surface::Surface(int w, int h) : w_(w), h_(h) {
    // Rejects sizes outside 1 to 8192 here, so a bad size is reported with its numbers instead of
    // as a cairo status.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        throw std::runtime_error("bad surface size " + std::to_string(w) + "x" + std::to_string(h));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo surface failed");
    // The shared pointer releases the cairo surface with its last holder, so copies of a Surface
    // share the same pixels; drawing on one shows in the others.
    s_.reset(s, cairo_surface_destroy);
}

// cairo delivers the PNG in several chunks, so each one is appended to the string that encodePng
// passes as the closure.
static cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int len) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), len);
    return CAIRO_STATUS_SUCCESS;
}

std::string Surface::encodePng() const {
    std::string out;
    // Pending drawing has to reach the pixel memory before it is read.
    cairo_surface_flush(s_.get());
    if (cairo_surface_write_to_png_stream(s_.get(), appendPng, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("PNG encoding failed");
    return out;
}

Surface Surface::flippedX() const {
    Surface o(w_, h_);
    cairo_surface_flush(s_.get());
    // One stride serves both images because they have the same width and format.
    const int stride = cairo_image_surface_get_stride(s_.get());
    const auto* src = cairo_image_surface_get_data(s_.get());
    auto* dst = cairo_image_surface_get_data(o.get());
    for (int y = 0; y < h_; ++y) {
        const auto* srow = reinterpret_cast<const uint32_t*>(src + y * stride);
        auto* drow = reinterpret_cast<uint32_t*>(dst + y * stride);
        // Copies whole 32-bit pixels, so channel order and premultiplied alpha do not matter. With
        // a width of 3, columns 0, 1, 2 take columns 2, 1, 0.
        for (int x = 0; x < w_; ++x) drow[x] = srow[w_ - 1 - x];
    }
    // The pixels were written without cairo's knowledge, so it must be told to drop anything it
    // has cached for them.
    cairo_surface_mark_dirty(o.get());
    return o;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so opposite corners cannot overlap: a 10 by 4 box
    // with r = 5 gets r = 2.
    r = std::min({r, std::abs(w) / 2, std::abs(h) / 2});
    // Starts without a current point; otherwise cairo_arc would draw a line from the previous path
    // to the first corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double r0, double r1) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double a = std::atan2(dy, dx);
    // s tilts the joins so the straight sides are tangent to both circles. For r0 = 3, r1 = 1 and
    // len = 4 it is 30 degrees, so the small end sweeps 120 degrees and the large end 240. The
    // clamp keeps asin defined when one circle lies inside the other, and coinciding centres use
    // 0.
    const double s = len > 1e-9 ? std::asin(std::clamp((r0 - r1) / len, -1.0, 1.0)) : 0;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1, y1, r1, a - M_PI / 2 + s, a + M_PI / 2 - s);
    cairo_arc(cr, x0, y0, r0, a + M_PI / 2 - s, a + 1.5 * M_PI + s);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring before the caller strokes keeps the outline width even; the path itself keeps its
    // stretched shape. Both radii must be non-zero, since cairo refuses a singular matrix.
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, int points, double ro, double ri, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between outer and inner radius, starting with a tip at 90 degrees plus
        // rot. Five points give ten corners 36 degrees apart.
        const double a = rot + M_PI / 2 + i * M_PI / points;
        const double r = (i % 2) ? ri : ro;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void crescent(cairo_t* cr, double cx, double cy, double r, double t, double span, double dir) {
    const double a0 = (dir - span / 2) * M_PI / 180, a1 = (dir + span / 2) * M_PI / 180;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, a0, a1);
    // inner edge bulges less, so the ends come to points
    const double off = t;
    // The inner circle's centre moves back by t against dir, and its radius is chosen to pass
    // through both ends of the outer arc. With r = 10, t = 4 and a span of 180, that radius is
    // about 10.77, so the middle is about 3.2 thick, not 4.
    const double ox = cx - off * std::cos(dir * M_PI / 180), oy = cy - off * std::sin(dir * M_PI / 180);
    const double ri = std::hypot(cx + r * std::cos(a1) - ox, cy + r * std::sin(a1) - oy);
    const double b1 = std::atan2(cy + r * std::sin(a1) - oy, cx + r * std::cos(a1) - ox);
    const double b0 = std::atan2(cy + r * std::sin(a0) - oy, cx + r * std::cos(a0) - ox);
    cairo_arc_negative(cr, ox, oy, ri, b1, b0);
    cairo_close_path(cr);
}

void fillOutlined(cairo_t* cr, const Color& fill, const Color& outline, double lw, double y0, double y1,
                  double light) {
    // Offset 0 lies at y0, so in a y-up space the caller passes the higher y first to get the
    // light edge on top.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    const Color top = fill.tint(light), bottom = fill.shade(1 - light * 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 0.55, fill.r, fill.g, fill.b, fill.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Either branch leaves the path empty, so a zero line width does not leak this shape into the
    // next one.
    if (lw > 0)
        cairo_stroke(cr);
    else
        cairo_new_path(cr);
}

void fillFlat(cairo_t* cr, const Color& fill, const Color& outline, double lw) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (lw > 0)
        cairo_stroke(cr);
    else
        cairo_new_path(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, const Color& inner, const Color& outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    // The middle stop's alpha is 0.4 times the sum of both alphas, and the rim always fades to 0,
    // so outer.a only affects the middle.
    cairo_pattern_add_color_stop_rgba(p, 0.45, inner.mix(outer, 0.5).r, inner.mix(outer, 0.5).g,
                                      inner.mix(outer, 0.5).b, (inner.a + outer.a) * 0.4);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0, 0, 0, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    // The arc joins whatever path is current, so the caller should arrive with an empty one.
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, const Color& fill,
          const Color& outline, double ow, bool yUp) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (yUp) cairo_scale(cr, 1, -1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Centres the inked box, not the advance width. With width 20 and x_bearing 1 the pen starts
    // at -11, so the ink runs from -10 to 10.
    cairo_move_to(cr, -e.width / 2 - e.x_bearing, -e.height / 2 - e.y_bearing);
    cairo_text_path(cr, s.c_str());
    // The outline goes under the fill, which covers its inner half, so about ow / 2 stays visible.
    if (ow > 0) {
        setColor(cr, outline);
        cairo_set_line_width(cr, ow);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace assetgen
