#pragma once
// Which tile of a stage tileset plays which role. This is the one place to
// re-point when the tileset pictures change: every map is rebuilt from it.
#include <array>
#include <string>

namespace levelgen {

struct TileTable {
    // The tileset picture, relative to the map (each stage folder holds its own).
    std::string image = "tiles.png";
    int tileSize = 72;  // pixels; ten rows fill the 720 px reference screen
    int columns = 8;
    int count = 40;  // tiles in the picture (columns x 5 rows)

    // Tile indices (0-based, as in the picture; the map writes index + 1).
    int groundTopLeft = 0;
    std::array<int, 2> groundTopMid = {1, 2};
    int groundTopRight = 3;
    int platformLeft = 4, platformMid = 5, platformRight = 6, platformSingle = 7;
    int fillLeft = 8;
    std::array<int, 2> fillMid = {9, 10};
    int fillRight = 11;
    std::array<int, 8> decoration = {16, 17, 18, 19,
                                     20, 21, 22, 23};  // one tile, standing on its bottom edge
    std::array<int, 2> bigDecoration = {24, 26};       // 2 x 2 tiles, top-left index
    int waterTop = 28;
    int waterBody = 29;
};

// The same roles on all four stages; stage 1 and 3 pits hold water.
inline const TileTable& tileTable(int stage) {
    static const TileTable table{};
    (void)stage;
    return table;
}

inline bool pitsHoldWater(int stage) {
    return stage == 1 || stage == 3;
}

}  // namespace levelgen
