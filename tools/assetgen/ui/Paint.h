#pragma once
// Small cairo drawing kit shared by the interface, world, font and particle
// generators: canvases that save as PNG, colours, rounded shapes, gradients,
// outlined display text and a deterministic random source.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "tools/assetgen/Generator.h"

namespace assetgen::paint {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};
// 0xRRGGBB
Rgba hex(uint32_t rgb, double a = 1);
Rgba mix(const Rgba& x, const Rgba& y, double t);
Rgba shade(const Rgba& c, double f);  // f < 1 darker, > 1 lighter
void setColor(cairo_t* cr, const Rgba& c);

// An ARGB canvas. The cairo context is ready to draw on.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // Writes a PNG below the context's output folder.
    void savePng(const Context& ctx, const std::string& rel) const;
    void savePngFile(const std::string& file) const;
    // Writes a baseline JPEG (alpha dropped) below the output folder.
    void saveJpeg(const Context& ctx, const std::string& rel, int quality) const;

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Deterministic generator (splitmix64), identical on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next();
    double uniform(double lo = 0, double hi = 1);
    int range(int lo, int hi);  // inclusive

private:
    uint64_t s_;
};
uint64_t hashName(const std::string& s);

// Paths (the caller fills or strokes).
// Quadratic curve from the current point.
void quadTo(cairo_t* cr, double x1, double y1, double x2, double y2);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rot = 0);
void heart(cairo_t* cr, double cx, double cy, double size);

// Fill the current path with a vertical gradient, keeping the path.
void fillVertical(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom);
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer);
void strokeKeep(cairo_t* cr, const Rgba& c, double width);

// A raised panel: drop shadow, gradient body, inner highlight, border.
struct PanelStyle {
    Rgba top, bottom, border;
    double borderWidth = 6;
    double radius = 24;
    double shadow = 6;  // drop-shadow offset, 0 = none
    bool gloss = true;
};
void panel(cairo_t* cr, double x, double y, double w, double h, const PanelStyle& s);
// Paper: cream sheet with a wooden frame, used by boards and dialogs.
void paperBoard(cairo_t* cr, double x, double y, double w, double h, double radius);

// Display text centred on (cx, cy), filled with a vertical gradient and a
// thick outline. Returns the drawn width.
struct TextStyle {
    std::string family = "DejaVu Sans";
    bool bold = true;
    bool italic = false;
    double size = 48;
    Rgba top = hex(0xffffff), bottom = hex(0xffffff);
    Rgba outline = hex(0x000000);
    double outlineWidth = 6;
    double shadow = 0;
};
double text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& st);
// The same with the text's left edge at x.
double textLeft(cairo_t* cr, const std::string& s, double x, double cy, const TextStyle& st);
// Largest size <= st.size that fits maxWidth.
double fitSize(cairo_t* cr, const std::string& s, double maxWidth, TextStyle st);

// Icons drawn into the box (x, y, size, size).
enum class Icon {
    Coin,
    Diamond,
    Heart,
    Star,
    Play,
    Pause,
    Home,
    Back,
    Close,
    Check,
    Plus,
    Restart,
    Next,
    Video,
    Share,
    Gear,
    Trophy,
    Quest,
    Bag,
    Heroes,
    Gamepad,
    Magnet,
    Bird,
    Potion,
    Clock,
    Score,
    Lock,
    Up,
    Music,
    Sound,
    Flag
};
void icon(cairo_t* cr, Icon which, double x, double y, double size);

// A glossy round or rounded button with an icon and/or a caption.
struct ButtonStyle {
    Rgba top = hex(0xffd25a), bottom = hex(0xe88a1a), border = hex(0x7a3a0a);
    bool round = false;
};
void button(Canvas& c, const ButtonStyle& st, const std::string& caption, int iconKind = -1);

}  // namespace assetgen::paint
