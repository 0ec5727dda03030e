#pragma once
// Flat vector drawing helpers over cairo, shared by every picture generator.
//
// - Color: RGBA in 0..1, from hex, with shade()/tint()/alpha() variants.
// - Surface: an owning ARGB32 cairo surface (premultiplied); encodePng() gives
//   PNG bytes (straight alpha, as cairo writes it), flippedX() a mirror copy.
// - Path helpers build paths only (roundedRect, capsule, ellipse, star, ...);
//   the fill helpers then paint the current path in the house style:
//   fillOutlined() = vertical gradient from a lighter top to a darker bottom
//   plus a dark outline; glow() = radial soft disc; softShadow() = blurred
//   looking ellipse made of stacked translucent rings.
// - text(): centred bold text (DejaVu Sans via cairo's toy font API).
// Coordinates are whatever the caller set up; most part painters work in a
// y-up space centred on the part (see Skeleton.h, Part).
#include <cairo.h>

#include <memory>
#include <string>

namespace assetgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    static Color hex(unsigned rgb, double a = 1) {
        return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
    }
    Color shade(double f) const { return {r * f, g * f, b * f, a}; }  // f < 1 darker
    Color tint(double f) const {
        return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a};
    }  // towards white
    Color alpha(double na) const { return {r, g, b, na}; }
    Color mix(const Color& o, double f) const {
        return {r + (o.r - r) * f, g + (o.g - g) * f, b + (o.b - b) * f, a + (o.a - a) * f};
    }
};

void setColor(cairo_t* cr, const Color& c);

class Surface {
public:
    Surface() = default;
    Surface(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    cairo_surface_t* get() const { return s_.get(); }
    explicit operator bool() const { return bool(s_); }
    std::string encodePng() const;
    Surface flippedX() const;

private:
    std::shared_ptr<cairo_surface_t> s_;
    int w_ = 0, h_ = 0;
};

// RAII cairo context on a surface.
class Cairo {
public:
    explicit Cairo(const Surface& s) : cr_(cairo_create(s.get())) {}
    ~Cairo() { cairo_destroy(cr_); }
    Cairo(const Cairo&) = delete;
    Cairo& operator=(const Cairo&) = delete;
    operator cairo_t*() const { return cr_; }

private:
    cairo_t* cr_;
};

// Paths.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double r0, double r1);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, int points, double rOuter, double rInner, double rot = 0);
void crescent(cairo_t* cr, double cx, double cy, double r, double thickness, double spanDeg, double dirDeg);

// Fills of the current path (the path is consumed).
// The gradient runs along y from y0 (colour top) to y1 (colour bottom).
void fillOutlined(cairo_t* cr, const Color& fill, const Color& outline, double lineWidth, double y0,
                  double y1, double light = 0.18);
void fillFlat(cairo_t* cr, const Color& fill, const Color& outline, double lineWidth);
void glow(cairo_t* cr, double cx, double cy, double r, const Color& inner, const Color& outer);
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, const Color& fill,
          const Color& outline, double outlineWidth, bool yUp);

}  // namespace assetgen
