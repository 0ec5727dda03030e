// Effect skeletons: hero slashes and skill effects, the shared hero overlays
// (auras, smoke, revive, magnet, spirit ring), the boss explosion, the
// multi-kill banner, the result-dialog glow, and the coin bag, bullion and
// pick-up sparkle. Sizes are authored in skeleton units for the scale the
// game loads each one at (see pointsPerUnit), so they show hero-sized.
#include <cmath>

#include "tools/assetgen/chars/Catalog.h"
#include "tools/assetgen/common/Random.h"

namespace assetgen {

namespace {

// Shared dark outline colour, which ties the solid objects together visually.
const Color kInk = Color::hex(0x1c1820);
constexpr double H = 400;
// Hero body radius r at H = 400 (reference height H/5 over each divisor).
constexpr double kR[5] = {80 / 6.7, 80 / 3.4, 80 / 2.2, 80 * 0.25, 80 / 5.0};
// Shared hero overlays: s = hero load scale / 3, with a typical reference of 325 units.
constexpr double kS = 80.0 / 325 / 3;

using Build = std::function<Skeleton()>;

// Wraps a builder and its required animation names into a product. The list must not be empty,
// since its first name becomes the contact-sheet action. That name is copied before the list is
// moved into the requirements; swapping the two lines would read a moved-from vector.
Product effect(const std::string& stem, double ppu, std::vector<std::string> anims, Build build,
               std::string group = "effect") {
    Product p;
    p.stem = stem;
    p.group = std::move(group);
    p.pointsPerUnit = ppu;
    p.build = std::move(build);
    p.action = anims.front();
    p.req.animations = std::move(anims);
    return p;
}

// ---------------------------------------------------------------- painters

PartPainter rays(Color c, int n, unsigned seed) {
    return [=](cairo_t* cr, const PartCtx& pc) {
        // Seeding inside the painter makes each rendering of the part repeat the same fan,
        // whatever density it is drawn at. A generator shared between calls would give a different
        // picture each time.
        Rng rng(seed);
        const double r = std::min(pc.w, pc.h) / 2;
        for (int i = 0; i < n; ++i) {
            // The jitter breaks up the even spacing. With 12 rays the step is about 0.52 rad, so
            // even two rays leaning towards each other by 0.1 and 0.09 wide on each side stay
            // apart. With 18 rays the step is about 0.35 rad and neighbours can just overlap.
            const double a = i * 2 * M_PI / n + rng.range(-0.1, 0.1), w = rng.range(0.04, 0.09);
            const double len = r * rng.range(0.7, 1.0);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, len * std::cos(a - w), len * std::sin(a - w));
            cairo_line_to(cr, len * std::cos(a + w), len * std::sin(a + w));
            cairo_close_path(cr);
            // The gradient ends at this ray's own length, so short and long rays alike fade to
            // nothing exactly at the tip.
            cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, len);
            cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, c.a);
            cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
    };
}

// Crescent slash opening to the right (a hero's swing): the bulge leads right.
PartPainter swing(Color core, Color edge) {
    return [=](cairo_t* cr, const PartCtx& pc) {
        cairo_save(cr);
        // The bosses use slashArc unflipped for blows to the left, so a hero's blow needs x
        // negated. The save and restore around it keep the flip from reaching later drawing.
        cairo_scale(cr, -1, 1);
        fx::slashArc(core, edge, 165)(cr, pc);
        cairo_restore(cr);
    };
}

// A ten-cornered stone whose corners lie at 90 to 100% of the radius. The fixed seed keeps its
// shape the same from one rendering to the next. In a fresh path the first line_to acts as a
// move_to, so the loop needs no special first corner.
PartPainter pebble(Color c, unsigned seed) {
    return [=](cairo_t* cr, const PartCtx& pc) {
        Rng rng(seed);
        const double r = std::min(pc.w, pc.h) / 2 - pc.px * 3;
        cairo_new_path(cr);
        for (int i = 0; i < 10; ++i) {
            const double a = i * 2 * M_PI / 10, f = rng.range(0.9, 1.0);
            cairo_line_to(cr, r * f * std::cos(a), r * f * std::sin(a));
        }
        cairo_close_path(cr);
        fillOutlined(cr, c, kInk, pc.px * 2.5, r, -r, 0.35);
        cairo_new_path(cr);
        ellipse(cr, -r * 0.3, r * 0.35, r * 0.3, r * 0.16);
        setColor(cr, Color::hex(0xffffff, 0.55));
        cairo_fill(cr);
    };
}

PartPainter ballPainter() {
    // Green jade staff ball with a swirl, seen spinning.
    return [](cairo_t* cr, const PartCtx& pc) {
        const double r = std::min(pc.w, pc.h) / 2 - pc.px * 3;
        glow(cr, 0, 0, r * 1.0, Color::hex(0xb0ffb0, 0.8), Color::hex(0x40c060, 0));
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r * 0.78, 0, 2 * M_PI);
        fillOutlined(cr, Color::hex(0x4cc070), kInk, pc.px * 2.5, r, -r, 0.35);
        cairo_new_path(cr);
        // The two arcs differ in radius and in the angles they cover. This unevenness is what
        // makes the spin visible, because the round ball beneath looks much the same at each
        // angle.
        cairo_arc(cr, 0, 0, r * 0.45, 0.3, 3.6);
        setColor(cr, Color::hex(0xe0ffe0, 0.9));
        cairo_set_line_width(cr, r * 0.12);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r * 0.62, 3.4, 6.0);
        // Colour, width and round caps are still those set for the first arc, since starting a new
        // path does not reset them.
        cairo_stroke(cr);
    };
}

PartPainter bagPainter() {
    return [](cairo_t* cr, const PartCtx& pc) {
        const double w = pc.w / 2 - pc.px * 3, h = pc.h / 2 - pc.px * 3;
        const Color cloth = Color::hex(0xb0602a);
        cairo_new_path(cr);
        cairo_move_to(cr, -w * 0.35, h * 0.45);
        // The control points lie outside the part at 1.05 w, but a Bezier curve stays inside its
        // control points. The cloth reaches only about 0.84 w at its widest.
        cairo_curve_to(cr, -w * 1.05, h * 0.2, -w * 1.05, -h, 0, -h);
        cairo_curve_to(cr, w * 1.05, -h, w * 1.05, h * 0.2, w * 0.35, h * 0.45);
        cairo_close_path(cr);
        fillOutlined(cr, cloth, kInk, pc.px * 2.6, h, -h, 0.3);
        // neck and tie
        cairo_new_path(cr);
        // The neck starts at 0.42 h, a little below the body's top edge at 0.45 h. The tie drawn
        // next spans 0.36 h to 0.5 h and covers that join, so it has to come after both shapes.
        cairo_move_to(cr, -w * 0.35, h * 0.42);
        cairo_line_to(cr, -w * 0.55, h);
        cairo_line_to(cr, w * 0.55, h);
        cairo_line_to(cr, w * 0.35, h * 0.42);
        cairo_close_path(cr);
        fillOutlined(cr, cloth.tint(0.1), kInk, pc.px * 2.4, h, h * 0.4);
        cairo_new_path(cr);
        roundedRect(cr, -w * 0.42, h * 0.36, w * 0.84, h * 0.14, h * 0.05);
        fillFlat(cr, Color::hex(0xe8c040), kInk, pc.px * 2);
        // coin emblem
        cairo_new_path(cr);
        cairo_arc(cr, 0, -h * 0.35, w * 0.38, 0, 2 * M_PI);
        fillOutlined(cr, Color::hex(0xf8d040), kInk, pc.px * 2.2, 0, -h * 0.7, 0.35);
        cairo_new_path(cr);
        roundedRect(cr, -w * 0.1, -h * 0.45, w * 0.2, h * 0.2, w * 0.03);
        setColor(cr, Color::hex(0xa06a10));
        cairo_fill(cr);
    };
}

PartPainter ingotPainter() {
    // Boat-shaped gold ingot.
    return [](cairo_t* cr, const PartCtx& pc) {
        const double w = pc.w / 2 - pc.px * 3, h = pc.h / 2 - pc.px * 3;
        const Color gold = Color::hex(0xf4c030);
        cairo_new_path(cr);  // the dome sits behind the boat's front rim
        ellipse(cr, 0, h * 0.2, w * 0.45, h * 0.75);
        fillOutlined(cr, gold.tint(0.2), kInk, pc.px * 2.4, h, -h * 0.5, 0.4);
        cairo_new_path(cr);
        cairo_move_to(cr, -w, h * 0.35);
        // Two curves between the same tips form the hull. At the middle the lower one dips to
        // about -0.66 h and the upper one to about -0.06 h, which gives a thick centre and pointed
        // ends. Being painted second, the hull hides the dome's lower half.
        cairo_curve_to(cr, -w * 0.7, -h, w * 0.7, -h, w, h * 0.35);
        cairo_curve_to(cr, w * 0.6, -h * 0.2, -w * 0.6, -h * 0.2, -w, h * 0.35);
        cairo_close_path(cr);
        fillOutlined(cr, gold, kInk, pc.px * 2.6, h * 0.35, -h, 0.35);
        cairo_new_path(cr);
        ellipse(cr, -w * 0.15, h * 0.55, w * 0.1, h * 0.16);
        setColor(cr, Color::hex(0xffffff, 0.7));
        cairo_fill(cr);
    };
}

PartPainter coinPainter() {
    return [](cairo_t* cr, const PartCtx& pc) {
        const double r = std::min(pc.w, pc.h) / 2 - pc.px * 2;
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        fillOutlined(cr, Color::hex(0xf8d040), kInk, pc.px * 2, r, -r, 0.35);
        cairo_new_path(cr);
        // The square in the middle is painted in a darker brown, not cut out, so the background
        // does not show through it.
        roundedRect(cr, -r * 0.25, -r * 0.25, r * 0.5, r * 0.5, r * 0.05);
        setColor(cr, Color::hex(0xa06a10));
        cairo_fill(cr);
    };
}

PartPainter dragonHead(Color body, Color mane) {
    // Faces right (+x), jaws open.
    return [=](cairo_t* cr, const PartCtx& pc) {
        const double w = pc.w / 2 - pc.px * 3, h = pc.h / 2 - pc.px * 3;
        cairo_new_path(cr);  // mane
        // Seven outer points run from 90 to 270 degrees round the back of the head, each followed
        // 15 degrees later by an inner point. The zigzag gives the spikes. It is painted first so
        // the skull covers its front edge.
        for (int i = 0; i <= 6; ++i) {
            const double a = M_PI * 0.5 + i * M_PI / 6;
            cairo_line_to(cr, -w * 0.35 + w * 0.6 * std::cos(a), h * 0.95 * std::sin(a));
            cairo_line_to(cr, -w * 0.35 + w * 0.4 * std::cos(a + M_PI / 12),
                          h * 0.6 * std::sin(a + M_PI / 12));
        }
        cairo_close_path(cr);
        fillOutlined(cr, mane, kInk, pc.px * 2.5, h, -h);
        cairo_new_path(cr);  // upper jaw and skull
        cairo_move_to(cr, -w * 0.5, h * 0.4);
        cairo_curve_to(cr, -w * 0.1, h * 0.75, w * 0.5, h * 0.5, w, h * 0.1);
        cairo_line_to(cr, w * 0.9, -h * 0.05);
        cairo_line_to(cr, -w * 0.2, -h * 0.05);
        cairo_curve_to(cr, -w * 0.4, -h * 0.2, -w * 0.55, 0, -w * 0.5, h * 0.4);
        cairo_close_path(cr);
        fillOutlined(cr, body, kInk, pc.px * 2.5, h * 0.7, -h * 0.2, 0.3);
        cairo_new_path(cr);  // lower jaw
        // The lower jaw starts 0.1 h beneath the upper jaw's edge at the hinge and ends 0.4 h
        // beneath it near the front. That widening gap is the open mouth.
        cairo_move_to(cr, -w * 0.2, -h * 0.15);
        cairo_line_to(cr, w * 0.75, -h * 0.45);
        cairo_line_to(cr, w * 0.7, -h * 0.6);
        cairo_curve_to(cr, w * 0.2, -h * 0.55, -w * 0.2, -h * 0.5, -w * 0.35, -h * 0.25);
        cairo_close_path(cr);
        fillOutlined(cr, body.shade(0.85), kInk, pc.px * 2.5, -h * 0.15, -h * 0.6);
        cairo_new_path(cr);  // horn
        cairo_move_to(cr, -w * 0.1, h * 0.55);
        cairo_curve_to(cr, -w * 0.3, h * 0.9, -w * 0.6, h, -w * 0.85, h * 0.95);
        cairo_curve_to(cr, -w * 0.5, h * 0.8, -w * 0.3, h * 0.6, -w * 0.25, h * 0.45);
        fillOutlined(cr, Color::hex(0xf8e8b0), kInk, pc.px * 2, h, h * 0.4);
        cairo_new_path(cr);  // eye
        ellipse(cr, w * 0.2, h * 0.3, w * 0.09, h * 0.1);
        fillFlat(cr, Color::hex(0xfff060), kInk, pc.px * 2);
        cairo_new_path(cr);  // whisker
        cairo_move_to(cr, w * 0.85, h * 0.05);
        cairo_curve_to(cr, w * 0.6, h * 0.3, w * 0.3, -h * 0.1, -w * 0.2, h * 0.1);
        setColor(cr, mane.tint(0.4));
        cairo_set_line_width(cr, pc.px * 3);
        cairo_stroke(cr);
    };
}

PartPainter dragonSegment(Color body, Color belly, bool tail) {
    return [=](cairo_t* cr, const PartCtx& pc) {
        const double w = pc.w / 2 - pc.px * 3, h = pc.h / 2 - pc.px * 3;
        // The tail is a single fin in a fixed orange, so this branch ignores both colour arguments
        // and returns before the body is painted.
        if (tail) {  // flared tail fin
            cairo_new_path(cr);
            cairo_move_to(cr, w, h * 0.5);
            cairo_curve_to(cr, 0, h * 0.5, -w * 0.5, h, -w, h);
            cairo_curve_to(cr, -w * 0.6, h * 0.2, -w * 0.6, -h * 0.2, -w, -h);
            cairo_curve_to(cr, -w * 0.5, -h, 0, -h * 0.5, w, -h * 0.5);
            cairo_close_path(cr);
            fillOutlined(cr, Color::hex(0xff6030), kInk, pc.px * 2.5, h, -h, 0.3);
            return;
        }
        cairo_new_path(cr);  // dorsal fin
        // The fin goes down before the body ellipse, which then hides its base so that it seems to
        // grow out of the back.
        cairo_move_to(cr, -w * 0.6, h * 0.55);
        cairo_line_to(cr, -w * 0.2, h);
        cairo_line_to(cr, w * 0.4, h * 0.6);
        cairo_close_path(cr);
        fillFlat(cr, Color::hex(0xff6030), kInk, pc.px * 2);
        cairo_new_path(cr);
        ellipse(cr, 0, 0, w, h * 0.78);
        fillOutlined(cr, body, kInk, pc.px * 2.5, h * 0.78, -h * 0.78, 0.3);
        cairo_new_path(cr);  // belly plates
        ellipse(cr, 0, -h * 0.42, w * 0.8, h * 0.3);
        setColor(cr, belly);
        cairo_fill(cr);
        // Three arcs at -0.45 w, 0 and 0.45 w, each covering most of an upper half circle, in a
        // darker shade of the body colour.
        for (int i = -1; i <= 1; ++i) {  // scales
            cairo_new_path(cr);
            cairo_arc(cr, i * w * 0.45, h * 0.15, w * 0.22, M_PI * 0.1, M_PI * 0.9);
            setColor(cr, body.shade(0.7));
            cairo_set_line_width(cr, pc.px * 2);
            cairo_stroke(cr);
        }
    };
}

// ---------------------------------------------------------------- builders

// Hero slash: a crescent ahead of the hero, sweeping, then fading.
Skeleton heroSlash(const std::string& pre, const std::string& anim, Color core, Color edge, bool air) {
    Skeleton s;
    // The pivot lies 140 units ahead of the hero and a little higher for the air version. The
    // crescent and its spark hang on the arc bone beneath it, so they swing together while the
    // glow follows the pivot alone.
    s.addBone("pivot", "root", 140, air ? 60 : 40);
    s.addBone("arc", "pivot", 0, 0);
    fx::sprite(s, "glow", "pivot", pre + "/glow", 380, 380, fx::glowDisc(edge.alpha(0.5), edge.alpha(0)), 40,
               0, 0, true);
    fx::sprite(s, "arc", "arc", pre + "/arc", 180, 400, swing(core, edge), 40, 0);
    fx::sprite(s, "spark", "arc", pre + "/spark", 90, 90, fx::spark(edge.tint(0.5)), 110, 120, 0, true);
    // The air slash goes from 70 to -40, a sweep of 110, and the ground slash from 50 to -30, a
    // sweep of 80. Most of it happens by 0.12 s; full colour holds until 0.15 s and is gone at 0.3
    // s, so the end of the follow-through is seen fading.
    AnimBuilder(s, anim)
        .key(0, {{"arc", R(air ? 70 : 50) + S(0.6)}, {"pivot", S(0.8)}}, Curve::easeOut())
        .key(0.12, {{"arc", R(0) + S(1.05)}, {"pivot", S(1)}})
        .key(0.3, {{"arc", R(air ? -40 : -30) + S(1.1)}, {"pivot", S(1.05)}})
        .color("*", 0, 0xffffffff)
        .color("*", 0.15, 0xffffffff)
        .color("*", 0.3, 0xffffff00)
        .done();
    return s;
}

// Builds a soft halo with a row of flames on its own bones f0, f1 and so on, plus one looping
// flicker. The revive effect relies on those bone names and on the flame count it passes in.
Skeleton auraColumn(const std::string& pre, const std::string& anim, double height, Color core, Color outer,
                    int flames, unsigned seed, double dur) {
    Skeleton s;
    Rng rng(seed);
    s.addBone("base", "root", 0, 0);
    fx::sprite(s, "halo", "base", pre + "/halo", height * 0.75, height * 0.9,
               fx::glowDisc(outer.alpha(0.55), outer.alpha(0)), 0, height * 0.45, 0, true);
    AnimBuilder b(s, anim);
    for (int i = 0; i < flames; ++i) {
        const std::string n = "f" + std::to_string(i);
        // Spreads the flames evenly about the centre over half the column's height. For height 560
        // and 5 flames the step is 56, so they stand at -112, -56, 0, 56 and 112.
        const double x = (i - (flames - 1) / 2.0) * height * 0.5 / flames;
        // fh changes where a flame sits, not how large its picture is. At height 560 the picture
        // centres lie between 126 and 196 units up. The generator is seeded from the argument, so
        // each build gives the same arrangement.
        const double fh = height * rng.range(0.45, 0.7);
        s.addBone(n, "base", x, 0);
        // The flames alternate between two part names. Colour and size are the same for each
        // flame, so registering a name again describes the same picture.
        fx::sprite(s, n, n, pre + "/flame" + std::to_string(i % 2), height * 0.22, height * 0.55,
                   fx::flame(core, outer.alpha(0.7)), 0, fh * 0.5, 0, true);
    }
    // Neighbouring tongues flicker in opposite phase; the loop ends where it began.
    for (int k = 0; k <= 2; ++k) {
        Pose p;
        for (int i = 0; i < flames; ++i) {
            const bool up = (i + k) % 2 == 0;
            // The tall pose is narrower and the short pose wider, so a tongue seems to stretch and
            // squash. With keys at 0, half and full duration, flame 0 goes tall, short, tall.
            p["f" + std::to_string(i)] = up ? S(0.92, 1.12) : S(1.06, 0.88);
        }
        b.key(dur * k / 2, p);
    }
    b.done();
    return s;
}

// Builds both dragons in one skeleton so that a single animation keeps them in step. A carrier
// bone moves each dragon across, its head bone tilts, and nine segments trail behind as a chain.
Skeleton dragon() {
    Skeleton s;
    // Two dragons, each a head bone ("bone" and "bone37") pulling a chain of segments.
    const Color body[2] = {Color::hex(0xe8b020), Color::hex(0xd83828)};
    const Color mane[2] = {Color::hex(0xf06020), Color::hex(0xf8c030)};
    const char* heads[2] = {"bone", "bone37"};
    const int segs = 9;
    for (int d = 0; d < 2; ++d) {
        const std::string D = d ? "d2" : "d1";
        // The lanes are 460 and 160 high and the weave adds at most 140 either way. The carriers
        // therefore stay within 320 to 600 and 20 to 300 and do not cross.
        const double y = d ? 160 : 460;
        s.addBone(D, "root", 0, y);
        s.addBone(heads[d], D, 0, 0);
        std::string parent = heads[d];
        for (int i = 0; i < segs; ++i) {
            const std::string n = D + "s" + std::to_string(i);
            // Each segment hangs from the one before it, so a bend near the head carries the rest
            // of the body along. The first joint sits further back, at -100 instead of -78, to
            // clear the larger head.
            s.addBone(n, parent, i == 0 ? -100 : -78, 0);
            parent = n;
        }
        // Slots are added from the tail forwards, so each segment overlaps the one behind it. The
        // head and its fire follow after the loop and cover the neck.
        for (int i = segs - 1; i >= 0; --i) {
            const std::string n = D + "s" + std::to_string(i);
            const bool tail = i == segs - 1;
            // The height factor falls evenly from 1 at the first segment to 0.55 at the ninth, so
            // the body tapers from 150 to 82.5 units.
            const double k = 1 - 0.45 * i / (segs - 1);
            fx::sprite(s, n, n, D + (tail ? "/tail" : "/seg") + std::to_string(i), 150 * (tail ? 1.3 : 1),
                       150 * k, dragonSegment(body[d], body[d].tint(0.5), tail), tail ? -30 : 0, 0);
        }
        fx::sprite(s, D + "head", heads[d], D + "/head", 300, 240, dragonHead(body[d], mane[d]), 80, 0);
        fx::sprite(s, D + "fire", heads[d], D + "/fire", 240, 240,
                   fx::glowDisc(Color::hex(0xfff0a0, 0.8), Color::hex(0xff6020, 0)), 250, -30, 0, true);
    }
    // One sweep from beyond the left edge to past the right (about 3300 units), weaving.
    AnimBuilder b(s, "animation");
    const double dur = 2.0;
    // Nine keys 0.25 s apart cover two full waves. Neighbouring keys are a quarter wave apart, so
    // the peaks and troughs fall exactly on keys. Fewer keys would cut them off.
    for (int k = 0; k <= 8; ++k) {
        const double t = dur * k / 8, u = double(k) / 8;
        Pose p;
        for (int d = 0; d < 2; ++d) {
            const std::string D = d ? "d2" : "d1";
            // Adding half a wave for the second dragon makes it dive while the first one climbs.
            const double ph = u * 4 * M_PI + d * M_PI;
            p[D] = T(-300 + u * 3700, std::sin(ph) * 140);
            // The cosine is the slope of the sine that moves the carrier, so the head tilts most
            // where the path is steepest and levels out at the peaks. The segments below use the
            // same wave, 0.7 rad later per joint, which makes the bend travel towards the tail.
            p[d ? "bone37" : "bone"] = R(std::cos(ph) * 20);
            for (int i = 0; i < segs; ++i)
                p[D + "s" + std::to_string(i)] = R(-std::cos(ph - (i + 1) * 0.7) * 18);
        }
        b.key(t, p, Curve::linear());
    }
    b.done();
    return s;
}

// The disc, the ring and three palms all hang from one bone, so turning it carries the whole
// figure round. The palm bones have fixed names that addEffects lists as required.
Skeleton spiritRing() {
    Skeleton s;
    s.addBone("ring", "root", 0, 0);
    fx::sprite(s, "disc", "ring", "sk3/disc", 400, 400,
               fx::glowDisc(Color::hex(0xa0d8ff, 0.55), Color::hex(0x4080ff, 0)), 0, 0, 0, true);
    fx::sprite(s, "ring", "ring", "sk3/ring", 330, 330, fx::ring(Color::hex(0x80c8ff), 0.12), 0, 0, 0, true);
    const char* palms[3] = {"bone10", "bone", "bone11"};
    for (int i = 0; i < 3; ++i) {
        // Places the palms at 90, 210 and 330 degrees on a circle of radius 150; the first one is
        // at the top, at (0, 150).
        const double a = (90 + i * 120) * M_PI / 180;
        s.addBone(palms[i], "ring", 150 * std::cos(a), 150 * std::sin(a));
        fx::sprite(s, std::string("palm") + char('0' + i), palms[i], "sk3/palm", 110, 110,
                   [](cairo_t* cr, const PartCtx& pc) {
                       glow(cr, 0, 0, pc.w / 2, Color::hex(0xffffff, 0.9), Color::hex(0x60a0ff, 0));
                       cairo_new_path(cr);  // open palm silhouette
                       roundedRect(cr, -14, -18, 28, 26, 8);
                       // The four fingers come out 17.5, 20.5, 20.5 and 17.5 long. They join the
                       // palm's path before the single fill. The sizes are plain units matched to
                       // the 110-unit part, so changing the part size would not scale the hand.
                       for (int f = 0; f < 4; ++f)
                           roundedRect(cr, -13 + f * 7, 4, 6, 22 - std::abs(f - 1.5) * 3, 3);
                       fillFlat(cr, Color::hex(0xe0f4ff, 0.9), Color::hex(0x3070d0), pc.px * 2.5);
                   });
    }
    AnimBuilder b(s, "skill3");
    // Quarter steps spell out the direction of travel. A single pair of keys at 0 and -360 would
    // describe the same orientation at both ends. One turn takes 1.2 s.
    for (int k = 0; k <= 4; ++k) b.key(k * 0.3, {{"ring", R(-90.0 * k)}}, Curve::linear());
    b.done();
    return s;
}

// One slot and one attachment name, text, serve all the captions, and each skin puts its own
// picture behind that name. The animation therefore needs no knowledge of which caption is
// showing.
Skeleton banner() {
    Skeleton s;
    s.addBone("banner", "root", 0, 0);
    fx::sprite(s, "flare", "banner", "tk/flare", 340, 120, rays(Color::hex(0xffd060, 0.7), 14, 7), 0, 0, 0,
               true);
    s.addPart("tk/default", 300, 80, fx::banner("KILL", Color::hex(0xffe070), Color::hex(0x6a1a10)));
    s.addSlot("text", "banner", "text");
    // The default skin gets a caption too, so the slot has something to show before a kill skin is
    // chosen.
    s.attach("default", "text", "text", "tk/default", 0, 0);
    const std::pair<const char*, const char*> skins[] = {
        {"doublekill", "DOUBLE KILL"}, {"triplekill", "TRIPLE KILL"}, {"quadrakill", "QUADRA KILL"},
        {"pentakill", "PENTA KILL"},   {"ultrakill", "ULTRA KILL"},   {"rampage", "RAMPAGE"}};
    // Paired with the skins by position. A further caption needs an entry in both arrays, a higher
    // loop limit and its name in the required skins in addEffects.
    const unsigned colors[] = {0xfff080, 0xffc050, 0xff9040, 0xff6040, 0xff4080, 0xc060ff};
    for (size_t i = 0; i < 6; ++i) {
        const std::string path = std::string("tk/") + skins[i].first;
        s.addPart(path, 300, 80, fx::banner(skins[i].second, Color::hex(colors[i]), Color::hex(0x4a0a10)));
        s.attach(skins[i].first, "text", "text", path, 0, 0);
    }
    // The caption slams in from 2.2 times its size, undershoots to 0.92 at 0.15 s and settles at
    // 0.25 s. It then creeps up slightly until 1.0 s, so it does not look frozen, and squashes
    // flat as it fades over the last 0.3 s.
    AnimBuilder(s, "textkill")
        .key(0, {{"banner", S(2.2)}}, Curve::easeOut())
        .key(0.15, {{"banner", S(0.92)}})
        .key(0.25, {{"banner", S(1)}})
        .key(1.0, {{"banner", S(1.04)}})
        .key(1.3, {{"banner", S(1.1, 0.9)}})
        .color("*", 0, 0xffffff00)
        .color("*", 0.1, 0xffffffff)
        .color("*", 1.0, 0xffffffff)
        .color("*", 1.3, 0xffffff00)
        .done();
    return s;
}

}  // namespace

// Appends the products in catalogue order. Several entries are completed through out.back() right
// after their push, so nothing may be pushed between an entry and the lines that adjust it.
void addEffects(std::vector<Product>& out) {
    // --- DuongQua and CoLong slashes: 400 units ≈ 1.8 r.
    const Color dqEdge = Color::hex(0x6088ff), clEdge = Color::hex(0xa0e0ff);
    // The first hero's radius is 80 / 6.7, about 11.9 points, so 400 units show as about 21.5
    // points. The lambda copies the edge colour because the local variable is gone by the time the
    // skeleton is built.
    out.push_back(effect("Animation/DuongQua/slash1", kR[0] * 1.8 / 400, {"slash1"},
                         [=] { return heroSlash("s1", "slash1", Color::hex(0xffffff), dqEdge, true); }));
    out.push_back(effect("Animation/DuongQua/slash2", kR[0] * 1.8 / 400, {"slash2"},
                         [=] { return heroSlash("s2", "slash2", Color::hex(0xffffff), dqEdge, false); }));
    out.push_back(effect("Animation/CoLong/slash3", kR[1] * 1.8 / 400, {"slash3"},
                         [=] { return heroSlash("s3", "slash3", Color::hex(0xffffff), clEdge, true); }));
    out.push_back(effect("Animation/CoLong/slash4", kR[1] * 1.8 / 400, {"slash4"},
                         [=] { return heroSlash("s4", "slash4", Color::hex(0xffffff), clEdge, false); }));
    // CoLong's sword-art strike on the target: crossing blades of light from above.
    out.push_back(effect("Animation/CoLong/skill2", kR[1] * 1.4 / 250, {"skill2"}, [] {
        Skeleton s;
        s.addBone("centre", "root", 0, 220);
        fx::sprite(s, "glow", "centre", "cl2/glow", 440, 440,
                   fx::glowDisc(Color::hex(0xd8f0ff, 0.7), Color::hex(0x80c0ff, 0)), 0, 0, 0, true);
        AnimBuilder b(s, "skill2");
        for (int i = 0; i < 3; ++i) {
            const std::string n = "blade" + std::to_string(i);
            // The three blades cross at the centre, turned by -60, 0 and 60, and share one
            // picture.
            s.addBone(n, "centre", 0, 0, -60 + i * 60);
            fx::sprite(
                s, n, n, "cl2/blade", 440, 40,
                [](cairo_t* cr, const PartCtx& pc) {
                    cairo_new_path(cr);
                    cairo_move_to(cr, -pc.w / 2, 0);
                    cairo_line_to(cr, pc.w * 0.3, -pc.h * 0.35);
                    cairo_line_to(cr, pc.w / 2, 0);
                    cairo_line_to(cr, pc.w * 0.3, pc.h * 0.35);
                    cairo_close_path(cr);
                    fillFlat(cr, Color::hex(0xf0faff, 0.95), Color::hex(0x70b0f0), pc.px * 3);
                },
                0, 0, 0, true);
        }
        // The blades start far out at upper left, top and upper right, shortened to 0.3 and half
        // transparent, and speed up on the way in. The next key gives them no offset, which puts
        // them back on the centre at 0.18 s.
        b.key(0,
              {{"blade0", T(-300, 300) + S(0.3, 1)},
               {"blade1", T(0, 320) + S(0.3, 1)},
               {"blade2", T(300, 300) + S(0.3, 1)},
               {"centre", S(0.6)}},
              Curve::easeIn());
        b.key(0.18, {{"blade0", S(1.1, 1)}, {"blade1", S(1.1, 1)}, {"blade2", S(1.1, 1)}, {"centre", S(1)}});
        b.key(0.45, {{"centre", S(1.15) + R(-15)}});
        b.color("*", 0, 0xffffff80)
            .color("*", 0.15, 0xffffffff)
            .color("*", 0.3, 0xffffffff)
            .color("*", 0.45, 0xffffff00);
        b.done();
        return s;
    }));

    // --- HoangDung: thunder shield, skill-2 auras, staff ball.
    const double hdScale = kR[2] * 1.4 / 250;
    out.push_back(effect("Animation/HoangDung/Skill_1_effect", hdScale, {"skill_1"}, [] {
        Skeleton s;
        s.addBone("shield", "root", 0, 200);
        // The colour is stronger at the edge than in the middle, with alpha 0.55 against 0.15, so
        // the hero stays visible inside the bubble.
        fx::sprite(s, "bubble", "shield", "hd1/bubble", 500, 500,
                   fx::glowDisc(Color::hex(0x80d0ff, 0.15), Color::hex(0x60b0ff, 0.55)), 0, 0, 0, true);
        fx::sprite(s, "rim", "shield", "hd1/rim", 480, 480, fx::ring(Color::hex(0xa0e8ff), 0.06), 0, 0, 0,
                   true);
        for (int i = 0; i < 3; ++i) {
            const std::string n = "bolt" + std::to_string(i);
            s.addBone(n, "shield", 0, 0, i * 120.0);
            // Each bolt has its own seed and therefore its own part name; under a shared name the
            // three shapes could not be kept apart.
            fx::sprite(s, n, n, "hd1/bolt" + std::to_string(i), 60, 230,
                       fx::bolt(Color::hex(0xffffff), Color::hex(0x70c8ff), 40 + unsigned(i)), 0, 120, 0,
                       true);
        }
        AnimBuilder b(s, "skill_1");
        for (int k = 0; k <= 4; ++k) {
            // Five keys 0.1 s apart alternate between two sizes for a crackling pulse. Over the
            // loop each bolt turns by -120, which brings it to the angle where its neighbour
            // started, so the trio ends in the same arrangement.
            Pose p{{"shield", S(k % 2 ? 1.03 : 1)}};
            for (int i = 0; i < 3; ++i) p["bolt" + std::to_string(i)] = R(-30.0 * k) + S(1, k % 2 ? 0.85 : 1);
            b.key(0.1 * k, p, Curve::linear());
        }
        b.done();
        return s;
    }));
    const char* hd2[3] = {"Animation/HoangDung/Skill_2_effect1", "Animation/HoangDung/Skill_2_effect2",
                          "Animation/HoangDung/Skill_2_effect3"};
    // All three effects answer to the same animation name, skill2, but have different builders. i
    // is captured by value because the builders run after the loop has ended.
    for (int i = 0; i < 3; ++i) {
        out.push_back(effect(hd2[i], hdScale, {"skill2"}, [i] {
            if (i == 0)
                return auraColumn("hd2a", "skill2", 560, Color::hex(0xe8ffd0), Color::hex(0x50d070), 5, 21,
                                  0.5);
            if (i == 1) {
                Skeleton s;
                AnimBuilder b(s, "skill2");
                for (int k = 0; k < 5; ++k) {
                    const std::string n = "leaf" + std::to_string(k);
                    // Five sparks 80 units apart, from -160 to 160, at heights of 60 and 220 in
                    // turn.
                    s.addBone(n, "root", -160 + k * 80, 60 + (k % 2) * 160);
                    fx::sprite(s, n, n, "hd2b/spark", 90, 90, fx::spark(Color::hex(0xc0ff90)), 0, 0, 0, true);
                }
                for (int t = 0; t <= 2; ++t) {
                    Pose p;
                    // Only the middle key moves the sparks: they rise by 60 while the even ones
                    // grow and the odd ones shrink. The outer keys use an empty value for each
                    // bone, so the loop starts and ends in the setup pose.
                    for (int k = 0; k < 5; ++k)
                        p["leaf" + std::to_string(k)] =
                            t == 1 ? T(0, 60) + S((k % 2) ? 0.6 : 1.2) : Pose::mapped_type{};
                    b.key(0.3 * t, p);
                }
                b.done();
                return s;
            }
            Skeleton s;
            // The spark sits 80 units out on the orbit bone, so turning that bone carries it round
            // a circle, once in 0.6 s.
            s.addBone("orbit", "root", 0, 0);
            s.addBone("spark", "orbit", 80, 0);
            fx::sprite(s, "spark", "spark", "hd2c/spark", 100, 100, fx::spark(Color::hex(0xfff090), 6), 0, 0,
                       0, true);
            AnimBuilder b(s, "skill2");
            for (int k = 0; k <= 4; ++k) b.key(0.15 * k, {{"orbit", R(90.0 * k)}}, Curve::linear());
            b.done();
            return s;
        }));
    }
    out.push_back(effect(
        "Animation/HoangDung/Skill_3_effect", 0.2, {"animation"},
        [] {
            Skeleton s;
            // The spin bone sits at half the ball's 140 units, so the ball turns about its own
            // middle and its picture rests on the origin.
            s.addBone("spin", "root", 0, 70);
            fx::sprite(s, "ball", "spin", "hd3/ball", 140, 140, ballPainter());
            AnimBuilder b(s, "animation");
            for (int k = 0; k <= 4; ++k) b.key(0.08 * k, {{"spin", R(-90.0 * k)}}, Curve::linear());
            b.done();
            fitHeight(s, 140, true);
            return s;
        },
        "object"));
    // Must repeat the height given to fitHeight in the builder above; a change to one without the
    // other leaves the requirement out of step with the skeleton.
    out.back().req.boxHeight = 140;
    out.back().req.originAtFeet = true;

    // --- HoangDuocSu: dash burst, aura, pebbles.
    const double hdsBox = kR[3];
    out.push_back(effect("Animation/HoangDuocSu/Skill_1_effect", hdsBox / 170, {"animation"}, [] {
        Skeleton s;
        s.addBone("burst", "root", 0, 300);
        fx::sprite(s, "rays", "burst", "hds1/rays", 700, 700, rays(Color::hex(0xb0fff0, 0.85), 16, 5), 0, 0,
                   0, true);
        fx::sprite(s, "ring", "burst", "hds1/ring", 520, 520, fx::ring(Color::hex(0x70f0d0), 0.1), 0, 0, 0,
                   true);
        for (int i = 0; i < 3; ++i) {
            const std::string n = "wind" + std::to_string(i);
            // The three streaks lie at heights 150, 300 and 450. They start ahead and slide
            // backwards by different amounts, such as from 160 to -200 for the middle one, so they
            // do not move as one block.
            s.addBone(n, "root", -200, 150 + i * 150);
            fx::sprite(
                s, n, n, "hds1/wind", 420, 40,
                [](cairo_t* cr, const PartCtx& pc) {
                    // Clear at the left end and nearly opaque at the right, so a streak thins out
                    // towards its rear.
                    cairo_pattern_t* g = cairo_pattern_create_linear(-pc.w / 2, 0, pc.w / 2, 0);
                    cairo_pattern_add_color_stop_rgba(g, 0, 0.7, 1, 0.95, 0);
                    cairo_pattern_add_color_stop_rgba(g, 1, 0.9, 1, 1, 0.9);
                    cairo_set_source(cr, g);
                    ellipse(cr, 0, 0, pc.w / 2, pc.h / 4);
                    cairo_fill(cr);
                    cairo_pattern_destroy(g);
                },
                0, 0, 0, true);
        }
        AnimBuilder(s, "animation")
            .key(0, {{"burst", S(0.2)}, {"wind0", T(200, 0)}, {"wind1", T(160, 0)}, {"wind2", T(220, 0)}},
                 Curve::easeOut())
            .key(0.25, {{"burst", S(1)}})
            .key(0.5,
                 {{"burst", S(1.2)}, {"wind0", T(-150, 0)}, {"wind1", T(-200, 0)}, {"wind2", T(-120, 0)}})
            .color("*", 0, 0xffffffff)
            .color("*", 0.25, 0xffffffff)
            .color("*", 0.5, 0xffffff00)
            .done();
        return s;
    }));
    out.push_back(effect("Animation/HoangDuocSu/Skill_2_effect1", hdsBox / 140, {"animation"}, [] {
        return auraColumn("hds2", "animation", 700, Color::hex(0xe0fff8), Color::hex(0x30c0b0), 5, 33, 0.6);
    }));
    out.push_back(effect(
        "Animation/HoangDuocSu/Skill_2_effect2", hdsBox / 1.2 / 128, {"animation"},
        [] {
            Skeleton s;
            s.addBone("spin", "root", 0, 64);
            // The trail hangs on the root, not on the spin bone, so it stays still while the
            // pebble turns in front of it.
            fx::sprite(s, "trail", "root", "hds3/trail", 128, 128,
                       fx::glowDisc(Color::hex(0x90ffe0, 0.5), Color::hex(0x30c0b0, 0)), 0, 64, 0, true);
            fx::sprite(s, "pebble", "spin", "hds3/pebble", 120, 120, pebble(Color::hex(0x8a9a9a), 77));
            AnimBuilder b(s, "animation");
            for (int k = 0; k <= 4; ++k) b.key(0.1 * k, {{"spin", R(-90.0 * k)}}, Curve::linear());
            b.done();
            fitHeight(s, 128, true);
            return s;
        },
        "object"));
    out.back().req.boxHeight = 128;
    out.back().req.originAtFeet = true;

    // --- QuachTinh's twin dragons: 800 units ≈ H / 2.3.
    out.push_back(
        effect("Animation/QuachTinh/Dragon", H / 2.3 / 800, {"animation"}, [] { return dragon(); }));
    // The two head bones that dragon() creates; renaming one there has to be repeated here.
    out.back().req.bones = {"bone", "bone37"};

    // --- Shared overlays on the hero.
    out.push_back(effect("Effect/active_skill_eff", kS * 0.75, {"active"}, [] {
        return auraColumn("act", "active", 1800, Color::hex(0xfff8d0), Color::hex(0xffa020), 6, 9, 0.5);
    }));
    out.back().soft = true;  // a glow and soft flames
    out.push_back(effect("Effect/slash-break", kS * 0.5, {"slash-break"}, [] {
        Skeleton s;
        s.addBone("hit", "root", 0, 0);
        fx::sprite(s, "rays", "hit", "sb/rays", 1000, 1000, rays(Color::hex(0xfff0b0, 0.9), 12, 3), 0, 0, 0,
                   true);
        // The star shares the hit bone with the rays, so both burst and turn as one, growing fast
        // until 0.12 s and more slowly while they fade.
        fx::sprite(s, "star", "hit", "sb/star", 600, 600, fx::spark(Color::hex(0xffe080), 4), 0, 0, 0, true);
        AnimBuilder(s, "slash-break")
            .key(0, {{"hit", S(0.3)}}, Curve::easeOut())
            .key(0.12, {{"hit", S(1.1) + R(20)}})
            .key(0.35, {{"hit", S(1.3) + R(35)}})
            .color("*", 0, 0xffffffff)
            .color("*", 0.12, 0xffffffff)
            .color("*", 0.35, 0xffffff00)
            .done();
        return s;
    }));
    // Shared builder for smoke that bursts once from a single point. ring chooses between a
    // flattened circle of puffs and a low spread to both sides. The two products below copy this
    // lambda, because their builders run after addEffects has returned.
    auto puffs = [](const std::string& pre, const std::string& anim, int n, double spread, double size,
                    double lift, double dur, bool ring) {
        Skeleton s;
        AnimBuilder b(s, anim);
        Pose start, end;
        for (int i = 0; i < n; ++i) {
            const std::string nm = "p" + std::to_string(i);
            // Without ring the angles run from 18 to 162 degrees and only their cosine is used.
            // With 6 puffs and a spread of 800, the outermost land at about 761 and -761. The
            // lower limit of 1 avoids a division by zero for a single puff.
            const double a = ring ? i * 2 * M_PI / n : M_PI * (0.1 + 0.8 * i / std::max(1, n - 1));
            // Halving the vertical part flattens the ring as if seen at a slant: with a spread of
            // 600, the puff at 90 degrees moves 300.
            const double dx = std::cos(a) * spread, dy = ring ? std::sin(a) * spread * 0.5 : 0;
            s.addBone(nm, "root", 0, lift);
            // Three pictures serve all the puffs. The seed follows the same i % 3 as the name, so
            // a repeated name describes the same puff.
            fx::sprite(s, nm, nm, pre + "/puff" + std::to_string(i % 3), size, size,
                       fx::puff(Color::hex(0xf2ece4, 0.9), 100 + unsigned(i % 3)));
            start[nm] = S(0.4);
            end[nm] = T(dx, dy + (ring ? 0 : size * 0.2)) + S(1.2);
        }
        b.key(0, start, Curve::easeOut()).key(dur, end);
        b.color("*", 0, 0xffffffff).color("*", dur * 0.5, 0xffffffc0).color("*", dur, 0xffffff00);
        b.done();
        return s;
    };
    out.push_back(effect("Effect/smoke-jumpx2", kS * 0.5, {"smoke-jumpx2"},
                         [=] { return puffs("sj", "smoke-jumpx2", 8, 600, 420, 0, 0.45, true); }));
    out.push_back(effect("Effect/smoke-landing", kS * 0.5, {"smoke-landing"},
                         [=] { return puffs("sl", "smoke-landing", 6, 800, 450, 200, 0.4, false); }));
    out.push_back(effect("Effect/smoke-run", kS, {"smoke-run"}, [] {
        Skeleton s;
        AnimBuilder b(s, "smoke-run");
        const double dur = 0.4;
        for (int i = 0; i < 3; ++i) {
            const std::string nm = "p" + std::to_string(i);
            s.addBone(nm, "root", -40, 60);
            fx::sprite(s, nm, nm, "sr/puff" + std::to_string(i), 160, 160,
                       fx::puff(Color::hex(0xe8dcc8, 0.85), 200 + unsigned(i)));
        }
        // Three puffs a third of a cycle apart, each drifting back and fading.
        for (int k = 0; k <= 3; ++k) {
            Pose p;
            for (int i = 0; i < 3; ++i) {
                // Taking the phase modulo 1 gives the key at k = 3 the same values as the key at k
                // = 0, so the loop closes. Puff 1, for example, goes through 1/3, 2/3, 0 and 1/3.
                const double ph = std::fmod(k / 3.0 + i / 3.0, 1.0);
                p["p" + std::to_string(i)] = T(-ph * 300, ph * 80) + S(0.4 + ph * 0.9);
            }
            b.key(dur * k / 3, p, Curve::linear());
        }
        b.done();
        return s;
    }));
    out.push_back(effect("Effect/revive", kS * 0.5, {"revive"}, [] {
        Skeleton s =
            auraColumn("rv", "revive-loop", 2900, Color::hex(0xffffff), Color::hex(0xfff0a0), 5, 55, 0.5);
        // auraColumn is used here for its bones and pictures. Its looping flicker is dropped, and
        // this has to happen before the revive animation is added or that would be cleared as
        // well.
        s.animations.clear();
        s.addBone("ring", "root", 0, 200);
        fx::sprite(s, "ring", "ring", "rv/ring", 1800, 700, fx::ring(Color::hex(0xfff0a0), 0.12), 0, 0, 0,
                   true);
        Pose low, high;
        // The limit must equal the flame count passed to auraColumn above, because the names f0 to
        // f4 refer to the bones made there.
        for (int i = 0; i < 5; ++i) {
            low["f" + std::to_string(i)] = S(0.6, 0.1);
            high["f" + std::to_string(i)] = S(1, 1.1);
        }
        // The flames shoot up from a tenth of their height in 0.4 s. The ring widens and climbs
        // from 200 to 2000 units, passing the hero from the feet upwards, and all of it fades
        // after 0.7 s.
        AnimBuilder(s, "revive")
            .key(0, low + Pose{{"ring", S(0.3)}}, Curve::easeOut())
            .key(0.4, high + Pose{{"ring", S(1) + T(0, 800)}})
            .key(1.0, high + Pose{{"ring", S(1.2) + T(0, 1800)}})
            .color("*", 0, 0xffffff00)
            .color("*", 0.2, 0xffffffff)
            .color("*", 0.7, 0xffffffff)
            .color("*", 1.0, 0xffffff00)
            .done();
        return s;
    }));
    out.back().soft = true;  // a glow, soft flames and a soft ring
    out.push_back(effect("Effect/effect_magnet", kS * 1.43, {"effect_magnet"}, [] {
        Skeleton s;
        s.addBone("centre", "root", 0, 340);
        // Faint in the middle and stronger at the rim, so the field reads as a boundary and does
        // not wash out the hero.
        fx::sprite(s, "field", "centre", "mg/field", 860, 860,
                   fx::glowDisc(Color::hex(0xffe080, 0.05), Color::hex(0xffc040, 0.35)), 0, 0, 0, true);
        for (int i = 0; i < 2; ++i) {
            const std::string n = "ring" + std::to_string(i);
            s.addBone(n, "centre", 0, 0);
            fx::sprite(s, n, n, "mg/ring", 800, 800, fx::ring(Color::hex(0xffd860), 0.05), 0, 0, 0, true);
        }
        // Both rings halve in size over the loop. The second starts at 0.5, where the first one
        // ends, so the sizes run on from one ring to the other and the pull inwards seems to
        // continue when the loop restarts.
        AnimBuilder(s, "effect_magnet")
            .key(0, {{"ring0", S(1.0)}, {"ring1", S(0.5)}}, Curve::linear())
            .key(0.6, {{"ring0", S(0.5)}, {"ring1", S(0.25)}}, Curve::linear())
            .color("ring0", 0, 0xffffff40)
            .color("ring0", 0.3, 0xffffffff)
            .color("ring0", 0.6, 0xffffff40)
            .done();
        return s;
    }));
    out.back().soft = true;  // a glow disc and soft rings
    out.push_back(effect("Effect/skill3", kR[0] * 1.4 / 400, {"skill3"}, [] { return spiritRing(); }));
    // These bones carry the palms in spiritRing(), so the two lists of names must match.
    out.back().req.bones = {"bone10", "bone", "bone11"};
    out.push_back(effect("Effect/exxp", H / 3 / 560 * 5, {"exxp"}, [] {
        Skeleton s;
        AnimBuilder b(s, "exxp");
        for (int i = 0; i < 4; ++i) {
            const std::string n = "blast" + std::to_string(i);
            // The factor (i > 1) keeps the first two blasts centred, while the third goes to -30
            // and the fourth to 30. The fourth is also 20 units higher.
            s.addBone(n, "root", (i % 2 ? 1 : -1) * 30.0 * (i > 1), 60 + 20.0 * (i == 3));
            fx::sprite(s, n, n, "ex/blast" + std::to_string(i % 2), 170, 170,
                       i % 2 ? fx::glowDisc(Color::hex(0xfff8c0), Color::hex(0xff5010))
                             : rays(Color::hex(0xffc040, 0.95), 12, 60 + unsigned(i)),
                       0, 0, 0, true);
        }
        for (int k = 0; k <= 3; ++k) {
            Pose p;
            for (int i = 0; i < 4; ++i) {
                // The blasts are a quarter of a cycle apart, so they do not swell together. Blast
                // 1 has phases 0.25, 0.58, 0.92 and 0.25, and so scales of about 0.55, 0.88, 1.22
                // and 0.55. The last key repeats the first and closes the 0.6 s loop.
                const double ph = std::fmod(k / 3.0 + i / 4.0, 1.0);
                p["blast" + std::to_string(i)] = S(0.3 + ph) + R(ph * 40);
            }
            b.key(0.6 * k / 3, p, Curve::linear());
        }
        b.done();
        return s;
    }));
    out.back().soft = true;  // glow discs and rays, as the result glow
    out.push_back(effect("Effect/textkill", 0.8, {"textkill"}, [] { return banner(); }));
    // Shows one of the kill captions on the contact sheet in place of the default text. At 0.4 of
    // 1.3 s the sheet samples 0.52 s, when the banner has settled and is fully opaque.
    out.back().sheetSkin = "rampage";
    out.back().actionAt = 0.4;
    // Must list the same names as the skin table in banner(), plus default.
    out.back().req.skins = {"default",   "doublekill", "triplekill", "quadrakill",
                            "pentakill", "ultrakill",  "rampage"};
    out.push_back(effect("Effect/star_backbroad", 0.6, {"star_backbroad"}, [] {
        Skeleton s;
        s.addBone("spin", "root", 0, 0);
        fx::sprite(s, "rays", "spin", "stb/rays", 500, 500, rays(Color::hex(0xfff0a0, 0.6), 18, 91), 0, 0, 0,
                   true);
        fx::sprite(s, "glow", "root", "stb/glow", 360, 360,
                   fx::glowDisc(Color::hex(0xfffae0, 0.8), Color::hex(0xffd060, 0)), 0, 0, 0, true);
        AnimBuilder b(s, "star_backbroad");
        // The fan turns by 120 in 8 s and then starts again. With 18 rays, 20 degrees apart before
        // jitter, that is six ray steps, so the rays come to rest close to where others began and
        // the restart hardly shows.
        for (int k = 0; k <= 4; ++k) b.key(2.0 * k, {{"spin", R(30.0 * k)}}, Curve::linear());
        b.done();
        return s;
    }));
    // This builder does not call fitHeight, so the required box has to equal the 500-unit size of
    // the rays picture.
    out.back().req.boxHeight = 500;
    out.back().soft = true;

    // --- Coin bag, bullion, pick-up sparkle (root folder).
    out.push_back(effect(
        "Gold_bag", H / 5 / 123, {"Gold_bag"},
        [] {
            Skeleton s;
            s.addBone("bag", "root", 0, 0);
            // The picture is 118 high and raised by 59, so its lower edge lies on the bag bone.
            // The squash then presses the bag against the ground and not about its middle. The
            // shine hangs from the same bone and moves with it.
            fx::sprite(s, "bag", "bag", "gb/bag", 110, 118, bagPainter(), 0, 59);
            s.addBone("shine", "bag", 26, 90);
            fx::sprite(s, "shine", "shine", "gb/shine", 40, 40, fx::spark(Color::hex(0xfff4b0)), 0, 0, 0,
                       true);
            // The empty poses at 0 and 1.0 stand for the untouched setup pose, so the wobble
            // begins and ends at rest.
            AnimBuilder(s, "Gold_bag")
                .key(0, {}, Curve::ease())
                .key(0.35, {{"bag", S(1.05, 0.95)}, {"shine", S(0.3)}})
                .key(0.7, {{"bag", S(0.97, 1.03)}, {"shine", S(1.2) + R(45)}})
                .key(1.0, {})
                .done();
            fitHeight(s, 123, true);
            return s;
        },
        "object"));
    out.back().req.boxHeight = 123;
    out.back().req.originAtFeet = true;
    // The animation is called Gold with a capital, unlike the stem. The required name and the one
    // given to AnimBuilder have to keep the same spelling.
    out.push_back(effect(
        "gold", H / 6 / 118, {"Gold"},
        [] {
            Skeleton s;
            s.addBone("ingot", "root", 0, 0);
            fx::sprite(s, "ingot", "ingot", "gd/ingot", 150, 100, ingotPainter(), 0, 50);
            s.addBone("shine", "ingot", -20, 70);
            fx::sprite(s, "shine", "shine", "gd/shine", 44, 44, fx::spark(Color::hex(0xffffff)), 0, 0, 0,
                       true);
            // The glint grows and shrinks within 0.6 s. The last two keys are equal, which leaves
            // another 0.6 s of calm before the next glint.
            AnimBuilder(s, "Gold")
                .key(0, {{"shine", S(0.2)}})
                .key(0.3, {{"shine", S(1.2) + R(45)}})
                .key(0.6, {{"shine", S(0.2) + R(90)}})
                .key(1.2, {{"shine", S(0.2) + R(90)}})
                .done();
            fitHeight(s, 118, true);
            return s;
        },
        "object"));
    out.back().req.boxHeight = 118;
    out.back().req.originAtFeet = true;
    // Three pick-up bursts share one skeleton and differ in size, coin count and duration. All
    // three names are required, and the first is the one shown on the contact sheet.
    out.push_back(effect(
        "Effect_getgolden", H / 3 / 291, {"Effect_coin", "Effect_goldbag", "Effect_gold"},
        [] {
            Skeleton s;
            s.addBone("burst", "root", 0, 0);
            fx::sprite(s, "rays", "burst", "gg/rays", 291, 291, rays(Color::hex(0xfff0a0, 0.9), 12, 17), 0, 0,
                       0, true);
            fx::sprite(s, "star", "burst", "gg/star", 160, 160, fx::spark(Color::hex(0xffe060)), 0, 0, 0,
                       true);
            for (int i = 0; i < 5; ++i) {
                const std::string n = "coin" + std::to_string(i);
                s.addBone(n, "burst", 0, 0);
                s.addPart("gg/coin", 40, 40, coinPainter());
                // The coin slots start empty, so a burst shows only the coins that it attaches
                // itself.
                s.addSlot(n, n, "");
                s.attach("default", n, "coin", "gg/coin", 0, 0);
            }
            // coins may be at most 5, because only five coin bones and slots exist. Zero skips the
            // loop and leaves just the rays and the star.
            auto burst = [&](const std::string& name, double size, int coins, double dur) {
                AnimBuilder b(s, name);
                Pose a{{"burst", S(0.2 * size)}}, z{{"burst", S(size) + R(30)}};
                for (int i = 0; i < coins; ++i) {
                    // Fans the coins out in steps of 35 degrees centred on straight up: 5 coins
                    // fly to 20, 55, 90, 125 and 160 degrees, and 3 coins to 55, 90 and 125.
                    const double ang = (90 + (i - (coins - 1) / 2.0) * 35) * M_PI / 180;
                    // The coins are children of the burst bone, so its scale also affects their
                    // flight. At size 0.8 the 110 units become 88.
                    z["coin" + std::to_string(i)] = T(std::cos(ang) * 110, std::sin(ang) * 110);
                    b.attach("coin" + std::to_string(i), 0, "coin");
                }
                b.key(0, a, Curve::easeOut()).key(dur, z);
                // Full colour holds for the first 60% of the duration, which is 0.27 s of a 0.45 s
                // burst, and the rest is the fade.
                b.color("*", 0, 0xffffffff).color("*", dur * 0.6, 0xffffffff).color("*", dur, 0xffffff00);
                b.done();
            };
            burst("Effect_coin", 0.45, 0, 0.3);
            burst("Effect_goldbag", 0.8, 5, 0.45);
            burst("Effect_gold", 1.0, 3, 0.45);
            return s;
        },
        "object"));
}

}  // namespace assetgen
