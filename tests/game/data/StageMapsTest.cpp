// The map count of each stage agrees with the maps the game ships.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Files.h"
#include "game/data/StageMaps.h"
#include "tests/support/Headless.h"

using game::StageMaps;

namespace {

std::string mapFile(int stage, int map) {
    return "Map/map" + std::to_string(stage) + "/map" + std::to_string(map) + ".tmx";
}

TEST(StageMaps, EveryMapThatExistsHasItsFileAndTheNextOneHasNone) {
    eng::Files files;
    files.setAssetRoot(testkit::assetDir());
    // Numbered maps per stage. Map 0 is not counted, which is why stage 1 has 3 here but files for
    // 0-3.
    const int expected[] = {3, 3, 2, 4};
    for (int stage = 1; stage <= StageMaps::kStages; ++stage) {
        EXPECT_EQ(StageMaps::mapsIn(stage), expected[stage - 1]);
        // Runs one past each end: for stage 3, with two maps, it tries 0, 1, 2 and 3 and expects
        // only 1 and 2.
        for (int map = 0; map <= StageMaps::mapsIn(stage) + 1; ++map) {
            const bool exists = StageMaps::exists(stage, map);
            // Map 0 exists in stage 1 alone; from map 1 on, the count decides.
            EXPECT_EQ(exists, map >= 1 ? map <= StageMaps::mapsIn(stage) : stage == 1) << stage << "-" << map;
            EXPECT_EQ(files.exists(mapFile(stage, map)), exists) << mapFile(stage, map);
        }
    }
    EXPECT_EQ(StageMaps::mapsIn(0), 0);
    EXPECT_EQ(StageMaps::mapsIn(5), 0);
    EXPECT_FALSE(StageMaps::exists(5, 1));
    EXPECT_EQ(StageMaps::describe(),
              "stage 1: maps 0-3, stage 2: maps 1-3, stage 3: maps 1-2, stage 4: maps 1-4");
}

}  // namespace
