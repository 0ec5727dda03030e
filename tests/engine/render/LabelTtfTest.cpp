/*
 * Tests TextLabel, which turns TrueType text into a texture: glyph coverage, line breaking, sizes,
 * when the picture is rendered again, and refusal of bad fonts and sizes. The fixture fills a
 * temporary asset root with one good font and several damaged ones and makes it the root for file
 * lookups. Layout tests read getLines() and getContentSize() directly. The pixel tests add the
 * label to a running scene, step one tick so that it is drawn, then scan the frame for lit or
 * coloured pixels.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/render/Utf8.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace eng;

namespace {

// An absolute system path, read directly and not through the asset root, so the machine running
// the tests needs this font installed.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Fonts live in a private asset root: a real one under the game's name and
// broken ones beside it.
class TtfLabel : public render_test::RenderTest {
protected:
    // pixels is handed to the base fixture; tests that read the frame back pass true.
    explicit TtfLabel(bool pixels = false) : RenderTest(pixels) {
        std::string font = render_test::readFile(kDejaVu);
        // The name says Arial but the content is DejaVu Sans, so glyph coverage and widths in
        // these tests are DejaVu's.
        render_test::writeFile(root_ / "fonts/arial.ttf", font);
        // The first 2000 bytes keep a real font header but lose most of the data behind it, unlike
        // garbage.ttf, which has no valid header at all.
        render_test::writeFile(root_ / "fonts/truncated.ttf", font.substr(0, 2000));
        render_test::writeFile(root_ / "fonts/garbage.ttf", std::string(4096, '\x5a'));
        render_test::writeFile(root_ / "fonts/empty.ttf", "");
        Files::instance().setAssetRoot(root_.path());
    }
    testkit::TempDir root_;
};

// Every letter Vietnamese writes, lower and upper case.
const char* kVietnameseAlphabet =
    "aàảãáạăằẳẵắặâầẩẫấậbcdđeèẻẽéẹêềểễếệghiìỉĩíịklmnoòỏõóọôồổỗốộơờởỡớợpqrstuùủũúụưừửữứựvxyỳỷỹýỵ"
    "AÀẢÃÁẠĂẰẲẴẮẶÂẦẨẪẤẬBCDĐEÈẺẼÉẸÊỀỂỄẾỆGHIÌỈĨÍỊKLMNOÒỎÕÓỌÔỒỔỖỐỘƠỜỞỠỚỢPQRSTUÙỦŨÚỤƯỪỬỮỨỰVXYỲỶỸÝỴ";

TEST_F(TtfLabel, VietnameseTextHasEveryGlyph) {
    TextLabel* l = TextLabel::create(kVietnameseAlphabet, "fonts/arial.ttf", 16);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->getMissingGlyphs().empty());
    EXPECT_FALSE(render_test::logMentions("no glyph"));
    EXPECT_GT(l->getContentSize().width, 0);
}

TEST_F(TtfLabel, MissingGlyphsAreReported) {
    // DejaVu Sans has no CJK ideographs.
    TextLabel* l = TextLabel::create("Xin chào 漢字", "fonts/arial.ttf", 16);
    ASSERT_NE(l, nullptr);
    // Only the two ideographs are listed, in text order; the accented Latin letters before them
    // are found.
    EXPECT_EQ(l->getMissingGlyphs(), (std::vector<uint32_t>{0x6f22, 0x5b57}));
    EXPECT_TRUE(render_test::logMentions("fonts/arial.ttf has no glyph for U+6F22"));
    // Clearing the log lets the check below see only what the second text writes. The label still
    // lists both missing characters; it is the warning that is not repeated.
    render_test::logLines().clear();
    l->setString("漢字 1");
    EXPECT_EQ(l->getMissingGlyphs().size(), 2u);
    EXPECT_FALSE(render_test::logMentions("U+6F22")) << "warned once per font and character";
}

TEST_F(TtfLabel, WrapsAtTheMaximumLineWidthAndGrows) {
    const std::string word = "Thu thập đủ vàng để mở khóa nhân vật mới. ";
    TextLabel* l = TextLabel::create(word, "fonts/arial.ttf", 16);
    ASSERT_NE(l, nullptr);
    // The limit follows the visible width, and one copy of the sentence must fit in it: the single
    // line gives the height that the wrapped text is measured against.
    const float maxW = 0.9f * Director::getInstance()->getVisibleSize().width;
    l->setMaxLineWidth(maxW);
    EXPECT_EQ(l->getLines().size(), 1u);
    const float oneLine = l->getContentSize().height;
    std::string text;
    for (int i = 0; i < 6; ++i) text += word;
    l->setString(text);
    ASSERT_GE(l->getLines().size(), 3u);
    EXPECT_LE(l->getContentSize().width, maxW);
    // Lines must also be reasonably full. Breaking after every word would pass the upper limit but
    // fail here.
    EXPECT_GT(l->getContentSize().width, maxW * 0.7f);
    EXPECT_FLOAT_EQ(l->getContentSize().height, oneLine * static_cast<float>(l->getLines().size()));
    // Nothing is lost or duplicated by the breaks.
    std::string joined;
    // A break swallows the space it falls on, so one is put back after each line. The text itself
    // ends in a space, which matches the one added after the last line.
    for (const auto& line : l->getLines()) joined += line + " ";
    std::string squeezed;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == ' ' && (squeezed.empty() || squeezed.back() == ' '))) squeezed += text[i];
    // squeezed is the text without leading spaces and with runs of spaces reduced to one, so the
    // comparison does not depend on how breaks treat extra spaces.
    EXPECT_EQ(joined, squeezed);
}

TEST_F(TtfLabel, AWordWiderThanTheLineIsBroken) {
    TextLabel* l = TextLabel::create("Supercalifragilisticexpialidocious", "fonts/arial.ttf", 16);
    l->setMaxLineWidth(60);
    ASSERT_GE(l->getLines().size(), 3u);
    EXPECT_LE(l->getContentSize().width, 60);
    std::string joined;
    // No space is put back here: a break inside a word removes no character and adds no hyphen.
    for (const auto& line : l->getLines()) joined += line;
    EXPECT_EQ(joined, "Supercalifragilisticexpialidocious");
}

TEST_F(TtfLabel, NewlinesStartNewLines) {
    TextLabel* l = TextLabel::create("một\nhai\n\nbốn", "fonts/arial.ttf", 16);
    // Two newlines in a row keep an empty line between them.
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"một", "hai", "", "bốn"}));
}

TEST_F(TtfLabel, FixedBoxKeepsItsSize) {
    TextLabel* l =
        TextLabel::create("ok", "fonts/arial.ttf", 16, Size(200, 80), TextHAlign::Center, TextVAlign::Center);
    // The box is reported as given, although "ok" needs far less room.
    EXPECT_EQ(l->getContentSize(), Size(200, 80));
}

TEST_F(TtfLabel, RasterisesOnlyWhenTextOrStyleChanges) {
    Scene* s = hl().run();
    TextLabel* l = TextLabel::create("0", "fonts/arial.ttf", 16);
    s->addChild(l);
    hl().step(5);
    // Five ticks with an unchanged label render it once.
    EXPECT_EQ(l->getRenderCount(), 1u);
    l->setString("0");
    l->setColor(Color3B(255, 0, 0));
    l->setOpacity(100);
    // Colour, opacity and text colour are applied to the existing picture when it is drawn, so the
    // count stays at 1.
    l->setTextColor(Color4B(1, 2, 3, 4));
    hl().step(3);
    EXPECT_EQ(l->getRenderCount(), 1u) << "same text and a tint need no new picture";
    l->setString("1");
    l->setString("2");
    l->setString("3");
    // getString() returns the new text at once, while the picture waits for the next tick.
    EXPECT_EQ(l->getString(), "3");
    hl().step(1);
    EXPECT_EQ(l->getRenderCount(), 2u) << "three changes in one tick render once";
    l->setFontSize(20);
    hl().step(1);
    EXPECT_EQ(l->getRenderCount(), 3u);
    l->setHorizontalAlignment(TextHAlign::Right);
    hl().step(1);
    EXPECT_EQ(l->getRenderCount(), 4u);
    // Changing the line limit counts as a style change even though "3" fits on one line either
    // way.
    l->setMaxLineWidth(300);
    hl().step(1);
    EXPECT_EQ(l->getRenderCount(), 5u);
}

TEST_F(TtfLabel, SizesAreInPointsWhateverTheContentScale) {
    TextLabel* a = TextLabel::create("Hello, thế giới", "fonts/arial.ttf", 24);
    Size at1 = a->getContentSize();
    Director::getInstance()->setContentScaleFactor(2);
    TextLabel* b = TextLabel::create("Hello, thế giới", "fonts/arial.ttf", 24);
    Size at2 = b->getContentSize();
    // Reset before the ASSERT below, which would leave the test early and pass factor 2 on to
    // later tests.
    Director::getInstance()->setContentScaleFactor(1);
    // The point size may differ by up to 5 percent between the two renderings, which use different
    // pixel sizes.
    EXPECT_NEAR(at2.width, at1.width, at1.width * 0.05f);
    EXPECT_NEAR(at2.height, at1.height, at1.height * 0.05f);
    ASSERT_NE(b->getTexture(), nullptr);
    // At factor 2 the texture needs about twice the pixels for the same size in points; 1.8 leaves
    // room for rounding and padding.
    EXPECT_GT(b->getTexture()->getPixelsWide(), a->getTexture()->getPixelsWide() * 1.8);
}

TEST_F(TtfLabel, EmptyTextIsEmpty) {
    TextLabel* l = TextLabel::create("", "fonts/arial.ttf", 16);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size());
    // An empty label is valid but has no texture, so callers of getTexture() have to expect null.
    EXPECT_EQ(l->getTexture(), nullptr);
}

TEST_F(TtfLabel, BadSizeIsRefused) {
    // Zero and not-a-number give no label at all.
    EXPECT_EQ(TextLabel::create("x", "fonts/arial.ttf", 0), nullptr);
    EXPECT_EQ(TextLabel::create("x", "fonts/arial.ttf", std::nanf("")), nullptr);
}

// A font path that must be refused; name becomes the suffix of the test's name.
struct BadFont {
    const char* name;
    const char* file;
};

class TtfBadFont : public TtfLabel, public ::testing::WithParamInterface<BadFont> {};

TEST_P(TtfBadFont, GivesNullAndNamesTheFile) {
    const BadFont& c = GetParam();
    EXPECT_EQ(TextLabel::create("x", c.file, 16), nullptr);
    EXPECT_TRUE(render_test::logMentions(c.file));
    // An existing label keeps its font.
    TextLabel* l = TextLabel::create("x", "fonts/arial.ttf", 16);
    ASSERT_NE(l, nullptr);
    // A failed setFont() changes nothing: size 12 is not taken over either, and the label stays at
    // 16.
    EXPECT_FALSE(l->setFont(c.file, 12));
    EXPECT_EQ(l->getFontFile(), "fonts/arial.ttf");
    EXPECT_EQ(l->getFontSize(), 16);
}

// These cover a file that is absent, three that exist but hold no usable font, and a path that
// climbs out of the asset root.
INSTANTIATE_TEST_SUITE_P(Files, TtfBadFont,
                         ::testing::Values(BadFont{"Missing", "fonts/none.ttf"},
                                           BadFont{"Truncated", "fonts/truncated.ttf"},
                                           BadFont{"Garbage", "fonts/garbage.ttf"},
                                           BadFont{"Empty", "fonts/empty.ttf"},
                                           BadFont{"OutsideTheAssets", "../../etc/passwd"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pixels: white text on the black clear colour.
class TtfPixels : public TtfLabel {
protected:
    TtfPixels() : TtfLabel(true) {}
    // Columns with lit pixels inside a band of rows (design points).
    std::pair<float, float> inkColumns(float y0, float y1) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(hl().pixels(px, w, h));
        // Start values beyond any column. If nothing is lit, lo stays above hi, and the callers'
        // check that lo < hi fails.
        float lo = 1e9f, hi = -1e9f;
        const Size vs = Director::getInstance()->getVisibleSize();
        for (int y = 0; y < h; ++y) {
            // Pixel rows run from the top down, design points from the bottom up. The row is
            // flipped, its centre taken and then scaled: with 400 rows for 400 points, row 0 lies
            // at 399.5.
            float dy = (static_cast<float>(h - 1 - y) + 0.5f) * vs.height / static_cast<float>(h);
            if (dy < y0 || dy > y1) continue;
            // Four bytes per pixel. Red alone is tested, which is enough for white text on black;
            // above 128 leaves out faint edge pixels.
            for (int x = 0; x < w; ++x)
                if (px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4] >
                    128) {
                    float dx = (static_cast<float>(x) + 0.5f) * vs.width / static_cast<float>(w);
                    lo = std::min(lo, dx);
                    hi = std::max(hi, dx);
                }
        }
        return {lo, hi};
    }
};

TEST_F(TtfPixels, EveryVietnameseLineLeavesInk) {
    Scene* s = hl().run();
    TextLabel* l =
        TextLabel::create("Chào mừng bạn\nđến với trò chơi\nỨng Dụng Ưu Đãi", "fonts/arial.ttf", 24);
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(20, 20);
    s->addChild(l);
    hl().step(1);
    ASSERT_EQ(l->getLines().size(), 3u);
    // All lines have the same height, so a third of the label is one line's band.
    const float lh = l->getContentSize().height / 3;
    for (int i = 0; i < 3; ++i) {
        // The first line is at the top, so the band moves down from the label's upper edge (20
        // plus its height) as i grows.
        float top = 20 + l->getContentSize().height - lh * static_cast<float>(i);
        auto [lo, hi] = inkColumns(top - lh, top);
        EXPECT_LT(lo, hi) << "line " << i << " drew nothing";
        // The label starts at x = 20; one point of slack allows for edge pixels.
        EXPECT_GE(lo, 19.0f);
    }
}

struct AlignCase {
    const char* name;
    TextHAlign align;
    float expectLo, expectHi;  // where the ink of a narrow word falls in a 400-point box at x=100
};

class TtfAlign : public TtfPixels, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TtfAlign, NarrowWordSitsWhereAligned) {
    const AlignCase& c = GetParam();
    Scene* s = hl().run();
    // Width 400 is fixed, while height 0 lets the label grow to fit its text, so the band below is
    // taken from the content size.
    TextLabel* l = TextLabel::create("III", "fonts/arial.ttf", 20, Size(400, 0), c.align);
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(100, 100);
    s->addChild(l);
    hl().step(1);
    auto [lo, hi] = inkColumns(100, 100 + l->getContentSize().height);
    EXPECT_GE(lo, c.expectLo);
    EXPECT_LE(hi, c.expectHi);
    EXPECT_LT(lo, hi);
}

// The box runs from 100 to 500. The word must stay within the first 40 points, within 20 of the
// centre at 300, or within the last 40, with one point of slack at the right edge.
INSTANTIATE_TEST_SUITE_P(Alignments, TtfAlign,
                         ::testing::Values(AlignCase{"Left", TextHAlign::Left, 100, 140},
                                           AlignCase{"Center", TextHAlign::Center, 280, 320},
                                           AlignCase{"Right", TextHAlign::Right, 460, 501}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TtfPixels, ColourTintsTheText) {
    Scene* s = hl().run();
    TextLabel* l = TextLabel::create("MMMM", "fonts/arial.ttf", 40);
    // The red value must stay above the 120 that the count below asks for; a fully covered pixel
    // shows 148.
    l->setTextColor(Color4B(148, 0, 0, 255));
    l->setPosition(300, 200);
    s->addChild(l);
    hl().step(1);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(hl().pixels(px, w, h));
    int red = 0, other = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        // Black background and dim red edge pixels count as neither. Only green or blue above 10
        // counts as other, which would mean that the tint let some of the white through.
        if (px[i] > 120 && px[i + 1] == 0 && px[i + 2] == 0)
            ++red;
        else if (px[i + 1] > 10 || px[i + 2] > 10)
            ++other;
    }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
}

}  // namespace
