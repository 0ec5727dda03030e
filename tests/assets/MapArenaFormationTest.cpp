// Boss arenas and coin formations, read through the engine's TMX loader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/assets/MapTestSupport.h"

namespace {

using eng::TmxMapData;

class Arena : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        path_ = "Map/map" + std::to_string(GetParam()) + "/mapboss.tmx";
        ASSERT_TRUE(maptest::loadMap(path_, map_, error_)) << error_;
    }
    std::string path_;
    TmxMapData map_;
    std::string error_;
};

TEST_P(Arena, HoldsOnlyItsFlatGround) {
    EXPECT_EQ(map_.height, 10);
    std::set<std::string> groups;
    for (auto& g : map_.objectGroups) groups.insert(g.name);
    EXPECT_EQ(groups, (std::set<std::string>{"ground", "under_ground"}));
    const auto ground = maptest::strips(map_, "ground");
    ASSERT_EQ(ground.size(), 1u) << "the fight builds one endless strip per object";
    EXPECT_EQ(ground[0].x0, 0);
    EXPECT_GE(ground[0].x1, static_cast<double>(map_.width) * map_.tileWidth);
}

TEST_P(Arena, IsTwoWidestScreensWideAndTilesSeamlessly) {
    for (auto& s : maptest::screens())
        EXPECT_GE(map_.width * map_.tileWidth * maptest::mapScale(map_, s), 2 * maptest::kWidth) << s.name;
    // Copies are laid end to end: the first and last columns must join,
    // so neither may carry a rim, and the rows filled must match.
    for (auto& l : map_.layers) {
        for (int r = 0; r < map_.height; ++r) {
            const uint32_t first = l.gids[static_cast<size_t>(r * map_.width)] & eng::kTmxGidMask;
            const uint32_t last =
                l.gids[static_cast<size_t>(r * map_.width + map_.width - 1)] & eng::kTmxGidMask;
            EXPECT_EQ(first == 0, last == 0) << l.name << " row " << r;
            if (l.name == "ground") {
                const uint32_t second = l.gids[static_cast<size_t>(r * map_.width + 1)] & eng::kTmxGidMask;
                // Both ends use the same inner tiles as their neighbours' row.
                EXPECT_EQ(first == 0, second == 0) << "row " << r;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, Arena, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Stage" + std::to_string(i.param);
                         });

class Formation : public ::testing::TestWithParam<maptest::Formation> {};

TEST_P(Formation, HoldsSpacedCoinsInItsNamedGroup) {
    TmxMapData map;
    std::string error;
    ASSERT_TRUE(maptest::loadMap(GetParam().file, map, error)) << error;
    const auto* g = map.findObjectGroup(GetParam().group);
    ASSERT_NE(g, nullptr) << "no group \"" << GetParam().group << "\"";
    ASSERT_GE(g->objects.size(), 5u);
    // Offsets are in the stage maps' pixels, so the tile size must match theirs.
    TmxMapData stage;
    ASSERT_TRUE(maptest::loadMap("Map/map1/map1.tmx", stage, error)) << error;
    EXPECT_EQ(map.tileHeight, stage.tileHeight);
    const double tile = map.tileHeight;
    for (size_t i = 0; i < g->objects.size(); ++i) {
        const auto& a = g->objects[i];
        EXPECT_EQ(a.getFloat("width"), 0) << "coins are points";
        EXPECT_GE(a.getFloat("x"), 0);
        // A coin is 0.75 of a tile tall and hangs around its point: none below the surface.
        EXPECT_GE(a.getFloat("y"), 0.375 * tile);
        for (size_t j = i + 1; j < g->objects.size(); ++j) {
            const auto& b = g->objects[j];
            EXPECT_GE(std::hypot(a.getFloat("x") - b.getFloat("x"), a.getFloat("y") - b.getFloat("y")),
                      0.9 * tile)
                << "coins " << i << " and " << j << " touch";
        }
        // The hero reaches it with a double jump.
        EXPECT_LE(a.getFloat("y"), 5.5 * tile);
    }
}

INSTANTIATE_TEST_SUITE_P(Coins, Formation, ::testing::ValuesIn(maptest::formations()),
                         [](const ::testing::TestParamInfo<maptest::Formation>& i) {
                             return std::string(i.param.group);
                         });

// The tileset pictures come from the asset generator.
TEST(MapTilesets, PicturesExistInTheBuiltAssets) {
    std::vector<std::string> missing;
    for (int stage = 1; stage <= 4; ++stage) {
        TmxMapData map;
        std::string error;
        ASSERT_TRUE(maptest::loadMap("Map/map" + std::to_string(stage) + "/map1.tmx", map, error)) << error;
        ASSERT_EQ(map.tilesets.size(), 1u);
        const auto& ts = map.tilesets[0];
        const std::string file = std::string(PEAKRIDER_TEST_ASSETS) + "/" + ts.image;
        if (!std::filesystem::is_regular_file(file)) missing.push_back(ts.image);
    }
    if (missing.size() == 4) {
        std::string list;
        for (auto& m : missing) list += " " + m;
        GTEST_SKIP() << "the stage tilesets are not generated in " << PEAKRIDER_TEST_ASSETS
                     << " yet:" << list;
    }
    for (auto& m : missing) ADD_FAILURE() << m << " is not in the built assets";
}

}  // namespace
