#pragma once
// Sizes and themes shared by the world generators.
#include <string>

#include "tools/assetgen/ui/Paint.h"

namespace assetgen::world {

constexpr int kBackWidth = 1280;  // far and middle layers are drawn on this
constexpr int kBackHeight = 1536;
// Far layers are written with fewer pixels than they are drawn on: distant
// sky and ranges are soft, so half is enough; the fortress city's hard roof
// lines and lit windows blur at half on wide screens and keep three quarters.
constexpr int kFarWidth = kBackWidth / 2;
constexpr int kFarHeight = kBackHeight / 2;
constexpr int kCityFarWidth = kBackWidth * 3 / 4;
constexpr int kCityFarHeight = kBackHeight * 3 / 4;
constexpr int kNearHeight = 360;  // near strips are kBackWidth wide
constexpr int kTile = 72;         // ten rows fill 720 px
constexpr int kTileColumns = 8;
constexpr int kTileRows = 5;

struct Theme {
    const char* name;
    paint::Rgba top, topDark;    // grass / moss / sand / stone cap
    paint::Rgba fill, fillDark;  // the ground body
    paint::Rgba stone;           // pebbles in the body
    paint::Rgba plank, plankDark;
    paint::Rgba leaf, accent;
};
const Theme& theme(int stage);  // 1..4

// Draws the stage's tileset into a canvas of kTileColumns x kTileRows tiles.
void drawTileset(cairo_t* cr, int stage);

}  // namespace assetgen::world
