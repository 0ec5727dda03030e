// The atlas packer: every rectangle on the page, none overlapping, and the
// tight packer's page never larger than the plain one's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/assetgen/common/Packer.h"

namespace {

using assetgen::PackPage;
using assetgen::PackRect;

// The name becomes part of the test's name, so it must be unique and use letters and digits.
struct PackCase {
    const char* name;
    std::vector<PackRect> rects;
};

// Checks that each rectangle keeps pad pixels free to every page edge. With a pad of 2, a
// rectangle 37 wide needs a page at least 2 + 37 + 2 = 41 wide, or 44 once the width is a multiple
// of 4.
void expectPacked(const std::vector<PackRect>& r, const PackPage& page, int pad) {
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].page, 0) << i;
        EXPECT_GE(r[i].x, pad) << i;
        EXPECT_GE(r[i].y, pad) << i;
        EXPECT_LE(r[i].x + r[i].w + pad, page.w) << i;
        EXPECT_LE(r[i].y + r[i].h + pad, page.h) << i;
        for (size_t j = 0; j < i; ++j) {
            // A gap of pad pixels along one axis is enough. A 120 wide cell at x = 2 lets its
            // neighbour start at 2 + 120 + 2 = 124.
            const bool apart = r[i].x >= r[j].x + r[j].w + pad || r[j].x >= r[i].x + r[i].w + pad ||
                               r[i].y >= r[j].y + r[j].h + pad || r[j].y >= r[i].y + r[i].h + pad;
            EXPECT_TRUE(apart) << i << " and " << j << " overlap or touch";
        }
    }
}

class TightPacking : public testing::TestWithParam<PackCase> {};

TEST_P(TightPacking, HoldsEverythingOnNoMorePixels) {
    // Each packer gets its own copy, since positions are written into the rectangles passed in.
    std::vector<PackRect> plain = GetParam().rects, tight = GetParam().rects;
    const auto a = assetgen::packRects(plain, 2048, 2);
    const auto b = assetgen::packTight(tight, 2048, 2);
    // These assertions stop the test before a[0] or b[0] is read from an empty list.
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    expectPacked(tight, b[0], 2);
    EXPECT_LE(long(b[0].w) * b[0].h, long(a[0].w) * a[0].h);
    EXPECT_EQ(b[0].w % 4, 0);
    EXPECT_EQ(b[0].h % 4, 0);
}

std::vector<PackRect> cells(int n, int w, int h) {
    return std::vector<PackRect>(static_cast<size_t>(n), PackRect{w, h});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TightPacking,
    testing::Values(PackCase{"One", {{37, 11}}}, PackCase{"SameCells", cells(8, 120, 90)},
                    PackCase{"Mixed", {{300, 40}, {12, 200}, {64, 64}, {65, 63}, {5, 5}, {1, 1}, {250, 120}}},
                    PackCase{"TallAndFlat", {{20, 500}, {500, 20}, {20, 480}, {480, 20}}}),
    [](const testing::TestParamInfo<PackCase>& i) { return std::string(i.param.name); });

}  // namespace
