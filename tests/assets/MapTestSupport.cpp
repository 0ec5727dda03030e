/*
 * Turns a map on disk into plain numbers that tests can compare. loadMap fills an eng::TmxMapData,
 * strips reads one object group from it in map pixels, and mapScale gives the factor from those
 * pixels to the points in which doubleJumpReach answers. The remaining functions hand out fixed
 * tables, built on their first call and constant afterwards, so references to them stay valid.
 */
#include "tests/assets/MapTestSupport.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/tmx/TmxParser.h"

namespace maptest {

namespace {
std::string sourceAsset(const std::string& rel) {
    return std::string(PEAKRIDER_SOURCE_DIR) + "/assets/" + rel;
}
}  // namespace

bool loadMap(const std::string& rel, eng::TmxMapData& out, std::string& error) {
    std::ifstream f(sourceAsset(rel), std::ios::binary);
    if (!f) {
        error = rel + ": cannot be opened";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    // Tilesets beside the maps are generated; the committed maps embed theirs.
    const auto reader = [](const std::string& path, std::string* err) -> std::optional<std::string> {
        // The error pointer may be null, so the message is optional; the empty result is what
        // refuses the file.
        if (err) *err = "the map needs the external file " + path;
        return std::nullopt;
    };
    return eng::TmxParser::parse(ss.str(), rel, out, error, 1, reader);
}

// A missing group gives an empty list, just like a group without objects, so a caller that needs
// strips has to check for that.
std::vector<Strip> strips(const eng::TmxMapData& map, const std::string& group) {
    std::vector<Strip> out;
    if (const auto* g = map.findObjectGroup(group))
        for (auto& o : g->objects) {
            const double x = o.getFloat("x");
            out.push_back({x, x + o.getFloat("width"), o.getFloat("y")});
        }
    return out;
}

const std::vector<Screen>& screens() {
    // kWidth is a double and comes first, so no ratio is cut to an integer: 16:9 gives 711 * 9 /
    // 16, about 399.9 points.
    static const std::vector<Screen> s = {{"21:9", kWidth * 9 / 21}, {"19.5:9", kWidth * 9 / 19.5},
                                          {"16:9", kWidth * 9 / 16}, {"16:10", kWidth * 10 / 16},
                                          {"3:2", kWidth * 2 / 3},   {"4:3", kWidth * 3 / 4}};
    return s;
}

double mapScale(const eng::TmxMapData& map, const Screen& s) {
    // With 32-pixel tiles and a height of 400 points the scale is 400 / 320 = 1.25.
    return s.height / (10.0 * map.tileHeight);
}

double doubleJumpReach(double screenHeight, double dh) {
    const double run = kWidth / 2.3;             // points per second
    const double v = screenHeight * 1.4;         // jump speed, points per second
    const double g = screenHeight * 10.0 / 3.0;  // gravity, points per second squared
    const double apex = v * v / (2 * g);
    const double above = 2 * apex - dh;  // second apex over the landing surface
    // Both jumps together rise 0.588 of the screen height; a higher surface would put a negative
    // number under the square root below.
    if (above < 0) return 0;
    // Two rises of v / g = 0.42 s each, then the fall from the second apex. For dh = 0 that makes
    // about 1.43 s, or 443 points, on every screen, because the height cancels out.
    const double t = 2 * v / g + std::sqrt(2 * above / g);
    return run * t;
}

const std::vector<Formation>& formations() {
    static const std::vector<Formation> f = {{"coin_tim", "Map/tim.tmx", "tim"},
                                             {"coin_straight", "Map/straight.tmx", "straight"},
                                             {"coin_parabol", "Map/parapol.tmx", "parapol"},
                                             {"coin_square", "Map/square.tmx", "square"},
                                             {"coin_zigzag", "Map/zigzag.tmx", "zigzag"},
                                             {"coin_zigzag2", "Map/zigzag2.tmx", "zigzag2"},
                                             {"coin_circle", "Map/circle.tmx", "circle"}};
    return f;
}

const std::vector<std::string>& enemyGroups() {
    static const std::vector<std::string> g = {"wooder",       "toanchan_student", "toanchan_student2",
                                               "bee",          "lms_student lv1",  "lms_student lv2",
                                               "tnb",          "hoacdo_1",         "hoacdo_2",
                                               "datnhiba_1",   "datnhiba_2",       "chonggo",
                                               "chonggo2",     "chonggo3",         "linhcamgiao1",
                                               "linhcamgiao2", "linhtenthang",     "linhtenxien",
                                               "linhcamroi"};
    return g;
}

}  // namespace maptest
