// One tileset per stage for the level maps: 8 x 5 tiles of 72 px (ten rows
// fill the 720 px screen). The same index means the same role on every
// stage, so level layouts read the same on all four tilesets.
#include <cmath>
#include <sstream>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/world/Scenery.h"
#include "tools/assetgen/world/World.h"

namespace assetgen::world {

using namespace paint;

// Stages count from 1 and are clamped, so 0 gives the first palette and 9 the fourth. The table is
// static, which lets a TileCtx hold a reference to a row for as long as it likes. The values are
// positional and must follow the field order of Theme.
const Theme& theme(int stage) {
    static const Theme themes[4] = {
        {"mountain forest", hex(0x6cc24a), hex(0x3a8a2a), hex(0x8a5a32), hex(0x5a3a1e), hex(0xa88a6a),
         hex(0xb07a44), hex(0x6a4422), hex(0x2e7a3a), hex(0xffd04a)},
        {"ancient tomb", hex(0x7a8a6a), hex(0x4a5a40), hex(0x555a66), hex(0x363a44), hex(0x7a7e88),
         hex(0x6a6a72), hex(0x3e3e46), hex(0x3a5a4a), hex(0x7affd8)},
        {"peach-blossom island", hex(0x8ad860), hex(0x4aa040), hex(0xe8cc90), hex(0xc09a5a), hex(0xf0e0c0),
         hex(0xc08a5a), hex(0x80502a), hex(0xff9ac0), hex(0xff6a9a)},
        {"fortress city", hex(0x9a9aa8), hex(0x60606e), hex(0x7a5a4a), hex(0x4a3228), hex(0x9a7a66),
         hex(0x8a2a20), hex(0x4a1410), hex(0xc02020), hex(0xffc040)},
    };
    return themes[std::clamp(stage, 1, 4) - 1];
}

namespace {

// A double, so that T / 2 and the wave phases are computed without integer division.
constexpr double T = kTile;

// What each painter needs for one tileset: `th` supplies the colours, while `stage` picks between
// shapes, such as stone courses or grass tufts.
struct TileCtx {
    cairo_t* cr;
    const Theme& th;
    int stage;
};

// Turns a tile index into the pixel position of its top left corner, row by row. With 8 columns of
// 72 px, index 14 is column 6 of row 1, so (432, 72).
void origin(cairo_t* cr, int index, double& ox, double& oy) {
    ox = (index % kTileColumns) * T;
    oy = (index / kTileColumns) * T;
}

// Ground body with pebbles kept inside the tile so fills stack seamlessly.
void body(const TileCtx& t, double ox, double oy, double x0, double x1, double y0, bool deep, uint64_t seed) {
    cairo_t* cr = t.cr;
    // x0, x1 and y0 are relative to the tile. The clip keeps strokes on the tile's edge from
    // spilling into the neighbouring tile of the sheet.
    cairo_save(cr);
    cairo_rectangle(cr, ox, oy, T, T);
    cairo_clip(cr);
    cairo_rectangle(cr, ox + x0, oy + y0, x1 - x0, T - y0);
    // Deep tiles keep the fill's base colour: the rim tiles (8, 11) stand
    // beside both, so any step in colour would show as a seam.
    setColor(cr, t.th.fill);
    cairo_fill(cr);
    Rng rng(seed);
    if (t.stage == 4 || t.stage == 2) {  // dressed stone blocks
        double bh = T / 2;
        // Only the inner half of this 3 px line survives the clip. The tile placed below draws the
        // other half at its own top when its y0 is 0, so the joint looks as thick as those inside
        // a tile.
        cairo_move_to(cr, ox + x0, oy + T);
        cairo_line_to(cr, ox + x1, oy + T);
        for (int r = 0; r < 2; ++r) {
            double yy = oy + r * bh;
            // Skips a course that lies wholly above the ground's top. With half-tile courses of 36
            // px this takes a y0 of 36 or more; a smaller one, such as 10, just shortens the upper
            // course.
            if (yy + bh <= oy + y0) continue;
            cairo_move_to(cr, ox + x0, std::max(yy, oy + y0));
            cairo_line_to(cr, ox + x1, std::max(yy, oy + y0));
            // Joints are staggered by half a block. The lower course gets its joint at 36, while
            // the upper one falls on 0, the tile's own border, and fails the xs > x0 test.
            double xs = r ? T / 2 : 0;
            if (xs > x0 && xs < x1) {
                cairo_move_to(cr, ox + xs, std::max(yy, oy + y0));
                cairo_line_to(cr, ox + xs, yy + bh);
            }
        }
        setColor(cr, shade(t.th.fillDark, 0.7));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 4; ++i) {
        // Radius, x and y are drawn in this order in separate statements, so a seed gives the same
        // pebbles every time. An extra draw in between would move all the pebbles after it. The
        // ranges depend on r, so r has to come first.
        double r = rng.uniform(3, 7);
        double px = ox + rng.uniform(std::max(x0, 0.0) + r + 2, x1 - r - 2);
        double py = oy + rng.uniform(y0 + r + 4, T - r - 2);
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_scale(cr, 1.4, 1);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        // The stretch ends before the stroke, which keeps the pebble outline equally thick all
        // round.
        cairo_restore(cr);
        // This is the one thing `deep` changes.
        setColor(cr, deep ? shade(t.th.stone, 0.7) : t.th.stone);
        cairo_fill_preserve(cr);
        setColor(cr, {0, 0, 0, 0.25});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Cap on top of the ground; waves repeat every tile so neighbours join.
void cap(const TileCtx& t, double ox, double oy, double x0, double x1, double depth) {
    cairo_t* cr = t.cr;
    // The outline runs left to right along the flat top and back right to left along the wave, so
    // it closes without crossing itself.
    cairo_move_to(cr, ox + x0, oy + 2);
    cairo_line_to(cr, ox + x1, oy + 2);
    // The step of 2 lands exactly on x0 only when x1 - x0 is even, as it is for every caller here.
    // An odd width would slant the left end.
    for (double x = x1; x >= x0; x -= 2) {
        // Both sines complete whole cycles over a tile, two and three, so x = 0 and x = 72 give
        // the same height: depth + 3 * sin(1), or about 22.5 for a depth of 20. x is measured from
        // the tile and not from x0, so narrower caps keep the same phase and still join a full
        // one.
        double y = depth + 5 * std::sin(2 * M_PI * 2 * x / T) + 3 * std::sin(2 * M_PI * 3 * x / T + 1);
        cairo_line_to(cr, ox + x, oy + y);
    }
    cairo_close_path(cr);
    // The waves add up to at most 5 + 3, so a gradient that ends at depth + 8 covers the lowest
    // point.
    fillVertical(cr, oy, oy + depth + 8, shade(t.th.top, 1.1), t.th.topDark);
    cairo_new_path(cr);
    cairo_move_to(cr, ox + x0, oy + 3);
    cairo_line_to(cr, ox + x1, oy + 3);
    setColor(cr, shade(t.th.top, 1.35));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (t.stage == 1 || t.stage == 3) {  // little tufts
        // Starting at 9 with a step of 18 puts tufts at 9, 27, 45 and 63 on a full tile. The next
        // tile's first one is again 18 px on, so the spacing runs through the border.
        for (double x = x0 + 9; x < x1 - 4; x += 18) {
            cairo_move_to(cr, ox + x - 4, oy + 9);
            cairo_line_to(cr, ox + x, oy + 1);
            cairo_line_to(cr, ox + x + 4, oy + 9);
            setColor(cr, shade(t.th.top, 1.2));
            cairo_fill(cr);
        }
    }
}

// The line is centred on x and 4 px wide, so half of it lies outside the fill: at x = 6 it covers
// 4 to 8.
void sideOutline(const TileCtx& t, double ox, double oy, double x, double y0) {
    cairo_move_to(t.cr, ox + x, oy + y0);
    cairo_line_to(t.cr, ox + x, oy + T);
    setColor(t.cr, shade(t.th.fillDark, 0.6));
    cairo_set_line_width(t.cr, 4);
    cairo_stroke(t.cr);
}

// Builds a tile back to front: body, then the side outline, then the cap, which hides the upper
// ends of both. End tiles have their fill pulled in by 6 px on the open side and the cap by only
// 2, so the cap overhangs by 4.
void groundTile(const TileCtx& t, int index, int kind /*0 left,1 mid,2 right*/, bool top, bool deep,
                uint64_t seed) {
    double ox, oy;
    origin(t.cr, index, ox, oy);
    double x0 = kind == 0 ? 6 : 0, x1 = kind == 2 ? T - 6 : T;
    // The body starts at 10 under a cap 20 deep. The cap's wave rises to 12 at the highest, so no
    // gap can open between them.
    body(t, ox, oy, x0, x1, top ? 10 : 0, deep, seed);
    if (kind == 0) sideOutline(t, ox, oy, x0, top ? 8 : 0);
    if (kind == 2) sideOutline(t, ox, oy, x1, top ? 8 : 0);
    if (top) cap(t, ox, oy, kind == 0 ? 2 : 0, kind == 2 ? T - 2 : T, 20);
}

// A thin floor with the cap on top, where each end is either rounded or runs on into the next
// tile.
void platformTile(const TileCtx& t, int index, bool roundLeft, bool roundRight) {
    cairo_t* cr = t.cr;
    double ox, oy;
    origin(cr, index, ox, oy);
    double x0 = roundLeft ? 4 : 0, x1 = roundRight ? T - 4 : T;
    cairo_save(cr);
    cairo_rectangle(cr, ox, oy, T, T);
    cairo_clip(cr);
    // An end that continues is pushed 20 px past the tile, more than the corner radius of 12, so
    // the clip cuts its rounding off and leaves a straight edge. For tile 4, rounded on the left
    // only, the shape spans 4 to 92 and is cut at 72.
    roundRect(cr, ox + x0 - (roundLeft ? 0 : 20), oy + 2,
              (x1 - x0) + (roundLeft ? 0 : 20) + (roundRight ? 0 : 20), 40, 12);
    fillVertical(cr, oy, oy + 42, t.th.plank, t.th.plankDark);
    strokeKeep(cr, shade(t.th.plankDark, 0.6), 3);
    cairo_new_path(cr);
    // Board joints at 18 and 54 stay 36 px apart across tile borders as well.
    for (double x = 18; x < T; x += 36) {
        cairo_move_to(cr, ox + x, oy + 14);
        cairo_line_to(cr, ox + x, oy + 40);
    }
    setColor(cr, shade(t.th.plankDark, 0.7));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cap(t, ox, oy, x0, x1, 12);
    cairo_restore(cr);
}

// Draws one of eight one-tile props, all standing on the tile's bottom edge so they meet the
// ground tile below. A `which` outside 0 to 7 draws nothing.
void decoration(const TileCtx& t, int index, int which) {
    cairo_t* cr = t.cr;
    double ox, oy;
    origin(cr, index, ox, oy);
    double bx = ox + T / 2, by = oy + T;  // sits on the tile's bottom edge
    cairo_save(cr);
    cairo_rectangle(cr, ox, oy, T, T);
    cairo_clip(cr);
    switch (which) {
        case 0:
            for (int i = -3; i <= 3; ++i) {
                cairo_move_to(cr, bx + i * 6 - 4, by);
                // The blades fan outwards and get shorter towards the sides: the middle one is 40
                // px high, the outermost 40 - 3 * 5 = 25.
                paint::quadTo(cr, bx + i * 7, by - 30, bx + i * 10, by - 40 + std::abs(i) * 5);
                cairo_line_to(cr, bx + i * 6 + 4, by);
                cairo_close_path(cr);
                setColor(cr, shade(t.th.top, 0.9 + 0.05 * (i & 1)));
                cairo_fill(cr);
            }
            break;
        case 1:
            for (int i = 0; i < 3; ++i) {
                // The middle ball sits 8 px higher. Each one is filled before the next is added,
                // so the later ones overlap the earlier.
                cairo_arc(cr, bx + (i - 1) * 18, by - 18 - (i == 1 ? 8 : 0), 20, 0, 2 * M_PI);
                fillVertical(cr, by - 50, by, shade(t.th.leaf, 1.2), shade(t.th.leaf, 0.8));
                cairo_new_path(cr);
            }
            break;
        case 2:
            cairo_move_to(cr, bx - 28, by);
            cairo_curve_to(cr, bx - 30, by - 26, bx - 8, by - 40, bx + 10, by - 34);
            cairo_curve_to(cr, bx + 28, by - 28, bx + 30, by - 10, bx + 28, by);
            cairo_close_path(cr);
            fillVertical(cr, by - 40, by, shade(t.th.stone, 1.1), shade(t.th.stone, 0.6));
            strokeKeep(cr, shade(t.th.stone, 0.4), 2.5);
            cairo_new_path(cr);
            break;
        case 3:
            for (int i = 0; i < 4; ++i) {
                // Stems alternate between 18 and 28 px, and each flower head is drawn after its
                // stem to cover the tip.
                double fx = bx - 22 + i * 15, fy = by - 18 - (i % 2) * 10;
                cairo_move_to(cr, fx, by);
                cairo_line_to(cr, fx, fy);
                setColor(cr, t.th.topDark);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                star(cr, fx, fy, 7, 3.5, 5);
                setColor(cr, t.th.accent);
                cairo_fill(cr);
            }
            break;
        case 4:
            for (int i = 0; i < 3; ++i) {
                roundRect(cr, ox + 8 + i * 22, by - 46, 12, 46, 3);
            }
            // The rails span the full tile width, so fence tiles placed side by side join up.
            cairo_rectangle(cr, ox, by - 38, T, 7);
            cairo_rectangle(cr, ox, by - 20, T, 7);
            fillVertical(cr, by - 46, by, t.th.plank, t.th.plankDark);
            cairo_new_path(cr);
            break;
        case 5:
            cairo_rectangle(cr, bx - 4, by - 50, 8, 50);
            setColor(cr, t.th.plankDark);
            cairo_fill(cr);
            // The board is painted after the post and covers its top 16 px.
            roundRect(cr, bx - 26, by - 60, 52, 26, 4);
            fillVertical(cr, by - 60, by - 34, t.th.plank, t.th.plankDark);
            strokeKeep(cr, shade(t.th.plankDark, 0.5), 2);
            cairo_new_path(cr);
            cairo_move_to(cr, bx - 10, by - 47);
            cairo_line_to(cr, bx + 12, by - 47);
            cairo_line_to(cr, bx + 6, by - 53);
            setColor(cr, shade(t.th.plankDark, 0.5));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 6:
            cairo_rectangle(cr, bx - 24, by - 48, 48, 48);
            fillVertical(cr, by - 48, by, t.th.plank, t.th.plankDark);
            strokeKeep(cr, shade(t.th.plankDark, 0.5), 3);
            cairo_new_path(cr);
            // The two diagonals go in after the outline, as a second path with its own colour.
            cairo_move_to(cr, bx - 24, by - 48);
            cairo_line_to(cr, bx + 24, by);
            cairo_move_to(cr, bx + 24, by - 48);
            cairo_line_to(cr, bx - 24, by);
            setColor(cr, shade(t.th.plankDark, 0.6));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 7:
            cairo_rectangle(cr, bx - 3, by - 30, 6, 30);
            setColor(cr, hex(0x2a1a10));
            cairo_fill(cr);
            lantern(cr, bx, by - 46, 22);
            break;
    }
    cairo_restore(cr);
}

// Fills a block of 2 x 2 tiles whose top left one is `index`, so it also takes index + 1, + 8 and
// + 9. The base point is the bottom centre of the block: index 24 starts at (0, 216) and stands at
// (72, 360). Props are at most 142 px high to fit the 144 px block.
void bigDecoration(const TileCtx& t, int index, bool second) {
    cairo_t* cr = t.cr;
    double ox, oy;
    origin(cr, index, ox, oy);
    double bx = ox + T, by = oy + 2 * T;
    cairo_save(cr);
    // The clip covers all four tiles, so a wide crown cannot spill into the tiles beside the
    // block.
    cairo_rectangle(cr, ox, oy, 2 * T, 2 * T);
    cairo_clip(cr);
    switch (t.stage) {
        case 1:
            if (second)
                roundTree(cr, bx, by, 140, hex(0x5a3a1e), hex(0x4a9a3a));
            else
                pine(cr, bx, by, 142, hex(0x2e6a3a));
            break;
        case 2:
            if (second)
                pillar(cr, bx, by, 36, 130, hex(0x6a6e7a), hex(0x3a3e48));
            else
                statue(cr, bx, by, 142, hex(0x6a7a70), hex(0x7affd8));
            break;
        case 3:
            if (second)
                roundTree(cr, bx, by, 138, hex(0x6a4a2a), hex(0x6ac050));
            else
                peachTree(cr, bx, by, 142, hex(0x5a3422), hex(0xff9ac0), 33);
            break;
        default:
            if (second) {
                cairo_rectangle(cr, bx - 4, by - 140, 8, 140);
                setColor(cr, hex(0x2a1a10));
                cairo_fill(cr);
                cairo_move_to(cr, bx + 4, by - 136);
                cairo_line_to(cr, bx + 60, by - 136);
                cairo_line_to(cr, bx + 60, by - 50);
                // This point is 16 px higher than the two lower corners and cuts the notch into
                // the flag's end.
                cairo_line_to(cr, bx + 32, by - 66);
                cairo_line_to(cr, bx + 4, by - 50);
                cairo_close_path(cr);
                fillVertical(cr, by - 136, by - 50, hex(0xe03a2a), hex(0x8a1010));
                cairo_new_path(cr);
            } else {
                pagoda(cr, bx, by, 140, hex(0x4a3030), hex(0xffc060), 2);
            }
            break;
    }
    cairo_restore(cr);
}

// Draws hazards, water and bridge parts, which fill or hang from the tile in different ways.
// Pieces meant to repeat reach the tile's edges at matching heights, so changing such an end point
// on one side breaks the join.
void special(const TileCtx& t, int index, int which) {
    cairo_t* cr = t.cr;
    double ox, oy;
    origin(cr, index, ox, oy);
    cairo_save(cr);
    cairo_rectangle(cr, ox, oy, T, T);
    cairo_clip(cr);
    Rgba water = t.stage == 2   ? hex(0x2a8a70, 0.85)
                 : t.stage == 4 ? hex(0x3a4a6a, 0.85)
                                : hex(0x3aa0e0, 0.85);
    switch (which) {
        case 0:  // water surface
            cairo_move_to(cr, ox, oy + 20);
            for (double x = 0; x <= T; x += 2)
                cairo_line_to(cr, ox + x, oy + 20 + 4 * std::sin(2 * M_PI * x / (T / 2)));
            cairo_line_to(cr, ox + T, oy + T);
            cairo_line_to(cr, ox, oy + T);
            cairo_close_path(cr);
            setColor(cr, water);
            cairo_fill(cr);
            // The wave is traced again as an open line because cairo_fill has emptied the path.
            // Stroking the closed shape instead would also draw the tile's sides and bottom.
            cairo_move_to(cr, ox, oy + 20);
            for (double x = 0; x <= T; x += 2)
                cairo_line_to(cr, ox + x, oy + 20 + 4 * std::sin(2 * M_PI * x / (T / 2)));
            setColor(cr, {1, 1, 1, 0.7});
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 1:  // water body
            cairo_rectangle(cr, ox, oy, T, T);
            setColor(cr, shade(water, 0.8));
            cairo_fill(cr);
            break;
        case 2:  // spikes
            for (int i = 0; i < 4; ++i) {
                // Four spikes of 18 px fill the 72 px exactly, so a row of these tiles has an even
                // rhythm.
                cairo_move_to(cr, ox + i * 18, oy + T);
                cairo_line_to(cr, ox + i * 18 + 9, oy + T - 40);
                cairo_line_to(cr, ox + i * 18 + 18, oy + T);
                cairo_close_path(cr);
            }
            fillVertical(cr, oy + T - 40, oy + T, hex(0xe8e8f0), hex(0x6a6a78));
            strokeKeep(cr, hex(0x2a2a30), 2);
            cairo_new_path(cr);
            break;
        case 3:  // hanging vine / chain from the tile's top
            cairo_move_to(cr, ox + T / 2, oy);
            // The curve starts and ends at the middle of the tile with the same slope, (-10, 24),
            // so stacked tiles form one smooth strand.
            cairo_curve_to(cr, ox + T / 2 - 10, oy + 24, ox + T / 2 + 10, oy + 48, ox + T / 2, oy + T);
            setColor(cr, t.stage == 4 || t.stage == 2 ? hex(0x50505a) : shade(t.th.leaf, 0.9));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            for (int i = 1; i < 4; ++i) {
                // Three dots at heights 18, 36 and 54, on the right, left and right of the strand.
                cairo_arc(cr, ox + T / 2 + (i % 2 ? 7 : -7), oy + i * 18, 6, 0, 2 * M_PI);
                setColor(cr, t.stage == 4 || t.stage == 2 ? hex(0x70707a) : t.th.leaf);
                cairo_fill(cr);
            }
            break;
        case 4:  // roots under a platform
            for (int i = 0; i < 4; ++i) {
                double x = ox + 10 + i * 17;
                cairo_move_to(cr, x, oy);
                // Root lengths alternate between 26 and 36 px. All four are gathered in one path
                // and stroked together.
                cairo_curve_to(cr, x + 4, oy + 10, x - 4, oy + 20, x + 2, oy + 26 + (i % 2) * 10);
            }
            setColor(cr, t.th.plankDark);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 5:  // bridge plank
            cairo_rectangle(cr, ox, oy + 8, T, 18);
            fillVertical(cr, oy + 8, oy + 26, t.th.plank, t.th.plankDark);
            cairo_new_path(cr);
            cairo_move_to(cr, ox + T / 2, oy + 8);
            cairo_line_to(cr, ox + T / 2, oy + 26);
            setColor(cr, shade(t.th.plankDark, 0.6));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // The rope above the plank runs from edge to edge at a fixed height, so it continues
            // over neighbouring plank tiles.
            cairo_move_to(cr, ox, oy + 4);
            cairo_line_to(cr, ox + T, oy + 4);
            setColor(cr, hex(0xd8c08a));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 6:  // bridge post
            cairo_rectangle(cr, ox + T / 2 - 6, oy + 10, 12, T - 10);
            fillVertical(cr, oy, oy + T, t.th.plank, t.th.plankDark);
            // Without this the arc of the knob would be joined to whatever path the post left
            // behind.
            cairo_new_path(cr);
            cairo_arc(cr, ox + T / 2, oy + 10, 8, 0, 2 * M_PI);
            setColor(cr, t.th.plankDark);
            cairo_fill(cr);
            break;
        default:
            break;
    }
    cairo_restore(cr);
}

}  // namespace

// Paints the whole sheet in the current coordinates of `cr`, tile 0 at its origin. The index
// passed to each painter is what level maps refer to, so moving a tile changes how existing
// layouts look.
void drawTileset(cairo_t* cr, int stage) {
    TileCtx t{cr, theme(stage), stage};
    // Each stage gets its own range of seeds and each ground tile the number index + 1 within it,
    // so tile 9 of stage 2 uses 2010. No two ground tiles share a pebble pattern, and painting one
    // stage does not affect another.
    uint64_t s = static_cast<uint64_t>(stage) * 1000;
    groundTile(t, 0, 0, true, false, s + 1);
    groundTile(t, 1, 1, true, false, s + 2);
    groundTile(t, 2, 1, true, false, s + 3);
    groundTile(t, 3, 2, true, false, s + 4);
    platformTile(t, 4, true, false);
    platformTile(t, 5, false, false);
    platformTile(t, 6, false, true);
    platformTile(t, 7, true, true);
    groundTile(t, 8, 0, false, false, s + 9);
    groundTile(t, 9, 1, false, false, s + 10);
    groundTile(t, 10, 1, false, false, s + 11);
    groundTile(t, 11, 2, false, false, s + 12);
    groundTile(t, 12, 1, false, true, s + 13);
    groundTile(t, 13, 1, false, true, s + 14);
    // a one-tile column: top and body
    {
        double ox, oy;
        origin(cr, 14, ox, oy);
        cairo_save(cr);
        // The cap is asked for 10 to 62 but trimmed to the column's 14 to 58, so it ends flush
        // with the sides.
        cairo_rectangle(cr, ox + 14, oy, T - 28, T);
        cairo_clip(cr);
        body(t, ox, oy, 14, T - 14, 10, false, s + 15);
        cap(t, ox, oy, 10, T - 10, 18);
        cairo_restore(cr);
        origin(cr, 15, ox, oy);
        body(t, ox, oy, 14, T - 14, 0, false, s + 16);
        // The narrow body has two open sides, so both get an outline, 44 px apart.
        sideOutline(t, ox, oy, 14, 0);
        sideOutline(t, ox, oy, T - 14, 0);
    }
    for (int i = 0; i < 8; ++i) decoration(t, 16 + i, i);
    // The two big props take tiles 24, 25, 32, 33 and 26, 27, 34, 35.
    bigDecoration(t, 24, false);
    bigDecoration(t, 26, true);
    special(t, 28, 0);
    special(t, 29, 1);
    special(t, 30, 2);
    special(t, 31, 3);
    // The numbering jumps from 31 to 36 because 32 to 35 hold the lower halves of the big props.
    // Nothing is drawn into 39.
    special(t, 36, 4);
    special(t, 37, 5);
    special(t, 38, 6);
}

namespace {

// Writes the picture and its Tiled description side by side in the stage's folder. The .tsx names
// the image by a relative path, so the two files have to stay together.
void writeTileset(const Context& ctx, int stage) {
    // With 8 x 5 tiles of 72 px this is 576 x 360.
    Canvas c(kTileColumns * kTile, kTileRows * kTile);
    drawTileset(c.cr(), stage);
    std::string dir = "Map/map" + std::to_string(stage) + "/";
    c.savePng(ctx, dir + "tiles.png");
    std::ostringstream o;
    // Sizes and counts are built from the same constants as the canvas, so the description follows
    // when the grid changes.
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<tileset version=\"1.10\" name=\"stage" << stage << "\" tilewidth=\"" << kTile << "\" tileheight=\""
      << kTile << "\" tilecount=\"" << kTileColumns * kTileRows << "\" columns=\"" << kTileColumns << "\">\n"
      << " <image source=\"tiles.png\" width=\"" << kTileColumns * kTile << "\" height=\""
      << kTileRows * kTile << "\"/>\n</tileset>\n";
    ctx.writeFile(dir + "tiles.tsx", o.str());
}

// Stages run from 1 to 4, the range of the palette table; a further stage also needs a row there.
ASSETGEN_REGISTER("world-tiles", ([](const Context& ctx) {
                      for (int s = 1; s <= 4; ++s) writeTileset(ctx, s);
                  }));

}  // namespace
}  // namespace assetgen::world
