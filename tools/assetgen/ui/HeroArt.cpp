/*
 * Draws five heroes as Cairo vector art. Every size is a fraction of a head radius, a symbol
 * radius or a figure height, so the same proportions serve tiny icons and large pictures. Colours
 * come from one palette table indexed by hero number, while shapes are chosen by comparing that
 * number with literals, so the table order, the key order and those comparisons must agree.
 * Portraits and figures share the hair, robe and face helpers and rely on painting order, with
 * later shapes covering the ends of earlier ones. The weapon and skill symbol functions restore
 * the Cairo state they change; the rest leave colour and line settings altered for whatever is
 * drawn next.
 */
#include "tools/assetgen/ui/HeroArt.h"

#include <algorithm>
#include <cmath>

namespace assetgen::ui {

using namespace paint;

// The position in this array is the hero number: it selects the palette row and the drawing
// branches, and writeHero builds file names from the string. Reordering or renaming entries
// therefore changes output paths and which art lands in them.
const char* const kHeroKeys[kHeroCount] = {"DuongQua", "CoLong", "HoangDung", "HoangDuocSu", "QuachTinh"};

// The table is built on the first call and lives until the program ends, so callers may hold the
// returned reference.
const HeroLook& heroLook(int hero) {
    // Each row is filled by position in the order robe, robeDark, trim, hair, skin, weapon. The
    // fields share one type, so reordering them in HeroLook would still compile and silently swap
    // colours.
    static const HeroLook looks[kHeroCount] = {
        {hex(0x2a3a6a), hex(0x18203e), hex(0xc8a040), hex(0x141418), hex(0xf2c8a0), hex(0x5a5e6a)},
        {hex(0xf4f6fa), hex(0xc0c8d8), hex(0x8ac8f0), hex(0x101014), hex(0xfadcc4), hex(0xd8e0ff)},
        {hex(0x3aa04a), hex(0x1e6a2a), hex(0xf0d060), hex(0x2a1a10), hex(0xf6d0aa), hex(0x6ad06a)},
        {hex(0x1a8a88), hex(0x0e5654), hex(0xe0e8e8), hex(0xe8eaea), hex(0xe8c09a), hex(0x60d0c0)},
        {hex(0xa8402a), hex(0x6a2214), hex(0xf0b030), hex(0x1a1410), hex(0xe0a878), hex(0xff8a20)},
    };
    // An index outside the table gets the nearest row, so 7 reads row 4 and -1 reads row 0. The
    // shape branches elsewhere test the raw number and are not clamped.
    return looks[std::clamp(hero, 0, kHeroCount - 1)];
}

namespace {

// Adds its disc to the current path and then fills, so it must be called with an empty path,
// otherwise leftover shapes would be painted with the glow as well.
void fireGlow(cairo_t* cr, double x, double y, double r) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.3, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.5, 0.1, 0.6);
    // Alpha falls to zero exactly at r, the radius of the filled disc, so the glow fades out with
    // no visible edge.
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.3, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context took its own reference in cairo_set_source, so this releases just the one held
    // here; without it each glow would leak a pattern.
    cairo_pattern_destroy(p);
}

// Paints hair for hero 1 and nothing for the others. It has to run before robe and face, which
// then cover its middle; in the head portrait the robe is 0.715r half-wide at the shoulders, so
// hair about r half-wide still shows on both sides.
void backHair(cairo_t* cr, int hero, double cx, double cy, double r) {
    const HeroLook& l = heroLook(hero);
    if (hero == 1) {
        cairo_move_to(cr, cx - r * 1.0, cy - r * 0.2);
        cairo_curve_to(cr, cx - r * 1.2, cy + r * 1.2, cx - r * 0.8, cy + r * 1.9, cx - r * 0.5,
                       cy + r * 2.0);
        cairo_line_to(cr, cx + r * 0.5, cy + r * 2.0);
        cairo_curve_to(cr, cx + r * 0.8, cy + r * 1.9, cx + r * 1.2, cy + r * 1.2, cx + r * 1.0,
                       cy - r * 0.2);
        cairo_close_path(cr);
        setColor(cr, l.hair);
        cairo_fill(cr);
    }
}

// Works from back to front: skin disc, hair cap, the hero's headwear, then eyes, mouth, cheeks and
// beard. The headwear reaches up to 1.45r above the centre and the beard 1.9r below it, so callers
// must leave room beyond the head circle or clip.
void face(cairo_t* cr, int hero, double cx, double cy, double r) {
    const HeroLook& l = heroLook(hero);
    // The floor keeps the outline visible on small heads: at r = 14.5 the 6% rule gives 0.87, so
    // 1.5 is used instead.
    double lw = std::max(1.5, r * 0.06);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    fillVertical(cr, cy - r, cy + r, shade(l.skin, 1.05), shade(l.skin, 0.9));
    strokeKeep(cr, shade(l.skin, 0.45), lw);
    // cairo_arc joins its start to the current point with a line, so the head circle must be
    // dropped before the hair arc begins.
    cairo_new_path(cr);
    // hair cap
    cairo_arc(cr, cx, cy, r * 1.04, M_PI * 1.02, M_PI * 1.98);
    cairo_curve_to(cr, cx + r * 0.7, cy - r * 0.35, cx + r * 0.2, cy - r * 0.55, cx - r * 0.1, cy - r * 0.35);
    cairo_curve_to(cr, cx - r * 0.4, cy - r * 0.6, cx - r * 0.8, cy - r * 0.3, cx - r * 1.04, cy - r * 0.05);
    cairo_close_path(cr);
    setColor(cr, l.hair);
    // The path is kept so that the same shape can be outlined in the darker hair tone.
    cairo_fill_preserve(cr);
    setColor(cr, shade(l.hair, 0.5));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    if (hero == 0 || hero == 4) {  // top knot
        // The knot spans 0.84r to 1.40r above the centre, so its lower part overlaps the hair cap,
        // which reaches 1.04r, and no gap appears.
        cairo_arc(cr, cx, cy - r * 1.12, r * 0.28, 0, 2 * M_PI);
        setColor(cr, l.hair);
        cairo_fill(cr);
    }
    if (hero == 2) {  // twin buns with ribbons
        // s is -1 for the left side and 1 for the right, and multiplying the x offsets by it
        // mirrors one set of numbers. The loops for eyes and cheeks work the same way.
        for (int s = -1; s <= 1; s += 2) {
            cairo_arc(cr, cx + s * r * 0.78, cy - r * 0.78, r * 0.32, 0, 2 * M_PI);
            setColor(cr, l.hair);
            cairo_fill(cr);
            // Angles 0.2 pi to 0.8 pi cover the underside of the bun, so the ribbon reads as a
            // band at its base.
            cairo_arc(cr, cx + s * r * 0.78, cy - r * 0.78, r * 0.33, M_PI * 0.2, M_PI * 0.8);
            setColor(cr, l.trim);
            cairo_set_line_width(cr, r * 0.1);
            cairo_stroke(cr);
        }
    }
    if (hero == 1) {  // white ribbon
        cairo_move_to(cr, cx - r * 0.95, cy - r * 0.35);
        cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.75, cx + r * 0.3, cy - r * 0.75, cx + r * 0.95,
                       cy - r * 0.35);
        setColor(cr, hex(0xffffff));
        cairo_set_line_width(cr, r * 0.14);
        cairo_stroke(cr);
    }
    if (hero == 3) {  // scholar hat
        roundRect(cr, cx - r * 0.55, cy - r * 1.45, r * 1.1, r * 0.6, r * 0.12);
        fillVertical(cr, cy - r * 1.45, cy - r * 0.85, shade(l.robe, 1.1), l.robeDark);
        // fillVertical leaves the path in place, as the outline calls that follow it elsewhere
        // depend on. Without this reset the brim's flat fill would also repaint the crown.
        cairo_new_path(cr);
        // The brim runs from 0.95r to 0.79r above the centre, while the crown ends at 0.85r, so
        // the two overlap and the seam is hidden.
        cairo_rectangle(cr, cx - r * 0.95, cy - r * 0.95, r * 1.9, r * 0.16);
        setColor(cr, l.robeDark);
        cairo_fill(cr);
    }
    if (hero == 4) {  // red headband
        cairo_move_to(cr, cx - r * 1.0, cy - r * 0.3);
        cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.55, cx + r * 0.3, cy - r * 0.55, cx + r * 1.0,
                       cy - r * 0.3);
        setColor(cr, hex(0xe02020));
        cairo_set_line_width(cr, r * 0.16);
        cairo_stroke(cr);
        // Both loose ends start at the same point near the right end of the band. As two separate
        // subpaths they share one stroke with the band's colour and width.
        cairo_move_to(cr, cx + r * 0.95, cy - r * 0.32);
        cairo_line_to(cr, cx + r * 1.45, cy - r * 0.05);
        cairo_move_to(cr, cx + r * 0.95, cy - r * 0.32);
        cairo_line_to(cr, cx + r * 1.4, cy + r * 0.2);
        cairo_stroke(cr);
    }
    // eyes and brows
    for (int s = -1; s <= 1; s += 2) {
        double ex = cx + s * r * 0.36, ey = cy + r * 0.05;
        // The circle is stretched by 1.3 into an upright oval. Cairo transforms points as they are
        // added, so the oval survives the restore, and the fill and later coordinates go back to
        // the plain scale.
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_scale(cr, 1, 1.3);
        cairo_arc(cr, 0, 0, r * 0.12, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, hex(0x1a1010));
        cairo_fill(cr);
        // The offset is up and to the left in both eyes rather than mirrored, so the highlights
        // suggest one light source.
        cairo_arc(cr, ex - r * 0.04, ey - r * 0.05, r * 0.04, 0, 2 * M_PI);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        cairo_move_to(cr, ex - r * 0.18, ey - r * 0.26 - (hero == 4 || hero == 0 ? -s * 0 : 0));
        cairo_line_to(cr, ex + r * 0.18, ey - r * (hero == 0 || hero == 4 ? 0.22 + s * 0.06 : 0.3));
        setColor(cr, hero == 3 ? hex(0xd8d8d8) : shade(l.hair, 0.8));
        cairo_set_line_width(cr, r * 0.08);
        cairo_stroke(cr);
    }
    // mouth
    cairo_arc(cr, cx, cy + r * 0.38, r * 0.16, M_PI * 0.15, M_PI * 0.85);
    setColor(cr, hex(0x6a2a1a));
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
    // cheeks
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, cx + s * r * 0.58, cy + r * 0.35, r * 0.12, 0, 2 * M_PI);
        // The low alpha tints the skin gradient beneath instead of covering it.
        setColor(cr, {1, 0.4, 0.4, 0.25});
        cairo_fill(cr);
    }
    // Painted last so it lies over the chin and the robe. Its upper edge sags to 0.6r below the
    // centre, while the mouth's arc bottoms out at 0.54r, so the mouth stays visible.
    if (hero == 3) {  // long white beard
        cairo_move_to(cr, cx - r * 0.6, cy + r * 0.45);
        cairo_curve_to(cr, cx - r * 0.5, cy + r * 1.4, cx - r * 0.1, cy + r * 1.8, cx, cy + r * 1.9);
        cairo_curve_to(cr, cx + r * 0.1, cy + r * 1.8, cx + r * 0.5, cy + r * 1.4, cx + r * 0.6,
                       cy + r * 0.45);
        cairo_curve_to(cr, cx + r * 0.3, cy + r * 0.65, cx - r * 0.3, cy + r * 0.65, cx - r * 0.6,
                       cy + r * 0.45);
        cairo_close_path(cr);
        fillVertical(cr, cy, cy + r * 1.9, hex(0xffffff), hex(0xcfd4d8));
        strokeKeep(cr, hex(0x8a9098), lw);
        cairo_new_path(cr);
    }
}

// w is the width at the bottom edge; the shoulders are 55% of it. With w = 104 the robe starts
// 57.2 wide and flares to 104. Vertical positions are fractions of bottom - top, so the same shape
// fits both the short bust and the full-length figure.
void robe(cairo_t* cr, int hero, double cx, double top, double bottom, double w) {
    const HeroLook& l = heroLook(hero);
    double hw = w / 2;
    cairo_move_to(cr, cx - hw * 0.55, top);
    cairo_line_to(cr, cx + hw * 0.55, top);
    cairo_curve_to(cr, cx + hw * 0.9, top + (bottom - top) * 0.3, cx + hw * 0.85,
                   bottom - (bottom - top) * 0.2, cx + hw, bottom);
    cairo_line_to(cr, cx - hw, bottom);
    cairo_curve_to(cr, cx - hw * 0.85, bottom - (bottom - top) * 0.2, cx - hw * 0.9,
                   top + (bottom - top) * 0.3, cx - hw * 0.55, top);
    cairo_close_path(cr);
    fillVertical(cr, top, bottom, shade(l.robe, 1.1), l.robeDark);
    // A portrait with r = 14.5 has w = 37.7, where 3% would be 1.13, so the minimum of 2 applies.
    strokeKeep(cr, shade(l.robeDark, 0.5), std::max(2.0, w * 0.03));
    cairo_new_path(cr);
    // collar and belt
    cairo_move_to(cr, cx - hw * 0.35, top);
    // The collar's point reaches 30% of the robe's height and the belt starts at 38%, which keeps
    // the two trim shapes apart.
    cairo_line_to(cr, cx, top + (bottom - top) * 0.3);
    cairo_line_to(cr, cx + hw * 0.35, top);
    setColor(cr, l.trim);
    cairo_set_line_width(cr, w * 0.06);
    cairo_stroke(cr);
    // The belt is 0.72 of the half-width on each side. The robe's edge is about 0.8 out at that
    // height, so the belt stays inside the outline.
    cairo_rectangle(cr, cx - hw * 0.72, top + (bottom - top) * 0.38, hw * 1.44, (bottom - top) * 0.09);
    setColor(cr, l.trim);
    cairo_fill(cr);
}

}  // namespace

// The parts must be painted in this order. The robe begins 0.85r below the centre, inside the head
// circle, so the face painted last hides the neckline. The drawing extends 2.4r downward, and
// portraitIn and the menu icons clip the surplus.
void drawHeroHead(cairo_t* cr, int hero, double cx, double cy, double r) {
    const HeroLook& l = heroLook(hero);
    backHair(cr, hero, cx, cy, r);
    robe(cr, hero, cx, cy + r * 0.85, cy + r * 2.4, r * (hero == 4 ? 3.0 : 2.6));
    if (hero == 0) {  // sword hilt over the shoulder
        // The lower end is about 0.92r from the head's centre, so the face drawn afterwards covers
        // it and the hilt seems to come from behind the head.
        cairo_move_to(cr, cx + r * 0.9, cy + r * 0.2);
        cairo_line_to(cr, cx + r * 1.5, cy - r * 0.9);
        setColor(cr, hex(0x3a2a1a));
        cairo_set_line_width(cr, r * 0.22);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + r * 0.7, cy + r * 0.05);
        cairo_line_to(cr, cx + r * 1.15, cy + r * 0.35);
        setColor(cr, l.trim);
        cairo_set_line_width(cr, r * 0.16);
        cairo_stroke(cr);
    }
    face(cr, hero, cx, cy, r);
}

// Moves the origin to (cx, cy), so each branch can use coordinates around zero and rotate freely.
// The outer save and restore also undo the round caps and the fill rule set in the last branch.
void drawWeapon(cairo_t* cr, int hero, double cx, double cy, double r) {
    const HeroLook& l = heroLook(hero);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (hero) {
        case 0:  // heavy sword
            // A negative angle turns anticlockwise on screen, so what points up in these local
            // coordinates ends up pointing to the upper left.
            cairo_rotate(cr, -M_PI / 4);
            roundRect(cr, -r * 0.16, -r * 0.95, r * 0.32, r * 1.3, r * 0.06);
            fillVertical(cr, -r, r * 0.3, hex(0xd0d4dc), hex(0x6a6e7a));
            strokeKeep(cr, hex(0x22242a), r * 0.05);
            cairo_new_path(cr);
            // The guard starts at 0.33r while the blade ends at 0.35r, and the grip starts at
            // 0.45r where the guard stops, so the three pieces join without gaps.
            cairo_rectangle(cr, -r * 0.36, r * 0.33, r * 0.72, r * 0.12);
            setColor(cr, l.trim);
            cairo_fill(cr);
            cairo_rectangle(cr, -r * 0.07, r * 0.45, r * 0.14, r * 0.42);
            setColor(cr, hex(0x3a2a1a));
            cairo_fill(cr);
            break;
        case 1:  // needles and a ribbon
            for (int i = -1; i <= 1; ++i) {
                cairo_save(cr);
                // The needles fan out at -0.95, -0.6 and -0.25 radians. The inner save and restore
                // keep each rotation from adding to the previous one.
                cairo_rotate(cr, i * 0.35 - 0.6);
                cairo_move_to(cr, 0, r * 0.75);
                cairo_line_to(cr, 0, -r * 0.8);
                setColor(cr, hex(0x40507a));
                cairo_set_line_width(cr, r * 0.1);
                cairo_stroke(cr);
                // The same line is stroked again at half the width, which leaves a dark rim of
                // 0.025r on each side as an outline. The staff uses the same two-pass method.
                cairo_move_to(cr, 0, r * 0.75);
                cairo_line_to(cr, 0, -r * 0.8);
                setColor(cr, hex(0xe8f0ff));
                cairo_set_line_width(cr, r * 0.05);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
            cairo_move_to(cr, -r * 0.8, r * 0.2);
            cairo_curve_to(cr, -r * 0.3, -r * 0.6, r * 0.3, r * 0.7, r * 0.8, -r * 0.3);
            setColor(cr, hex(0x8ac8f0, 0.9));
            cairo_set_line_width(cr, r * 0.12);
            cairo_stroke(cr);
            break;
        case 2:  // green staff
            cairo_rotate(cr, -M_PI / 4);
            cairo_move_to(cr, 0, r * 0.9);
            cairo_line_to(cr, 0, -r * 0.9);
            setColor(cr, hex(0x14401a));
            cairo_set_line_width(cr, r * 0.24);
            cairo_stroke(cr);
            cairo_move_to(cr, 0, r * 0.9);
            cairo_line_to(cr, 0, -r * 0.9);
            setColor(cr, l.weapon);
            cairo_set_line_width(cr, r * 0.15);
            cairo_stroke(cr);
            for (int i = -2; i <= 2; ++i) {
                // The joint marks extend 0.09r plus a round cap of 0.025r from the axis, which
                // stays within the 0.12r half-width of the dark outer stroke.
                cairo_move_to(cr, -r * 0.09, i * r * 0.35);
                cairo_line_to(cr, r * 0.09, i * r * 0.35);
            }
            setColor(cr, hex(0x14401a));
            cairo_set_line_width(cr, r * 0.05);
            cairo_stroke(cr);
            break;
        case 3:  // jade flute and pebbles
            cairo_rotate(cr, -M_PI / 5);
            roundRect(cr, -r * 0.1, -r * 0.85, r * 0.2, r * 1.5, r * 0.1);
            fillVertical(cr, -r, r, hex(0xa8f0e0), hex(0x2a9a88));
            strokeKeep(cr, hex(0x0a3a34), r * 0.04);
            cairo_new_path(cr);
            for (int i = 0; i < 4; ++i) {
                cairo_arc(cr, 0, -r * 0.6 + i * r * 0.3, r * 0.04, 0, 2 * M_PI);
                setColor(cr, hex(0x0a3a34));
                cairo_fill(cr);
            }
            // Cancels the flute's tilt so the pebbles are placed along the upright axes.
            cairo_rotate(cr, M_PI / 5);
            for (int i = 0; i < 3; ++i) {
                cairo_arc(cr, r * 0.45 + i * r * 0.12, r * 0.5 - i * r * 0.3, r * 0.13, 0, 2 * M_PI);
                // The gradient spans the whole symbol rather than one pebble, so the lower pebbles
                // come out darker than the higher ones.
                fillVertical(cr, -r, r, hex(0xe8e8e0), hex(0x8a8a80));
                strokeKeep(cr, hex(0x3a3a34), r * 0.03);
                cairo_new_path(cr);
            }
            break;
        // Hero 4 arrives here, and so does any number outside 0 to 3.
        default:  // flaming fist
            fireGlow(cr, 0, 0, r);
            for (int i = 0; i < 4; ++i) {
                // Four fingers and the palm are gathered into one path before filling, so this
                // depends on roundRect adding to the path. The fingers end at -0.05r and the palm
                // starts at -0.15r, giving a 0.1r overlap.
                roundRect(cr, -r * 0.42 + i * r * 0.21, -r * 0.45, r * 0.2, r * 0.4, r * 0.09);
            }
            roundRect(cr, -r * 0.46, -r * 0.15, r * 0.86, r * 0.6, r * 0.18);
            // With the winding rule the overlaps between fingers and palm are filled; the even-odd
            // rule would leave holes there.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            fillVertical(cr, -r * 0.5, r * 0.5, shade(l.skin, 1.05), shade(l.skin, 0.75));
            strokeKeep(cr, hex(0x5a2a10), r * 0.05);
            cairo_new_path(cr);
            cairo_rectangle(cr, -r * 0.46, r * 0.35, r * 0.86, r * 0.18);
            setColor(cr, hex(0xe02020));
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

// k counts from 1. The origin is moved to the centre and the state restored at the end, as in
// drawWeapon.
void drawSkillSymbol(cairo_t* cr, int hero, int k, double cx, double cy, double r) {
    const HeroLook& l = heroLook(hero);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Rgba hi = shade(l.weapon, 1.5);
    // Gives each hero three consecutive shapes from a cycle of five, so one hero never repeats a
    // shape. Hero 0 gets 0, 1, 2; hero 1 gets 3, 4, 0; hero 4 gets 12, 13, 14, which become 2, 3,
    // 4. Across the five heroes each shape appears three times.
    switch ((hero * 3 + k - 1) % 5) {
        case 0:  // crescent slash
            cairo_arc(cr, 0, 0, r * 0.7, -M_PI * 0.9, M_PI * 0.2);
            // The inner arc is traced backwards so that the path returns to its start and encloses
            // the area between the arcs. Its smaller, shifted circle makes the thickness vary
            // along the crescent.
            cairo_arc_negative(cr, r * 0.18, -r * 0.1, r * 0.5, M_PI * 0.2, -M_PI * 0.9);
            cairo_close_path(cr);
            fillVertical(cr, -r, r, hex(0xffffff), hi);
            cairo_new_path(cr);
            break;
        case 1:  // burst star
            star(cr, 0, 0, r * 0.8, r * 0.3, 8, 0.2);
            fillRadial(cr, 0, 0, r * 0.8, hex(0xffffff), hi);
            cairo_new_path(cr);
            break;
        case 2:  // whirl
            for (int i = 0; i < 3; ++i) {
                cairo_save(cr);
                // Turns each arm by a further third of a circle: 0, 120 and 240 degrees, measured
                // afresh because the state is restored after every arm.
                cairo_rotate(cr, i * 2 * M_PI / 3);
                cairo_move_to(cr, 0, 0);
                cairo_curve_to(cr, r * 0.5, -r * 0.1, r * 0.7, r * 0.3, r * 0.3, r * 0.7);
                setColor(cr, hex(0xffffff));
                cairo_set_line_width(cr, r * 0.16);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
            break;
        case 3:  // lightning
            cairo_move_to(cr, r * 0.1, -r * 0.8);
            cairo_line_to(cr, -r * 0.35, r * 0.05);
            cairo_line_to(cr, -r * 0.02, r * 0.05);
            cairo_line_to(cr, -r * 0.15, r * 0.8);
            cairo_line_to(cr, r * 0.4, -r * 0.15);
            cairo_line_to(cr, r * 0.05, -r * 0.15);
            cairo_close_path(cr);
            fillVertical(cr, -r, r, hex(0xffffff), hi);
            strokeKeep(cr, shade(l.robeDark, 0.6), r * 0.05);
            cairo_new_path(cr);
            break;
        default:  // flame
            cairo_move_to(cr, 0, -r * 0.85);
            cairo_curve_to(cr, r * 0.6, -r * 0.2, r * 0.6, r * 0.7, 0, r * 0.75);
            // The left side stops short of the tip at (-0.2r, -0.3r), and the next curve dips
            // inward before rising, which forms the flame's notch.
            cairo_curve_to(cr, -r * 0.6, r * 0.7, -r * 0.6, -r * 0.1, -r * 0.2, -r * 0.3);
            cairo_curve_to(cr, -r * 0.1, 0, 0, -r * 0.3, 0, -r * 0.85);
            cairo_close_path(cr);
            fillVertical(cr, -r, r, hex(0xffffa0), hi);
            cairo_new_path(cr);
            break;
    }
    cairo_restore(cr);
    (void)l;
}

// The layout hangs on r, 12% of the height. For y = 705 and h = 690, r is 82.8, the head centre
// lies at 118.5, the shoulders at about 205.4 and the hem at 608.4. Arms, hands and weapon are
// placed from the shoulder line.
void drawHeroFigure(cairo_t* cr, int hero, double x, double y, double h) {
    const HeroLook& l = heroLook(hero);
    double r = h * 0.12;
    // The bare head reaches 0.25r below y - h, but a top knot rises 1.40r above the centre and so
    // passes that line by 0.15r.
    double headY = y - h + r * 1.25;
    double shoulder = headY + r * 1.05;
    double hem = y - h * 0.14;
    double bodyW = r * (hero == 4 ? 3.2 : 2.7);
    // legs and boots
    for (int s = -1; s <= 1; s += 2) {
        // The legs start under the hem and end 0.2r above the ground; the boots begin 0.35r above
        // it and cover that end.
        cairo_rectangle(cr, x + s * r * 0.5 - r * 0.25, hem - r * 0.2, r * 0.5, y - hem);
        setColor(cr, shade(l.robeDark, 0.7));
        cairo_fill(cr);
        roundRect(cr, x + s * r * 0.5 - r * 0.35 + (s > 0 ? r * 0.1 : -r * 0.1), y - r * 0.35, r * 0.75,
                  r * 0.35, r * 0.12);
        setColor(cr, hex(0x2a1a10));
        cairo_fill(cr);
    }
    // back arm
    cairo_move_to(cr, x - bodyW * 0.35, shoulder + r * 0.2);
    cairo_line_to(cr, x - bodyW * 0.55, shoulder + r * 1.7);
    setColor(cr, l.robeDark);
    cairo_set_line_width(cr, r * 0.55);
    // There is no save around this, so round line ends stay in force for the later strokes,
    // including those in face, and after the function returns.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    backHair(cr, hero, x, headY, r);
    robe(cr, hero, x, shoulder, hem, bodyW);
    // weapon in the front hand
    double hx = x + bodyW * 0.55, hy = shoulder + r * 1.5;
    cairo_move_to(cr, x + bodyW * 0.35, shoulder + r * 0.2);
    cairo_line_to(cr, hx, hy);
    setColor(cr, shade(l.robe, 0.95));
    cairo_set_line_width(cr, r * 0.55);
    cairo_stroke(cr);
    cairo_arc(cr, hx, hy, r * 0.26, 0, 2 * M_PI);
    setColor(cr, l.skin);
    cairo_fill(cr);
    // Reuses the skin colour set for the front hand just above, so no other colour may be set in
    // between.
    cairo_arc(cr, x - bodyW * 0.55, shoulder + r * 1.7, r * 0.24, 0, 2 * M_PI);
    cairo_fill(cr);
    switch (hero) {
        case 0:
            cairo_save(cr);
            cairo_translate(cr, hx, hy);
            // Tilts the blade clockwise, away from the head. The hand is the origin here, with the
            // blade running from 0.3r to 3.2r above it.
            cairo_rotate(cr, 0.35);
            roundRect(cr, -r * 0.3, -r * 3.2, r * 0.6, r * 2.9, r * 0.1);
            fillVertical(cr, -r * 3.2, 0, hex(0xe0e4ec), hex(0x5a5e6a));
            strokeKeep(cr, hex(0x22242a), r * 0.08);
            cairo_new_path(cr);
            cairo_rectangle(cr, -r * 0.6, -r * 0.35, r * 1.2, r * 0.2);
            setColor(cr, l.trim);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        case 1:
            cairo_move_to(cr, hx, hy);
            cairo_curve_to(cr, hx + r * 1.5, hy - r * 1.5, hx - r * 0.5, hy - r * 3, hx + r * 1.2,
                           hy - r * 4);
            setColor(cr, hex(0x8ac8f0, 0.85));
            cairo_set_line_width(cr, r * 0.22);
            cairo_stroke(cr);
            break;
        case 2:
            cairo_move_to(cr, hx - r * 0.3, hy + r * 2.2);
            cairo_line_to(cr, hx + r * 0.5, hy - r * 3.5);
            setColor(cr, hex(0x14401a));
            cairo_set_line_width(cr, r * 0.32);
            cairo_stroke(cr);
            cairo_move_to(cr, hx - r * 0.3, hy + r * 2.2);
            cairo_line_to(cr, hx + r * 0.5, hy - r * 3.5);
            setColor(cr, l.weapon);
            cairo_set_line_width(cr, r * 0.2);
            cairo_stroke(cr);
            break;
        case 3:
            cairo_move_to(cr, hx, hy + r * 0.2);
            cairo_line_to(cr, hx + r * 0.9, hy - r * 1.2);
            setColor(cr, hex(0x2a9a88));
            cairo_set_line_width(cr, r * 0.25);
            cairo_stroke(cr);
            break;
        default:
            // The glow covers the hand already drawn, so a larger fist, 0.36r instead of 0.26r, is
            // painted again on top of it.
            fireGlow(cr, hx, hy, r * 1.1);
            cairo_arc(cr, hx, hy, r * 0.36, 0, 2 * M_PI);
            setColor(cr, l.skin);
            cairo_fill(cr);
            break;
    }
    // Comes last so that the head covers the robe's neckline and any weapon part that crosses it.
    face(cr, hero, x, headY, r);
}

}  // namespace assetgen::ui
