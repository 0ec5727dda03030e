// Skill sprite sheets (palm blast, sword wave, needles, darts, QuachTinh's
// fire rocks, ground bursts and lightning) and the heroes' flat pictures
// (kill-all flashes, the radar disc, the falling sword).
#include <cmath>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/common/Random.h"
#include "tools/assetgen/common/Sheet.h"

namespace assetgen {

namespace {

// Paints sprites in code with cairo and hands them to the sheet and picture writers. Each frame
// function returns a list of named surfaces, and each surface comes from picture(), which opens a
// fresh canvas and runs one paint callback on it. The registered steps at the end call these
// functions and choose the output paths. Frames share no drawing state, so a transform or line
// style set in one cannot reach the next. Random shapes come from fixed seeds set inside each
// callback, and whether that seed depends on the frame number decides if a shape changes or moves
// steadily. kInk is the common dark outline colour.
const Color kInk = Color::hex(0x1c1820);

// A picture drawn in a y-down pixel space (cairo's own).
Surface picture(int w, int h, const std::function<void(cairo_t*, double, double)>& paint) {
    // The callback runs once, before this returns, so it may capture the caller's locals by
    // reference, as flash() does with its tint. It gets the size as doubles, which keeps divisions
    // such as w / 2 from truncating.
    Surface s(w, h);
    Cairo cr(s);
    paint(cr, w, h);
    return s;
}

void radial(cairo_t* cr, double cx, double cy, double r,
            std::initializer_list<std::pair<double, Color>> stops) {
    // The gradient ends at the same radius as the filled circle. A last stop at 1 with alpha 0
    // therefore melts into the background, while any other last alpha would leave a hard rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    for (auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, c.a);
    // Drops any path left on the context, which cairo would otherwise join to the arc and fill
    // too.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern once it is the source, so this only gives
    // up ours. Without it each call would leak a pattern.
    cairo_pattern_destroy(p);
}

// Tapered streak from (x0, y) to the tip at (x1, y), for right-pointing shots.
void streak(cairo_t* cr, double x0, double x1, double y, double halfH, const Color& c) {
    // Only x matters here: the shot is clear at x0 and reaches the full alpha of c at the tip.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, c.a);
    cairo_new_path(cr);
    // The tail is open by 0.3 of halfH on each side. The curves are pulled towards halfH but do
    // not touch it: the widest point is about 0.79 of halfH from the axis, so a streak looks
    // slimmer than the value passed in.
    cairo_move_to(cr, x0, y - halfH * 0.3);
    cairo_curve_to(cr, (x0 + x1) / 2, y - halfH, x1 - halfH, y - halfH, x1, y);
    cairo_curve_to(cr, x1 - halfH, y + halfH, (x0 + x1) / 2, y + halfH, x0, y + halfH * 0.3);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A white core that turns to the tint and fades out at the rim. The picture is square, so w / 2
// serves as centre x, centre y and radius.
Surface flash(int size, const Color& tint) {
    return picture(size, size, [&](cairo_t* cr, double w, double) {
        radial(cr, w / 2, w / 2, w / 2,
               {{0, Color::hex(0xffffff)},
                {0.35, tint.tint(0.6).alpha(0.9)},
                {0.7, tint.alpha(0.35)},
                {1, tint.alpha(0)}});
    });
}

// ---------------------------------------------------------------- skill.plist

std::vector<SheetFrame> skillFrames() {
    std::vector<SheetFrame> f;
    // DuongQua's palm blast: a glowing palm print with a trail, tip at the right edge.
    f.push_back(
        {"tieuhonchuong.png", picture(192, 96, [](cairo_t* cr, double w, double h) {
             // The trail goes down first, so the glow and the hand are painted over its bright
             // end.
             streak(cr, 0, w - 4, h / 2, h * 0.38, Color::hex(0x80b0ff, 0.8));
             radial(
                 cr, w - 48, h / 2, 46,
                 {{0, Color::hex(0xffffff)}, {0.5, Color::hex(0xa0c8ff, 0.8)}, {1, Color::hex(0x4080ff, 0)}});
             cairo_save(cr);
             cairo_translate(cr, w - 46, h / 2);
             // A quarter turn maps local up to picture right, so the hand below is laid out
             // upright, with fingers at negative y, and comes out pointing along the shot.
             cairo_rotate(cr, M_PI / 2);
             cairo_new_path(cr);
             roundedRect(cr, -14, -4, 28, 24, 8);
             // Four fingers, 6 wide at a step of 7, span the palm's width with gaps of 1. The abs
             // term lowers the outer ones: their tops are at -19.5 and those of the middle two at
             // -22.5. All reach below the palm's top at -4, so hand and fingers join.
             for (int i = 0; i < 4; ++i) roundedRect(cr, -13 + i * 7, -24 + std::abs(i - 1.5) * 3, 6, 24, 3);
             fillFlat(cr, Color::hex(0xeef6ff, 0.95), Color::hex(0x3060c0), 2.5);
             cairo_restore(cr);
         })});
    // DuongQua's sword wave: a round crescent pointing right.
    f.push_back(
        {"skill1.png", picture(160, 160, [](cairo_t* cr, double w, double h) {
             radial(cr, w / 2, h / 2, w / 2, {{0, Color::hex(0x90b8ff, 0.55)}, {1, Color::hex(0x4070ff, 0)}});
             cairo_translate(cr, w / 2, h / 2);
             // Flips to y-up around the picture's centre. There is no restore, so anything added
             // after this in the callback is also shifted and flipped.
             cairo_scale(cr, 1, -1);
             const Color edge = Color::hex(0x5a8cff), core = Color::hex(0xffffff);
             // Three crescents from large and faint to small and white, each 4 further left than
             // the last. The order matters, as the white core must land on top.
             for (int i = 0; i < 3; ++i) {
                 cairo_new_path(cr);
                 crescent(cr, -20 - i * 4, 0, 74 - i * 2, 34 - i * 9, 150, 0);
                 setColor(cr, i == 0 ? edge.alpha(0.55) : i == 1 ? edge : core);
                 cairo_fill(cr);
             }
         })});
    f.push_back(
        {"star2.png", picture(96, 96, [](cairo_t* cr, double w, double h) {
             radial(cr, w / 2, h / 2, w / 2, {{0, Color::hex(0xfff8d0, 0.9)}, {1, Color::hex(0xffc040, 0)}});
             cairo_new_path(cr);
             star(cr, w / 2, h / 2, 4, w * 0.48, w * 0.09);
             setColor(cr, Color::hex(0xffffff));
             cairo_fill(cr);
             cairo_new_path(cr);
             // The smaller star is turned by 45 degrees so that its points fall between those of
             // the large one.
             star(cr, w / 2, h / 2, 4, w * 0.28, w * 0.07, M_PI / 4);
             setColor(cr, Color::hex(0xfff0a0));
             cairo_fill(cr);
         })});
    // CoLong's needle: thin gold needle with a pale trail, tip at the right edge.
    f.push_back({"cham.png", picture(192, 28, [](cairo_t* cr, double w, double h) {
                     // The trail ends at x = 162, under the needle, which starts at 86.4 and runs
                     // on to 191. The overlap hides the join.
                     streak(cr, 0, w - 30, h / 2, h * 0.45, Color::hex(0xb8e0ff, 0.75));
                     cairo_new_path(cr);
                     cairo_move_to(cr, w * 0.45, h / 2 - 2);
                     cairo_line_to(cr, w - 1, h / 2);
                     cairo_line_to(cr, w * 0.45, h / 2 + 2);
                     cairo_close_path(cr);
                     fillFlat(cr, Color::hex(0xffe070), Color::hex(0x8a6010), 1.2);
                 })});
    // HoangDung's dart: a green jade leaf-blade with a swirling trail.
    f.push_back({"mthv.png", picture(320, 64, [](cairo_t* cr, double w, double h) {
                     streak(cr, 0, w - 40, h / 2, h * 0.4, Color::hex(0x90f0a0, 0.7));
                     cairo_new_path(cr);
                     cairo_move_to(cr, w - 100, h / 2);
                     // The second curve mirrors this one about h / 2 and runs back to the start.
                     // The control points lie up to 22 off the axis, but the blade itself is only
                     // about 14 high on each side.
                     cairo_curve_to(cr, w - 70, h / 2 - 22, w - 30, h / 2 - 16, w - 1, h / 2);
                     cairo_curve_to(cr, w - 30, h / 2 + 16, w - 70, h / 2 + 22, w - 100, h / 2);
                     cairo_close_path(cr);
                     fillOutlined(cr, Color::hex(0x4cc070), kInk, 2.5, h / 2 - 20, h / 2 + 20);
                     cairo_new_path(cr);
                     cairo_move_to(cr, w - 96, h / 2);
                     cairo_line_to(cr, w - 8, h / 2);
                     setColor(cr, Color::hex(0xd8ffd8, 0.9));
                     cairo_set_line_width(cr, 2);
                     cairo_stroke(cr);
                 })});
    return f;
}

// ---------------------------------------------------------------- QuachTinh

// Falling fire rock, head at the bottom, flames streaming up; five flicker frames.
std::vector<SheetFrame> fireFrames() {
    std::vector<SheetFrame> f;
    // Counts from 1 because the same number goes into the frame name, the seed and the sway.
    for (int i = 1; i <= 5; ++i) {
        f.push_back({"skill1_firedown_" + std::to_string(i) + ".png",
                     picture(120, 200, [i](cairo_t* cr, double w, double h) {
                         // A seed per frame gives every frame its own flame heights and widths,
                         // which makes the flicker, yet a rerun draws the same ones.
                         Rng rng(500 + unsigned(i));
                         const double cx = w / 2, cy = h - 44;
                         // Layers go from the outer red flame to the inner yellow one. Each is 11
                         // narrower in half-width before jitter and starts 18 lower, so the outer
                         // colours stay visible around it.
                         for (int k = 0; k < 3; ++k) {
                             // The flame tips swing by up to 8 pixels. Five frames at 1.3 radians
                             // make 6.5, just over a full turn of 6.28, so the swing from frame 5
                             // back to frame 1 looks about as smooth as the others.
                             const double sway = std::sin((i + k) * 1.3) * 8;
                             const double top = 6 + rng.range(0, 14) + k * 18;
                             const double rw = (44 - k * 11) * rng.range(0.92, 1.05);
                             cairo_new_path(cr);
                             cairo_move_to(cr, cx + sway, top);
                             cairo_curve_to(cr, cx + rw * 0.4, top + 50, cx + rw, cy - 30, cx + rw * 0.85,
                                            cy + 8);
                             // These control points lie on the picture's bottom edge, cy + 44 =
                             // 200, but the curve turns at about cy + 35 = 191, so the flame's
                             // base is not cut off.
                             cairo_curve_to(cr, cx + rw * 0.6, cy + 44, cx - rw * 0.6, cy + 44,
                                            cx - rw * 0.85, cy + 8);
                             cairo_curve_to(cr, cx - rw, cy - 30, cx - rw * 0.4, top + 50, cx + sway, top);
                             cairo_close_path(cr);
                             const Color c = k == 0   ? Color::hex(0xe03010, 0.85)
                                             : k == 1 ? Color::hex(0xff8020)
                                                      : Color::hex(0xffe070);
                             setColor(cr, c);
                             cairo_fill(cr);
                         }
                         // molten rock head
                         cairo_new_path(cr);
                         // Nine corners with radii between about 23 and 30. They depend on k alone
                         // and not on the generator, so the rock keeps its shape while the flames
                         // change. On an empty path cairo treats the first line_to as a move_to.
                         for (int k = 0; k < 9; ++k) {
                             const double a = k * 2 * M_PI / 9, r = 30 * (0.88 + 0.12 * std::sin(k * 2.1));
                             cairo_line_to(cr, cx + r * std::cos(a), cy + 8 + r * std::sin(a));
                         }
                         cairo_close_path(cr);
                         fillOutlined(cr, Color::hex(0x6a3a2a), kInk, 2.5, cy - 22, cy + 38, 0.3);
                         for (int k = 0; k < 3; ++k) {
                             cairo_new_path(cr);
                             cairo_move_to(cr, cx - 14 + k * 12, cy + 2 + k * 3);
                             cairo_line_to(cr, cx - 6 + k * 10, cy + 18);
                             setColor(cr, Color::hex(0xffb030));
                             cairo_set_line_width(cr, 2.2);
                             cairo_stroke(cr);
                         }
                     })});
    }
    return f;
}

// Ground burst, drawn from the lower-left corner (anchor (0, 0)): rubble flung
// up and out, then settling dust; eight frames.
std::vector<SheetFrame> rockFrames() {
    std::vector<SheetFrame> f;
    for (int i = 1; i <= 8; ++i) {
        f.push_back({"skill1_broken_" + std::to_string(i) + ".png",
                     picture(220, 160, [i](cairo_t* cr, double w, double h) {
                         // Progress of the burst, from 0 in frame 1 to 1 in frame 8.
                         const double u = (i - 1) / 7.0;
                         // Full strength up to frame 5, then about 0.71, 0.43 and 0.14. Dividing
                         // by 3.5 and not 3 keeps the last frame faintly visible.
                         const double fade = i <= 5 ? 1 : 1 - (i - 5) / 3.5;
                         // The seed is the same for all frames, and each frame draws the same
                         // count of numbers in the same order. Stone k thus gets the same angle
                         // and speed every time and moves along one path. A draw that depended on
                         // i would make the stones jump, and one added to the dust loop would
                         // change all the rubble.
                         Rng rng(900);
                         // dust cloud
                         for (int k = 0; k < 6; ++k) {
                             const double x = 30 + k * 30 + rng.range(-6, 6),
                                          r = (14 + 26 * u) * rng.range(0.8, 1.1);
                             cairo_new_path(cr);
                             cairo_arc(cr, x, h - 12 - r * 0.5, r, 0, 2 * M_PI);
                             setColor(cr, Color::hex(0xc8b090, 0.6 * fade));
                             cairo_fill(cr);
                         }
                         // rubble
                         for (int k = 0; k < 9; ++k) {
                             // Angles from 27 to 153 degrees, so every stone starts upwards, to
                             // either side.
                             const double a = rng.range(0.15, 0.85) * M_PI, v = rng.range(60, 130);
                             // Starts at 0.15, so the stones have already left the ground in the
                             // first frame.
                             const double t = 0.15 + u * 0.85;
                             // The bracket is a height, subtracted because y grows downwards: a
                             // rise linear in t less a fall of 70 * t * t. A stone thrown straight
                             // up at v = 100 is about 15 high at t = 0.15, peaks near 43 at t =
                             // 0.79 and is back at 40 at t = 1.
                             const double x = 110 + std::cos(a) * v * t,
                                          y = h - 10 - (std::sin(a) * v * t * 1.1 - 70 * t * t);
                             const double r = rng.range(5, 11) * (1 - 0.3 * u);
                             cairo_new_path(cr);
                             for (int q = 0; q < 5; ++q) {
                                 // Adding k turns each five-sided stone differently. The angle
                                 // does not depend on the frame, so stones do not spin.
                                 const double b = q * 2 * M_PI / 5 + k;
                                 cairo_line_to(cr, x + r * std::cos(b), y + r * std::sin(b));
                             }
                             cairo_close_path(cr);
                             fillOutlined(cr, Color::hex(0x8a6a4a).alpha(fade), kInk.alpha(fade), 2, y - r,
                                          y + r, 0.3);
                         }
                         // cracked earth lip
                         cairo_new_path(cr);
                         cairo_move_to(cr, 10, h);
                         // Nine points, 25 apart, run from x = 10 to 210, which is w - 10. Odd
                         // ones rise to 18 above the bottom and even ones to 10. The teeth grow
                         // with u * 3 and are capped at 1: flat in frame 1, 0.86 in frame 3, full
                         // from frame 4.
                         for (int k = 0; k <= 8; ++k)
                             cairo_line_to(cr, 10 + k * 25, h - 6 - (k % 2 ? 12 : 4) * std::min(1.0, u * 3));
                         cairo_line_to(cr, w - 10, h);
                         cairo_close_path(cr);
                         fillOutlined(cr, Color::hex(0x7a5a3a).alpha(fade), kInk.alpha(fade), 2, h - 20, h);
                     })});
    }
    return f;
}

// Vertical lightning bolt, three frames; the game hangs it by its left edge's middle.
std::vector<SheetFrame> lightningFrames() {
    std::vector<SheetFrame> f;
    for (int i = 1; i <= 3; ++i) {
        f.push_back({"skill2_lightning_" + std::to_string(i) + ".png",
                     picture(128, 640, [i](cairo_t* cr, double w, double h) {
                         // Here each frame has its own seed, so the bolt takes a new route every
                         // time.
                         Rng rng(300 + unsigned(i));
                         std::vector<std::pair<double, double>> pts;
                         // 21 points, 32 apart, from top to bottom. The x range is 25.6 to 102.4,
                         // which leaves room for the glow: in frame 2 it is 50 wide, so it spans
                         // at most 0.6 to 127.4 of the 128 pixels.
                         for (int k = 0; k <= 20; ++k)
                             pts.push_back({w / 2 + rng.range(-0.3, 0.3) * w, k * h / 20});
                         const double width = i == 2 ? 1.25 : 1.0;
                         // The same line is stroked three times, from a wide faint glow to a thin
                         // white core. In reverse order the glow would cover the core.
                         for (int pass = 0; pass < 3; ++pass) {
                             cairo_new_path(cr);
                             for (auto& [x, y] : pts) cairo_line_to(cr, x, y);
                             const Color c = pass == 0   ? Color::hex(0x60a0ff, 0.35)
                                             : pass == 1 ? Color::hex(0x90d0ff)
                                                         : Color::hex(0xffffff);
                             setColor(cr, c);
                             cairo_set_line_width(cr, width * (pass == 0 ? 40 : pass == 1 ? 14 : 5));
                             // Round joins keep the sharp bends from growing long mitre spikes.
                             cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                             cairo_stroke(cr);
                         }
                         for (int b = 0; b < 4; ++b) {
                             // Branches leave the bolt at points 3, 7, 11 and 15. The binding is a
                             // copy, so moving x and y below does not alter pts.
                             auto [x, y] = pts[size_t(3 + b * 4)];
                             cairo_new_path(cr);
                             cairo_move_to(cr, x, y);
                             // Each branch takes four steps of 16 down with a random sideways
                             // shift. The lowest starts at y = 480 and ends at 544, well above the
                             // bottom edge.
                             for (int k = 0; k < 4; ++k) {
                                 x += rng.range(-0.2, 0.2) * w;
                                 y += h * 0.025;
                                 cairo_line_to(cr, x, y);
                             }
                             setColor(cr, Color::hex(0xc0e4ff));
                             // Only the width is reset; the round joins and caps still apply from
                             // the passes above.
                             cairo_set_line_width(cr, 3);
                             cairo_stroke(cr);
                         }
                     })});
    }
    return f;
}

// ---------------------------------------------------------------- pictures

Surface fallingSword() {
    // Hilt at the top, tip at the bottom.
    return picture(96, 320, [](cairo_t* cr, double w, double h) {
        const double cx = w / 2;
        radial(cr, cx, h * 0.6, w * 0.5, {{0, Color::hex(0xa0c0ff, 0.35)}, {1, Color::hex(0x6090ff, 0)}});
        // Parts are painted from blade to pommel so that each hides the end of the one before: the
        // guard (78 to 94) covers the blade's top at 92, the grip reaches into the guard, and the
        // pommel caps the grip.
        cairo_new_path(cr);  // blade
        cairo_move_to(cr, cx - 15, 92);
        cairo_line_to(cr, cx + 15, 92);
        cairo_line_to(cr, cx + 15, h - 46);
        cairo_line_to(cr, cx, h - 4);
        cairo_line_to(cr, cx - 15, h - 46);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(cx - 15, 0, cx + 15, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.22, 0.24, 0.3);
        cairo_pattern_add_color_stop_rgb(p, 0.5, 0.42, 0.46, 0.56);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.18, 0.2, 0.25);
        cairo_set_source(cr, p);
        // Keeps the path so the outline below can stroke the same shape. The ink must be set after
        // this, as the source is still the gradient.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 4, 100);
        cairo_line_to(cr, cx - 4, h - 50);
        setColor(cr, Color::hex(0xa8c0f0, 0.8));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_new_path(cr);  // guard
        roundedRect(cr, cx - 34, 78, 68, 16, 5);
        fillOutlined(cr, Color::hex(0xd0a040), kInk, 3, 78, 94);
        cairo_new_path(cr);  // grip
        roundedRect(cr, cx - 7, 22, 14, 58, 5);
        fillOutlined(cr, Color::hex(0x4a3020), kInk, 3, 22, 80);
        // Slanted bands of wrapping, 10 apart. The last runs from y = 70 to 76, inside the grip's
        // 22 to 80.
        for (int i = 0; i < 5; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 7, 30 + i * 10);
            cairo_line_to(cr, cx + 7, 36 + i * 10);
            setColor(cr, Color::hex(0x8a6a40));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);  // pommel
        cairo_arc(cr, cx, 16, 11, 0, 2 * M_PI);
        fillOutlined(cr, Color::hex(0xd0a040), kInk, 3, 5, 27);
    });
}

Surface radarDisc() {
    // Square picture, the disc filling the width.
    return picture(256, 256, [](cairo_t* cr, double w, double) {
        // Still half opaque at 0.85 of the radius, then clear over the last 19 pixels or so, which
        // gives the disc a visible but soft edge.
        radial(cr, w / 2, w / 2, w / 2,
               {{0, Color::hex(0xffffff)},
                {0.4, Color::hex(0xe8f4ff, 0.85)},
                {0.85, Color::hex(0xb0d8ff, 0.5)},
                {1, Color::hex(0xa0d0ff, 0.0)}});
    });
}

}  // namespace

// The frames are built inside the callback, so nothing is drawn until the step is run. The same
// holds for the steps below.
ASSETGEN_REGISTER("sheet:skill",
                  [](const Context& ctx) { writeSpriteSheet(ctx, "Animation/skill.plist", skillFrames()); });
ASSETGEN_REGISTER("sheet:fire", [](const Context& ctx) {
    writeSpriteSheet(ctx, "Animation/QuachTinh/fire_eff.plist", fireFrames());
});
ASSETGEN_REGISTER("sheet:rock", [](const Context& ctx) {
    writeSpriteSheet(ctx, "Animation/QuachTinh/rock_eff.plist", rockFrames());
});
ASSETGEN_REGISTER("sheet:lightning", [](const Context& ctx) {
    writeSpriteSheet(ctx, "Animation/QuachTinh/chidori_eff.plist", lightningFrames());
});
// Heroes' flashes differ only in tint, and skill3.png is the same drawing at 160 instead of 128.
// CoLong's blash.png is the exception: it holds the radar disc.
ASSETGEN_REGISTER("picture:hero", [](const Context& ctx) {
    writePicture(ctx, "Animation/DuongQua/blash.png", flash(128, Color::hex(0xc0d8ff)));
    writePicture(ctx, "Animation/HoangDung/blash.png", flash(128, Color::hex(0xd0ffc0)));
    writePicture(ctx, "Animation/QuachTinh/blash.png", flash(128, Color::hex(0xffd8a0)));
    writePicture(ctx, "Animation/HoangDuocSu/blash.png", flash(128, Color::hex(0xc0fff0)));
    writePicture(ctx, "Animation/HoangDuocSu/skill3.png", flash(160, Color::hex(0x60e0c0)));
    writePicture(ctx, "Animation/CoLong/blash.png", radarDisc());
    writePicture(ctx, "Animation/DuongQua/Sword.png", fallingSword());
});

}  // namespace assetgen
