#pragma once
// Writes a level as a Tiled map: orthogonal, CSV tile layers, the stage
// tileset embedded (its picture beside the map), object groups of points
// and thin ground rectangles.
#include <string>

#include "tools/levelgen/Level.h"

namespace levelgen {

std::string writeTmx(const Level& level);

}  // namespace levelgen
