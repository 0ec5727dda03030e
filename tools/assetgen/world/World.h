#pragma once
// Sizes and themes shared by the world generators.
#include <string>

#include "tools/assetgen/ui/Paint.h"

namespace assetgen::world {

constexpr int kBackWidth = 1280;  // far and middle layers
constexpr int kBackHeight = 1536;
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
