// Root pictures (splash, blood screen, cloud, light streak, moon), the shared
// Map/bg sheet that repeats cloud, light and moon as frames, and the coin
// sheet with the power-up bubble.
#include <cmath>
#include <vector>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/common/Sheet.h"
#include "tools/assetgen/world/Scenery.h"
#include "tools/assetgen/world/World.h"

namespace assetgen::world {
namespace {

using namespace paint;

// Four circles and a rounded base go into one path and are filled once, so the vertical gradient
// runs over the whole cloud and not over each lobe. Each blob row is centre x as a fraction of the
// width, centre y as a fraction of the height, and radius as a fraction of the width again, which
// keeps the lobes round on a canvas that is twice as wide as high.
void drawCloud(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    const double blobs[][3] = {{0.2, 0.66, 0.18}, {0.38, 0.45, 0.26}, {0.6, 0.4, 0.3}, {0.8, 0.62, 0.18}};
    // With the even-odd rule the areas where two circles overlap would be cut out as holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (auto& b : blobs) {
        // cairo_arc draws a line from the current point to its start, so each circle opens its own
        // sub-path to stay unconnected.
        cairo_new_sub_path(cr);
        cairo_arc(cr, b[0] * w, b[1] * h, b[2] * w, 0, 2 * M_PI);
    }
    roundRect(cr, 0.05 * w, 0.55 * h, 0.9 * w, 0.38 * h, 0.19 * h);
    fillVertical(cr, 0, h, hex(0xffffff), hex(0xd8e6f4));
    cairo_new_path(cr);
}

// The brightness comes from a horizontal gradient that is clear at both ends and peaks at 0.7 of
// the width, x = 358 on a 512 px canvas, so the streak has a long tail and a short head.
void drawLight(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 1, 0.9, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    // Cairo ties a pattern to the transform in force when it becomes the source. Setting it before
    // the translate and scale keeps its coordinates in canvas pixels.
    cairo_set_source(cr, p);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // The unit circle becomes an ellipse that touches all four canvas edges. The path survives the
    // restore, so the fill happens with the normal transform back in place.
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Expects a square canvas, as only the width is read. The halo reaches the canvas edge at s / 2,
// while the disc has a radius of 0.3 s, 76.8 px at 256.
void drawMoon(Canvas& c) {
    cairo_t* cr = c.cr();
    double s = c.width(), r = s * 0.3;
    glow(cr, s / 2, s / 2, s / 2, {1, 0.98, 0.8, 0.45});
    cairo_arc(cr, s / 2, s / 2, r, 0, 2 * M_PI);
    fillRadial(cr, s / 2 - r * 0.3, s / 2 - r * 0.3, r * 1.4, hex(0xfffbe8), hex(0xf0d890));
    cairo_new_path(cr);
    // Offsets and radii are in units of the disc radius. Keep offset length plus radius below 1 or
    // a crater leaves the disc: the last one reaches about 0.43 + 0.12 = 0.55.
    const double craters[][3] = {{-0.3, -0.1, 0.16}, {0.25, 0.2, 0.2}, {0.05, -0.4, 0.1}, {-0.15, 0.4, 0.12}};
    for (auto& k : craters) {
        cairo_arc(cr, s / 2 + k[0] * r, s / 2 + k[1] * r, k[2] * r, 0, 2 * M_PI);
        paint::setColor(cr, {0.85, 0.75, 0.5, 0.35});
        cairo_fill(cr);
    }
}

// A spinning coin faked by squeezing circles horizontally by |cos(k * 22.5 degrees)|. Frame 0 is
// full width, frame 2 is 0.71 wide, and frame 4 would vanish at 0 but is held at 0.1. Frames 5 to
// 7 repeat the widths of 3 to 1, and k = 8 would equal k = 0, so eight frames make a closed loop.
void drawCoinFrame(Canvas& c, int k) {
    cairo_t* cr = c.cr();
    double s = c.width();
    double th = k * M_PI / 8;
    double sx = std::max(0.1, std::fabs(std::cos(th)));
    // The rim shows more as the coin turns away: 0 px face on, and 0.9 * 96 * 0.08 = 6.9 px at
    // frame 4.
    double edge = (1 - sx) * s * 0.08;
    cairo_save(cr);
    cairo_translate(cr, s / 2, s / 2);
    cairo_scale(cr, sx, 1);
    // The offset is divided by sx because the x scale multiplies it again, which leaves exactly
    // `edge` pixels on the canvas.
    cairo_arc(cr, edge / std::max(sx, 0.1), 0, s * 0.44, 0, 2 * M_PI);
    setColor(cr, hex(0xa85a00));
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, s * 0.44, 0, 2 * M_PI);
    // The scale is undone between building the path and stroking it. Otherwise the outline would
    // be squeezed along with the coin and turn thin at its sides.
    cairo_restore(cr);
    fillVertical(cr, 0, s, hex(0xfff08a), hex(0xe0940a));
    strokeKeep(cr, hex(0x7a3a00), 3);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, s / 2, s / 2);
    cairo_scale(cr, sx, 1);
    cairo_arc(cr, 0, 0, s * 0.32, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, hex(0xc07808));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, s / 2, s / 2);
    cairo_scale(cr, sx, 1);
    roundRect(cr, -s * 0.09, -s * 0.09, s * 0.18, s * 0.18, 3);
    cairo_restore(cr);
    setColor(cr, hex(0xc07808));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // glint
    cairo_save(cr);
    // The offset to the left shrinks with sx too, so the glint keeps its place on the face as the
    // coin narrows.
    cairo_translate(cr, s / 2 - s * 0.16 * sx, s / 2 - s * 0.2);
    cairo_scale(cr, sx, 1);
    cairo_arc(cr, 0, 0, s * 0.06, 0, 2 * M_PI);
    cairo_restore(cr);
    paint::setColor(cr, {1, 1, 1, 0.85});
    cairo_fill(cr);
}

// The sheets are written trimmed by the shared sheet writer; a canvas's
// pixels go over as one of its frames.
SheetFrame frameOf(const std::string& name, const Canvas& c) {
    Surface out(c.width(), c.height());
    Cairo cr(out);
    // SOURCE replaces the target pixels, alpha included, so half-transparent edges arrive
    // unchanged.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, c.surface(), 0, 0);
    cairo_paint(cr);
    return {name, out};
}

// The three pictures are drawn once and then used twice, as single files and as frames of the
// sheet, so both uses show the same pixels.
ASSETGEN_REGISTER("world-sky", ([](const Context& ctx) {
                      Canvas cloud(384, 192), light(512, 24), moon(256, 256);
                      drawCloud(cloud);
                      drawLight(light);
                      drawMoon(moon);
                      cloud.savePng(ctx, "cloud.png");
                      light.savePng(ctx, "light.png");
                      moon.savePng(ctx, "moon.png");
                      writeSpriteSheet(ctx, "Map/bg.plist",
                                       {frameOf("moon.png", moon), frameOf("cloud.png", cloud),
                                        frameOf("light.png", light)});

                      // Blood screen: clear centre, red edges. A soft gradient
                      // stretched over the screen, so a quarter of the screen's
                      // size draws the same and costs a sixteenth.
                      Canvas red(320, 180);
                      cairo_t* cr = red.cr();
                      cairo_save(cr);
                      // The uneven scale maps a 1280 x 1280 user space onto 320 x 180, which turns
                      // the circular gradient into an ellipse centred on the picture. Up to 300
                      // units from the centre it is fully clear; the middle of each edge, 640
                      // units out, has an alpha of about 0.49. The corners lie about 905 units
                      // out, past the last stop at 780, and keep its 0.85.
                      cairo_scale(cr, 0.25, 0.25 * 720.0 / 1280.0);
                      cairo_pattern_t* p = cairo_pattern_create_radial(640, 640, 300, 640, 640, 780);
                      cairo_pattern_add_color_stop_rgba(p, 0, 0.8, 0, 0, 0);
                      cairo_pattern_add_color_stop_rgba(p, 0.6, 0.8, 0, 0, 0.35);
                      cairo_pattern_add_color_stop_rgba(p, 1, 0.6, 0, 0, 0.85);
                      cairo_set_source(cr, p);
                      cairo_paint(cr);
                      cairo_pattern_destroy(p);
                      cairo_restore(cr);
                      red.savePng(ctx, "red-screen.png");
                  }));

// Eight coin frames go into one sheet, then the bubble is drawn as a separate picture.
ASSETGEN_REGISTER("items-coin", ([](const Context& ctx) {
                      const int s = 96;
                      std::vector<SheetFrame> frames;
                      for (int k = 0; k < 8; ++k) {
                          Canvas f(s, s);
                          drawCoinFrame(f, k);
                          // The fixed "coin_0" prefix gives two-digit names, coin_01 to coin_08,
                          // and holds for up to nine frames.
                          frames.push_back(frameOf("coin_0" + std::to_string(k + 1) + ".png", f));
                      }
                      writeSpriteSheet(ctx, "item/coin.plist", frames);

                      Canvas bubble(192, 192);
                      cairo_t* cr = bubble.cr();
                      cairo_arc(cr, 96, 96, 90, 0, 2 * M_PI);
                      {
                          cairo_pattern_t* p = cairo_pattern_create_radial(96, 96, 40, 96, 96, 90);
                          cairo_pattern_add_color_stop_rgba(p, 0, 0.7, 0.9, 1, 0.08);
                          cairo_pattern_add_color_stop_rgba(p, 0.85, 0.6, 0.85, 1, 0.3);
                          cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 1, 1, 0.75);
                          cairo_set_source(cr, p);
                          // The circle is kept after the fill because the outline below strokes
                          // the same path.
                          cairo_fill_preserve(cr);
                          cairo_pattern_destroy(p);
                      }
                      strokeKeep(cr, {1, 1, 1, 0.8}, 3);
                      // A leftover circle would be joined to the next arc and stroked again with
                      // the wide highlight pen.
                      cairo_new_path(cr);
                      // Cairo angles run clockwise from the right because y points down, so 198 to
                      // 261 degrees is the upper left of the bubble.
                      cairo_arc(cr, 96, 96, 70, M_PI * 1.1, M_PI * 1.45);
                      paint::setColor(cr, {1, 1, 1, 0.85});
                      cairo_set_line_width(cr, 10);
                      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                      cairo_stroke(cr);
                      bubble.savePng(ctx, "item/bubble_item.png");
                  }));

}  // namespace
}  // namespace assetgen::world
