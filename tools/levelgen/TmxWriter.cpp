/*
 * Renders a Level as the text of a TMX map. writeTmx fills two tile grids for stages and arenas,
 * one for ground and water and one for decorations, then writes one object group for each kind of
 * object that occurs. Level heights count tiles up from the map bottom, while the output counts
 * pixels down from the top, so the y values are flipped on the way out. The random tile choices
 * come from one seeded generator passed from drawGround to drawDecor, so the order of these calls
 * is part of the result.
 */
#include "tools/levelgen/TmxWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <vector>

#include "tools/levelgen/TileTable.h"

namespace levelgen {

namespace {

// Thin ground rectangles: their bottom edge is the walk surface.
constexpr int kGroundThickness = 4;

std::string num(double v) {
    // Pixels to two decimals, without trailing zeros.
    const double r = std::round(v * 100) / 100;
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(2);
    o << r;
    std::string s = o.str();
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The loop above stops at the point, so 720 goes from '720.00' to '720.' and keeps its own
    // zero.
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative such as -0.001 rounds to negative zero and arrives here as '-0'.
    return s == "-0" ? "0" : s;
}

std::string escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&':
                o += "&amp;";
                break;
            case '<':
                o += "&lt;";
                break;
            case '>':
                o += "&gt;";
                break;
            case '"':
                o += "&quot;";
                break;
            default:
                o += c;
        }
    }
    return o;
}

// Deterministic scatter for the decorations, so a rebuild changes nothing.
struct Scatter {
    uint64_t s;
    explicit Scatter(uint64_t seed) : s(seed * 2654435761u + 12345) {}
    uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the top 31 bits, since the low bits of a generator of this form repeat after short
        // cycles. Unsigned overflow in the line above wraps and is well defined.
        return static_cast<uint32_t>(s >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

using Grid = std::vector<std::vector<int>>;  // [row][column], tile index or -1

void drawGround(const Level& l, const TileTable& t, Grid& g, Scatter& rnd) {
    for (auto& s : l.strips) {
        // Fractional ends widen to whole columns: a strip from 3.5 to 7.2 covers columns 3 to 7.
        // Strips later in the list draw over earlier ones.
        const int c0 = static_cast<int>(std::floor(s.x0)), c1 = static_cast<int>(std::ceil(s.x1));
        // With 10 rows and h = 2 the surface row is 8, and ground fills rows 8 and 9. The parser's
        // limit of 1 to 8 for heights keeps this index inside the grid.
        const int top = l.rows - s.h;
        for (int c = std::max(c0, 0); c < std::min(c1, l.width); ++c) {
            // The map edges continue off screen, so they get no rim.
            const bool left = c == c0 && c0 > 0, right = c == c1 - 1 && c1 < l.width;
            if (s.platform) {
                g[static_cast<size_t>(top)][static_cast<size_t>(c)] = left && right ? t.platformSingle
                                                                      : left        ? t.platformLeft
                                                                      : right       ? t.platformRight
                                                                                    : t.platformMid;
                continue;
            }
            for (int r = top; r < l.rows; ++r) {
                int tile;
                if (r == top)
                    tile = left ? t.groundTopLeft : right ? t.groundTopRight : t.groundTopMid[rnd.below(2)];
                else if (left)
                    tile = t.fillLeft;
                else if (right)
                    tile = t.fillRight;
                else
                    tile = t.fillMid[rnd.below(2)];
                g[static_cast<size_t>(r)][static_cast<size_t>(c)] = tile;
            }
        }
    }
}

void drawWater(const Level& l, const TileTable& t, Grid& g) {
    for (int c = 0; c < l.width; ++c) {
        bool solid = false;
        // A column counts as ground when its centre lies in a ground strip. Platforms do not
        // count, so water also runs beneath them.
        for (auto& s : l.strips)
            if (!s.platform && c + 0.5 >= s.x0 && c + 0.5 < s.x1) solid = true;
        if (!solid) g[static_cast<size_t>(l.rows - 1)][static_cast<size_t>(c)] = t.waterTop;
    }
}

// Small plants, rocks and the odd tree on the ground, clear of platforms,
// rims and anything already drawn.
void drawDecor(const Level& l, const TileTable& t, const Grid& ground, Grid& g, Scatter& rnd) {
    // Rows above the map count as taken: on ground of height 8 the surface is row 2, so the third
    // row a big decoration asks for is -1 and it is not placed.
    auto free = [&](int r, int c) {
        return r >= 0 && c >= 0 && c < l.width &&
               ground[static_cast<size_t>(r)][static_cast<size_t>(c)] < 0 &&
               g[static_cast<size_t>(r)][static_cast<size_t>(c)] < 0;
    };
    for (auto& s : l.strips) {
        if (s.platform) continue;
        const int top = l.rows - s.h;
        int c = static_cast<int>(std::ceil(s.x0)) + 1 + rnd.below(3);
        while (c + 1 < static_cast<int>(std::floor(s.x1))) {
            // The draw comes before the width test, so it is made on every turn. c + 2 has to stay
            // inside the strip because the picture is two tiles wide and the last column is kept
            // free.
            const bool big = rnd.below(4) == 0 && c + 2 < static_cast<int>(std::floor(s.x1));
            if (big && free(top - 1, c) && free(top - 1, c + 1) && free(top - 2, c) && free(top - 2, c + 1) &&
                free(top - 3, c) && free(top - 3, c + 1)) {
                // With an index of 24 the four tiles are 24 and 25 above 32 and 33, one picture
                // row of 8 further.
                const int b = t.bigDecoration[static_cast<size_t>(rnd.below(2))];
                g[static_cast<size_t>(top - 2)][static_cast<size_t>(c)] = b;
                g[static_cast<size_t>(top - 2)][static_cast<size_t>(c + 1)] = b + 1;
                g[static_cast<size_t>(top - 1)][static_cast<size_t>(c)] = b + t.columns;
                g[static_cast<size_t>(top - 1)][static_cast<size_t>(c + 1)] = b + t.columns + 1;
                c += 5 + rnd.below(6);
            } else if (free(top - 1, c) && free(top - 2, c)) {
                g[static_cast<size_t>(top - 1)][static_cast<size_t>(c)] =
                    t.decoration[static_cast<size_t>(rnd.below(8))];
                c += 3 + rnd.below(6);
            } else {
                c += 2;
            }
        }
    }
}

void writeLayer(std::ostringstream& o, int id, const char* name, const Grid& g, int width, int rows) {
    o << " <layer id=\"" << id << "\" name=\"" << name << "\" width=\"" << width << "\" height=\"" << rows
      << "\">\n  <data encoding=\"csv\">\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < width; ++c) {
            const int v = g[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // In TMX 0 means no tile and the tileset here starts at 1, so an empty cell becomes 0
            // and index 0 becomes 1.
            o << (v < 0 ? 0 : v + 1);
            if (c + 1 < width || r + 1 < rows) o << ',';
        }
        o << '\n';
    }
    o << "</data>\n </layer>\n";
}

}  // namespace

std::string writeTmx(const Level& l) {
    const TileTable& t = tileTable(l.stage);
    const int ts = t.tileSize;
    const bool drawn = l.kind != Level::Kind::Formation;
    const double mapH = static_cast<double>(l.rows) * ts;

    // Object groups in the order the game reads them.
    std::vector<std::string> order = {"ground", "under_ground"};
    for (auto& e : enemyGroups()) order.push_back(e);
    for (const char* g : {"coin_bag", "coin_bullion", "coin_straight", "coin_parabol", "coin_square",
                          "coin_circle", "coin_tim", "coin_zigzag", "coin_zigzag2", "item", "boss",
                          "coming_boss", "moon", "changebg", "tut"})
        order.push_back(g);
    // A formation holds a single group; the respelled name matches the file name from outputPath.
    if (l.kind == Level::Kind::Formation) order = {l.formation == "parabol" ? "parapol" : l.formation};

    // The body is built first because the map element states the next free layer and object ids,
    // which are known only after everything has been numbered.
    std::ostringstream body;
    int nextLayer = 1, nextObject = 1;
    if (drawn) {
        Grid ground(static_cast<size_t>(l.rows), std::vector<int>(static_cast<size_t>(l.width), -1));
        // Copied while ground is still all -1, so decor starts empty too.
        Grid decor = ground;
        Scatter rnd(static_cast<uint64_t>(l.stage * 100 + l.map + (l.kind == Level::Kind::Arena ? 50 : 0)));
        drawGround(l, t, ground, rnd);
        if (pitsHoldWater(l.stage)) drawWater(l, t, ground);
        drawDecor(l, t, ground, decor, rnd);
        writeLayer(body, nextLayer++, "decor", decor, l.width, l.rows);
        writeLayer(body, nextLayer++, "ground", ground, l.width, l.rows);
    }
    for (auto& group : order) {
        std::ostringstream objs;
        int n = 0;
        // Leaves the object tag unclosed so that the caller can add the position and close it in
        // its own way; it also takes the next id and counts the object.
        auto open = [&](const std::string& name, const std::string& type) {
            objs << "  <object id=\"" << nextObject++ << "\"";
            if (!name.empty()) objs << " name=\"" << escape(name) << "\"";
            if (!type.empty()) objs << " type=\"" << escape(type) << "\"";
            ++n;
        };
        if (group == "ground" || group == "under_ground") {
            for (auto& s : l.strips) {
                if (group == "under_ground" && s.platform) continue;
                open("", "");
                // For h = 2 in a 720 px map the top is 720 - 144 - 4 = 572, so the bottom edge is
                // 576, exactly the surface height.
                objs << " x=\"" << num(s.x0 * ts) << "\" y=\"" << num(mapH - s.h * ts - kGroundThickness)
                     << "\" width=\"" << num((s.x1 - s.x0) * ts) << "\" height=\"" << kGroundThickness
                     << "\"/>\n";
            }
        } else {
            const std::string match = l.kind == Level::Kind::Formation ? l.formation : group;
            for (auto& th : l.things) {
                if (th.group != match) continue;
                open(th.name, th.type);
                objs << " x=\"" << num(th.x * ts) << "\" y=\"" << num(mapH - th.y * ts) << "\">\n";
                if (!th.ints.empty()) {
                    objs << "   <properties>\n";
                    for (auto& [k, v] : th.ints)
                        objs << "    <property name=\"" << escape(k) << "\" type=\"int\" value=\"" << v
                             << "\"/>\n";
                    objs << "   </properties>\n";
                }
                objs << "   <point/>\n  </object>\n";
            }
        }
        // An empty group is left out and uses no layer id.
        if (n == 0) continue;
        body << " <objectgroup id=\"" << nextLayer++ << "\" name=\"" << escape(group) << "\">\n"
             << objs.str() << " </objectgroup>\n";
    }

    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" "
         "renderorder=\"right-down\" width=\""
      << l.width << "\" height=\"" << l.rows << "\" tilewidth=\"" << ts << "\" tileheight=\"" << ts
      << "\" infinite=\"0\" nextlayerid=\"" << nextLayer << "\" nextobjectid=\"" << nextObject << "\">\n";
    if (drawn) {
        // Rounds up: (40 + 7) / 8 = 5 rows, a picture 360 px high.
        const int rowsInPicture = (t.count + t.columns - 1) / t.columns;
        o << " <tileset firstgid=\"1\" name=\"stage" << l.stage << "\" tilewidth=\"" << ts
          << "\" tileheight=\"" << ts << "\" tilecount=\"" << t.count << "\" columns=\"" << t.columns
          << "\">\n"
          << "  <image source=\"" << escape(t.image) << "\" width=\"" << t.columns * ts << "\" height=\""
          << rowsInPicture * ts << "\"/>\n </tileset>\n";
    }
    o << body.str() << "</map>\n";
    return o.str();
}

}  // namespace levelgen
