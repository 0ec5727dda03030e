#pragma once
// Shared helpers of the level map tests: loading the committed maps through
// the engine's TMX loader, and the hero's jump reach on every screen shape.
#include <ostream>
#include <string>
#include <vector>

#include "engine/tmx/TmxData.h"

namespace maptest {

// Loads assets/<rel> from the source tree in map pixels (content scale 1).
bool loadMap(const std::string& rel, eng::TmxMapData& out, std::string& error);

// A "ground" rectangle in map pixels, y up: the walk surface is y.
struct Strip {
    double x0 = 0, x1 = 0, y = 0;
};
std::vector<Strip> strips(const eng::TmxMapData& map, const std::string& group);

// A screen shape: the visible height in points for the fixed width of 711.
struct Screen {
    const char* name;
    double height;
};
const std::vector<Screen>& screens();

constexpr double kWidth = 711;  // visible width in points, on every screen

// Points per map pixel on a screen: ten rows fill the visible height.
double mapScale(const eng::TmxMapData& map, const Screen& s);

// Horizontal distance (points) the running hero covers with a double jump
// whose second jump is taken at the top of the first, until it comes down
// to a surface dh points above the take-off; 0 when it cannot get that high.
double doubleJumpReach(double screenHeight, double dh);

// The seven coin formations: stage-map group, file, group inside the file.
struct Formation {
    const char* anchorGroup;
    const char* file;
    const char* group;
};
const std::vector<Formation>& formations();
inline void PrintTo(const Formation& f, std::ostream* os) {
    *os << f.file;
}

const std::vector<std::string>& enemyGroups();

}  // namespace maptest
