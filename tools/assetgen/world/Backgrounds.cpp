// Parallax pictures of the four stages: far (opaque), middle (transparent
// top) and near (a foreground strip, mostly transparent). Far and middle are
// drawn on a 1280 x 1536 layer of which a 16:9 screen shows the middle 720
// rows (the layers hold still vertically). Far layers are written at half
// that resolution (three quarters for the city); middle layers and near
// strips lose their clear top.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/world/Scenery.h"
#include "tools/assetgen/world/World.h"

namespace assetgen::world {
namespace {

using namespace paint;

// Far and middle layers are laid out in these units, so a row number means the same height in
// both; near strips share the width but measure up from their own bottom edge. Rows grow
// downwards, so a larger y is lower.
constexpr int kW = kBackWidth, kH = kBackHeight;
constexpr double kGround = 1080;  // where the hero's ground sits at rest
constexpr int kCropMargin = 8;    // clear rows kept above a cropped layer's art

// Far layers are drawn in the full layer's coordinates onto fewer pixels.
cairo_t* farSpace(Canvas& c) {
    // Each axis gets its own factor, so a half-size picture puts x = 1280 at pixel 640. The scale
    // multiplies into the context's matrix, so call this once per canvas; a second call would
    // shrink the drawing again.
    cairo_scale(c.cr(), static_cast<double>(c.width()) / kW, static_cast<double>(c.height()) / kH);
    return c.cr();
}

// Used for the far layers, which keep their full height: the sky fills each row, so there is no
// clear top to cut.
void save(Canvas& c, const Context& ctx, const std::string& rel) {
    c.savePng(ctx, rel);
}

// The rows above the art are clear and the game stands the layer on its
// bottom edge, so they are left out; the height stays a multiple of 4.
void saveCropped(Canvas& c, const Context& ctx, const std::string& rel) {
    cairo_surface_t* s = c.surface();
    // Cairo may still hold back drawing; the flush makes the pixel memory read below match what
    // was painted.
    cairo_surface_flush(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // The height itself stands for "nothing found yet"; it also keeps the outer loop running until
    // a row with art turns up.
    int first = c.height();
    for (int y = 0; y < c.height() && first == c.height(); ++y) {
        // The stride is in bytes and can be wider than the pixels, so rows are found through it
        // and not through the width. Each pixel is a 32-bit word with alpha in the top byte, so
        // even a faint trace of paint counts as art.
        const auto* row = reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y) * stride);
        for (int x = 0; x < c.width(); ++x)
            if (row[x] >> 24) {
                first = y;
                break;
            }
    }
    // Without this stop a blank layer would pass as a strip of 8 clear rows.
    if (first == c.height()) throw std::runtime_error(rel + ": the layer is empty");
    // Rounds up, so the margin can grow but not shrink. With 1536 rows and art from row 903, rows
    // 895 and below are wanted: 641 rows become 644, and the cut falls at row 892.
    const int keep = (c.height() - std::max(0, first - kCropMargin) + 3) / 4 * 4;
    // Art within the margin of the top gives a cut at row 0. The clamp also covers a height that
    // is no multiple of 4, where rounding up would ask for more rows than there are.
    const int top = std::max(0, c.height() - keep);
    Canvas out(c.width(), c.height() - top);
    // SOURCE copies colour and alpha as they are instead of blending them onto the new canvas.
    cairo_set_operator(out.cr(), CAIRO_OPERATOR_SOURCE);
    // Moving the picture up by the cut brings row top to row 0 and keeps the last row last, which
    // is what the bottom-anchored layer relies on.
    cairo_set_source_surface(out.cr(), s, 0, -top);
    cairo_paint(out.cr());
    out.savePng(ctx, rel);
}

// ---- stage 1: mountain forest ----------------------------------------------
void forestFar(const Context& ctx) {
    // Painted from back to front. The three ridges have lower base lines (900, 980, 1060) and
    // smaller heights the nearer they are, so the farther peaks still show above the nearer ones.
    Canvas c(kFarWidth, kFarHeight);
    cairo_t* cr = farSpace(c);
    sky(cr, kW, kH, hex(0x2f7fd8), hex(0x7cc4f4), hex(0xd8f0fa), 980);
    glow(cr, 980, 560, 260, {1, 0.98, 0.8, 0.7});
    clouds(cr, kW, 150, 640, 9, hex(0xffffff, 0.9), 11);
    ridge(cr, kW, kH, 900, 300, 2, 18, hex(0x8aa6d0), hex(0xb6cce6), 12, true);
    ridge(cr, kW, kH, 980, 170, 3, 10, hex(0x5f88b8), hex(0x9ab8d8), 13);
    // Laid between the second and third ridge: it veils the two behind and leaves the nearest one
    // clear.
    fog(cr, kW, 880, 160, {1, 1, 1, 0.45});
    ridge(cr, kW, kH, 1060, 110, 4, 6, hex(0x4a7a6a), hex(0x5e8e78), 14);
    save(c, ctx, "Map/map1/bg1.png");
}

void forestMiddle(const Context& ctx) {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    ridge(cr, kW, kH, 1120, 120, 2, 4, hex(0x3f8a4a), hex(0x2a5a32), 21);
    Rng rng(22);
    for (int i = 0; i < 26; ++i) {
        // Picked outside the lambda because wrapped runs it three times, and the copies must be
        // the same tree for the left and right edges to join. The picks follow one another from a
        // fixed seed, so adding or reordering one changes the trees after it.
        double x = rng.uniform(0, kW), h = rng.uniform(170, 330), y = rng.uniform(1010, 1100);
        Rgba col = shade(hex(0x2e6a3a), rng.uniform(0.8, 1.15));
        // The foot is sunk by a tenth of the tree's height: a tree of 300 picked at row 1050
        // stands on row 1080.
        wrapped(kW, [&](double dx) { pine(cr, x + dx, y + h * 0.1, h, col); });
    }
    // Solid ground down to the bottom edge, painted after the trees so that it hides trunks
    // reaching below row 1100.
    cairo_rectangle(cr, 0, 1100, kW, kH - 1100);
    setColor(cr, hex(0x24502c));
    cairo_fill(cr);
    fog(cr, kW, 1040, 100, {0.85, 0.95, 0.9, 0.35});
    saveCropped(c, ctx, "Map/map1/bg2.png");
}

// The style picks the scene and with it the part leaf plays: ferns and grass in 0, blossoms in 1,
// banners in 2, grass in 3. Style 2 takes no random values, so the seed makes no difference there.
// Art grows up from h, the bottom edge, because the clear rows above it are cropped at the end.
void nearStrip(const Context& ctx, const std::string& rel, const Rgba& leaf, int style, uint64_t seed) {
    Canvas c(kW, kNearHeight);
    cairo_t* cr = c.cr();
    double h = kNearHeight;
    Rng rng(seed);
    if (style == 0) {  // forest: ferns and grass along the bottom
        grassBlades(cr, kW, h, h * 0.55, leaf, 260, seed);
        for (int i = 0; i < 7; ++i) {
            double x = rng.uniform(0, kW), s = rng.uniform(60, 110);
            wrapped(kW, [&](double dx) {
                // Seven fronds fan out around straight up, which is -pi/2 with y pointing down.
                // Steps of 0.32 radians put the outermost at 0.96 to either side. They gather in
                // one path and are stroked together below.
                for (int k = -3; k <= 3; ++k) {
                    double a = -M_PI / 2 + k * 0.32;
                    cairo_move_to(cr, x + dx, h);
                    paint::quadTo(cr, x + dx + std::cos(a) * s * 0.6, h + std::sin(a) * s * 0.9,
                                  x + dx + std::cos(a) * s * 1.4, h + std::sin(a) * s * 1.3);
                }
                setColor(cr, shade(leaf, 0.7));
                cairo_set_line_width(cr, 9);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            });
        }
    } else if (style == 1) {  // peach island: blossom branches from the top corners and petals
        for (int i = 0; i < 3; ++i) {
            // A third of the width each, plus up to 120 of scatter: the starts are 0, 427 and 853
            // before the random part.
            double x = i * kW / 3.0 + rng.uniform(0, 120);
            wrapped(kW, [&](double dx) {
                // The branch rises from the bottom edge to 200 rows above it while running 360 to
                // the right.
                cairo_move_to(cr, x + dx - 200, h);
                cairo_curve_to(cr, x + dx - 120, h - 120, x + dx + 40, h - 60, x + dx + 160, h - 200);
                setColor(cr, hex(0x4a2a1c));
                cairo_set_line_width(cr, 14);
                cairo_stroke(cr);
                // Unlike the other shapes, the blossoms take their random values inside the
                // lambda. That works because the generator starts again from the same seed for
                // each of the three copies; one shared between them would give each copy other
                // blossoms and break the join at the edges.
                Rng r2(seed + static_cast<uint64_t>(i) * 31);
                for (int k = 0; k < 26; ++k) {
                    // t runs along the branch, and the two lines below follow its span: t = 1
                    // gives x - 200 + 360 = x + 160 and h - 200, the branch's end, before up to 30
                    // of scatter.
                    double t = r2.uniform(0.2, 1.0);
                    double bx = x + dx - 200 + 360 * t + r2.uniform(-30, 30);
                    double by = h - 40 - 160 * t + r2.uniform(-30, 30);
                    star(cr, bx, by, r2.uniform(9, 15), 6, 5, r2.uniform(0, 1));
                    setColor(cr, shade(leaf, r2.uniform(0.85, 1.15)));
                    cairo_fill(cr);
                }
            });
        }
        grassBlades(cr, kW, h, h * 0.25, hex(0x5a8a3a), 160, seed + 1);
    } else if (style == 2) {  // fortress: dark rail with banners
        cairo_rectangle(cr, 0, h - 60, kW, 60);
        setColor(cr, hex(0x2a1a14));
        cairo_fill(cr);
        // Posts stand 160 apart from x = 40, and the last banner ends at 1000 + 90 = 1090. Nothing
        // reaches the side edges, so no wrapped copies are needed.
        for (int i = 0; i < 8; ++i) {
            double x = i * kW / 8.0 + 40;
            cairo_rectangle(cr, x, h - 150, 16, 150);
            setColor(cr, hex(0x3a2418));
            cairo_fill(cr);
            if (i % 2 == 0) {
                cairo_move_to(cr, x + 16, h - 150);
                cairo_line_to(cr, x + 90, h - 150);
                cairo_line_to(cr, x + 90, h - 40);
                // The middle point lies 22 rows above the two corners, which cuts the swallowtail
                // into the banner's lower edge.
                cairo_line_to(cr, x + 53, h - 62);
                cairo_line_to(cr, x + 16, h - 40);
                cairo_close_path(cr);
                fillVertical(cr, h - 150, h - 40, leaf, shade(leaf, 0.6));
                // Drops the outline after the gradient fill, so that it cannot become part of the
                // next shape's path.
                cairo_new_path(cr);
            }
        }
        // The upper rail comes after the loop so that it crosses in front of posts and banners.
        cairo_rectangle(cr, 0, h - 130, kW, 12);
        setColor(cr, hex(0x4a3020));
        cairo_fill(cr);
    } else {  // fortress variants: barrels and lanterns on posts
        for (int i = 0; i < 5; ++i) {
            // The group is 174 wide from barrel to crossbar. The fifth can start at 1024 + 100 =
            // 1124 and end at 1298, past the edge, which is why it is drawn wrapped.
            double x = i * kW / 5.0 + rng.uniform(20, 100);
            double ly = h - 190 + rng.uniform(-20, 20);
            wrapped(kW, [&](double dx) {
                roundRect(cr, x + dx, h - 90, 70, 90, 14);
                fillVertical(cr, h - 90, h, hex(0x6a3a1a), hex(0x3a1e0a));
                cairo_new_path(cr);
                cairo_rectangle(cr, x + dx, h - 70, 70, 6);
                cairo_rectangle(cr, x + dx, h - 26, 70, 6);
                setColor(cr, hex(0x222222));
                cairo_fill(cr);
                // The height is chosen so that the post ends on the bottom edge wherever its lamp
                // hangs: (ly - 40) + (h - ly + 40) = h.
                cairo_rectangle(cr, x + dx + 146, ly - 40, 8, h - ly + 40);
                setColor(cr, hex(0x2a1a10));
                cairo_fill(cr);
                cairo_rectangle(cr, x + dx + 126, ly - 44, 48, 8);
                // Uses the post's colour, which is still the current source.
                cairo_fill(cr);
                lantern(cr, x + dx + 150, ly, 30);
            });
        }
        grassBlades(cr, kW, h, h * 0.15, leaf, 120, seed);
    }
    // The strip stands on its bottom edge too (anchor bottom-left on the
    // front node), so its clear top goes like a middle layer's.
    saveCropped(c, ctx, rel);
}

// ---- stage 2: ancient tomb -------------------------------------------------
void tombFar(const Context& ctx, int map) {
    // Map 1 is outdoors, 2 the halls, and any other number the crypt. The branches share the dark
    // floor and the file name at the end, so map must be the number the picture is stored under.
    Canvas c(kFarWidth, kFarHeight);
    cairo_t* cr = farSpace(c);
    if (map == 1) {  // outside at dusk: tomb mountain and ruined gates
        sky(cr, kW, kH, hex(0x1a1030), hex(0x5a2e6a), hex(0xd08a7a), 1000);
        stars(cr, kW, 600, 90, 31);
        glow(cr, 300, 900, 300, {1, 0.6, 0.5, 0.45});
        ridge(cr, kW, kH, 960, 330, 1, 20, hex(0x3a2a4a), hex(0x5a4060), 32);
        wrapped(kW, [&](double dx) {
            pagoda(cr, 820 + dx, 990, 330, hex(0x2a1a34), hex(0xffb060, 0.7), 3);
            pagoda(cr, 200 + dx, 1010, 200, hex(0x30203c), hex(0xffb060, 0.5), 2);
        });
        fog(cr, kW, 940, 170, {0.8, 0.5, 0.6, 0.4});
    } else if (map == 2) {  // inside the halls: cavern wall with lamp glows
        sky(cr, kW, kH, hex(0x0a0c14), hex(0x1a2230), hex(0x2a3440), 1000);
        Rng rng(41);
        for (int i = 0; i < 40; ++i) {
            double x = rng.uniform(0, kW), y = rng.uniform(100, 1300), r = rng.uniform(40, 140);
            // Only the colour varies here; the alpha is fixed at 0.6 below, so overlapping discs
            // build up into an uneven wall.
            Rgba col = shade(hex(0x222a38), rng.uniform(0.7, 1.3));
            wrapped(kW, [&](double dx) {
                cairo_arc(cr, x + dx, y, r, 0, 2 * M_PI);
                setColor(cr, {col.r, col.g, col.b, 0.6});
                cairo_fill(cr);
            });
        }
        for (int i = 0; i < 5; ++i) {
            double x = 128 + i * 256.0;
            pillar(cr, x, 1120, 90, 900, hex(0x3a4250), hex(0x20262e));
            glow(cr, x + 90, 760, 120, {1, 0.7, 0.3, 0.5});
        }
        fog(cr, kW, 980, 200, {0.3, 0.4, 0.5, 0.35});
    } else {  // deep crypt: green gloom and carved faces
        sky(cr, kW, kH, hex(0x050c0a), hex(0x10302a), hex(0x2a5a48), 1050);
        for (int i = 0; i < 4; ++i) {
            // Centres at 160, 480, 800 and 1120: from the last to the first of the next repeat is
            // again 320, so the row goes on evenly across the edge.
            double x = 160 + i * 320.0;
            statue(cr, x, 1100, 520, hex(0x2a4a40), hex(0x8affd0));
            // Row 700 lies at the head, which statue centres at 0.8 of its height: 1100 - 416 =
            // 684.
            glow(cr, x, 700, 90, {0.4, 1, 0.8, 0.35});
        }
        fog(cr, kW, 900, 300, {0.3, 0.7, 0.55, 0.3});
    }
    // The floor is not opaque, so what stands below row 1120 stays faintly visible through it. The
    // hall's pillars end exactly on its upper edge.
    cairo_rectangle(cr, 0, 1120, kW, kH - 1120);
    setColor(cr, {0.05, 0.05, 0.08, 0.8});
    cairo_fill(cr);
    save(c, ctx, "Map/map2/bg" + std::to_string(map) + "_1.png");
}

void tombMiddle(const Context& ctx, int map) {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    Rgba stone = map == 1 ? hex(0x4a3a58) : map == 2 ? hex(0x4a5260) : hex(0x35564a);
    Rgba edge = shade(stone, 0.6);
    // A seed for each map, so the three maps share this code but not their arrangement of pillars.
    Rng rng(50 + static_cast<uint64_t>(map));
    for (int i = 0; i < 6; ++i) {
        double x = i * kW / 6.0 + rng.uniform(0, 80);
        double h = rng.uniform(240, 460);
        // Decided before the lambda so that the wrapped copies of a pillar agree on being broken.
        bool broken = rng.uniform() < 0.4;
        wrapped(kW, [&](double dx) {
            pillar(cr, x + dx, 1130, 70, h, stone, edge);
            if (broken) {
                // Covers the capital with a slab that starts 22 rows above the shaft. Its lower
                // edge is uneven, at 10, -8 and 14 rows from the shaft's top, to look snapped.
                cairo_move_to(cr, x + dx - 40, 1130 - h - 22);
                cairo_line_to(cr, x + dx + 40, 1130 - h - 22);
                cairo_line_to(cr, x + dx + 40, 1130 - h + 10);
                cairo_line_to(cr, x + dx, 1130 - h - 8);
                cairo_line_to(cr, x + dx - 40, 1130 - h + 14);
                cairo_close_path(cr);
                setColor(cr, shade(stone, 0.75));
                cairo_fill(cr);
            }
        });
    }
    if (map == 3) {
        // The chains lie between x = 50 and about 1208, hooks included, so they need no wrapped
        // copies.
        for (int i = 0; i < 9; ++i) {
            double x = i * kW / 9.0 + 50;
            // a hanging chain of oval links ending in a hook
            for (double y = 300; y < 760; y += 22) {
                cairo_save(cr);
                cairo_translate(cr, x, y);
                // Neighbouring links alternate between a narrow side view and a full round: y =
                // 300 gives 13, odd, so 0.45; y = 322 gives 14, even, so 1.0. The step of 22 must
                // match the divisor for this to alternate.
                cairo_scale(cr, (static_cast<int>(y) / 22) % 2 ? 0.45 : 1.0, 1.0);
                cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
                // The path is already fixed in place, so undoing the squeeze before the stroke
                // keeps the line equally thick all round the narrow links.
                cairo_restore(cr);
                setColor(cr, hex(0x1a2a24));
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
            }
            cairo_arc(cr, x + 8, 776, 12, M_PI * 0.9, M_PI * 2.2);
            setColor(cr, hex(0x1a2a24));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        }
    }
    // Comes after the pillars so that the mound stands in front of their feet wherever it rises
    // above row 1130.
    ridge(cr, kW, kH, 1150, 50, 3, 4, shade(stone, 0.8), shade(stone, 0.5), 60 + static_cast<uint64_t>(map));
    fog(cr, kW, 1060, 120, {0.6, 0.6, 0.7, 0.25});
    // Map 3's chains start near row 290, so its picture stays much taller than those of maps 1 and
    // 2, where the tallest pillar can reach only row 1130 - 460 - 22 = 648.
    saveCropped(c, ctx, "Map/map2/bg" + std::to_string(map) + "_2.png");
}

// ---- stage 3: peach-blossom island -----------------------------------------
void islandFar(const Context& ctx, int map) {
    Canvas c(kFarWidth, kFarHeight);
    cairo_t* cr = farSpace(c);
    if (map == 1)
        sky(cr, kW, kH, hex(0x3a6ad0), hex(0xf0a0c0), hex(0xffd8a0), 940);
    else
        sky(cr, kW, kH, hex(0x2a90e8), hex(0x90d8f8), hex(0xe8fbff), 940);
    // The centre lies 50 rows above the sea's edge, and the sea is painted later, so the lower
    // part of the glow disappears behind the water.
    glow(cr, 640, 900, 300, map == 1 ? Rgba{1, 0.8, 0.5, 0.8} : Rgba{1, 1, 0.9, 0.5});
    clouds(cr, kW, 200, 700, 8, map == 1 ? hex(0xffe0ea, 0.85) : hex(0xffffff, 0.9),
           70 + static_cast<uint64_t>(map));
    // sea
    cairo_rectangle(cr, 0, 950, kW, kH - 950);
    fillVertical(cr, 950, 1250, map == 1 ? hex(0x6a7ad8) : hex(0x3aa8e0),
                 map == 1 ? hex(0x2a3a90) : hex(0x1a5aa0));
    // The sea's outline must be gone before the wave lines are stroked, or it would be drawn along
    // with them.
    cairo_new_path(cr);
    Rng rng(80 + static_cast<uint64_t>(map));
    for (int i = 0; i < 70; ++i) {
        double x = rng.uniform(0, kW), y = rng.uniform(960, 1200), l = rng.uniform(20, 70);
        wrapped(kW, [&](double dx) {
            cairo_move_to(cr, x + dx, y);
            cairo_line_to(cr, x + dx + l, y);
            setColor(cr, {1, 1, 1, 0.35});
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        });
    }
    // distant islands
    for (int i = 0; i < 3; ++i) {
        // Centres 200, 630 and 1060, widths 260, 300 and 340. The feet are at row 955, five rows
        // into the sea, so no sky shows between island and water.
        double x = 200 + i * 430.0, w = 260 + i * 40;
        wrapped(kW, [&](double dx) {
            cairo_move_to(cr, x + dx - w / 2, 955);
            cairo_curve_to(cr, x + dx - w / 4, 955 - 120 - i * 30, x + dx + w / 4, 955 - 140, x + dx + w / 2,
                           955);
            cairo_close_path(cr);
            setColor(cr, map == 1 ? hex(0x7a5a8a) : hex(0x6a9ab0));
            cairo_fill(cr);
        });
    }
    save(c, ctx, "Map/map3/bg" + std::to_string(map) + "_1.png");
}

void islandMiddle(const Context& ctx) {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    ridge(cr, kW, kH, 1120, 90, 2, 3, hex(0x6aa04a), hex(0x3a6a2a), 91);
    Rng rng(92);
    for (int i = 0; i < 9; ++i) {
        double x = i * kW / 9.0 + rng.uniform(0, 60), h = rng.uniform(240, 360);
        // One seed per tree: peachTree starts its own generator from it, so the three wrapped
        // copies carry the same blossoms.
        uint64_t sd = rng.next();
        wrapped(kW, [&](double dx) { peachTree(cr, x + dx, 1090, h, hex(0x5a3422), hex(0xff9ac0), sd); });
    }
    // The same green as the ridge's lower colour, so hill and ground run together.
    cairo_rectangle(cr, 0, 1110, kW, kH - 1110);
    setColor(cr, hex(0x3a6a2a));
    cairo_fill(cr);
    saveCropped(c, ctx, "Map/map3/bg1_2.png");
}

// ---- stage 4: fortress city ------------------------------------------------
void fortressFar(const Context& ctx, int map) {
    Canvas c(kCityFarWidth, kCityFarHeight);
    cairo_t* cr = farSpace(c);
    // night decides more than the stars: it also picks the city's colour and the fog's, and it
    // leaves out the sun.
    struct Sky {
        uint32_t top, mid, low;
        bool night;
    };
    const Sky skies[] = {{0x0a1030, 0x20305a, 0x4a4a7a, true},
                         {0x3a4a8a, 0xe08a5a, 0xffd09a, false},
                         {0x3a1020, 0xa0302a, 0xf08040, false},
                         {0x05050f, 0x1a1430, 0x502030, true}};
    // map must be 1 to 4, one for each row of the table; it is used as an index without a check.
    const Sky& s = skies[map - 1];
    sky(cr, kW, kH, hex(s.top), hex(s.mid), hex(s.low), 980);
    if (s.night) stars(cr, kW, 800, 160, 100 + static_cast<uint64_t>(map));
    // Map 4 gets fires and the day maps 2 and 3 a low sun; map 1 gets neither.
    if (map == 4) {
        // distant fires under the night
        for (int i = 0; i < 4; ++i) glow(cr, 160 + i * 320.0, 980, 200, {1, 0.35, 0.1, 0.4});
    } else if (!s.night) {
        glow(cr, 900, 880, 260, {1, 0.85, 0.6, 0.7});
    }
    // By day the buildings take a darker tone of the sky's middle colour, so each map's city
    // matches its own light.
    Rgba city = s.night ? hex(0x1a1a30) : shade(hex(s.mid), 0.45);
    wall(cr, 0, kW, 1090, 170, shade(city, 1.3), shade(city, 0.9));
    Rng rng(110 + static_cast<uint64_t>(map));
    for (int i = 0; i < 5; ++i) {
        double x = i * kW / 5.0 + rng.uniform(40, 200), h = rng.uniform(260, 420);
        int floors = rng.range(2, 3);
        // The feet at row 930 lie ten rows below the wall's top (1090 - 170 = 920), so no sky
        // shows between wall and towers.
        wrapped(kW, [&](double dx) { pagoda(cr, x + dx, 930, h, city, hex(0xffc060, 0.85), floors); });
    }
    if (map == 3) {  // the great gate
        wrapped(kW, [&](double dx) {
            cairo_rectangle(cr, 540 + dx, 760, 200, 330);
            setColor(cr, shade(city, 1.2));
            cairo_fill(cr);
            // Angles grow clockwise on screen, so pi to 2 pi runs over the top. The lines then
            // lead down to the wall's foot and make an arched doorway.
            cairo_arc(cr, 640 + dx, 1000, 60, M_PI, 2 * M_PI);
            cairo_line_to(cr, 700 + dx, 1090);
            cairo_line_to(cr, 580 + dx, 1090);
            cairo_close_path(cr);
            setColor(cr, hex(0x0a0508));
            cairo_fill(cr);
            // Stands on the gatehouse's upper edge, row 760.
            pagoda(cr, 640 + dx, 760, 200, city, hex(0xffd080), 1);
        });
    }
    fog(cr, kW, 1000, 140, s.night ? Rgba{0.3, 0.3, 0.5, 0.3} : Rgba{1, 0.8, 0.6, 0.3});
    // Painted after the fog, so the haze, which reaches to row 1140, ends at the wall's foot.
    cairo_rectangle(cr, 0, 1090, kW, kH - 1090);
    setColor(cr, shade(city, 0.8));
    cairo_fill(cr);
    save(c, ctx, "Map/map4/bg" + std::to_string(map) + "_1.png");
}

void fortressMiddle(const Context& ctx) {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    Rng rng(120);
    for (int i = 0; i < 6; ++i) {
        // A sixth of the width is 213.3 and w is 10 less. The right eave, x0 + w + 10, therefore
        // ends where the next house begins, and the next roof starts 10 before that: the roofs
        // overlap without a gap, and the last ends at 1280.
        double x0 = i * kW / 6.0, w = kW / 6.0 - 10;
        double h = rng.uniform(120, 220);
        double y = 1130;
        cairo_rectangle(cr, x0 + 10, y - h, w - 20, h);
        fillVertical(cr, y - h, y, hex(0x3a2a3a), hex(0x221822));
        cairo_new_path(cr);
        cairo_rectangle(cr, x0 + 40, y - h * 0.6, 26, 34);
        cairo_rectangle(cr, x0 + w - 70, y - h * 0.6, 26, 34);
        setColor(cr, hex(0xffb050, 0.9));
        cairo_fill(cr);
        // The eaves hang 10 rows below the wall's top and the middle of the roof rises 56 above
        // it, so the roof covers the wall's upper edge.
        double ry = y - h;
        cairo_move_to(cr, x0 - 10, ry + 10);
        cairo_curve_to(cr, x0 + 30, ry - 10, x0 + w * 0.3, ry - 50, x0 + w * 0.5, ry - 56);
        cairo_curve_to(cr, x0 + w * 0.7, ry - 50, x0 + w - 30, ry - 10, x0 + w + 10, ry + 10);
        cairo_close_path(cr);
        setColor(cr, hex(0x1a1020));
        cairo_fill(cr);
        lantern(cr, x0 + w * 0.5, ry + 40, 22);
    }
    cairo_rectangle(cr, 0, 1130, kW, kH - 1130);
    setColor(cr, hex(0x1a1218));
    cairo_fill(cr);
    saveCropped(c, ctx, "Map/map4/bg1_2.png");
}

// The file names in these four blocks are also listed in the preview's table, so a renamed picture
// has to be changed there as well.
ASSETGEN_REGISTER("world-back-1", ([](const Context& ctx) {
                      forestFar(ctx);
                      forestMiddle(ctx);
                      nearStrip(ctx, "Map/map1/bg3.png", hex(0x2a6a2a), 0, 201);
                  }));
ASSETGEN_REGISTER("world-back-2", ([](const Context& ctx) {
                      for (int m = 1; m <= 3; ++m) {
                          tombFar(ctx, m);
                          tombMiddle(ctx, m);
                      }
                  }));
// The two maps have their own far pictures, but only one middle layer and one near strip are made
// for the stage.
ASSETGEN_REGISTER("world-back-3", ([](const Context& ctx) {
                      islandFar(ctx, 1);
                      islandFar(ctx, 2);
                      islandMiddle(ctx);
                      nearStrip(ctx, "Map/map3/bg3.png", hex(0xff8ab8), 1, 301);
                  }));
ASSETGEN_REGISTER("world-back-4", ([](const Context& ctx) {
                      for (int m = 1; m <= 4; ++m) fortressFar(ctx, m);
                      fortressMiddle(ctx);
                      // Three strips for the stage: one with banners and two of the barrel kind,
                      // which differ in grass colour and seed.
                      nearStrip(ctx, "Map/map4/bg3.png", hex(0xc02020), 2, 401);
                      nearStrip(ctx, "Map/map4/bg3_3.png", hex(0x3a2a1a), 3, 402);
                      nearStrip(ctx, "Map/map4/bg4_3.png", hex(0x2a2a1a), 3, 403);
                  }));

}  // namespace
}  // namespace assetgen::world
