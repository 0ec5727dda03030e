// Humanoid rig: part painters and bone layout.
#include <cmath>

#include "tools/assetgen/chars/Rig.h"

namespace assetgen {

namespace {

const Color kInk = Color::hex(0x1c1820);

// Line widths are multiples of pc.px rather than fixed units; at 0.5 the default gives 1.1.
double lw(const PartCtx& pc, double pixels = 2.2) {
    return pc.px * pixels;
}

// A picture painted in a frame placed at (ax, ay) with `rot` in the bone's
// space; the painter draws in that frame, covering [x0, x1] × [y0, y1].
void placePart(Skeleton& s, const std::string& slot, const std::string& bone, const std::string& path,
               double rot, double x0, double y0, double x1, double y1, double ax, double ay,
               PartPainter paint, const std::string& skin = "default") {
    // A part is stored by size and painted around its centre, while the painter uses its own
    // frame. The centre of the box links the two: it is subtracted inside the picture and added
    // back, rotated, in the attachment position. The box must therefore grow with whatever is
    // painted in it.
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    s.addPart(path, x1 - x0, y1 - y0, [paint, cx, cy](cairo_t* cr, const PartCtx& pc) {
        cairo_translate(cr, -cx, -cy);
        paint(cr, pc);
    });
    // An existing slot is kept, so a second picture for another skin can join it. A new slot takes
    // its place in the order of these calls.
    if (s.slot(slot) < 0) s.addSlot(slot, bone, path);
    const double r = rot * M_PI / 180;
    // Rotates the centre by rot before adding the anchor. With rot -90, cx 2 and cy 10 the offset
    // is (10, -2): what the painter draws upwards then runs along the bone's +x.
    s.attach(skin, slot, path, path, ax + cx * std::cos(r) - cy * std::sin(r),
             ay + cx * std::sin(r) + cy * std::cos(r), rot);
}

// The result lies in (-180, 180]: -270 becomes 90, and -180 becomes 180.
double norm180(double a) {
    while (a > 180) a -= 360;
    while (a <= -180) a += 360;
    return a;
}

// ---------------------------------------------------------------- painters

void limb(cairo_t* cr, const PartCtx& pc, double len, double r0, double r1, const Color& c) {
    // Limbs lie along +x from the joint at the origin, with r0 at the joint and r1 at the far end,
    // so the bone's rotation alone aims them.
    capsule(cr, 0, 0, len, 0, r0, r1);
    fillOutlined(cr, c, kInk, lw(pc), r0, -r0, 0.22);
}

// Paints in layers from back to front in a frame centred on the head and facing +x. Coordinates
// are fractions of R, so the drawing follows headR; buildHumanoid sizes the box in the same
// fractions and must be adjusted when a shape reaches further.
void paintHead(cairo_t* cr, const PartCtx& pc, const HumanStyle& st) {
    const double R = st.headR;
    const Color hair = st.hair;
    // hair mass behind the face (back of the head)
    if (st.hairStyle != Hair::Bald && st.hairStyle != Hair::Helmet) {
        // Slightly larger than the face and moved back by 0.12 R, so a rim of hair shows behind it
        // once the face is painted over.
        cairo_new_path(cr);
        cairo_arc(cr, -0.12 * R, 0.08 * R, R * 1.02, 0, 2 * M_PI);
        fillOutlined(cr, hair, kInk, lw(pc), R, -R);
    }
    // face
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, R, 0, 2 * M_PI);
    fillOutlined(cr, st.skin, kInk, lw(pc), R, -R, 0.12);
    // cheek blush
    cairo_new_path(cr);
    ellipse(cr, 0.42 * R, -0.32 * R, 0.2 * R, 0.12 * R);
    setColor(cr, Color::hex(0xe88a80, 0.45));
    cairo_fill(cr);
    // ear
    cairo_new_path(cr);
    ellipse(cr, -0.18 * R, -0.08 * R, 0.17 * R, 0.24 * R);
    fillOutlined(cr, st.skin.shade(0.93), kInk, lw(pc, 1.6), 0.2 * R, -0.2 * R);
    // eye and brow
    cairo_new_path(cr);
    ellipse(cr, 0.52 * R, 0.02 * R, 0.1 * R, 0.17 * R);
    setColor(cr, kInk);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0.55 * R, 0.08 * R, 0.04 * R, 0, 2 * M_PI);
    setColor(cr, Color::hex(0xffffff));
    cairo_fill(cr);
    // Elder brows, and the beard further down, are pale whatever st.hair says.
    const Color brow = st.hairStyle == Hair::Elder ? Color::hex(0xe8e8ee) : kInk;
    cairo_new_path(cr);
    cairo_move_to(cr, 0.3 * R, 0.3 * R);
    cairo_line_to(cr, 0.74 * R, st.female ? 0.3 * R : 0.36 * R);
    setColor(cr, brow);
    cairo_set_line_width(cr, st.female ? 0.07 * R : 0.12 * R);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // mouth
    cairo_new_path(cr);
    cairo_move_to(cr, 0.5 * R, -0.5 * R);
    cairo_line_to(cr, 0.72 * R, -0.46 * R);
    setColor(cr, kInk.alpha(0.8));
    cairo_set_line_width(cr, 0.06 * R);
    cairo_stroke(cr);
    if (st.female) {  // lashes
        cairo_new_path(cr);
        cairo_move_to(cr, 0.58 * R, 0.17 * R);
        cairo_line_to(cr, 0.7 * R, 0.22 * R);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 0.05 * R);
        cairo_stroke(cr);
    }
    // hair cap over the top, leaving the face open at the front
    auto cap = [&](const Color& c) {
        // Goes from the forehead over the crown to the nape, then back along the hairline, so the
        // front of the face and the eye stay uncovered.
        cairo_new_path(cr);
        cairo_move_to(cr, 0.95 * R, 0.25 * R);
        cairo_curve_to(cr, 0.8 * R, 1.2 * R, -0.9 * R, 1.35 * R, -1.12 * R, 0.2 * R);
        cairo_curve_to(cr, -1.2 * R, -0.3 * R, -0.85 * R, -0.75 * R, -0.55 * R, -0.85 * R);
        cairo_curve_to(cr, -0.35 * R, -0.3 * R, 0.0, 0.2 * R, 0.2 * R, 0.45 * R);
        cairo_curve_to(cr, 0.5 * R, 0.42 * R, 0.8 * R, 0.42 * R, 0.95 * R, 0.25 * R);
        cairo_close_path(cr);
        fillOutlined(cr, c, kInk, lw(pc), 1.2 * R, -0.8 * R, 0.25);
    };
    // Two switches, because the cap has to lie under the ornaments of the second one. Long and
    // Ponytail get nothing more here: their loose hair is a separate part from paintHairBack.
    // FurHat has back hair but no cap.
    switch (st.hairStyle) {
        case Hair::Topknot:
        case Hair::Elder:
        case Hair::TaoistCap:
        case Hair::Bun:
        case Hair::Long:
        case Hair::Ponytail:
            cap(hair);
            break;
        default:
            break;
    }
    switch (st.hairStyle) {
        case Hair::Topknot:
        case Hair::Elder:
            cairo_new_path(cr);
            // The knot tops out at 1.15 + 0.36 = 1.51 R, just under the 1.55 R that buildHumanoid
            // allows for this style. The band is painted after it and crosses its base.
            cairo_arc(cr, -0.2 * R, 1.15 * R, 0.36 * R, 0, 2 * M_PI);
            fillOutlined(cr, hair, kInk, lw(pc), 1.5 * R, 0.8 * R);
            cairo_new_path(cr);
            roundedRect(cr, -0.5 * R, 0.86 * R, 0.6 * R, 0.18 * R, 0.05 * R);
            fillFlat(cr, st.trim, kInk, lw(pc, 1.5));
            break;
        case Hair::TaoistCap:
            cairo_new_path(cr);
            roundedRect(cr, -0.55 * R, 0.85 * R, 0.8 * R, 0.55 * R, 0.1 * R);
            fillOutlined(cr, st.trim, kInk, lw(pc), 1.4 * R, 0.85 * R);
            cairo_new_path(cr);
            cairo_arc(cr, -0.15 * R, 1.12 * R, 0.1 * R, 0, 2 * M_PI);
            setColor(cr, Color::hex(0x60d0a0));
            cairo_fill(cr);
            break;
        case Hair::Bun:
            cairo_new_path(cr);
            cairo_arc(cr, -0.75 * R, 0.75 * R, 0.42 * R, 0, 2 * M_PI);
            fillOutlined(cr, hair, kInk, lw(pc), 1.2 * R, 0.3 * R);
            cairo_new_path(cr);
            cairo_move_to(cr, -1.2 * R, 1.1 * R);
            cairo_line_to(cr, -0.3 * R, 0.45 * R);
            setColor(cr, st.accent);
            cairo_set_line_width(cr, 0.1 * R);
            cairo_stroke(cr);
            cairo_new_path(cr);
            cairo_arc(cr, -1.2 * R, 1.1 * R, 0.12 * R, 0, 2 * M_PI);
            setColor(cr, st.accent);
            cairo_fill(cr);
            break;
        case Hair::Helmet: {
            cairo_new_path(cr);
            // In y-up space this arc is the upper half, a dome; closing it leaves a flat edge near
            // 0.27 R, which the brim between 0.05 R and 0.33 R covers.
            cairo_arc(cr, -0.05 * R, 0.2 * R, 1.12 * R, M_PI * 0.02, M_PI * 0.98);
            cairo_close_path(cr);
            fillOutlined(cr, st.metal, kInk, lw(pc), 1.3 * R, 0.2 * R, 0.3);
            cairo_new_path(cr);
            roundedRect(cr, -1.3 * R, 0.05 * R, 2.5 * R, 0.28 * R, 0.1 * R);
            fillOutlined(cr, st.metal.shade(0.8), kInk, lw(pc), 0.35 * R, 0.05 * R);
            cairo_new_path(cr);
            cairo_move_to(cr, -0.2 * R, 1.25 * R);
            cairo_line_to(cr, -0.05 * R, 1.75 * R);
            cairo_line_to(cr, 0.1 * R, 1.25 * R);
            cairo_close_path(cr);
            fillFlat(cr, st.accent, kInk, lw(pc, 1.5));
            // neck guard
            cairo_new_path(cr);
            roundedRect(cr, -1.15 * R, -0.7 * R, 0.5 * R, 0.85 * R, 0.15 * R);
            fillOutlined(cr, st.accent.shade(0.8), kInk, lw(pc), 0.2 * R, -0.7 * R);
            break;
        }
        case Hair::FurHat:
            cairo_new_path(cr);
            // The crown goes first so that the fur brim, from 0.35 R to 0.85 R, covers its lower
            // edge at 0.55 R.
            roundedRect(cr, -0.85 * R, 0.55 * R, 1.6 * R, 1.1 * R, 0.35 * R);
            fillOutlined(cr, st.robe, kInk, lw(pc), 1.65 * R, 0.55 * R);
            cairo_new_path(cr);
            roundedRect(cr, -1.15 * R, 0.35 * R, 2.15 * R, 0.5 * R, 0.25 * R);
            fillOutlined(cr, Color::hex(0x8a6a48), kInk, lw(pc), 0.85 * R, 0.35 * R);
            cairo_new_path(cr);
            cairo_arc(cr, 0.0, 1.55 * R, 0.14 * R, 0, 2 * M_PI);
            setColor(cr, st.trim);
            cairo_fill(cr);
            break;
        case Hair::Bald: {
            cairo_new_path(cr);
            ellipse(cr, -0.2 * R, 0.55 * R, 0.3 * R, 0.16 * R);
            setColor(cr, Color::hex(0xffffff, 0.45));
            cairo_fill(cr);
            break;
        }
        default:
            break;
    }
    if (st.headband) {
        // The second tail hangs lower and darker than the first. Both are painted before the band,
        // which then covers their roots at -0.9 R.
        for (int k = 0; k < 2; ++k) {  // tails flying back
            cairo_new_path(cr);
            cairo_move_to(cr, -0.9 * R, 0.55 * R);
            cairo_curve_to(cr, -1.3 * R, 0.6 * R - k * 0.2 * R, -1.5 * R, 0.2 * R - k * 0.3 * R, -1.75 * R,
                           0.25 * R - k * 0.45 * R);
            cairo_line_to(cr, -1.6 * R, 0.05 * R - k * 0.45 * R);
            cairo_curve_to(cr, -1.35 * R, 0.1 * R - k * 0.3 * R, -1.1 * R, 0.35 * R, -0.9 * R, 0.4 * R);
            cairo_close_path(cr);
            fillFlat(cr, st.accent.shade(0.9 - k * 0.1), kInk, lw(pc, 1.6));
        }
        cairo_new_path(cr);
        cairo_move_to(cr, -1.0 * R, 0.62 * R);
        cairo_curve_to(cr, -0.3 * R, 0.78 * R, 0.4 * R, 0.72 * R, 0.97 * R, 0.5 * R);
        cairo_line_to(cr, 0.99 * R, 0.3 * R);
        cairo_curve_to(cr, 0.4 * R, 0.52 * R, -0.3 * R, 0.55 * R, -1.05 * R, 0.38 * R);
        cairo_close_path(cr);
        fillFlat(cr, st.accent, kInk, lw(pc, 1.6));
    }
    if (st.beard) {
        // Painted after the face, so it lies over the chin. Its tip at -2.0 R is why buildHumanoid
        // lowers the box to -2.05 R for bearded figures.
        cairo_new_path(cr);
        cairo_move_to(cr, 0.78 * R, -0.42 * R);
        cairo_curve_to(cr, 0.8 * R, -1.2 * R, 0.35 * R, -1.7 * R, 0.05 * R, -2.0 * R);
        cairo_curve_to(cr, -0.05 * R, -1.4 * R, -0.3 * R, -0.9 * R, -0.35 * R, -0.55 * R);
        cairo_curve_to(cr, 0.0, -0.72 * R, 0.4 * R, -0.7 * R, 0.78 * R, -0.42 * R);
        cairo_close_path(cr);
        const Color b = st.hairStyle == Hair::Elder ? Color::hex(0xeeeef2) : st.hair;
        fillOutlined(cr, b, kInk, lw(pc), -0.4 * R, -2.0 * R);
        cairo_new_path(cr);  // moustache
        cairo_move_to(cr, 0.85 * R, -0.38 * R);
        cairo_curve_to(cr, 0.75 * R, -0.3 * R, 0.45 * R, -0.35 * R, 0.3 * R, -0.6 * R);
        setColor(cr, b);
        cairo_set_line_width(cr, 0.14 * R);
        cairo_stroke(cr);
    }
}

// Uses the same head frame as paintHead, but is a part of its own because it belongs behind the
// body while the head belongs in front. len is the distance the hair falls below the head centre.
void paintHairBack(cairo_t* cr, const PartCtx& pc, const HumanStyle& st, double len) {
    const double R = st.headR;
    cairo_new_path(cr);
    if (st.hairStyle == Hair::Ponytail) {
        cairo_move_to(cr, -0.6 * R, 0.6 * R);
        cairo_curve_to(cr, -1.6 * R, 0.6 * R, -1.7 * R, -0.6 * R, -1.5 * R, -len);
        cairo_curve_to(cr, -1.15 * R, -0.7 * R, -1.0 * R, 0.1 * R, -0.5 * R, 0.2 * R);
    } else {
        cairo_move_to(cr, -0.2 * R, 0.9 * R);
        cairo_curve_to(cr, -1.5 * R, 0.9 * R, -1.3 * R, -0.4 * R, -1.25 * R, -len);
        cairo_line_to(cr, -0.35 * R, -len * 0.92);
        cairo_curve_to(cr, -0.4 * R, -0.6 * R, -0.1 * R, -0.2 * R, 0.2 * R, 0.2 * R);
    }
    cairo_close_path(cr);
    fillOutlined(cr, st.hair, kInk, lw(pc), 0.9 * R, -len, 0.2);
    if (st.hairStyle == Hair::Ponytail) {  // ribbon
        cairo_new_path(cr);
        roundedRect(cr, -1.35 * R, 0.1 * R, 0.45 * R, 0.3 * R, 0.1 * R);
        fillFlat(cr, st.accent, kInk, lw(pc, 1.5));
    }
}

// The frame has the waist at y = 0 and the neck at L. The outline starts at -3, below the waist,
// so that it overlaps the waist piece, which is added after it.
void paintTorso(cairo_t* cr, const PartCtx& pc, const HumanStyle& st, const Color& robe) {
    const double W = st.torsoW, L = st.torsoLen;
    cairo_new_path(cr);
    cairo_move_to(cr, -0.42 * W, -3);
    cairo_line_to(cr, 0.44 * W, -3);
    cairo_curve_to(cr, 0.5 * W, L * 0.4, 0.56 * W, L * 0.75, 0.48 * W, L - 3);
    cairo_curve_to(cr, 0.42 * W, L, 0.25 * W, L + 1, 0.12 * W, L + 1.5);
    cairo_line_to(cr, -0.2 * W, L + 1.5);
    cairo_curve_to(cr, -0.38 * W, L + 1, -0.52 * W, L, -0.52 * W, L - 3);
    cairo_curve_to(cr, -0.56 * W, L * 0.7, -0.48 * W, L * 0.3, -0.42 * W, -3);
    cairo_close_path(cr);
    fillOutlined(cr, robe, kInk, lw(pc), L, -3);
    if (st.armor) {
        for (int row = 0; row < 3; ++row) {
            // Plates are 0.18 L high and 0.22 L apart, which leaves a gap of 0.04 L. For L 27 they
            // start at 6.75, 12.69 and 18.63.
            const double y = L * (0.25 + 0.22 * row);
            cairo_new_path(cr);
            roundedRect(cr, -0.45 * W, y, 0.92 * W, L * 0.18, 2);
            fillOutlined(cr, st.metal, kInk, lw(pc, 1.6), y + L * 0.18, y, 0.3);
        }
    }
    // cross collar, down towards the front
    cairo_new_path(cr);
    cairo_move_to(cr, -0.1 * W, L + 1);
    cairo_curve_to(cr, 0.1 * W, L * 0.85, 0.3 * W, L * 0.65, 0.46 * W, L * 0.42);
    setColor(cr, st.trim);
    cairo_set_line_width(cr, 0.16 * W);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Preserving the path lets the thin ink line run along the middle of the same collar; a plain
    // stroke would clear it and leave the second stroke nothing to draw.
    cairo_stroke_preserve(cr);
    setColor(cr, kInk.alpha(0.5));
    cairo_set_line_width(cr, lw(pc, 1));
    cairo_stroke(cr);
    // belt and knot
    cairo_new_path(cr);
    roundedRect(cr, -0.46 * W, 0.5, 0.94 * W, 0.2 * L, 1.5);
    fillOutlined(cr, st.belt, kInk, lw(pc), 0.7 * L, 0.5);
    cairo_new_path(cr);
    ellipse(cr, 0.42 * W, 0.1 * L + 0.5, 0.1 * W, 0.12 * L);
    fillFlat(cr, st.belt.tint(0.2), kInk, lw(pc, 1.5));
}

void paintWaist(cairo_t* cr, const PartCtx& pc, const HumanStyle& st) {
    const double W = st.torsoW;
    cairo_new_path(cr);
    // Bridges the torso and both thighs. It takes the robe colour with a skirt and the trouser
    // colour otherwise, so the seam at the hip matches whichever garment meets it.
    cairo_move_to(cr, -0.44 * W, 3);
    cairo_line_to(cr, 0.44 * W, 3);
    cairo_line_to(cr, 0.5 * W, -6);
    cairo_line_to(cr, -0.5 * W, -6);
    cairo_close_path(cr);
    fillOutlined(cr, st.robeSkirt ? st.robe.shade(0.92) : st.pants, kInk, lw(pc), 3, -6);
}

// k darkens the whole limb: buildHumanoid passes 0.78 for the far side and 1 for the near side,
// which keeps the two legs apart by eye.
void paintThigh(cairo_t* cr, const PartCtx& pc, const HumanStyle& st, double k) {
    const double r = st.limbW * 0.6;
    limb(cr, pc, st.thigh, r, r * 0.85, st.pants.shade(k));
    if (st.robeSkirt) {  // robe panel hanging over the thigh
        // The panel widens to 1.05 limbW at the knee, 7.875 for the default limbW of 7.5.
        // buildHumanoid uses the same factor for the box of this part, so both must change
        // together.
        const double L = st.thigh * 0.95, w0 = st.limbW * 0.8, w1 = st.limbW * 1.05;
        cairo_new_path(cr);
        cairo_move_to(cr, -3, -w0);
        cairo_line_to(cr, L, -w1);
        cairo_line_to(cr, L + 1, w1);
        cairo_line_to(cr, -3, w0);
        cairo_close_path(cr);
        fillOutlined(cr, st.robe.shade(k * 0.95), kInk, lw(pc), w1, -w1);
        cairo_new_path(cr);
        cairo_move_to(cr, L - 1.5, -w1);
        cairo_line_to(cr, L - 0.5, w1);
        setColor(cr, st.trim.shade(k));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
}

void paintShin(cairo_t* cr, const PartCtx& pc, const HumanStyle& st, double k) {
    const double r = st.limbW * 0.5;
    limb(cr, pc, st.shin, r, r * 0.95, st.pants.shade(k));
    cairo_new_path(cr);
    // The boot covers 0.42 to 1.04 of the shin, 7.14 to 17.68 for a length of 17, and so overlaps
    // the ankle.
    roundedRect(cr, st.shin * 0.42, -r * 1.15, st.shin * 0.62, r * 2.3, r);
    fillOutlined(cr, st.boots.shade(k), kInk, lw(pc), r, -r);
}

void paintFoot(cairo_t* cr, const PartCtx& pc, const HumanStyle& st, double k) {
    const double L = st.footLen;
    cairo_new_path(cr);
    // The ankle joint is the origin and the sole lies at -3, the same 3 that hipY adds to the leg
    // length to bring the soles to about ground level.
    cairo_move_to(cr, -3.5, 3.5);
    cairo_line_to(cr, 2.5, 3.0);
    cairo_curve_to(cr, L * 0.8, 2.0, L + 0.5, 0.5, L + 0.5, -1.5);
    cairo_line_to(cr, L + 0.5, -3);
    cairo_line_to(cr, -3.5, -3);
    cairo_close_path(cr);
    fillOutlined(cr, st.boots.shade(k), kInk, lw(pc), 3.5, -3);
    cairo_new_path(cr);
    roundedRect(cr, -3.5, -3, L + 4, 1.4, 0.6);
    setColor(cr, kInk.alpha(0.7));
    cairo_fill(cr);
}

void paintUpperArm(cairo_t* cr, const PartCtx& pc, const HumanStyle& st, double k) {
    const double r = st.limbW * 0.55;
    limb(cr, pc, st.upperArm, r * 1.1, r, st.robe.shade(k));
    if (st.armor) {
        cairo_new_path(cr);
        ellipse(cr, 1.5, 0, r * 1.5, r * 1.25);
        fillOutlined(cr, st.metal.shade(k), kInk, lw(pc), r, -r, 0.3);
    }
}

void paintLowerArm(cairo_t* cr, const PartCtx& pc, const HumanStyle& st, double k, double handR) {
    const double r = st.limbW * 0.5, L = st.lowerArm;
    cairo_new_path(cr);
    // The hand is painted before the sleeve so the cuff covers the wrist. It reaches L + 1.2
    // handR, within the 1.25 handR that buildHumanoid reserves.
    cairo_arc(cr, L + handR * 0.2, 0, handR, 0, 2 * M_PI);
    fillOutlined(cr, st.fists ? Color::hex(0xd8c8a8).shade(k) : st.skin.shade(k), kInk, lw(pc), handR, -handR,
                 0.15);
    if (st.fists) {  // wraps
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, L - handR * 0.5 + i * handR * 0.45, -handR * 0.9);
            cairo_line_to(cr, L - handR * 0.3 + i * handR * 0.45, handR * 0.9);
            setColor(cr, Color::hex(0x8a6a48).shade(k));
            cairo_set_line_width(cr, handR * 0.14);
            cairo_stroke(cr);
        }
    }
    // sleeve widening to a cuff
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.2, -r);
    cairo_line_to(cr, L * 0.85, -r * 1.35);
    cairo_line_to(cr, L * 0.85, r * 1.35);
    cairo_line_to(cr, -r * 0.2, r);
    // Rounds the sleeve at the elbow with the left half of a circle, starting exactly where the
    // last line ended.
    cairo_arc(cr, -r * 0.2, 0, r, M_PI / 2, 1.5 * M_PI);
    cairo_close_path(cr);
    fillOutlined(cr, st.robe.shade(k), kInk, lw(pc), r, -r);
    cairo_new_path(cr);
    roundedRect(cr, L * 0.7, -r * 1.4, L * 0.17, r * 2.8, 0.8);
    fillFlat(cr, (st.armor ? st.metal : st.trim).shade(k), kInk, lw(pc, 1.4));
}

// Weapon extents along its bone: [x0, x1] × [-hw, hw].
struct WeaponBox {
    double x0, x1, hw;
};

// These extents should follow what paintWeapon draws for the same weapon, so the two switches
// change together. The hand is at x = 0, and a negative x0 is the part behind it: a staff with L
// 44 runs from -17.6 to 26.4. Needles, Flute, Fan, Wheel and Darts have fixed sizes and ignore L.
WeaponBox weaponBox(Weapon w, double L) {
    switch (w) {
        case Weapon::HeavySword:
            return {-10, L, 7};
        case Weapon::Sword:
            return {-9, L, 4};
        case Weapon::Saber:
            return {-8, L, 6};
        case Weapon::Staff:
            return {-L * 0.4, L * 0.6, 3};
        case Weapon::Needles:
            return {-2, 14, 6};
        case Weapon::Flute:
            return {-10, 22, 2.5};
        case Weapon::Spear:
            return {-L * 0.35, L * 0.65, 5};
        case Weapon::Whip:
            return {-4, L, 5};
        case Weapon::Bow:
            return {-L / 2, L / 2, 8};
        case Weapon::Fan:
            return {-2, 19, 15};
        case Weapon::Pestle:
            return {-6, L, 8};
        case Weapon::Wheel:
            return {-12, 22, 17};
        case Weapon::Whisk:
            return {-3, L, 8};
        case Weapon::Darts:
            return {-2, 12, 6};
        default:
            return {0, 1, 1};
    }
}

// Draws along +x with the hand at the origin, so turning the weapon bone aims the weapon. L is the
// nominal length; the style supplies the steel and accent colours, while gold and wood are fixed.
void paintWeapon(cairo_t* cr, const PartCtx& pc, Weapon w, double L, const HumanStyle& st) {
    const Color steel = st.metal, gold = Color::hex(0xe8b830), wood = Color::hex(0x8a5a30);
    auto grip = [&](double x0, double x1, double r, const Color& c) {
        cairo_new_path(cr);
        roundedRect(cr, x0, -r, x1 - x0, 2 * r, r);
        fillOutlined(cr, c, kInk, lw(pc), r, -r);
    };
    switch (w) {
        case Weapon::HeavySword: {
            grip(-10, -1, 1.8, Color::hex(0x4a3020));
            cairo_new_path(cr);
            // The blade ends in a blunt tip 2 units high. The cross guard follows the blade so
            // that it covers the joint at x = 1.
            cairo_move_to(cr, 1, -4.8);
            cairo_line_to(cr, L - 7, -4.8);
            cairo_line_to(cr, L, -1);
            cairo_line_to(cr, L, 1);
            cairo_line_to(cr, L - 7, 4.8);
            cairo_line_to(cr, 1, 4.8);
            cairo_close_path(cr);
            fillOutlined(cr, Color::hex(0x3a3e4a), kInk, lw(pc), 4.8, -4.8, 0.35);
            cairo_new_path(cr);
            cairo_move_to(cr, 3, 2.6);
            cairo_line_to(cr, L - 7, 2.6);
            setColor(cr, Color::hex(0x9ab0d8, 0.8));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            cairo_new_path(cr);
            roundedRect(cr, -1.5, -6.8, 3.4, 13.6, 1.2);
            fillOutlined(cr, gold.shade(0.8), kInk, lw(pc), 6.8, -6.8);
            break;
        }
        case Weapon::Sword:
        case Weapon::Saber: {
            grip(-8, -1, 1.4, Color::hex(0x5a2a20));
            cairo_new_path(cr);
            // Both weapons share the handle, guard and tassel; the choice is in the blade path
            // alone, straight and symmetrical or curving up to 4.5 at the tip.
            if (w == Weapon::Sword) {
                cairo_move_to(cr, 1, -1.7);
                cairo_line_to(cr, L - 4, -1.7);
                cairo_line_to(cr, L, 0);
                cairo_line_to(cr, L - 4, 1.7);
                cairo_line_to(cr, 1, 1.7);
            } else {
                cairo_move_to(cr, 1, -2);
                cairo_curve_to(cr, L * 0.5, -2.5, L * 0.85, -1, L, 4.5);
                cairo_curve_to(cr, L * 0.8, 2.8, L * 0.5, 2.6, 1, 2.6);
            }
            cairo_close_path(cr);
            fillOutlined(cr, steel, kInk, lw(pc), 2.5, -2.5, 0.35);
            cairo_new_path(cr);
            roundedRect(cr, -1.5, -4, 2.6, 8, 1);
            fillOutlined(cr, gold, kInk, lw(pc), 4, -4);
            cairo_new_path(cr);
            cairo_move_to(cr, -8, 0);
            cairo_curve_to(cr, -9, -1, -9.5, -2.5, -8.5, -3.8);
            setColor(cr, st.accent);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
            break;
        }
        case Weapon::Staff: {
            cairo_new_path(cr);
            roundedRect(cr, -L * 0.4, -1.8, L, 3.6, 1.8);
            fillOutlined(cr, Color::hex(0x58c070), kInk, lw(pc), 1.8, -1.8, 0.3);
            // Draws six joints, at -0.30, -0.14, 0.02, 0.18, 0.34 and 0.50 of L; the next, 0.66,
            // is past the end.
            for (double x = -L * 0.3; x < L * 0.55; x += L * 0.16) {
                cairo_new_path(cr);
                cairo_move_to(cr, x, -1.8);
                cairo_line_to(cr, x, 1.8);
                setColor(cr, Color::hex(0x2a6a3a));
                cairo_set_line_width(cr, 1.0);
                cairo_stroke(cr);
            }
            break;
        }
        case Weapon::Needles:
        case Weapon::Darts: {
            for (int i = -1; i <= 1; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, 0, i * 1.2);
                cairo_line_to(cr, 13, i * 4.5);
                setColor(cr, w == Weapon::Needles ? gold : steel);
                cairo_set_line_width(cr, w == Weapon::Needles ? 0.9 : 1.6);
                cairo_stroke(cr);
                if (w == Weapon::Darts) {
                    cairo_new_path(cr);
                    star(cr, 13, i * 4.5, 4, 2.4, 0.9);
                    fillFlat(cr, steel, kInk, lw(pc, 1.2));
                }
            }
            break;
        }
        case Weapon::Flute: {
            cairo_new_path(cr);
            roundedRect(cr, -10, -1.5, 32, 3, 1.5);
            fillOutlined(cr, Color::hex(0x50c8b0), kInk, lw(pc), 1.5, -1.5, 0.3);
            for (int i = 0; i < 4; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, 6 + i * 3.5, 0.3, 0.55, 0, 2 * M_PI);
                setColor(cr, Color::hex(0x1a4a40));
                cairo_fill(cr);
            }
            break;
        }
        case Weapon::Spear: {
            cairo_new_path(cr);
            roundedRect(cr, -L * 0.35, -1.3, L * 0.88, 2.6, 1.3);
            fillOutlined(cr, wood, kInk, lw(pc), 1.3, -1.3);
            // The head starts where the shaft ends: -0.35 L + 0.88 L = 0.53 L. With L 44 that is
            // 23.32, and the point is at 28.6.
            const double hx = L * 0.53;
            cairo_new_path(cr);
            cairo_move_to(cr, hx, -2.6);
            cairo_curve_to(cr, hx + 4, -3.5, L * 0.6, -1.5, L * 0.65, 0);
            cairo_curve_to(cr, L * 0.6, 1.5, hx + 4, 3.5, hx, 2.6);
            cairo_close_path(cr);
            fillOutlined(cr, steel, kInk, lw(pc), 3, -3, 0.35);
            cairo_new_path(cr);
            cairo_move_to(cr, hx - 1, 0);
            cairo_curve_to(cr, hx - 4, -4, hx - 8, -4.5, hx - 10, -3);
            cairo_curve_to(cr, hx - 7, -1, hx - 5, 1, hx - 1, 0);
            fillFlat(cr, Color::hex(0xd02828), kInk, lw(pc, 1.2));
            break;
        }
        case Weapon::Whip: {
            // Links are 3.2 apart on one full sine wave, so an L of 44 gives 14 of them, the last
            // at 41.6. The grip is drawn afterwards, over the first.
            for (double x = 0; x < L; x += 3.2) {
                cairo_new_path(cr);
                ellipse(cr, x, 2.5 * std::sin(x / L * 2 * M_PI), 1.9, 1.3);
                fillFlat(cr, steel.shade(0.85), kInk, lw(pc, 1.1));
            }
            grip(-4, 1, 1.6, Color::hex(0x4a3020));
            break;
        }
        case Weapon::Bow: {
            cairo_new_path(cr);
            // The first curve is the outer edge of the bow and the second returns along the inner
            // edge; both meet at the string height of 1.5. The bow is centred on the hand, unlike
            // the blades.
            cairo_move_to(cr, -L / 2, 1.5);
            cairo_curve_to(cr, -L * 0.3, -9, L * 0.3, -9, L / 2, 1.5);
            cairo_curve_to(cr, L * 0.3, -6.5, -L * 0.3, -6.5, -L / 2, 1.5);
            cairo_close_path(cr);
            fillOutlined(cr, wood, kInk, lw(pc), 1.5, -8);
            cairo_new_path(cr);
            cairo_move_to(cr, -L / 2, 1.5);
            cairo_line_to(cr, L / 2, 1.5);
            setColor(cr, Color::hex(0xeeeeee));
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
            break;
        }
        case Weapon::Fan: {
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0);
            cairo_arc(cr, 0, 0, 18, -50 * M_PI / 180, 50 * M_PI / 180);
            cairo_close_path(cr);
            fillOutlined(cr, Color::hex(0xf4ecd8), kInk, lw(pc), 14, -14);
            // Nine ribs at 12.5 degree steps, from -50 to 50, which match the ends of the arc.
            for (int i = -4; i <= 4; ++i) {
                const double a = i * 12.5 * M_PI / 180;
                cairo_new_path(cr);
                cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, 18 * std::cos(a), 18 * std::sin(a));
                setColor(cr, Color::hex(0x6a4a2a, 0.7));
                cairo_set_line_width(cr, 0.7);
                cairo_stroke(cr);
            }
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, 18, -50 * M_PI / 180, 50 * M_PI / 180);
            setColor(cr, st.accent);
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
            break;
        }
        case Weapon::Pestle: {
            grip(-6, L * 0.6, 1.8, gold.shade(0.75));
            cairo_new_path(cr);
            // The head begins at 0.55 L, before the handle ends at 0.6 L, so no gap shows. Its
            // three grooves divide it into quarters.
            roundedRect(cr, L * 0.55, -6.5, L * 0.45, 13, 5);
            fillOutlined(cr, gold, kInk, lw(pc), 6.5, -6.5, 0.35);
            for (int i = 1; i < 4; ++i) {
                cairo_new_path(cr);
                const double x = L * 0.55 + i * L * 0.45 / 4;
                cairo_move_to(cr, x, -6);
                cairo_line_to(cr, x, 6);
                setColor(cr, gold.shade(0.6));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
            break;
        }
        case Weapon::Wheel: {
            const double cx = 5, r = 11;
            cairo_new_path(cr);
            star(cr, cx, 0, 12, r + 5, r, 0);
            fillOutlined(cr, gold.shade(0.85), kInk, lw(pc), r + 5, -r - 5, 0.3);
            cairo_new_path(cr);
            cairo_arc(cr, cx, 0, r, 0, 2 * M_PI);
            // The inner circle runs the other way, so under cairo's default winding rule it cuts a
            // hole. The darker toothed disc painted before it shows through.
            cairo_arc_negative(cr, cx, 0, r * 0.55, 2 * M_PI, 0);
            fillOutlined(cr, gold, kInk, lw(pc), r, -r, 0.35);
            for (int i = 0; i < 6; ++i) {
                const double a = i * M_PI / 3;
                cairo_new_path(cr);
                cairo_move_to(cr, cx + r * 0.2 * std::cos(a), r * 0.2 * std::sin(a));
                cairo_line_to(cr, cx + r * 0.6 * std::cos(a), r * 0.6 * std::sin(a));
                setColor(cr, gold.shade(0.7));
                cairo_set_line_width(cr, 1.4);
                cairo_stroke(cr);
            }
            break;
        }
        case Weapon::Whisk: {
            grip(-3, 14, 1.5, Color::hex(0xb08040));
            for (int i = -3; i <= 3; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, 13, i * 0.5);
                cairo_curve_to(cr, L * 0.5, i * 1.2 + 3, L * 0.8, i * 1.6 - 3, L, i * 1.9 + 1);
                setColor(cr, Color::hex(0xf8f8ff, 0.9));
                cairo_set_line_width(cr, 1.3);
                cairo_stroke(cr);
            }
            break;
        }
        default:
            break;
    }
}

void paintCape(cairo_t* cr, const PartCtx& pc, const HumanStyle& st, double len) {
    const double W = st.torsoW;
    cairo_new_path(cr);
    // Hangs from the shoulder line at y = 0 and sweeps back to -1.3 W at the hem; the part's box
    // allows -1.4 W.
    cairo_move_to(cr, 0.1 * W, 0);
    cairo_curve_to(cr, -0.6 * W, -len * 0.3, -1.0 * W, -len * 0.7, -1.3 * W, -len);
    cairo_line_to(cr, -0.2 * W, -len * 0.85);
    cairo_curve_to(cr, -0.2 * W, -len * 0.5, 0.1 * W, -len * 0.3, 0.4 * W, -2);
    cairo_close_path(cr);
    fillOutlined(cr, st.accent, kInk, lw(pc), 0, -len);
}

void paintShield(cairo_t* cr, const PartCtx& pc, const HumanStyle& st) {
    // Tall rattan shield, rim and boss.
    cairo_new_path(cr);
    roundedRect(cr, -8, -21, 16, 42, 6);
    fillOutlined(cr, Color::hex(0x9a6a38), kInk, lw(pc), 21, -21);
    cairo_new_path(cr);
    roundedRect(cr, -5.5, -17, 11, 34, 4);
    setColor(cr, st.accent.alpha(0.9));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 3.6, 0, 2 * M_PI);
    fillFlat(cr, st.metal, kInk, lw(pc, 1.4));
}

void paintQuiver(cairo_t* cr, const PartCtx& pc, const HumanStyle& st) {
    // Arrows come first so that the case, whose top is at 9, hides their lower ends at 8.
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, -2 + i * 2, 8);
        cairo_line_to(cr, -3 + i * 2.5, 14);
        setColor(cr, Color::hex(0xf0f0f0));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    roundedRect(cr, -4, -10, 8, 19, 3);
    fillOutlined(cr, Color::hex(0x7a4a28), kInk, lw(pc), 9, -10);
}

}  // namespace

// Lays out the bones in a standing pose, then adds the parts from the far side to the near side:
// far arm and leg, torso, near leg, waist, head, weapon and near arm. Optional parts slot in at
// fixed places. Painters copy the style because they can run after this function's argument is
// gone.
Skeleton buildHumanoid(const HumanStyle& st) {
    Skeleton s;
    const std::string P = st.prefix + "/";
    // Leg length plus the 3 units from ankle to sole: the defaults give 17 + 17 + 3 = 37.
    const double hipY = st.thigh + st.shin + 3;
    s.addBone("hip", "root", 0, hipY, 0, 6);
    // The torso is turned to 90, so its +x points up. The torso and head pictures are therefore
    // placed with -90, which lets their painters draw upright.
    s.addBone("torso", "hip", 0, 0, 90, st.torsoLen);
    s.addBone("head", "torso", st.torsoLen + 1, 0, 0, st.headR * 2);
    // Angles add up along the chain. The far hand ends at 90 + 165 + 25 = 280 degrees and the near
    // one at 90 + 205 + 35 = 330, the figures used for the weapons below.
    s.addBone("armB", "torso", st.torsoLen - 3, 1, 165, st.upperArm);
    s.addBone("armB2", "armB", st.upperArm, 0, 25, st.lowerArm);
    s.addBone("handB", "armB2", st.lowerArm, 0, 0, 4);
    s.addBone("armF", "torso", st.torsoLen - 3, -1, 205, st.upperArm);
    s.addBone("armF2", "armF", st.upperArm, 0, 35, st.lowerArm);
    s.addBone("handF", "armF2", st.lowerArm, 0, 0, 4);
    // Subtracts the hand's world angle so the weapon starts at weaponAngle in world space: 60 -
    // 330 = -270, normalised to 90, and 330 + 90 is 60 again. Changing an arm angle above needs a
    // matching change here.
    s.addBone("weapon", "handF", 0, 0, norm180(st.weaponAngle - 330), st.weaponLen);
    s.addBone("weapon2", "handB", 0, 0, norm180(st.weaponAngle + 10 - 280), st.weaponLen);
    // Hip, knee and ankle angles add up to zero, -96 - 4 + 100 here and -84 - 8 + 92 for the near
    // leg, so both feet start flat.
    s.addBone("legB", "hip", -2, 0, -96, st.thigh);
    s.addBone("legB2", "legB", st.thigh, 0, -4, st.shin);
    s.addBone("footB", "legB2", st.shin, 0, 100, st.footLen);
    s.addBone("legF", "hip", 2, 0, -84, st.thigh);
    s.addBone("legF2", "legF", st.thigh, 0, -8, st.shin);
    s.addBone("footF", "legF2", st.shin, 0, 92, st.footLen);

    const double back = 0.78;
    const double R = st.headR, handR = st.fists ? st.limbW * 0.78 : st.limbW * 0.62;
    // Shortcut for parts anchored at the joint. The path carries the style prefix, which keeps the
    // pictures of different styles apart, while the slot name stays the same for any style.
    auto A = [&](const std::string& slot, const std::string& bone, const std::string& part, double rot,
                 double x0, double y0, double x1, double y1, PartPainter p) {
        placePart(s, slot, bone, P + part, rot, x0, y0, x1, y1, 0, 0, std::move(p));
    };
    if (st.hairStyle == Hair::Long || st.hairStyle == Hair::Ponytail) {
        const double len = st.hairStyle == Hair::Long ? R * 2.6 : R * 2.0;
        // The anchor 0.95 R along the head bone is the head centre, the same as for the head part
        // below, so hair and head line up.
        placePart(s, "hairB", "head", P + "hairB", -90, -1.8 * R, -len - 1, 0.4 * R, 1.0 * R, R * 0.95, 0,
                  [st, len](cairo_t* cr, const PartCtx& pc) { paintHairBack(cr, pc, st, len); });
    }
    if (st.cape) {
        const double len = st.torsoLen * 1.9;
        placePart(s, "cape", "torso", P + "cape", -90, -1.4 * st.torsoW, -len - 1, 0.5 * st.torsoW, 1,
                  st.torsoLen - 2, 0,
                  [st, len](cairo_t* cr, const PartCtx& pc) { paintCape(cr, pc, st, len); });
    }
    // At -60 on a torso turned to 90 the quiver leans 30 degrees back, and the anchor's y of 6
    // lies behind the body.
    if (st.quiver)
        placePart(s, "quiver", "torso", P + "quiver", -60, -5, -11, 5, 15, st.torsoLen * 0.55, 6,
                  [st](cairo_t* cr, const PartCtx& pc) { paintQuiver(cr, pc, st); });
    // Repeats the shoulder radius of paintUpperArm, limbW * 0.55 * 1.1; the factor 1.5 in the
    // height leaves room for the armour plate.
    const double ua = st.upperArm, r55 = st.limbW * 0.55 * 1.1;
    A("armB", "armB", "armB", 0, -r55, -r55 * 1.5, ua + r55, r55 * 1.5,
      [st, back](cairo_t* cr, const PartCtx& pc) { paintUpperArm(cr, pc, st, back); });
    const double la = st.lowerArm, r5 = st.limbW * 0.5;
    // The box must hold the wider of cuff and hand. With limbW 7.5 the cuff needs 5.44, more than
    // a plain hand of 4.65 but less than a fist of 5.85.
    A("armB2", "armB2", "armB2", 0, -r5 * 1.3, -std::max(r5 * 1.45, handR) - 0.5, la + handR * 1.25,
      std::max(r5 * 1.45, handR) + 0.5,
      [st, back, handR](cairo_t* cr, const PartCtx& pc) { paintLowerArm(cr, pc, st, back, handR); });
    if (st.weapon2 != Weapon::None) {
        const WeaponBox wb = weaponBox(st.weapon2, st.weaponLen);
        A("weapon2", "weapon2", "weapon2", 0, wb.x0 - 1, -wb.hw - 1, wb.x1 + 1, wb.hw + 1,
          [st](cairo_t* cr, const PartCtx& pc) { paintWeapon(cr, pc, st.weapon2, st.weaponLen, st); });
    }
    const double rt = st.limbW * 0.6;
    // The shin and foot are added before the thigh, so the thigh and its robe panel cover the
    // knee. The near leg keeps the same order.
    A("legB2", "legB2", "legB2", 0, -r5 - 0.5, -r5 * 1.2 - 0.5, st.shin + r5 + 0.5, r5 * 1.2 + 0.5,
      [st, back](cairo_t* cr, const PartCtx& pc) { paintShin(cr, pc, st, back); });
    A("footB", "footB", "footB", 0, -4, -3.5, st.footLen + 1, 4,
      [st, back](cairo_t* cr, const PartCtx& pc) { paintFoot(cr, pc, st, back); });
    const double tw = st.robeSkirt ? st.limbW * 1.05 + 0.5 : rt + 0.5;
    A("legB", "legB", "legB", 0, -rt - 3, -tw - 0.5, st.thigh + rt + 1.5, tw + 0.5,
      [st, back](cairo_t* cr, const PartCtx& pc) { paintThigh(cr, pc, st, back); });
    placePart(s, "torso", "torso", P + "torso", -90, -0.6 * st.torsoW, -4, 0.6 * st.torsoW, st.torsoLen + 2.5,
              0, 0, [st](cairo_t* cr, const PartCtx& pc) { paintTorso(cr, pc, st, st.robe); });
    if (st.quiver) {  // strap over the chest
    }
    A("legF2", "legF2", "legF2", 0, -r5 - 0.5, -r5 * 1.2 - 0.5, st.shin + r5 + 0.5, r5 * 1.2 + 0.5,
      [st](cairo_t* cr, const PartCtx& pc) { paintShin(cr, pc, st, 1); });
    A("footF", "footF", "footF", 0, -4, -3.5, st.footLen + 1, 4,
      [st](cairo_t* cr, const PartCtx& pc) { paintFoot(cr, pc, st, 1); });
    A("legF", "legF", "legF", 0, -rt - 3, -tw - 0.5, st.thigh + rt + 1.5, tw + 0.5,
      [st](cairo_t* cr, const PartCtx& pc) { paintThigh(cr, pc, st, 1); });
    A("waist", "hip", "waist", 0, -0.55 * st.torsoW, -7, 0.55 * st.torsoW, 4,
      [st](cairo_t* cr, const PartCtx& pc) { paintWaist(cr, pc, st); });
    // Room for the tallest ornament: the helmet's crest ends at 1.75 R, the fur hat's bead at 1.69
    // R and the topknot at 1.51 R.
    const double headTop = (st.hairStyle == Hair::Helmet   ? 1.8
                            : st.hairStyle == Hair::FurHat ? 1.7
                                                           : 1.55) *
                           R;
    const double headBottom = st.beard ? -2.05 * R : -1.05 * R;
    // The order of the tests matters: headband tails reach -1.75 R, further than a helmet brim at
    // -1.3 R, so the headband has to be asked first.
    const double headBack = st.headband                    ? -1.85 * R
                            : st.hairStyle == Hair::Bun    ? -1.3 * R
                            : st.hairStyle == Hair::Helmet ? -1.35 * R
                                                           : -1.2 * R;
    placePart(s, "head", "head", P + "head", -90, headBack, headBottom, 1.3 * R, headTop, R * 0.95, 0,
              [st](cairo_t* cr, const PartCtx& pc) { paintHead(cr, pc, st); });
    // Rides on the far hand but is added after the head, so it appears in front of the body. The
    // hand's 280 plus 90 gives 10 degrees, nearly upright.
    if (st.shield)
        placePart(s, "shield", "handB", P + "shield", 90, -9, -22, 9, 22, 0, 0,
                  [st](cairo_t* cr, const PartCtx& pc) { paintShield(cr, pc, st); });
    // Added before the near arm so that the hand closes over the handle.
    if (st.weapon != Weapon::None) {
        const WeaponBox wb = weaponBox(st.weapon, st.weaponLen);
        A("weapon", "weapon", "weapon", 0, wb.x0 - 1, -wb.hw - 1, wb.x1 + 1, wb.hw + 1,
          [st](cairo_t* cr, const PartCtx& pc) { paintWeapon(cr, pc, st.weapon, st.weaponLen, st); });
    }
    A("armF", "armF", "armF", 0, -r55, -r55 * 1.5, ua + r55, r55 * 1.5,
      [st](cairo_t* cr, const PartCtx& pc) { paintUpperArm(cr, pc, st, 1); });
    A("armF2", "armF2", "armF2", 0, -r5 * 1.3, -std::max(r5 * 1.45, handR) - 0.5, la + handR * 1.25,
      std::max(r5 * 1.45, handR) + 0.5,
      [st, handR](cairo_t* cr, const PartCtx& pc) { paintLowerArm(cr, pc, st, 1, handR); });
    return s;
}

}  // namespace assetgen
