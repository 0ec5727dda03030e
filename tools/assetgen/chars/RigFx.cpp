// Effect painters: glows, rings, sparks, smoke, slashes, bolts, flames, text.
#include <cmath>

#include "tools/assetgen/chars/Rig.h"
#include "tools/assetgen/common/Random.h"

namespace assetgen::fx {

namespace {
const Color kInk = Color::hex(0x1c1820);
// Half the shorter side, so round shapes fit a part that is not square.
double half(const PartCtx& pc) {
    return std::min(pc.w, pc.h) / 2;
}
}  // namespace

PartPainter glowDisc(Color inner, Color outer) {
    return [=](cairo_t* cr, const PartCtx& pc) { glow(cr, 0, 0, half(pc), inner, outer); };
}

PartPainter ring(Color c, double t, bool soft) {
    return [=](cairo_t* cr, const PartCtx& pc) {
        // Places a stroke of width th so that its outer edge ends one px inside the half size.
        // With half 50, t 0.2 and px 0.5, r is 44.5 and th 10, so the edge is at 49.5.
        const double r = half(pc) * (1 - t / 2) - pc.px;
        const double th = half(pc) * t;
        if (soft) {
            // Widest first: 1.95, 1.5 and 1.05 times th, each at a quarter of the colour's own
            // alpha. Where they overlap the alpha builds up, which makes the ring fade outwards.
            for (int i = 3; i >= 1; --i) {
                cairo_new_path(cr);
                cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
                setColor(cr, c.alpha(c.a * 0.25));
                cairo_set_line_width(cr, th * (0.6 + i * 0.45));
                cairo_stroke(cr);
            }
        }
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        setColor(cr, c.tint(0.5));
        cairo_set_line_width(cr, th * 0.5);
        cairo_stroke(cr);
    };
}

PartPainter spark(Color c, int points) {
    return [=](cairo_t* cr, const PartCtx& pc) {
        const double r = half(pc);
        glow(cr, 0, 0, r, c.alpha(0.7), c.alpha(0));
        cairo_new_path(cr);
        star(cr, 0, 0, points, r * 0.95, r * 0.18);
        setColor(cr, c.tint(0.6));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r * 0.16, 0, 2 * M_PI);
        setColor(cr, Color::hex(0xffffff));
        cairo_fill(cr);
    };
}

PartPainter puff(Color c, unsigned seed) {
    return [=](cairo_t* cr, const PartCtx& pc) {
        // Seeding inside the painter makes each repaint give the same cloud. The draws come in a
        // fixed order, so adding one changes the lobes that follow.
        Rng rng(seed);
        const double r = half(pc);
        for (int i = 0; i < 7; ++i) {
            const double a = i * 2 * M_PI / 7 + rng.range(-0.3, 0.3);
            // A lobe reaches at most 0.45 + 0.5 = 0.95 of r, so its shape stays within the part.
            const double d = r * rng.range(0.25, 0.45), rr = r * rng.range(0.35, 0.5);
            cairo_new_path(cr);
            cairo_arc(cr, d * std::cos(a), d * std::sin(a), rr, 0, 2 * M_PI);
            fillOutlined(cr, c, c.shade(0.7).alpha(c.a), pc.px * 1.5, r, -r, 0.25);
        }
        // Covers the outlines where the lobes meet in the middle.
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r * 0.45, 0, 2 * M_PI);
        setColor(cr, c.tint(0.3));
        cairo_fill(cr);
    };
}

PartPainter slashArc(Color core, Color edge, double span) {
    // A crescent bulging to the left (-x): projectiles point left at rotation 0.
    return [=](cairo_t* cr, const PartCtx& pc) {
        const double r = pc.h / 2 * 0.95, t = pc.w * 0.55;
        // Puts the left edge of the outer crescent at -w/2 + 2 px. For w 40, h 100 and px 0.5, r
        // is 47.5 and cx 28.5, so the edge is at -19.
        const double cx = r - pc.w / 2 + pc.px * 2;
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            crescent(cr, cx + i * t * 0.12, 0, r - i * pc.px, t * (1 - i * 0.3), span, 180);
            setColor(cr, i == 0 ? edge.alpha(0.55) : i == 1 ? edge : core);
            cairo_fill(cr);
        }
    };
}

PartPainter bolt(Color core, Color glowC, unsigned seed, bool vertical) {
    return [=](cairo_t* cr, const PartCtx& pc) {
        Rng rng(seed);
        const double L = vertical ? pc.h : pc.w, Wd = vertical ? pc.w : pc.h;
        // The path below is built along y; a quarter turn lets the horizontal bolt share it.
        if (!vertical) cairo_rotate(cr, M_PI / 2);
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i <= 14; ++i) pts.push_back({rng.range(-0.28, 0.28) * Wd, L / 2 - i * L / 14});
        for (int pass = 0; pass < 3; ++pass) {
            cairo_new_path(cr);
            // With no current point, cairo treats the first line_to as a move_to. The three passes
            // retrace the same points as halo, glow and core.
            for (auto& [x, y] : pts) cairo_line_to(cr, x, y);
            const Color c = pass == 0 ? glowC.alpha(0.35) : pass == 1 ? glowC : core;
            setColor(cr, c);
            cairo_set_line_width(cr, Wd * (pass == 0 ? 0.4 : pass == 1 ? 0.16 : 0.06));
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        for (int b = 0; b < 3; ++b) {  // branches
            // Branches start at points 3, 7 and 11 of the 15, so shortening the list needs new
            // indexes here.
            const auto& [x0, y0] = pts[size_t(3 + b * 4)];
            cairo_new_path(cr);
            cairo_move_to(cr, x0, y0);
            double x = x0, y = y0;
            for (int k = 0; k < 3; ++k) {
                x += rng.range(-0.18, 0.18) * Wd;
                y -= L * 0.04;
                cairo_line_to(cr, x, y);
            }
            setColor(cr, glowC);
            cairo_set_line_width(cr, Wd * 0.05);
            cairo_stroke(cr);
        }
    };
}

PartPainter flame(Color core, Color outer) {
    // Teardrop with its round head at the bottom (-y) and the tail up.
    return [=](cairo_t* cr, const PartCtx& pc) {
        const double w = pc.w / 2 * 0.9, h = pc.h / 2 * 0.95;
        for (int i = 0; i < 3; ++i) {
            // Nested copies at 1, 0.72 and 0.44 of full size shift from outer to core by mix
            // weights of 0.5 and 1.
            const double k = 1 - i * 0.28;
            cairo_new_path(cr);
            cairo_move_to(cr, 0, h * k);
            cairo_curve_to(cr, w * 0.5 * k, h * 0.2 * k, w * k, -h * 0.3 * k, w * 0.8 * k, -h * 0.65 * k);
            cairo_curve_to(cr, w * 0.5 * k, -h * 1.02 * k, -w * 0.5 * k, -h * 1.02 * k, -w * 0.8 * k,
                           -h * 0.65 * k);
            cairo_curve_to(cr, -w * k, -h * 0.3 * k, -w * 0.5 * k, h * 0.2 * k, 0, h * k);
            cairo_close_path(cr);
            setColor(cr, i == 0 ? outer : outer.mix(core, i * 0.5));
            cairo_fill(cr);
        }
    };
}

PartPainter disc(Color fill, Color outline) {
    return [=](cairo_t* cr, const PartCtx& pc) {
        const double r = half(pc) - pc.px * 2;
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        fillOutlined(cr, fill, outline, pc.px * 2.5, r, -r, 0.3);
    };
}

PartPainter banner(const std::string& s, Color fill, Color outline) {
    return [=](cairo_t* cr, const PartCtx& pc) {
        cairo_new_path(cr);
        roundedRect(cr, -pc.w / 2 + pc.px * 3, -pc.h * 0.32, pc.w - pc.px * 6, pc.h * 0.64, pc.h * 0.2);
        fillOutlined(cr, Color::hex(0x301018, 0.75), fill, pc.px * 3, pc.h * 0.3, -pc.h * 0.3);
        double size = pc.h * 0.55;
        cairo_save(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        cairo_restore(cr);
        // The text is measured first and shrunk only if it exceeds 0.88 of the width: at w 200 and
        // h 40, a width of 220 gives 176 / 220 = 0.8, so size 22 becomes 17.6. Empty text has
        // width 0 and skips the division.
        if (e.width > pc.w * 0.88) size *= pc.w * 0.88 / e.width;
        text(cr, s, 0, 0, size, fill, outline, pc.h * 0.08, true);
    };
}

void sprite(Skeleton& s, const std::string& slot, const std::string& bone, const std::string& path, double w,
            double h, PartPainter p, double x, double y, double rot, bool additive, bool visible) {
    // Sprites may share a path: the first call fixes the size and painter, and those of later
    // calls are ignored.
    if (!s.parts.count(path)) s.addPart(path, w, h, std::move(p));
    // A hidden sprite gets a slot with no attachment name, yet the picture is still attached
    // below, so an animation can show it by its path.
    s.addSlot(slot, bone, visible ? path : "", 0xffffffffu, additive);
    s.attach("default", slot, path, path, x, y, rot);
}

}  // namespace assetgen::fx
