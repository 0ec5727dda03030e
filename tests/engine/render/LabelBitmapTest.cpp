/*
 * Tests bitmap-font text from the .fnt file to the screen: parsing into BMFontData, loading and
 * caching a BMFont with its page texture, laying out a BitmapText and drawing its quads. Most
 * tests use one fixture font with five glyphs, so the expected sizes and positions can be worked
 * out by hand from its metrics. The bad-file cases write edited copies of that font to a temporary
 * asset root and check the error text. The font cache, texture cache, release pool and Director
 * are shared singletons, so tests that depend on their state clear or reset it themselves.
 */
#include <gtest/gtest.h>

#include "engine/render/BMFont.h"
#include "engine/render/BitmapText.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace eng;

namespace {

// glyphs.fnt: nominal size 32, line height 40; '0' advances 12, '1' 8,
// 'A' and 'V' 14 with an A-V kerning of -3, ' ' 6.
using BitmapLabel = render_test::RenderTest;

// One text and the content size it should get, in points at content scale 1.
struct MetricsCase {
    const char* name;
    const char* text;
    float fontSize;  // 0 = the font's own
    Size expected;
};

class BitmapMetrics : public BitmapLabel, public ::testing::WithParamInterface<MetricsCase> {};

TEST_P(BitmapMetrics, ContentSizeFollowsAdvancesKerningAndSize) {
    const MetricsCase& c = GetParam();
    BitmapText* t = BitmapText::create("render/glyphs.fnt", c.text);
    ASSERT_NE(t, nullptr);
    // A case with size 0 leaves the label at the size it was created with, which is the font's
    // nominal 32.
    if (c.fontSize > 0) t->setFontSize(c.fontSize);
    EXPECT_FLOAT_EQ(t->getContentSize().width, c.expected.width);
    EXPECT_FLOAT_EQ(t->getContentSize().height, c.expected.height);
}

// Widths add up the advances: "0110" is 12 + 8 + 8 + 12 = 40, "AV" is 14 + 14 - 3 = 25. The
// kerning pair is ordered, so "VA" keeps 28. Other sizes scale both sides by fontSize / 32: at 24,
// 40 becomes 30. Height counts lines, and an empty text still has one.
INSTANTIATE_TEST_SUITE_P(Texts, BitmapMetrics,
                         ::testing::Values(MetricsCase{"Digits", "0110", 0, Size(40, 40)},
                                           MetricsCase{"Kerned", "AV", 0, Size(25, 40)},
                                           MetricsCase{"NotKernedTheOtherWay", "VA", 0, Size(28, 40)},
                                           MetricsCase{"Space", "0 1", 0, Size(26, 40)},
                                           MetricsCase{"TwoLinesTakeTheWidest", "0\n111", 0, Size(24, 80)},
                                           MetricsCase{"DoubleSize", "AV", 64, Size(50, 80)},
                                           MetricsCase{"ThreeQuarterSize", "0110", 24, Size(30, 30)},
                                           MetricsCase{"UnknownGlyphsAreSkipped", "0Z1", 0, Size(20, 40)},
                                           MetricsCase{"Empty", "", 0, Size(0, 40)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapLabel, NominalSizeIsTheInfoSizeInPoints) {
    BitmapText* t = BitmapText::create("render/glyphs.fnt", "0");
    EXPECT_FLOAT_EQ(t->getNominalFontSize(), 32);
    EXPECT_FLOAT_EQ(t->getFontSize(), 32);
    Director::getInstance()->setContentScaleFactor(2);
    // Without this the second label could share the font loaded under the old scale factor. Loaded
    // at factor 2, the 32-pixel font is nominally 16 points, and "AV" measures 25 / 2 by 40 / 2.
    BMFont::clearCache();
    BitmapText* u = BitmapText::create("render/glyphs.fnt", "AV");
    EXPECT_FLOAT_EQ(u->getNominalFontSize(), 16);
    EXPECT_EQ(u->getContentSize(), Size(12.5f, 20));
    u->setFontSize(32);
    EXPECT_EQ(u->getContentSize(), Size(25, 40)) << "a size in points means the same on every screen";
    // The Director outlives the test, so the factor goes back to 1 for the tests that follow. The
    // EXPECT checks above do not return early, so this line is reached even when they fail.
    Director::getInstance()->setContentScaleFactor(1);
}

TEST_F(BitmapLabel, GlyphQuadsSitOnTheirLines) {
    BitmapText* t = BitmapText::create("render/glyphs.fnt", "AV\n0", TextHAlign::Center);
    ASSERT_NE(t, nullptr);
    t->setAnchorPoint(Vec2(0, 0));
    render_test::RecordingRenderer rec;
    t->draw(rec, AffineTransform::identity());
    // All glyphs share one page and so one batch. Three glyphs of four corners give 12 vertices;
    // the newline adds none. Glyph i starts at vertex 4 * i.
    ASSERT_EQ(rec.batches.size(), 1u);
    const auto& v = rec.batches[0].verts;
    ASSERT_EQ(v.size(), 12u);
    // A: first line, top of the box at 80, yoffset 3, height 22.
    EXPECT_FLOAT_EQ(v[0].x, 0);
    // Within a quad, vertex 0 is the lower left corner and vertex 2 the upper right, with y
    // growing upwards.
    EXPECT_FLOAT_EQ(v[0].y, 80 - 3 - 22);
    EXPECT_FLOAT_EQ(v[2].y, 77);
    // V after A's advance and the kerning.
    EXPECT_FLOAT_EQ(v[4].x, 11);
    // '0' centred under the 25-wide first line: (25 - 12) / 2 plus xoffset 1.
    EXPECT_FLOAT_EQ(v[8].x, 6.5f + 1);
    // The second line's box has its top at 40; the yoffset of 5 and the height of 20 put the
    // bottom of '0' at 15.
    EXPECT_FLOAT_EQ(v[8].y, 40 - 5 - 20);
    // Texture coordinates of A in the 64x32 page.
    EXPECT_FLOAT_EQ(v[0].u, 16.0f / 64);
    EXPECT_FLOAT_EQ(v[2].u, 30.0f / 64);
    // v runs down the page while y runs up the screen, so the lower corner has the larger v.
    EXPECT_FLOAT_EQ(v[0].v, 22.0f / 32);
    EXPECT_FLOAT_EQ(v[2].v, 0);
}

TEST_F(BitmapLabel, RebuildsOnlyOnChange) {
    BitmapText* t = BitmapText::create("render/glyphs.fnt", "0");
    // The layout count is compared with this starting value, so the test does not depend on how
    // many layouts creation takes.
    unsigned n = t->getLayoutCount();
    // These three set what the label already has: the same text, the nominal size 32 and the
    // default left alignment.
    t->setString("0");
    t->setFontSize(32);
    t->setAlignment(TextHAlign::Left);
    EXPECT_EQ(t->getLayoutCount(), n);
    t->setString("01");
    EXPECT_EQ(t->getLayoutCount(), n + 1);
    // Sizes that are not a number or are negative are ignored: neither the size nor the layout
    // changes.
    t->setFontSize(std::nanf(""));
    t->setFontSize(-4);
    EXPECT_EQ(t->getLayoutCount(), n + 1);
    EXPECT_FLOAT_EQ(t->getFontSize(), 32);
}

TEST_F(BitmapLabel, FontIsSharedBetweenLabels) {
    BitmapText* a = BitmapText::create("render/glyphs.fnt", "0");
    BitmapText* b = BitmapText::create("render/glyphs.fnt", "1");
    EXPECT_EQ(a->getFont(), b->getFont());
}

// A font no text holds goes from the cache, and its page with the texture
// cache's own sweep; a text made afterwards loads it again.
TEST_F(BitmapLabel, AFontNoTextHoldsIsLetGoWithItsPage) {
    RefPtr<BitmapText> kept(BitmapText::create("render/glyphs.fnt", "0"));
    ASSERT_TRUE(kept);
    // create() leaves a reference in the release pool. Draining it leaves kept as the label's
    // owner, and the label still holds the font, so nothing is removed.
    ReleasePool::instance().drain();
    EXPECT_EQ(BMFont::removeUnused(), 0u);
    kept.reset();
    ReleasePool::instance().drain();
    EXPECT_EQ(BMFont::removeUnused(), 1u);
    // Fonts have to be swept before textures, because a font that is still cached holds its page.
    EXPECT_GE(TextureCache::instance().removeUnused(), 1u);
    EXPECT_EQ(TextureCache::instance().find("render/glyphs.png"), nullptr);
    BitmapText* again = BitmapText::create("render/glyphs.fnt", "1");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getFont()->pageTexture(0), nullptr);
}

TEST_F(BitmapLabel, ParsesMetricsAndKerning) {
    BMFontData d;
    std::string err;
    ASSERT_TRUE(
        BMFontData::parse(render_test::readFile(render_test::fixtureRoot() + "/render/glyphs.fnt"), d, err))
        << err;
    EXPECT_EQ(d.face, "glyphs");
    EXPECT_EQ(d.size, 32);
    EXPECT_EQ(d.lineHeight, 40);
    EXPECT_EQ(d.base, 30);
    EXPECT_EQ(d.pages, (std::vector<std::string>{"glyphs.png"}));
    EXPECT_EQ(d.glyphs.size(), 5u);
    EXPECT_EQ(d.glyphs.at('1').xoffset, 2);
    EXPECT_EQ(d.kerning('A', 'V'), -3);
    // A pair the file does not list has kerning 0; the reversed pair does not inherit the -3.
    EXPECT_EQ(d.kerning('V', 'A'), 0);
}

TEST_F(BitmapLabel, LineHeightStandsInForAMissingInfoSize) {
    BMFontData d;
    std::string err;
    // There is no "info" line here, so nominalSize() falls back to lineHeight, 50, and not to
    // base, 40.
    ASSERT_TRUE(BMFontData::parse("common lineHeight=50 base=40\npage id=0 file=\"p.png\"\n", d, err)) << err;
    EXPECT_EQ(d.nominalSize(), 50);
}

// One way to spoil the good font file, with the message it should cause.
struct BadFnt {
    const char* name;
    // Edits the good file: replace `from` with `to` (from empty: cut to `cut` bytes).
    const char* from;
    const char* to;
    // Read only when from is empty.
    size_t cut;
    const char* reason;  // part of the expected message
};

class BitmapBadFile : public BitmapLabel, public ::testing::WithParamInterface<BadFnt> {
protected:
    // root_ is already built when the constructor body runs, so the tests load from the temporary
    // directory and not from the fixtures.
    BitmapBadFile() { Files::instance().setAssetRoot(root_.path()); }
    testkit::TempDir root_;
};

TEST_P(BitmapBadFile, GivesNullAndNamesTheFile) {
    const BadFnt& c = GetParam();
    std::string good = render_test::readFile(render_test::fixtureRoot() + "/render/glyphs.fnt");
    std::string text = good;
    if (*c.from) {
        size_t at = text.find(c.from);
        // Stops if the fixture no longer contains the text to edit; otherwise the case would run
        // on an undamaged file. Only the first match is replaced.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
    } else {
        text = text.substr(0, c.cut);
    }
    render_test::writeFile(root_ / "bad/font.fnt", text);
    // The page picture is copied intact, so a failure comes from the edited text alone.
    render_test::writeFile(root_ / "bad/glyphs.png",
                           render_test::readFile(render_test::fixtureRoot() + "/render/glyphs.png"));
    std::string err;
    EXPECT_EQ(BMFont::load("bad/font.fnt", &err), nullptr);
    EXPECT_NE(err.find("bad/font.fnt"), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(BitmapText::create("bad/font.fnt", "0"), nullptr);
}

// The cut values are byte offsets into glyphs.fnt, and the from strings must occur in it, so a
// change to that fixture may need new values here. HugeNumber has 20 digits, more than 64 bits can
// hold. GlyphOutsideThePage moves 'V' (id 86) to x = 60, where the 64-pixel page has only 4
// columns left. In Binary the hex escape ends before the 'i', which is no hex digit, so the bytes
// are "BMF", 3, "info".
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapBadFile,
    ::testing::Values(
        BadFnt{"CutBetweenChars", "", "", 394, "cut short: 2 of 5 characters"},
        BadFnt{"CutInsideACharLine", "", "", 400, "\"char\" line without id"},
        BadFnt{"CutBeforeTheKerning", "", "", 667, "cut short: 0 of 1 kerning pairs"},
        BadFnt{"CutBeforeCommon", "", "", 100, "no \"common\" line"},
        BadFnt{"NoPage", "page id=0 file=\"glyphs.png\"", "", 0, "no \"page\" line"},
        BadFnt{"PageMissing", "file=\"glyphs.png\"", "file=\"gone.png\"", 0, "bad/gone.png cannot be loaded"},
        BadFnt{"NotANumber", "char id=48 x=0", "char id=48 x=zero", 0, "x=zero"},
        BadFnt{"NegativeSize", "width=10", "width=-10", 0, "negative rect"},
        BadFnt{"HugeNumber", "xadvance=12", "xadvance=99999999999999999999", 0, "not a small integer"},
        BadFnt{"UnclosedQuote", "file=\"glyphs.png\"", "file=\"glyphs.png", 0, "unclosed quote"},
        BadFnt{"GlyphOutsideThePage", "id=86 x=30", "id=86 x=60", 0, "outside"},
        BadFnt{"GlyphOnAnUnlistedPage", "xadvance=8 page=0", "xadvance=8 page=3", 0, "page 3"},
        BadFnt{"ZeroLineHeight", "lineHeight=40", "lineHeight=0", 0, "lineHeight"},
        BadFnt{"Binary", "info", "BMF\x03info", 0, "binary"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapLabel, MissingFileNamesIt) {
    std::string err;
    EXPECT_EQ(BMFont::load("render/none.fnt", &err), nullptr);
    EXPECT_NE(err.find("render/none.fnt"), std::string::npos) << err;
    EXPECT_EQ(BitmapText::create("render/none.fnt", "1"), nullptr);
}

// Drawn: glyph boxes lit where the layout put them.
class BitmapPixels : public render_test::RenderTest {
protected:
    // The flag asks the base fixture for pixels that can be read back.
    BitmapPixels() : RenderTest(true) {}
};

TEST_F(BitmapPixels, GlyphsLightTheirBoxes) {
    Scene* s = hl().run();
    BitmapText* t = BitmapText::create("render/glyphs.fnt", "0 1");
    t->setAnchorPoint(Vec2(0, 0));
    t->setPosition(100, 100);
    t->setFontSize(64);
    s->addChild(t);
    // A frame has to be drawn before pixelAt() has anything to read.
    hl().step(1);
    // '0' spans x 2..22, y 100+80-10-40 = 130..170 at double size.
    EXPECT_EQ(hl().pixelAt(Vec2(112, 150)).r, 255);
    // Between '0' (ends at 122) and '1' (starts at 100 + 2 * (12 + 6 + 2) = 140).
    EXPECT_EQ(hl().pixelAt(Vec2(131, 150)).r, 0);
    // '1' is shifted by its xoffset of 2, doubled, so its box starts at 144 and x = 146 lies just
    // inside.
    EXPECT_EQ(hl().pixelAt(Vec2(146, 150)).r, 255);
    EXPECT_EQ(hl().pixelAt(Vec2(112, 125)).r, 0);
}

}  // namespace
