/*
 * Draws radial timers, progress bars and loading bars into an offscreen frame and checks single
 * pixels to see which part of the picture shows. A case registers a white picture in the texture
 * cache under a key, builds the widget from that key, adds it to the running scene and steps one
 * tick, because the samples come from the drawn frame. Expected edges are worked out from the
 * picture's size and centre, with y growing upwards. The size and clamping cases read the widget's
 * own values and draw nothing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/LoadingBar.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/RadialProgress.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace eng;

namespace {

// 711x400 pixels: one pixel per design point.
class ProgressPixels : public render_test::RenderTest {
protected:
    ProgressPixels() : RenderTest(true, 711, 400) {}
    void SetUp() override { scene_ = hl().run(); }
    // A plain white picture registered under `key`.
    static void whitePicture(const std::string& key, int w, int h) {
        // The surface goes to the texture cache under the key and is not touched here again. White
        // matters because a tint multiplies it: the sprite's colour then appears unchanged in the
        // frame.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        TextureCache::instance().addSurface(key, s);
    }
    // Only red is compared, so white and red pictures both count as lit against a dark background.
    // The threshold of 128 leaves room for blending at edges.
    bool lit(Vec2 p) { return hl().pixelAt(p).r > 128; }
    Scene* scene_ = nullptr;
};

struct RadialCase {
    const char* name;
    float percent;
    bool reverse;
};

class RadialTimer : public ProgressPixels, public ::testing::WithParamInterface<RadialCase> {};

// Samples at 60 points from the centre of a 200x200 picture, every 15
// degrees (clockwise from 12 o'clock, off the exact quadrant edges). A
// timer at p % covers the angles below 3.6 p when filling clockwise, and
// those above 360 - 3.6 p when reversed.
TEST_P(RadialTimer, CoversTheRightPixels) {
    const RadialCase& c = GetParam();
    whitePicture("white", 200, 200);
    RadialProgress* r = RadialProgress::create(Sprite::create("white"));
    ASSERT_NE(r, nullptr);
    r->setReverseDirection(c.reverse);
    r->setPercentage(c.percent);
    const Vec2 centre(355, 200);
    r->setPosition(centre);
    scene_->addChild(r);
    hl().step(1);
    // One percent is 3.6 degrees, so 25 % sweeps 90 and 12.5 % sweeps 45.
    const float sweep = c.percent * 3.6f;
    for (int i = 0; i < 24; ++i) {
        float a = 7.5f + 15.0f * static_cast<float>(i);
        // Sine for x and cosine for y puts angle 0 straight up and makes it grow clockwise. The
        // samples run from 7.5 to 352.5 degrees; at 90 % the edge is at 324, so 322.5 is lit and
        // 337.5 dark.
        Vec2 p = centre + Vec2(std::sin(degToRad(a)), std::cos(degToRad(a))) * 60;
        // Reversed, the angle is measured back from 12 o'clock: with a sweep of 90, the sample at
        // 277.5 is 82.5 away and lit, while 262.5 is 97.5 away and dark.
        bool want = c.reverse ? (360 - a) < sweep : a < sweep;
        EXPECT_EQ(lit(p), want) << "angle " << a;
    }
    // The corners, where a square's sweep reaches the diagonal.
    EXPECT_EQ(lit(centre + Vec2(95, 95)), c.reverse ? sweep > 315 : sweep > 45);
    // The bottom-left corner lies at 225 degrees clockwise and 135 the other way, so a reversed 75
    // % (270 degrees) reaches it but not the top-right corner, which needs 315.
    EXPECT_EQ(lit(centre + Vec2(-95, -95)), c.reverse ? sweep > 135 : sweep > 225);
    // Nothing outside the picture.
    EXPECT_FALSE(lit(centre + Vec2(0, 110)));
    // The picture reaches 100 points from its centre, so 105 and 110 stay dark even at 100 %.
    EXPECT_FALSE(lit(centre + Vec2(105, 0)));
}

INSTANTIATE_TEST_SUITE_P(Percentages, RadialTimer,
                         ::testing::Values(RadialCase{"Empty", 0, false}, RadialCase{"Quarter", 25, false},
                                           RadialCase{"Half", 50, false}, RadialCase{"Full", 100, false},
                                           RadialCase{"Eighth", 12.5f, false}, RadialCase{"Most", 90, false},
                                           RadialCase{"ReversedQuarter", 25, true},
                                           RadialCase{"ReversedThreeQuarters", 75, true},
                                           RadialCase{"ReversedFull", 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a 300x100 picture the corner direction is about 72 degrees, not 45. A sweep stretched with
// the picture would put its edges elsewhere than true angles do.
TEST_F(ProgressPixels, RadialOnAWidePictureSweepsByAngle) {
    whitePicture("wide", 300, 100);
    RadialProgress* r = RadialProgress::create(Sprite::create("wide"));
    r->setPercentage(25);
    r->setPosition(355, 200);
    scene_->addChild(r);
    hl().step(1);
    // A quarter turn ends at 3 o'clock, so the whole top-right quarter shows.
    EXPECT_TRUE(lit(Vec2(355 + 140, 200 + 5)));
    EXPECT_TRUE(lit(Vec2(355 + 5, 200 + 45)));
    EXPECT_FALSE(lit(Vec2(355 + 140, 200 - 5)));
    EXPECT_FALSE(lit(Vec2(355 - 5, 200 + 45)));
}

TEST_F(ProgressPixels, RadialKeepsTintAndOpacityOfNodeAndSprite) {
    whitePicture("white", 200, 200);
    Sprite* s = Sprite::create("white");
    // The tint is set on the sprite before the timer takes it, while the opacity further down is
    // set on the timer itself, so both sources must reach the drawn pixel.
    s->setColor(Color3B(255, 0, 0));
    RadialProgress* r = RadialProgress::create(s);
    r->setPercentage(100);
    r->setPosition(355, 200);
    scene_->addChild(r);
    hl().step(1);
    Color4B c = hl().pixelAt(Vec2(355, 200));
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    // A second step is needed, since the frame read above was drawn at full opacity.
    r->setOpacity(0);
    hl().step(1);
    EXPECT_EQ(hl().pixelAt(Vec2(355, 200)).r, 0);
}

TEST_F(ProgressPixels, ReplacingTheSpriteTakesItsSize) {
    whitePicture("white", 200, 200);
    whitePicture("small", 50, 20);
    RadialProgress* r = RadialProgress::create(Sprite::create("white"));
    EXPECT_EQ(r->getContentSize(), Size(200, 200));
    r->setSprite(Sprite::create("small"));
    EXPECT_EQ(r->getContentSize(), Size(50, 20));
    EXPECT_EQ(RadialProgress::create(nullptr), nullptr);
}

struct PercentCase {
    const char* name;
    float in, out;
};

class ProgressPercent : public render_test::RenderTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(ProgressPercent, IsClampedAndNeverNaN) {
    const PercentCase& c = GetParam();
    // The pixels are left unfilled because this case draws nothing.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    TextureCache::instance().addSurface("px", s);
    RadialProgress* r = RadialProgress::create(Sprite::create("px"));
    r->setPercentage(c.in);
    // Exact comparison also catches NaN, which equals nothing, not even itself.
    EXPECT_EQ(r->getPercentage(), c.out);
    ProgressBar* b = ProgressBar::create(Sprite::create("px"));
    b->setPercentage(c.in);
    EXPECT_EQ(b->getPercentage(), c.out);
}

// NaN needs a case of its own: both comparisons of a plain clamp are false for it, so it would
// slip through unchanged. It must become 0, while infinity clamps to 100.
INSTANTIATE_TEST_SUITE_P(Values, ProgressPercent,
                         ::testing::Values(PercentCase{"Inside", 42.5f, 42.5f}, PercentCase{"Below", -3, 0},
                                           PercentCase{"Above", 250, 100},
                                           PercentCase{"NaN", std::nanf(""), 0},
                                           PercentCase{"Infinite", INFINITY, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BarCase {
    const char* name;
    ProgressBar::Direction dir;
    float percent;
    // Inside a 200x40 bar at (355, 200): x 255..455, y 180..220.
    Vec2 lit, dark;
};

class BarFill : public ProgressPixels, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarFill, ShowsThePartOnTheFillSide) {
    const BarCase& c = GetParam();
    whitePicture("bar", 200, 40);
    ProgressBar* b = ProgressBar::create(Sprite::create("bar"), c.dir);
    b->setPercentage(c.percent);
    b->setPosition(355, 200);
    scene_->addChild(b);
    hl().step(1);
    EXPECT_TRUE(lit(c.lit));
    EXPECT_FALSE(lit(c.dark));
}

using Dir = ProgressBar::Direction;
// The samples lie 5 to 10 points either side of the fill edge. 30 % of 200 is 60, so the edge is
// at x 315 from the left and 395 from the right; 25 % of 40 is 10, so filling from the top stops
// at y 210. For the full bar the dark point is simply past the picture's end at 455.
INSTANTIATE_TEST_SUITE_P(
    Directions, BarFill,
    ::testing::Values(BarCase{"LeftToRight", Dir::LeftToRight, 30, {305, 200}, {325, 200}},
                      BarCase{"RightToLeft", Dir::RightToLeft, 30, {405, 200}, {385, 200}},
                      BarCase{"BottomToTop", Dir::BottomToTop, 50, {355, 195}, {355, 205}},
                      BarCase{"TopToBottom", Dir::TopToBottom, 25, {355, 215}, {355, 205}},
                      BarCase{"Full", Dir::LeftToRight, 100, {450, 200}, {460, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressPixels, LoadingBarFillsFromTheChosenSide) {
    whitePicture("UI/Loading/time.png", 200, 40);
    LoadingBar* bar = LoadingBar::create("UI/Loading/time.png");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 0);
    bar->setPosition(355, 200);
    scene_->addChild(bar);
    // 40 % of 200 is 80, so the fill ends at x 335, between the two samples.
    bar->setPercent(40);
    hl().step(1);
    EXPECT_TRUE(lit(Vec2(325, 200)));
    EXPECT_FALSE(lit(Vec2(345, 200)));
    // The percentage is not set again: the same 80 points now count from the right end, 455, and
    // the edge moves to 375.
    bar->setFillFrom(LoadingBar::FillFrom::Right);
    EXPECT_EQ(bar->getFillFrom(), LoadingBar::FillFrom::Right);
    hl().step(1);
    EXPECT_TRUE(lit(Vec2(375, 200)));
    EXPECT_FALSE(lit(Vec2(365, 200)));
}

TEST_F(ProgressPixels, LoadingBarWithAMissingPictureIsNull) {
    // A picture that can't be found gives null rather than an empty bar, and the log has to name
    // the path.
    EXPECT_EQ(LoadingBar::create("UI/none.png", 50), nullptr);
    EXPECT_TRUE(render_test::logMentions("UI/none.png"));
}

}  // namespace
