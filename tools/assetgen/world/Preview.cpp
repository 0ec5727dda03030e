// --world-preview DIR: screen-sized pictures of every stage map's parallax
// layers with a strip of its tiles, composed from the written assets the
// way the game lays them out, for looking at.
#include <filesystem>
#include <stdexcept>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/world/World.h"

namespace assetgen::world {
namespace {

using namespace paint;

// The caller owns the surface and must destroy it. Cairo returns an object even when reading
// fails, so the status is tested and not the pointer, and that object is released before the
// throw.
cairo_surface_t* load(const Context& ctx, const std::string& rel) {
    std::string f = (ctx.outDir / rel).string();
    cairo_surface_t* s = cairo_image_surface_create_from_png(f.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error(f + ": cannot read the picture");
    }
    return s;
}

// Tiles are numbered row by row. The whole sheet is shifted so that the wanted tile's corner lands
// on (x, y), and the clip keeps its neighbours out. In a sheet of 8 columns, index 11 would be
// column 3 of row 1.
void tile(cairo_t* cr, cairo_surface_t* sheet, int index, double x, double y) {
    double sx = (index % kTileColumns) * kTile, sy = (index / kTileColumns) * kTile;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, kTile, kTile);
    cairo_clip(cr);
    cairo_set_source_surface(cr, sheet, x - sx, y - sy);
    cairo_paint(cr);
    cairo_restore(cr);
}

// An empty middle or nearLayer name leaves that layer out; compose tests for it before loading.
struct Layers {
    int stage, map;
    std::string far, middle, nearLayer;
};

void compose(const Context& ctx, const Layers& l, const std::string& file) {
    const int W = 1280, H = 720;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    // Scaled to the screen's width, standing where a full 1.2-W-tall
    // centred layer would end (middle layers are cropped from the top).
    auto back = [&](const std::string& rel, double shift) {
        if (rel.empty()) return;
        cairo_surface_t* s = load(ctx, rel);
        // Brings pictures of different resolution to one size: 640 pixels across gives k = 2, 1280
        // gives 1.
        const double k = static_cast<double>(W) / cairo_image_surface_get_width(s);
        const double h = cairo_image_surface_get_height(s) * k;
        // 360 + 1536 / 1280 * 640 = 1128. A full layer then runs from row -408 to 1128, which puts
        // its middle 720 rows on the screen; a cropped one keeps the same bottom.
        const double bottom = H / 2.0 + static_cast<double>(kBackHeight) / kBackWidth * W / 2;
        // With a shift of 300 the copies start at -1580, -300 and 980, and the last two fill the
        // screen. Shifts from -1280 to 1280 leave no gap.
        for (int i = -1; i <= 1; ++i) {
            cairo_save(cr);
            cairo_translate(cr, i * W - shift, bottom - h);
            cairo_scale(cr, k, k);
            // Edge pixels padded, as the game's clamped textures are: no seam.
            cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
            // Confines the padding to this copy; otherwise the paint below would smear its edge
            // pixels over the rest of the screen.
            cairo_clip(cr);
            cairo_set_source_surface(cr, s, 0, 0);
            // The extend mode belongs to the current source, so it has to be set after the source.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(s);
    };
    // The middle layer is moved further than the far one, as when the player has walked some way.
    back(l.far, 300);
    back(l.middle, 420);
    cairo_surface_t* sheet = load(ctx, "Map/map" + std::to_string(l.stage) + "/tiles.png");
    const int cols = W / kTile + 1;
    for (int x = 0; x < cols; ++x) {
        // The ground stops for two columns: column 8 closes it with tiles 3 and 11, and column 11
        // opens it again with 0 and 8.
        bool pit = x == 9 || x == 10;
        if (pit) continue;
        int top = x == 0 || x == 11 ? 1 : x == 8 ? 3 : x == 11 ? 0 : (x % 3 == 0 ? 2 : 1);
        if (x == 11) top = 0;
        tile(cr, sheet, top, x * kTile, 7 * kTile);
        int fill = x == 8 ? 11 : x == 11 ? 8 : 9 + (x % 2);
        tile(cr, sheet, fill, x * kTile, 8 * kTile);
        tile(cr, sheet, x == 8 ? 11 : x == 11 ? 8 : 12, x * kTile, 9 * kTile);
    }
    for (int x = 10; x <= 13; ++x) tile(cr, sheet, x == 10 ? 4 : x == 13 ? 6 : 5, x * kTile, 4 * kTile);
    tile(cr, sheet, 36, 11 * kTile, 5 * kTile);
    const int decor[] = {16, 17, 18, 19, 20, 21, 22, 23};
    // Pairs with decor by position, so both lists need the loop's 8 entries. The columns avoid the
    // pit, since row 6 stands directly on the ground.
    const int at[] = {1, 3, 4, 6, 12, 14, 15, 17};
    for (int i = 0; i < 8; ++i) tile(cr, sheet, decor[i], at[i] * kTile, 6 * kTile);
    // A picture of 2 by 2 tiles whose lower half lies 8 further on in the sheet: k = 3 draws tile
    // 33 at column 6, row 6.
    for (int k = 0; k < 4; ++k)
        tile(cr, sheet, (k < 2 ? 24 : 32) + k % 2, (5 + k % 2) * kTile, (5 + k / 2) * kTile);
    for (int k = 0; k < 4; ++k)
        tile(cr, sheet, (k < 2 ? 26 : 34) + k % 2, (15 + k % 2) * kTile, (5 + k / 2) * kTile);
    tile(cr, sheet, 30, 9 * kTile, 9 * kTile);
    tile(cr, sheet, 30, 10 * kTile, 9 * kTile);
    cairo_surface_destroy(sheet);
    if (!l.nearLayer.empty()) {
        cairo_surface_t* s = load(ctx, l.nearLayer);
        int h = cairo_image_surface_get_height(s);
        cairo_save(cr);
        // Only the height is squeezed, and the strip still ends on the screen's bottom: 200 rows
        // become 140 and start at 580.
        cairo_translate(cr, 0, H - h * 0.7);
        cairo_scale(cr, 1, 0.7);
        cairo_set_source_surface(cr, s, -200, 0);
        cairo_paint(cr);
        // The second copy begins at 1080, where the first, shifted left by 200, ends.
        cairo_set_source_surface(cr, s, W - 200, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
    }
    c.savePngFile(file);
}

// The parentheses around the lambda keep the commas in the table's braces from being read as
// further macro arguments.
ASSETGEN_COMMAND("--world-preview", ([](const Context& ctx, const std::string& dir) {
                     std::filesystem::create_directories(dir);
                     const Layers all[] = {
                         {1, 1, "Map/map1/bg1.png", "Map/map1/bg2.png", "Map/map1/bg3.png"},
                         {2, 1, "Map/map2/bg1_1.png", "Map/map2/bg1_2.png", ""},
                         {2, 2, "Map/map2/bg2_1.png", "Map/map2/bg2_2.png", ""},
                         {2, 3, "Map/map2/bg3_1.png", "Map/map2/bg3_2.png", ""},
                         {3, 1, "Map/map3/bg1_1.png", "Map/map3/bg1_2.png", ""},
                         {3, 2, "Map/map3/bg2_1.png", "", "Map/map3/bg3.png"},
                         {4, 1, "Map/map4/bg1_1.png", "Map/map4/bg1_2.png", "Map/map4/bg3.png"},
                         {4, 2, "Map/map4/bg2_1.png", "", ""},
                         {4, 3, "Map/map4/bg3_1.png", "", "Map/map4/bg3_3.png"},
                         {4, 4, "Map/map4/bg4_1.png", "", "Map/map4/bg4_3.png"},
                     };
                     // Works from the written pictures, so layers and tile sheets must be
                     // generated first. A missing one throws and ends the run, leaving the
                     // previews already saved.
                     for (auto& l : all)
                         compose(ctx, l,
                                 dir + "/stage" + std::to_string(l.stage) + "_map" + std::to_string(l.map) +
                                     ".png");
                 }));

}  // namespace
}  // namespace assetgen::world
