/*
 * Paints the building blocks of the stage pictures with cairo: skies, hills, mist, trees,
 * buildings and ornaments, each placed by coordinates and colours from the caller. The functions
 * keep no state between calls; what varies comes from a generator started from the caller's seed.
 * Shapes scattered over the width go through wrapped, and ridge uses whole numbers of waves, so
 * that these join at the side edges. Standing objects take y as their foot and grow upwards. Most
 * shapes add to the context's current path, so callers should start with an empty one, and they
 * leave the source colour and line width changed.
 */
#include "tools/assetgen/world/Scenery.h"

#include <cmath>
#include <vector>

namespace assetgen::world {

using namespace paint;

// Draws a shape and its copies one width to either side, so what runs off one edge comes in at the
// other: with w = 1280, something 40 wide at 1270 also covers 0 to 30. fn must draw the same thing
// each time, so random values are picked before the call. Shapes may overhang by up to one width.
void wrapped(double w, const std::function<void(double)>& fn) {
    fn(-w);
    fn(0);
    fn(w);
}

void sky(cairo_t* cr, double w, double h, const Rgba& top, const Rgba& mid, const Rgba& low, double horizon) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    // The middle colour sits at 0.6 of the way to the horizon. For h = 1536 and a horizon at 980
    // that is row 588. From the horizon down the colour stays the same, as the last two stops are
    // equal, so horizon should lie between 0 and h.
    cairo_pattern_add_color_stop_rgba(p, horizon / h * 0.6, mid.r, mid.g, mid.b, mid.a);
    cairo_pattern_add_color_stop_rgba(p, horizon / h, low.r, low.g, low.b, low.a);
    cairo_pattern_add_color_stop_rgba(p, 1, low.r, low.g, low.b, low.a);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// h is the depth of the band that gets stars, counted from the top, not the layer's height.
void stars(cairo_t* cr, double w, double h, int count, uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = rng.uniform(0, w), y = rng.uniform(0, h), r = rng.uniform(0.8, 2.4);
        double a = rng.uniform(0.4, 1);
        wrapped(w, [&](double dx) {
            cairo_arc(cr, x + dx, y, r, 0, 2 * M_PI);
            setColor(cr, {1, 1, 0.92, a});
            cairo_fill(cr);
        });
    }
}

void glow(cairo_t* cr, double x, double y, double r, const Rgba& c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    // The same colour at alpha 0, so the light fades out without turning to another hue.
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Only builds the path; the caller fills it. Each part starts a new sub path, because an arc would
// otherwise be tied to the previous one by a straight line.
static void cloudShape(cairo_t* cr, double x, double y, double s) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x - s * 0.55, y, s * 0.32, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x - s * 0.15, y - s * 0.22, s * 0.42, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + s * 0.35, y - s * 0.08, s * 0.36, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + s * 0.7, y + s * 0.05, s * 0.24, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    roundRect(cr, x - s * 0.85, y - s * 0.05, s * 1.8, s * 0.32, s * 0.16);
}

void clouds(cairo_t* cr, double w, double y0, double y1, int count, const Rgba& c, uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = rng.uniform(0, w), y = rng.uniform(y0, y1), s = rng.uniform(60, 140);
        wrapped(w, [&](double dx) {
            // The puffs overlap, and the even-odd rule would turn the overlaps into holes.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cloudShape(cr, x + dx, y, s);
            fillVertical(cr, y - s * 0.6, y + s * 0.3, c, shade(c, 0.88));
            cairo_new_path(cr);
        });
    }
}

// Builds the skyline from summed sines. base is its lowest line, and the waves only lift it. amp
// is the height of the largest wave and not a limit: all four together can reach about 1.8 times
// amp, with the jags on top.
void ridge(cairo_t* cr, double w, double bottom, double base, double amp, int waves, double rough,
           const Rgba& top, const Rgba& low, uint64_t seed, bool snow) {
    Rng rng(seed);
    struct Wave {
        int k;
        double a, ph;
    };
    std::vector<Wave> ws;
    // Each further wave is quicker and lower: amp 120 gives 120, 46, 29 and 21. The first takes no
    // random extra, so waves sets the number of main hills. The counts must stay whole numbers for
    // the heights at 0 and w to match.
    for (int i = 0; i < 4; ++i)
        ws.push_back(
            {waves * (i + 1) + (i ? rng.range(0, 2) : 0), amp / (1 + i * 1.6), rng.uniform(0, 2 * M_PI)});
    std::vector<Wave> jag;
    // The small jags repeat much faster, for waves = 2 at 18, 25 and 32 per width. Taking the
    // absolute value of the sine makes sharp notches instead of soft waves.
    for (int i = 0; i < 3; ++i) jag.push_back({waves * 9 + i * 7, rough / (1 + i), rng.uniform(0, 2 * M_PI)});
    auto yAt = [&](double x) {
        double y = base;
        for (auto& v : ws) y -= v.a * (0.5 + 0.5 * std::sin(2 * M_PI * v.k * x / w + v.ph));
        for (auto& v : jag) y -= v.a * std::fabs(std::sin(2 * M_PI * v.k * x / w + v.ph));
        return y;
    };
    cairo_move_to(cr, 0, bottom);
    // Keeps the highest point, which is the smallest y. The gradient starts there, and the snow
    // line is measured from it.
    double minY = base;
    for (int x = 0; x <= static_cast<int>(w); x += 4) {
        double y = yAt(x);
        minY = std::min(minY, y);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, bottom);
    cairo_close_path(cr);
    fillVertical(cr, minY, bottom, top, low);
    cairo_new_path(cr);
    if (snow) {
        // For amp 300 the snow reaches 105 rows below the highest peak, so lower hills may get
        // none.
        double snowLine = minY + amp * 0.35;
        cairo_save(cr);
        // a ragged snow line, periodic in w like the ridge
        cairo_move_to(cr, 0, 0);
        for (int x = 0; x <= static_cast<int>(w); x += 4)
            cairo_line_to(cr, x,
                          snowLine + amp * 0.09 * std::sin(2 * M_PI * 13 * x / w) +
                              amp * 0.05 * std::sin(2 * M_PI * 31 * x / w + 1.3));
        cairo_line_to(cr, w, 0);
        cairo_close_path(cr);
        // Limits drawing to the area above the snow line. Filling the whole ridge again then
        // colours only its tops, and the same yAt gives exactly the same outline.
        cairo_clip(cr);
        cairo_move_to(cr, 0, bottom);
        for (int x = 0; x <= static_cast<int>(w); x += 4) cairo_line_to(cr, x, yAt(x));
        cairo_line_to(cr, w, bottom);
        cairo_close_path(cr);
        setColor(cr, {0.96, 0.97, 1, 0.92});
        cairo_fill(cr);
        // Removes the clip; without it later drawing would show only above the snow line.
        cairo_restore(cr);
    }
}

// y is the upper edge of the band and h its full depth; the mist is thickest halfway, so y = 880
// with h = 160 peaks at row 960.
void fog(cairo_t* cr, double w, double y, double h, const Rgba& c) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void pine(cairo_t* cr, double x, double y, double h, const Rgba& c) {
    double w = h * 0.42;
    cairo_rectangle(cr, x - h * 0.03, y - h * 0.16, h * 0.06, h * 0.16);
    setColor(cr, shade(c, 0.6));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        // Three tiers, each 0.26 h above the last but 0.44 h tall, so they overlap. The top tip
        // ends at 0.12 + 0.52 + 0.44 = 1.08 h, slightly above the given height.
        double ty = y - h * 0.12 - i * h * 0.26;
        double tw = w * (1 - i * 0.22);
        cairo_move_to(cr, x - tw / 2, ty);
        cairo_line_to(cr, x, ty - h * 0.44);
        cairo_line_to(cr, x + tw / 2, ty);
        cairo_close_path(cr);
        setColor(cr, shade(c, 1.0 + 0.06 * i));
        cairo_fill(cr);
        // A faint dark layer over the right half, as if the light came from the left.
        cairo_move_to(cr, x, ty - h * 0.44);
        cairo_line_to(cr, x + tw / 2, ty);
        cairo_line_to(cr, x, ty);
        cairo_close_path(cr);
        setColor(cr, {0, 0, 0, 0.12});
        cairo_fill(cr);
    }
}

void roundTree(cairo_t* cr, double x, double y, double h, const Rgba& trunk, const Rgba& leaves) {
    cairo_move_to(cr, x - h * 0.05, y);
    cairo_line_to(cr, x - h * 0.03, y - h * 0.5);
    cairo_line_to(cr, x + h * 0.03, y - h * 0.5);
    cairo_line_to(cr, x + h * 0.05, y);
    cairo_close_path(cr);
    setColor(cr, trunk);
    cairo_fill(cr);
    // Each row holds x offset, y offset and radius as parts of h, with negative y upwards. The
    // first blob reaches down to 0.42 h and so hides the trunk's end at 0.5 h.
    const double blobs[][3] = {{0, -0.68, 0.26}, {-0.2, -0.55, 0.2}, {0.2, -0.55, 0.21}, {0.05, -0.85, 0.18}};
    for (auto& b : blobs) {
        cairo_arc(cr, x + b[0] * h, y + b[1] * h, b[2] * h, 0, 2 * M_PI);
        // The gradient covers the whole crown and not the single blob, so the shading runs on from
        // one to the next.
        fillVertical(cr, y - h, y - h * 0.3, shade(leaves, 1.12), shade(leaves, 0.8));
        cairo_new_path(cr);
    }
}

void peachTree(cairo_t* cr, double x, double y, double h, const Rgba& trunk, const Rgba& bloom,
               uint64_t seed) {
    // The tree depends on its seed alone for its blossoms, so a caller drawing wrapped copies must
    // pass the same seed to each.
    Rng rng(seed);
    cairo_move_to(cr, x - h * 0.06, y);
    cairo_curve_to(cr, x - h * 0.02, y - h * 0.3, x - h * 0.12, y - h * 0.45, x - h * 0.05, y - h * 0.6);
    cairo_line_to(cr, x + h * 0.02, y - h * 0.6);
    cairo_curve_to(cr, x, y - h * 0.4, x + h * 0.08, y - h * 0.3, x + h * 0.06, y);
    cairo_close_path(cr);
    setColor(cr, trunk);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        // Three boughs: one straight up and one 0.8 radians to either side.
        double a = -M_PI / 2 + (i - 1) * 0.8;
        cairo_move_to(cr, x, y - h * 0.5);
        cairo_line_to(cr, x + std::cos(a) * h * 0.35, y - h * 0.5 + std::sin(a) * h * 0.3);
    }
    setColor(cr, trunk);
    cairo_set_line_width(cr, h * 0.03);
    cairo_stroke(cr);
    for (int i = 0; i < 16; ++i) {
        double bx = x + rng.uniform(-0.36, 0.36) * h, by = y - h * rng.uniform(0.55, 0.95);
        double r = h * rng.uniform(0.1, 0.16);
        cairo_arc(cr, bx, by, r, 0, 2 * M_PI);
        setColor(cr, shade(bloom, rng.uniform(0.9, 1.15)));
        cairo_fill(cr);
    }
    for (int i = 0; i < 22; ++i) {
        double bx = x + rng.uniform(-0.4, 0.4) * h, by = y - h * rng.uniform(0.5, 1.0);
        cairo_arc(cr, bx, by, h * 0.018, 0, 2 * M_PI);
        setColor(cr, {1, 1, 1, 0.8});
        cairo_fill(cr);
    }
}

void pagoda(cairo_t* cr, double x, double y, double h, const Rgba& c, const Rgba& light, int floors) {
    // The extra 0.6 of a storey makes room for the top. Three storeys in h = 330 are 91.7 rows
    // each, and the line on the roof ends 343.75 above y, a little over h.
    double fh = h / (floors + 0.6);
    for (int i = 0; i < floors; ++i) {
        // Each storey is narrower by 0.05 h. The width stays above zero for up to 8 storeys.
        double bw = h * (0.36 - i * 0.05);
        double by = y - i * fh;
        cairo_rectangle(cr, x - bw * 0.36, by - fh * 0.7, bw * 0.72, fh * 0.7);
        setColor(cr, c);
        cairo_fill(cr);
        for (int k = -1; k <= 1; k += 2) {
            cairo_rectangle(cr, x + k * bw * 0.15 - fh * 0.08, by - fh * 0.55, fh * 0.16, fh * 0.26);
            setColor(cr, light);
            cairo_fill(cr);
        }
        // The roof's tip rises 0.04 of a storey above the next floor's foot; going from the bottom
        // up lets the next storey cover it.
        double ry = by - fh * 0.7;
        cairo_move_to(cr, x - bw * 0.7, ry + fh * 0.05);
        cairo_curve_to(cr, x - bw * 0.45, ry - fh * 0.02, x - bw * 0.25, ry - fh * 0.28, x, ry - fh * 0.34);
        cairo_curve_to(cr, x + bw * 0.25, ry - fh * 0.28, x + bw * 0.45, ry - fh * 0.02, x + bw * 0.7,
                       ry + fh * 0.05);
        cairo_close_path(cr);
        setColor(cr, shade(c, 0.8));
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y - floors * fh - fh * 0.2);
    cairo_line_to(cr, x, y - floors * fh - fh * 0.75);
    setColor(cr, shade(c, 0.8));
    cairo_set_line_width(cr, h * 0.015);
    cairo_stroke(cr);
}

void pillar(cairo_t* cr, double x, double y, double w, double h, const Rgba& c, const Rgba& edge) {
    cairo_rectangle(cr, x - w / 2, y - h, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(x - w / 2, 0, x + w / 2, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, edge.r, edge.g, edge.b, edge.a);
    // The lightest part lies left of the middle and the right edge is darker than the left, which
    // makes the flat rectangle look round.
    cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 1, edge.r * 0.7, edge.g * 0.7, edge.b * 0.7, edge.a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Foot and capital are 0.3 w tall and lie inside the height h, so the pillar ends exactly at y
    // and y - h.
    for (int k = 0; k < 2; ++k) {
        double yy = k ? y - h : y - w * 0.3;
        cairo_rectangle(cr, x - w * 0.65, yy, w * 1.3, w * 0.3);
        setColor(cr, shade(c, 0.85));
        cairo_fill(cr);
    }
    // Joints between the stones, kept clear of capital and foot: w = 90 and h = 900 give ten
    // lines, from 828 to 99 rows above y.
    for (double yy = y - h + w * 0.8; yy < y - w * 0.5; yy += w * 0.9) {
        cairo_move_to(cr, x - w / 2, yy);
        cairo_line_to(cr, x + w / 2, yy);
    }
    setColor(cr, {0, 0, 0, 0.18});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void wall(cairo_t* cr, double x0, double x1, double y, double h, const Rgba& c, const Rgba& edge) {
    cairo_rectangle(cr, x0, y - h, x1 - x0, h);
    fillVertical(cr, y - h, y, c, shade(c, 0.7));
    cairo_new_path(cr);
    double m = h * 0.16;
    // The battlements stand on top of the wall, so the whole is 1.16 h tall. Only the start of
    // each is tested against x1, so the last may run past it.
    for (double x = x0; x < x1; x += m * 2) {
        cairo_rectangle(cr, x, y - h - m, m, m);
    }
    setColor(cr, c);
    cairo_fill(cr);
    double bh = h / 7;
    for (int r = 0; r < 7; ++r) {
        double yy = y - h + r * bh;
        cairo_move_to(cr, x0, yy);
        cairo_line_to(cr, x1, yy);
        // Odd rows start one brick height further right, so the upright joints are staggered from
        // row to row.
        for (double x = x0 + (r % 2) * bh; x < x1; x += bh * 2) {
            cairo_move_to(cr, x, yy);
            cairo_line_to(cr, x, yy + bh);
        }
    }
    setColor(cr, edge);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void lantern(cairo_t* cr, double x, double y, double s) {
    // The light goes first, so the lantern's body stays in front of it.
    glow(cr, x, y, s * 1.6, {1, 0.6, 0.2, 0.35});
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, 1.25);
    cairo_arc(cr, 0, 0, s * 0.5, 0, 2 * M_PI);
    // The stretched circle is already in the path. Restoring now puts the gradient's rows back in
    // the caller's coordinates, where y is not relative to the lantern.
    cairo_restore(cr);
    fillVertical(cr, y - s * 0.6, y + s * 0.6, hex(0xff6a3a), hex(0xb8101a));
    cairo_new_path(cr);
    cairo_rectangle(cr, x - s * 0.25, y - s * 0.72, s * 0.5, s * 0.14);
    cairo_rectangle(cr, x - s * 0.25, y + s * 0.58, s * 0.5, s * 0.14);
    setColor(cr, hex(0x3a1a08));
    cairo_fill(cr);
    cairo_move_to(cr, x, y + s * 0.72);
    cairo_line_to(cr, x, y + s * 1.05);
    setColor(cr, hex(0xffc040));
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
}

void grassBlades(cairo_t* cr, double w, double y, double h, const Rgba& c, int count, uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // The tip leans by at most 0.4 of the blade's own height, so short blades do not lie flat.
        double x = rng.uniform(0, w), bh = h * rng.uniform(0.4, 1), lean = rng.uniform(-0.4, 0.4) * bh;
        double bw = rng.uniform(3, 8);
        Rgba col = shade(c, rng.uniform(0.75, 1.15));
        wrapped(w, [&](double dx) {
            cairo_move_to(cr, x + dx - bw, y);
            // One side curves up to the tip and the next line brings the other down, with bw as
            // half the width at the foot.
            paint::quadTo(cr, x + dx + lean * 0.3, y - bh * 0.6, x + dx + lean, y - bh);
            paint::quadTo(cr, x + dx + lean * 0.3 + bw * 0.4, y - bh * 0.5, x + dx + bw, y);
            cairo_close_path(cr);
            setColor(cr, col);
            cairo_fill(cr);
        });
    }
}

void statue(cairo_t* cr, double x, double y, double h, const Rgba& c, const Rgba& edge) {
    cairo_rectangle(cr, x - h * 0.22, y - h * 0.18, h * 0.44, h * 0.18);
    setColor(cr, shade(c, 0.8));
    cairo_fill(cr);
    cairo_move_to(cr, x - h * 0.16, y - h * 0.18);
    cairo_line_to(cr, x - h * 0.2, y - h * 0.55);
    cairo_curve_to(cr, x - h * 0.2, y - h * 0.7, x + h * 0.2, y - h * 0.7, x + h * 0.2, y - h * 0.55);
    cairo_line_to(cr, x + h * 0.16, y - h * 0.18);
    cairo_close_path(cr);
    fillVertical(cr, y - h * 0.7, y, c, shade(c, 0.75));
    cairo_new_path(cr);
    // The head is centred at 0.8 h with a radius of 0.13 h, so the figure ends at 0.93 h.
    cairo_arc(cr, x, y - h * 0.8, h * 0.13, 0, 2 * M_PI);
    setColor(cr, c);
    cairo_fill(cr);
    cairo_arc(cr, x - h * 0.05, y - h * 0.82, h * 0.02, 0, 2 * M_PI);
    cairo_arc(cr, x + h * 0.05, y - h * 0.82, h * 0.02, 0, 2 * M_PI);
    // edge colours nothing but the two eyes.
    setColor(cr, edge);
    cairo_fill(cr);
}

}  // namespace assetgen::world
