// The flip-book sheets keep only each frame's non-clear pixels plus a clear
// border: every rect lies where it should, the offsets agree with the rects,
// and the kept rect is as tight as the border allows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Plist.h"
#include "tests/assets/WorldAssetUtil.h"

namespace {

using world_test::Picture;

struct TrimCase {
    const char* plist;
    const char* picture;
};

class TrimmedSheet : public testing::TestWithParam<TrimCase> {};

struct Rect4 {
    float v[4] = {};
    int x() const { return int(v[0]); }
    int y() const { return int(v[1]); }
    int w() const { return int(v[2]); }
    int h() const { return int(v[3]); }
};

TEST_P(TrimmedSheet, FramesLieInsideTheirCellAndSheet) {
    const TrimCase& c = GetParam();
    std::ifstream in(world_test::assetPath(c.plist), std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto root = eng::Plist::parse(xml.data(), xml.size(), error);
    ASSERT_TRUE(root) << c.plist << ": " << error;
    const eng::PlistValue* frames = root->find("frames");
    ASSERT_TRUE(frames && frames->isDict()) << c.plist;
    Picture sheet(c.picture);
    ASSERT_TRUE(sheet.ok()) << sheet.error();
    long cells = 0, kept = 0;
    for (const auto& [name, f] : frames->entries()) {
        SCOPED_TRACE(std::string(c.plist) + " " + name);
        Rect4 frame, colour;
        float source[2], offset[2];
        ASSERT_TRUE(eng::Plist::parseNumbers(f.find("frame")->text(), frame.v, 4));
        ASSERT_TRUE(eng::Plist::parseNumbers(f.find("sourceColorRect")->text(), colour.v, 4));
        ASSERT_TRUE(eng::Plist::parseNumbers(f.find("sourceSize")->text(), source, 2));
        ASSERT_TRUE(eng::Plist::parseNumbers(f.find("offset")->text(), offset, 2));
        EXPECT_FALSE(f.find("rotated")->boolean());
        const int sw = int(source[0]), sh = int(source[1]);
        // The kept rect inside the cell, the same size on the sheet, and inside the sheet.
        EXPECT_GE(colour.x(), 0);
        EXPECT_GE(colour.y(), 0);
        EXPECT_LE(colour.x() + colour.w(), sw);
        EXPECT_LE(colour.y() + colour.h(), sh);
        EXPECT_EQ(frame.w(), colour.w());
        EXPECT_EQ(frame.h(), colour.h());
        ASSERT_GE(frame.x(), 0);
        ASSERT_GE(frame.y(), 0);
        ASSERT_LE(frame.x() + frame.w(), sheet.w());
        ASSERT_LE(frame.y() + frame.h(), sheet.h());
        // Offset: the kept rect's centre less the cell's, y up.
        EXPECT_FLOAT_EQ(offset[0], colour.v[0] + colour.v[2] / 2 - source[0] / 2);
        EXPECT_FLOAT_EQ(offset[1], source[1] / 2 - colour.v[1] - colour.v[3] / 2);
        cells += long(sw) * sh;
        kept += long(frame.w()) * frame.h();
        if (frame.w() == 1 && frame.h() == 1) continue;  // an empty cell
        // A clear outer row or column wherever the rect stops short of the
        // cell's edge, and art within the next two (one for the border, at
        // most one more to keep the cell's parity).
        auto column = [&](int x) {
            int lit = 0;
            for (int y = 0; y < frame.h(); ++y) lit += sheet.alpha(frame.x() + x, frame.y() + y) > 0;
            return lit;
        };
        auto row = [&](int y) {
            int lit = 0;
            for (int x = 0; x < frame.w(); ++x) lit += sheet.alpha(frame.x() + x, frame.y() + y) > 0;
            return lit;
        };
        const int last = frame.w() - 1, bottom = frame.h() - 1;
        if (colour.x() > 0) {
            EXPECT_EQ(column(0), 0) << "left border";
            EXPECT_GT(column(1) + (last > 1 ? column(2) : 0), 0) << "loose on the left";
        }
        if (colour.x() + colour.w() < sw) {
            EXPECT_EQ(column(last), 0) << "right border";
            EXPECT_GT(column(last - 1) + (last > 1 ? column(last - 2) : 0), 0) << "loose on the right";
        }
        if (colour.y() > 0) {
            EXPECT_EQ(row(0), 0) << "top border";
            EXPECT_GT(row(1) + (bottom > 1 ? row(2) : 0), 0) << "loose at the top";
        }
        if (colour.y() + colour.h() < sh) {
            EXPECT_EQ(row(bottom), 0) << "bottom border";
            EXPECT_GT(row(bottom - 1) + (bottom > 1 ? row(bottom - 2) : 0), 0) << "loose at the bottom";
        }
    }
    EXPECT_LT(kept, cells) << c.plist << ": nothing was trimmed";
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, TrimmedSheet,
    testing::Values(TrimCase{"Animation/skill.plist", "Animation/skill.png"},
                    TrimCase{"item/coin.plist", "item/coin.png"}, TrimCase{"Map/bg.plist", "Map/bg.png"},
                    TrimCase{"Animation/QuachTinh/fire_eff.plist", "Animation/QuachTinh/fire_eff.png"},
                    TrimCase{"Animation/QuachTinh/rock_eff.plist", "Animation/QuachTinh/rock_eff.png"},
                    TrimCase{"Animation/QuachTinh/chidori_eff.plist", "Animation/QuachTinh/chidori_eff.png"}),
    [](const testing::TestParamInfo<TrimCase>& i) { return world_test::caseName(i.param.plist); });

}  // namespace
