/*
 * Loads sprite sheets from plists into the shared SpriteFrameCache and checks that a good sheet
 * gives its frames and a broken one gives none. Each bad case copies the good fixture into a
 * temporary asset root with one piece of text swapped, then expects a refusal that names the file
 * and the reason.
 */
#include <gtest/gtest.h>

#include "engine/render/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace eng;

namespace {

using SheetTest = render_test::RenderTest;

TEST_F(SheetTest, LoadsEveryFrame) {
    std::string err;
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("render/frames.plist", &err)) << err;
    EXPECT_EQ(SpriteFrameCache::instance().size(), 4u);
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName("walk_3.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRectInPixels(), Rect(32, 0, 16, 16));
    EXPECT_EQ(f->getOriginalSizeInPixels(), Size(16, 16));
    EXPECT_TRUE(SpriteFrameCache::instance().isSheetLoaded("render/frames.plist"));
}

struct BadSheet {
    const char* name;
    const char* from;
    const char* to;
    const char* reason;
};

class SheetBadFile : public SheetTest, public ::testing::WithParamInterface<BadSheet> {
protected:
    // Points asset lookups at the empty temporary folder, so only the files written by the test
    // can be found.
    SheetBadFile() { Files::instance().setAssetRoot(root_.path()); }
    testkit::TempDir root_;
};

TEST_P(SheetBadFile, AddsNothingAndNamesTheFile) {
    const BadSheet& c = GetParam();
    std::string text = render_test::readFile(render_test::fixtureRoot() + "/render/frames.plist");
    size_t at = text.find(c.from);
    // A fixture that no longer holds the text would leave the sheet intact, so the case stops
    // here.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string(c.from).size(), c.to);
    render_test::writeFile(root_ / "s/sheet.plist", text);
    render_test::writeFile(root_ / "s/frames.png",
                           render_test::readFile(render_test::fixtureRoot() + "/render/frames.png"));
    std::string err;
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile("s/sheet.plist", &err));
    EXPECT_NE(err.find("s/sheet.plist"), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(SpriteFrameCache::instance().size(), 0u) << "a bad sheet adds no frame at all";
}

// In LastFrameOutside the first three frames are valid and only the fourth fails: 48 + 16 = 64
// fits the sheet, 56 + 16 = 72 does not. It shows that frames read before the fault are not left
// in the cache.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetBadFile,
    ::testing::Values(
        BadSheet{"Truncated", "<key>walk_3.png</key>", "<key>walk_3", "malformed XML"},
        BadSheet{"LastFrameOutside", "{{48,0},{16,16}}", "{{56,0},{16,16}}", "walk_4.png lies outside"},
        BadSheet{"BadRect", "{{16,0},{16,16}}", "{{16,0},{16}}", "walk_2.png has no valid rect"},
        BadSheet{"PictureMissing", "<string>frames.png</string>", "<string>gone.png</string>", "s/gone.png"},
        BadSheet{"NoFrames", "<key>frames</key>", "<key>frame_list</key>", "no frames dictionary"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
