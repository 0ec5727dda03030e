/*
 * Writes a small skeleton of four slots, draws it once and checks the order in which the slots
 * reach the renderer. Normal and additive slots alternate, so sending them as listed costs three
 * blend changes; grouping may lower that, but only by moving a slot past others it does not
 * overlap. A drawn slot is recognised by its x position alone, so the four positions in a case
 * must differ.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonNode.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

struct GroupCase {
    const char* name;
    // Each slot is 20 wide, so two of them overlap when their centres are less than 20 apart.
    float xs[4];        // where slots n0, a1, n2, a3 sit (n normal, a additive)
    const char* order;  // slots in the order they are sent
    int changes;        // blend changes along the way
};

class SlotGrouping : public ::testing::TestWithParam<GroupCase> {};

TEST_P(SlotGrouping, MovesOnlySlotsThatOverlapNothingTheyPass) {
    const GroupCase& c = GetParam();
    testkit::Headless hl;
    testkit::TempDir dir;
    namespace fs = std::filesystem;
    const std::string fixtures = testkit::sourcePath("engine/fixtures/skeleton");
    fs::copy_file(fs::path(fixtures) / "hero.atlas", dir / "g.atlas");
    fs::copy_file(fs::path(fixtures) / "hero.png", dir / "hero.png");
    std::string slots, skin;
    const char* names[4] = {"n0", "a1", "n2", "a3"};
    for (int i = 0; i < 4; ++i) {
        slots += std::string(i ? "," : "") + "{\"name\":\"" + names[i] +
                 "\",\"bone\":\"root\",\"attachment\":\"body\"" + (i % 2 ? ",\"blend\":\"additive\"" : "") +
                 "}";
        // Each slot has its own "body" entry in the skin, which is how one picture gets four
        // positions.
        skin += std::string(i ? "," : "") + "\"" + names[i] +
                "\":{\"body\":{\"x\":" + std::to_string(c.xs[i]) + ",\"y\":100,\"width\":20,\"height\":20}}";
    }
    render_test::writeFile(dir / "g.json",
                           "{\"skeleton\":{\"version\":1,\"images\":\"./\"},\"bones\":[{\"name\":"
                           "\"root\"}],\"slots\":[" +
                               slots + "],\"skins\":{\"default\":{" + skin + "}}}");
    Files::instance().setAssetRoot(dir.path());
    std::string error;
    SkeletonData* data = SkeletonData::createFromFiles("g.json", "g.atlas", 1, &error);
    ASSERT_NE(data, nullptr) << error;
    SkeletonNode* node = SkeletonNode::create(data);
    ASSERT_NE(node, nullptr);

    render_test::RecordingRenderer r;
    r.beginFrame({});
    node->visit(r, AffineTransform::identity());
    std::string order;
    int changes = 0;
    for (size_t i = 0; i < r.batches.size(); ++i) {
        // Corner 0 is on the left edge: a slot centred at 50 starts at 40. Only a batch's first
        // corner is read, so slots merged into one batch would be missing from the order.
        float x = r.batches[i].verts[0].x + 10;  // middle of the slot
        for (int k = 0; k < 4; ++k)
            if (std::abs(x - c.xs[k]) < 0.5f) order += names[k];
        if (i > 0 && r.batches[i].mode != r.batches[i - 1].mode) ++changes;
    }
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(changes, c.changes);
}

// In the second case n2 (150..170) overlaps a1 (140..160) and must stay behind it, but a3 is clear
// of n2 and moves ahead, leaving two changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotGrouping,
    ::testing::Values(GroupCase{"ApartGroupByBlend", {50, 150, 250, 350}, "n0n2a1a3", 1},
                      GroupCase{"NormalOverAdditiveStays", {50, 150, 160, 350}, "n0a1a3n2", 2},
                      GroupCase{"AllOverlapKeepTheirOrder", {50, 55, 60, 65}, "n0a1n2a3", 3},
                      GroupCase{"FirstTwoOverlap", {50, 55, 250, 350}, "n0n2a1a3", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
