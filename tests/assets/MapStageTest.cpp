// The thirteen stage maps, read through the engine's TMX loader: the groups
// and properties the game reads, ground the hero can always cross, and enemy
// counts the segment pools can hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/assets/MapTestSupport.h"

namespace {

using eng::TmxMapData;
using maptest::Strip;

// boss marks the map that closes its stage. A row {1, 3, true} gives the path "Map/map1/map3.tmx"
// and the label "Stage1Map3".
struct MapCase {
    int stage, map;
    bool boss;
    std::string path() const {
        return "Map/map" + std::to_string(stage) + "/map" + std::to_string(map) + ".tmx";
    }
    // Used as the test name suffix, where googletest takes only letters, digits and underscores
    // and wants each name once. The path with its slashes and dot would not do.
    std::string label() const { return "Stage" + std::to_string(stage) + "Map" + std::to_string(map); }
};

// googletest finds this by argument lookup and prints the path in failures; without it the struct
// would show up as raw bytes.
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.path();
}

// Rows run by stage, then by map. TrapsAndArchersArriveGradually depends on that order, since it
// carries what it has seen from one row to the next. Map 0 exists in stage 1 only.
const std::vector<MapCase>& allMaps() {
    static const std::vector<MapCase> m = {{1, 0, false}, {1, 1, false}, {1, 2, false}, {1, 3, true},
                                           {2, 1, false}, {2, 2, false}, {2, 3, true},  {3, 1, false},
                                           {3, 2, true},  {4, 1, false}, {4, 2, false}, {4, 3, false},
                                           {4, 4, true}};
    return m;
}

// The order of objects in the file is not relied on. Callers pair neighbours and take front() and
// back(), which only makes sense from left to right.
std::vector<Strip> sortedGround(const TmxMapData& map) {
    auto g = maptest::strips(map, "ground");
    std::sort(g.begin(), g.end(), [](const Strip& a, const Strip& b) { return a.x0 < b.x0; });
    return g;
}

// Drawn solid from the surface down to the bottom row of the "ground" layer:
// the main ground, as opposed to platforms floating over it or over pits.
bool solidBelow(const TmxMapData& map, const Strip& s) {
    const auto* layer = map.findLayer("ground");
    if (!layer || map.tileWidth <= 0) return false;
    // y grows upward while layer rows count from the top. With 10 rows, a surface 3 tiles high
    // gives row 7, so rows 7, 8 and 9 must be filled.
    const int top = map.height - static_cast<int>(std::lround(s.y / map.tileHeight));
    // Rounding outward includes columns covered only in part: a strip from 1.5 to 3.2 tiles checks
    // columns 1, 2 and 3.
    const int c0 = static_cast<int>(std::floor(s.x0 / map.tileWidth));
    const int c1 = static_cast<int>(std::ceil(s.x1 / map.tileWidth));
    // Keeps the index below inside the layer. A strip at height 0 has no row under its surface and
    // is refused, as is one that runs past the map's edge; ending exactly on the edge is allowed.
    if (top < 0 || top >= map.height || c0 < 0 || c1 > map.width) return false;
    // The mask strips the flip flags that TMX stores in the high bits, leaving the tile id; 0 is
    // an empty cell. One empty cell is enough to make the strip a platform.
    for (int c = c0; c < c1; ++c)
        for (int r = top; r < map.height; ++r)
            if ((layer->gids[static_cast<size_t>(r * map.width + c)] & eng::kTmxGidMask) == 0) return false;
    return true;
}

// Filtering keeps the left to right order of sortedGround(), so two neighbours in the result
// enclose a pit, a step down or nothing but floating platforms.
std::vector<Strip> mainGround(const TmxMapData& map) {
    std::vector<Strip> out;
    for (auto& s : sortedGround(map))
        if (solidBelow(map, s)) out.push_back(s);
    return out;
}

// The row of a strip's surface holds a drawn tile in every column it covers.
bool drawnSurface(const TmxMapData& map, const Strip& s) {
    const auto* layer = map.findLayer("ground");
    if (!layer) return false;
    const int top = map.height - static_cast<int>(std::lround(s.y / map.tileHeight));
    if (top < 0 || top >= map.height) return false;
    // Unlike solidBelow(), this looks at the surface row only, so it suits platforms too. A column
    // outside the map counts as not drawn.
    for (int c = static_cast<int>(s.x0 / map.tileWidth);
         c < static_cast<int>(std::ceil(s.x1 / map.tileWidth)); ++c)
        if (c < 0 || c >= map.width ||
            (layer->gids[static_cast<size_t>(top * map.width + c)] & eng::kTmxGidMask) == 0)
            return false;
    return true;
}

// In unscaled map pixels, the unit of strips and objects. Callers multiply by mapScale() before
// comparing with a screen.
double mapWidthPx(const TmxMapData& m) {
    return static_cast<double>(m.width) * m.tileWidth;
}

class StageMap : public ::testing::TestWithParam<MapCase> {
protected:
    // A fatal failure in SetUp keeps googletest from running the test body, so the tests can use
    // map_ without checking it. Each test loads its own copy.
    void SetUp() override { ASSERT_TRUE(maptest::loadMap(GetParam().path(), map_, error_)) << error_; }
    TmxMapData map_;
    std::string error_;
};

TEST_P(StageMap, IsOrthogonalWithTenRowsAndDrawnTiles) {
    EXPECT_EQ(map_.height, 10);
    EXPECT_GT(map_.tileWidth, 0);
    EXPECT_EQ(map_.tileWidth, map_.tileHeight);
    ASSERT_EQ(map_.tilesets.size(), 1u);
    const auto& ts = map_.tilesets[0];
    EXPECT_EQ(ts.tileWidth, map_.tileWidth);
    EXPECT_EQ(ts.image, "Map/map" + std::to_string(GetParam().stage) + "/tiles.png");
    ASSERT_FALSE(map_.layers.empty());
    bool anyTile = false;
    for (auto& l : map_.layers) {
        // Helpers index a layer as row * width + column, which needs exactly this many cells.
        ASSERT_EQ(l.gids.size(), static_cast<size_t>(map_.width) * 10) << l.name;
        for (uint32_t gid : l.gids) {
            const uint32_t id = gid & eng::kTmxGidMask;
            if (id == 0) continue;
            anyTile = true;
            // Valid ids run from firstGid up to, but not including, firstGid + tileCount: with a
            // first id of 1 and 100 tiles, 1 to 100.
            EXPECT_GE(static_cast<int>(id), ts.firstGid);
            EXPECT_LT(static_cast<int>(id), ts.firstGid + ts.tileCount)
                << l.name << " uses a tile the set lacks";
        }
    }
    EXPECT_TRUE(anyTile);
    // What the hero walks on is drawn.
    for (auto& g : sortedGround(map_))
        EXPECT_TRUE(drawnSurface(map_, g)) << "ground at x " << g.x0 << " is invisible";
}

TEST_P(StageMap, IsLongerThanTheWidestScreenByFourScreens) {
    // The run is won a screen before the end; a shorter map would end at once.
    for (auto& s : maptest::screens())
        EXPECT_GE(mapWidthPx(map_) * maptest::mapScale(map_, s), 4 * maptest::kWidth) << s.name;
}

TEST_P(StageMap, ReadsOnlyGroupsTheGameKnows) {
    std::set<std::string> known = {"ground", "under_ground", "coin_bag", "coin_bullion", "item",
                                   "boss",   "coming_boss",  "moon",     "changebg",     "tut"};
    // Enemy and anchor groups come from the shared tables, so a kind or formation added there is
    // accepted here without a change. A misspelt group name in a map fails.
    for (auto& e : maptest::enemyGroups()) known.insert(e);
    for (auto& f : maptest::formations()) known.insert(f.anchorGroup);
    for (auto& g : map_.objectGroups)
        EXPECT_EQ(known.count(g.name), 1u) << "unknown group '" << g.name << "'";
}

TEST_P(StageMap, GroundStartsAtZeroAndEndsOnAScreenOfFlatGround) {
    const auto ground = mainGround(map_);
    ASSERT_FALSE(ground.empty()) << "no ground";
    EXPECT_EQ(ground.front().x0, 0) << "the hero falls in at the left edge";
    for (auto& s : ground) EXPECT_GT(s.x1, s.x0);
    const Strip& last = ground.back();
    // solidBelow() has already dropped strips that pass the right edge, so this holds only when
    // the last one ends exactly on it.
    EXPECT_GE(last.x1, mapWidthPx(map_));
    // The camera stops a screen before the end and the hero runs on: no pit there.
    for (auto& s : maptest::screens())
        EXPECT_GE((last.x1 - last.x0) * maptest::mapScale(map_, s), maptest::kWidth) << s.name;
    // Every main strip has its skill-only twin at the same surface.
    const auto under = maptest::strips(map_, "under_ground");
    for (auto& s : ground) {
        // The edges and the height are compared exactly, without a tolerance: a twin shifted by a
        // fraction of a pixel does not count.
        const bool twin = std::any_of(under.begin(), under.end(), [&](const Strip& u) {
            return u.x0 == s.x0 && u.x1 == s.x1 && u.y == s.y;
        });
        EXPECT_TRUE(twin) << "ground at x " << s.x0 << " has no under-ground strip";
    }
}

TEST_P(StageMap, EveryPitIsClearedByADoubleJumpOnEveryScreen) {
    const auto ground = mainGround(map_);
    // Written as i + 1 < size, because size() - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < ground.size(); ++i) {
        const Strip &from = ground[i], &to = ground[i + 1];
        const double gap = to.x0 - from.x1;
        ASSERT_GE(gap, 0) << "ground strips overlap at x " << from.x1;
        // Touching strips have no pit between them, so only the step matters and the reach is not
        // asked for.
        if (gap == 0) {
            // Strips only touch going down: ground has no walls to climb.
            EXPECT_LE(to.y, from.y) << "a step up without a gap at x " << to.x0;
            continue;
        }
        for (auto& s : maptest::screens()) {
            // k turns map pixels into the units of the screen's height, for both the gap and the
            // step. The step keeps its sign, positive when the far side is higher. The slack is a
            // tenth of the height, one of the map's ten rows.
            const double k = maptest::mapScale(map_, s);
            // A tile of slack for the timing of the take-off and the landing.
            const double reach = maptest::doubleJumpReach(s.height, (to.y - from.y) * k) - s.height / 10;
            EXPECT_LE(gap * k, reach) << "the pit at x " << from.x1 << " (" << gap / map_.tileWidth
                                      << " tiles) is too wide on " << s.name;
        }
    }
}

TEST_P(StageMap, PlatformsCanBeReachedFromTheGround) {
    const auto ground = mainGround(map_);
    const auto all = sortedGround(map_);
    for (auto& p : all) {
        // Main strips are in both lists, so a strip with an exact match in ground is no platform
        // and is skipped.
        if (std::any_of(ground.begin(), ground.end(),
                        [&](const Strip& g) { return g.x0 == p.x0 && g.x1 == p.x1 && g.y == p.y; }))
            continue;
        // The surface under the platform's start, or the take-off before it.
        const Strip* base = nullptr;
        // Ground runs left to right, so a strip holding the platform's start replaces any earlier
        // one that ended before it. With ground at 0 to 30 and 34 to 60 tiles, a platform starting
        // at 32 is measured from the first strip and one at 40 from the second.
        for (auto& g : ground)
            if ((g.x0 <= p.x0 && p.x0 < g.x1) || (g.x1 <= p.x0 && (!base || g.x1 > base->x1))) base = &g;
        ASSERT_NE(base, nullptr) << "platform at x " << p.x0;
        for (auto& s : maptest::screens()) {
            // One jump rises v * v / (2 * g), so two rise v * v / g: 1.96 / 3.33, or 0.588 of the
            // screen height. Three quarters of that, 0.441 of the height, is the highest platform
            // accepted.
            const double v = s.height * 1.4, g = s.height * 10.0 / 3.0;
            const double doubleApex = v * v / g;  // two jump apexes, in points
            const double rise = (p.y - base->y) * maptest::mapScale(map_, s);
            EXPECT_GT(rise, 0) << "platform at x " << p.x0;
            EXPECT_LE(rise, 0.75 * doubleApex)
                << "platform at x " << p.x0 << " is out of reach on " << s.name;
        }
    }
}

TEST_P(StageMap, EnemiesStandOnGroundAndFitTheirPoolsOnEveryScreen) {
    const auto all = sortedGround(map_);
    int kinds = 0;
    for (auto& kind : maptest::enemyGroups()) {
        const auto* g = map_.findObjectGroup(kind);
        // A kind may be absent from a map, but a group that is present must hold at least one
        // enemy.
        if (!g) continue;
        ++kinds;
        EXPECT_FALSE(g->objects.empty()) << kind;
        std::vector<double> xs;
        for (auto& o : g->objects) {
            const double x = o.getFloat("x"), y = o.getFloat("y");
            xs.push_back(x);
            // The right end of a strip is left out, since a pit or the next strip begins there.
            // Heights may differ by less than half a pixel.
            const bool onSurface = std::any_of(all.begin(), all.end(), [&](const Strip& s) {
                return x >= s.x0 && x < s.x1 && std::fabs(y - s.y) < 0.5;
            });
            EXPECT_TRUE(onSurface) << kind << " at (" << x << ", " << y << ") stands on nothing";
        }
        // upper_bound below needs the positions in ascending order.
        std::sort(xs.begin(), xs.end());
        // A segment holds five of a kind; any screen-wide window is a segment on some screen.
        for (auto& s : maptest::screens()) {
            // The screen width taken back to map pixels, the unit of xs.
            const double window = maptest::kWidth / maptest::mapScale(map_, s);
            // Windows that start at an enemy are enough: any other can slide right to its first
            // enemy without losing one.
            for (size_t i = 0; i < xs.size(); ++i) {
                // Counts the enemies from xs[i] on that lie inside the window. The small
                // subtraction leaves out one exactly a window away: for 0, 100, 200, 300, 400 and
                // 1000 with a window of 1000, the first count is 5 and passes.
                const auto n = std::upper_bound(xs.begin(), xs.end(), xs[i] + window - 1e-6) -
                               (xs.begin() + static_cast<long>(i));
                EXPECT_LE(n, 5) << n << " of " << kind << " within one " << s.name << " screen from x "
                                << xs[i];
            }
        }
    }
    EXPECT_GE(kinds, 2);
}

TEST_P(StageMap, FirstScreenIsQuiet) {
    // The hero drops in at the left; give the player a moment.
    for (auto& kind : maptest::enemyGroups())
        if (const auto* g = map_.findObjectGroup(kind)) {
            // Eight tiles from the left edge, whatever the screen.
            for (auto& o : g->objects) EXPECT_GE(o.getFloat("x"), 8.0 * map_.tileWidth) << kind;
        }
}

TEST_P(StageMap, ItemsHaveADefinedTypeInBothForms) {
    const auto* g = map_.findObjectGroup("item");
    ASSERT_NE(g, nullptr) << "every map offers an item";
    for (auto& o : g->objects) {
        const auto& type = o.get("type");
        // The type is asserted before asInt() is read, so the range check works on a real integer.
        ASSERT_EQ(type.type(), eng::PropValue::Type::Int) << "the type must be an integer property";
        EXPECT_GE(type.asInt(), 0);
        EXPECT_LE(type.asInt(), 2);
    }
}

// An item is taken within an eighth of the screen height (1.25 tiles) of the
// hero's middle: low enough over its surface, the running hero takes it.
TEST_P(StageMap, ItemsFloatWithinReachOfTheRunningHero) {
    const auto* g = map_.findObjectGroup("item");
    ASSERT_NE(g, nullptr);
    const auto all = sortedGround(map_);
    for (auto& o : g->objects) {
        const double x = o.getFloat("x"), y = o.getFloat("y");
        const Strip* below = nullptr;
        // Picks the highest surface at or under the item. With surfaces at 3 and 5 tiles, an item
        // at 5.5 is measured from 5, not from the ground below the platform.
        for (auto& s : all)
            if (x >= s.x0 && x < s.x1 && s.y <= y && (!below || s.y > below->y)) below = &s;
        ASSERT_NE(below, nullptr) << "item at x " << x << " floats over a pit";
        // The search also accepts a surface at exactly the item's height; this turns such an item
        // down, as it has to float.
        EXPECT_GT(y, below->y) << "item at x " << x;
        EXPECT_LT(y - below->y, 1.25 * map_.tileHeight) << "item at x " << x << " needs a jump";
    }
}

TEST_P(StageMap, RewardsAndFormationsAreOnTheMap) {
    for (const char* reward : {"coin_bag", "coin_bullion"}) {
        const auto* g = map_.findObjectGroup(reward);
        ASSERT_NE(g, nullptr) << reward;
        EXPECT_FALSE(g->objects.empty()) << reward;
    }
    // Counted over all formation groups together. A single formation may be missing, but the map
    // needs at least four anchors.
    int anchors = 0;
    for (auto& f : maptest::formations())
        if (const auto* g = map_.findObjectGroup(f.anchorGroup))
            for (auto& o : g->objects) {
                ++anchors;
                EXPECT_GE(o.getFloat("x"), 0) << f.anchorGroup;
                EXPECT_LT(o.getFloat("x"), mapWidthPx(map_)) << f.anchorGroup;
            }
    EXPECT_GT(anchors, 3);
}

TEST_P(StageMap, EveryPitHasCoinsOnItsJumpArc) {
    const auto ground = mainGround(map_);
    // May be null. Then found stays false and each pit is reported, with no special case for the
    // missing group.
    const auto* arcs = map_.findObjectGroup("coin_parabol");
    for (size_t i = 0; i + 1 < ground.size(); ++i) {
        const double edge = ground[i].x1;
        if (ground[i + 1].x0 - edge <= 0) continue;
        bool found = false;
        if (arcs)
            for (auto& o : arcs->objects) {
                const double x = o.getFloat("x");
                // The anchor must lie at most five tiles before the edge, both ends included: with
                // 100 pixel tiles and an edge at 1000, from 500 to 1000.
                found = found || (x <= edge && x >= edge - 5.0 * map_.tileWidth);
            }
        EXPECT_TRUE(found) << "no coin arc takes off before the pit at x " << edge;
    }
}

TEST_P(StageMap, BossGroupsOnlyOnTheLastMapOfAStage) {
    const auto* boss = map_.findObjectGroup("boss");
    const auto* coming = map_.findObjectGroup("coming_boss");
    // Other maps must have neither group, and the rest of the test, which reads both, does not
    // apply to them.
    if (!GetParam().boss) {
        EXPECT_EQ(boss, nullptr);
        EXPECT_EQ(coming, nullptr);
        return;
    }
    ASSERT_NE(boss, nullptr);
    // Exactly one boss; the checks below read objects[0] on the strength of this.
    ASSERT_EQ(boss->objects.size(), 1u);
    ASSERT_NE(coming, nullptr);
    const auto* warn = coming->findObject("coming_boss");
    ASSERT_NE(warn, nullptr) << "the warning object must be named \"coming_boss\"";
    const double bossX = boss->objects[0].getFloat("x");
    // The warning has to come first as the hero runs to the right.
    EXPECT_LT(warn->getFloat("x"), bossX);
    EXPECT_LT(bossX, mapWidthPx(map_));
    EXPECT_GT(boss->objects[0].getFloat("y"), mainGround(map_).back().y) << "the boss flies over the ground";
    // The arena continues the map at the height of its last strip.
    TmxMapData arena;
    std::string error;
    ASSERT_TRUE(maptest::loadMap("Map/map" + std::to_string(GetParam().stage) + "/mapboss.tmx", arena, error))
        << error;
    const auto arenaGround = maptest::strips(arena, "ground");
    ASSERT_FALSE(arenaGround.empty());
    // The heights on the next line are in map pixels, so they can only be compared when both maps
    // use the same tile height.
    EXPECT_EQ(arena.tileHeight, map_.tileHeight) << "the arena is scaled with the stage map";
    EXPECT_EQ(arenaGround[0].y, mainGround(map_).back().y);
}

TEST_P(StageMap, NamedObjectsCarryTheirNames) {
    for (const char* name : {"moon", "changebg"})
        if (const auto* g = map_.findObjectGroup(name)) {
            // The group alone is not enough: an object in it must carry the same name. Maps
            // without the group pass.
            EXPECT_NE(g->findObject(name), nullptr) << name;
        }
}

TEST_P(StageMap, TutorialStopsOnlyOnTheFirstMapInTeachingOrder) {
    const auto* tut = map_.findObjectGroup("tut");
    if (!(GetParam().stage == 1 && GetParam().map == 1)) {
        EXPECT_EQ(tut, nullptr);
        return;
    }
    ASSERT_NE(tut, nullptr);
    // Maps each order to its x, so the lessons can be compared whatever their order in the file.
    std::map<int, double> at;
    for (auto& o : tut->objects) {
        ASSERT_EQ(o.get("order").type(), eng::PropValue::Type::Int);
        const int order = o.getInt("order");
        EXPECT_TRUE(order == 1 || order == 3 || order == 4 || order == 5) << order;
        // Checked before the assignment, which would overwrite the first position and hide the
        // duplicate.
        EXPECT_EQ(at.count(order), 0u) << "order " << order << " twice";
        at[order] = o.getFloat("x");
    }
    // With only 1, 3, 4 and 5 accepted, four entries mean that each is there. It also keeps the
    // at[] reads below from inserting a position of 0 for a missing lesson.
    ASSERT_EQ(at.size(), 4u);
    EXPECT_LT(at[1], at[3]);
    EXPECT_LT(at[3], at[4]);
    EXPECT_LT(at[4], at[5]);
    // The first pit comes after the jump lesson.
    const auto ground = mainGround(map_);
    // Needs a second strip, so that the end of the first is not simply the end of the map.
    ASSERT_GE(ground.size(), 2u);
    EXPECT_LT(at[1], ground[0].x1);
    // No enemy before the sword is taught; dummies and bags break only to skills.
    for (auto& kind : maptest::enemyGroups())
        if (const auto* g = map_.findObjectGroup(kind))
            for (auto& o : g->objects) {
                EXPECT_GT(o.getFloat("x"), at[3]) << kind;
                if (kind == "wooder") {
                    EXPECT_GT(o.getFloat("x"), at[4]) << kind;
                }
            }
    if (const auto* bags = map_.findObjectGroup("coin_bag")) {
        for (auto& o : bags->objects) EXPECT_GT(o.getFloat("x"), at[4]) << "coin bag";
    }
}

// Runs each StageMap test once per row of allMaps(). googletest joins tests and rows at start-up,
// so FormationCoinsNeverStack, defined further down, is included.
INSTANTIATE_TEST_SUITE_P(Maps, StageMap, ::testing::ValuesIn(allMaps()),
                         [](const ::testing::TestParamInfo<MapCase>& i) { return i.param.label(); });

// Statistics of one map for the difficulty ramp.
struct Shape {
    // Counts are divided by the map's length in screens, so that long and short maps compare
    // fairly. meanPit is in tiles and stays 0 for a map without pits.
    double pitsPerScreen = 0, meanPit = 0, platformsPerScreen = 0;
    std::set<std::string> kinds;
};

Shape shapeOf(const TmxMapData& m) {
    Shape s;
    const auto ground = mainGround(m);
    // Ten rows on a 16:9 screen show about 17.8 columns, so a map of 178 columns is 10 screens
    // long, and 5 pits in it give 0.5 per screen.
    const double screens = static_cast<double>(m.width) / 17.8;  // 16:9 screens
    int pits = 0;
    double total = 0;
    for (size_t i = 0; i + 1 < ground.size(); ++i)
        if (double gap = ground[i + 1].x0 - ground[i].x1; gap > 0) {
            // Only real gaps get here; a step down between touching strips is no pit and must not
            // lower the mean width.
            ++pits;
            total += gap / m.tileWidth;
        }
    s.pitsPerScreen = pits / screens;
    s.meanPit = pits ? total / pits : 0;
    // mainGround() is a filtered sortedGround(), so the unsigned subtraction cannot go below zero.
    // What remains are the platforms.
    s.platformsPerScreen = static_cast<double>(sortedGround(m).size() - ground.size()) / screens;
    for (auto& k : maptest::enemyGroups())
        if (m.findObjectGroup(k)) s.kinds.insert(k);
    return s;
}

TEST(MapRamp, StagesGrowHarder) {
    std::map<int, std::vector<Shape>> byStage;
    for (auto& c : allMaps()) {
        if (c.map == 0) continue;  // the trial run stands apart
        TmxMapData m;
        std::string error;
        ASSERT_TRUE(maptest::loadMap(c.path(), m, error)) << error;
        byStage[c.stage].push_back(shapeOf(m));
    }
    // Divides by the number of maps, so v must not be empty; the ASSERT in the loop sees to that
    // before the first call.
    auto mean = [](const std::vector<Shape>& v, auto f) {
        double t = 0;
        for (auto& s : v) t += f(s);
        return t / static_cast<double>(v.size());
    };
    // Values of the stage before. Starting from 0, the first stage passes the >= checks, but needs
    // at least one enemy kind for the strict one.
    double pits = 0, width = 0, platforms = 0, kinds = 0;
    for (int stage = 1; stage <= 4; ++stage) {
        // A stage without maps gets an empty entry here, which the next line reports.
        const auto& v = byStage[stage];
        ASSERT_FALSE(v.empty());
        const double p = mean(v, [](const Shape& s) { return s.pitsPerScreen; });
        const double w = mean(v, [](const Shape& s) { return s.meanPit; });
        const double f = mean(v, [](const Shape& s) { return s.platformsPerScreen; });
        const double k = mean(v, [](const Shape& s) { return static_cast<double>(s.kinds.size()); });
        EXPECT_GE(p, pits) << "pits per screen, stage " << stage;
        EXPECT_GE(w, width) << "pit width, stage " << stage;
        EXPECT_GE(f, platforms) << "platforms per screen, stage " << stage;
        // The other three may stay level, but the mean number of kinds must rise with each stage:
        // after maps with 2 and 3 kinds, the next stage needs a mean above 2.5.
        EXPECT_GT(k, kinds) << "enemy kinds, stage " << stage;
        pits = p, width = w, platforms = f, kinds = k;
    }
}

TEST(MapRamp, TrapsAndArchersArriveGradually) {
    // Compares the start of the group name, so groups that add a suffix to the prefix are found
    // too. Each call loads the map again. EXPECT is used because the lambda returns a value.
    auto has = [](const MapCase& c, const std::string& prefix) {
        TmxMapData m;
        std::string error;
        EXPECT_TRUE(maptest::loadMap(c.path(), m, error)) << error;
        for (auto& g : m.objectGroups)
            if (g.name.rfind(prefix, 0) == 0) return true;
        return false;
    };
    const auto& maps = allMaps();
    // Neither in the trial run nor in the first map; traps from the second map,
    // archers from the second stage; once there, they stay.
    bool traps = false, archers = false;
    for (auto& c : maps) {
        const bool t = has(c, "chonggo"), a = has(c, "linhten");
        SCOPED_TRACE(c.path());
        if (c.stage == 1 && c.map <= 1) {
            EXPECT_FALSE(t);
            EXPECT_FALSE(a);
        }
        if (c.stage == 1) {
            EXPECT_FALSE(a);
        }
        // Together with the check above, this fixes the traps for every row: absent from maps 0
        // and 1 of stage 1, present in all others.
        if (c.stage > 1 || c.map >= 2) {
            EXPECT_TRUE(t);
        }
        if (traps) {
            EXPECT_TRUE(t);
        }
        if (archers) {
            EXPECT_TRUE(a);
        }
        // Updated after the checks, so a map is held to what earlier maps showed, not to its own
        // groups.
        traps = traps || t;
        archers = archers || a;
    }
    // Without this, a game with no archers at all would pass every check in the loop.
    EXPECT_TRUE(archers);
}

}  // namespace

namespace {

// Coins of neighbouring formations must not land on one spot: they would
// look like one coin and be taken as one.
TEST_P(StageMap, FormationCoinsNeverStack) {
    // x and y are the coin's place on the stage map. anchor only tells which copy of a formation
    // it belongs to; it points into map_, which stays unchanged during the test.
    struct Coin {
        double x, y;
        const eng::Props* anchor;
    };
    std::vector<Coin> coins;
    for (auto& f : maptest::formations()) {
        const auto* anchors = map_.findObjectGroup(f.anchorGroup);
        if (!anchors) continue;
        TmxMapData shape;
        std::string error;
        ASSERT_TRUE(maptest::loadMap(f.file, shape, error)) << error;
        const auto* offsets = shape.findObjectGroup(f.group);
        ASSERT_NE(offsets, nullptr) << f.file;
        // A coin's place is its anchor plus its offset: an anchor at (1000, 300) and an offset of
        // (50, 20) give (1050, 320). Only the sums are kept, so shape may go at the end of the
        // pass.
        for (auto& a : anchors->objects)
            for (auto& o : offsets->objects)
                coins.push_back({a.getFloat("x") + o.getFloat("x"), a.getFloat("y") + o.getFloat("y"), &a});
    }
    // Three quarters of a tile, the height of a coin, measured between the two centres.
    const double apart = 0.75 * map_.tileHeight;
    // Each pair is visited once. Pairs from the same anchor are passed over, as their spacing
    // belongs to the formation file and not to this map. Two anchors of the same formation are
    // still compared.
    for (size_t i = 0; i < coins.size(); ++i)
        for (size_t j = i + 1; j < coins.size(); ++j)
            if (coins[i].anchor != coins[j].anchor) {
                EXPECT_GE(std::hypot(coins[i].x - coins[j].x, coins[i].y - coins[j].y), apart)
                    << "coins at (" << coins[i].x << ", " << coins[i].y << ") and (" << coins[j].x << ", "
                    << coins[j].y << ")";
            }
}

}  // namespace
