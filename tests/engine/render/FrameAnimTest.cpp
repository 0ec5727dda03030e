/*
 * Tests frame animation on a sprite: Animation objects are built from sheet frames or picture
 * files, wrapped in Animate actions and advanced by stepping hl() a chosen number of ticks. The
 * fixture loads the frame sheet, starts a scene and puts one sprite in it; the tests read progress
 * back from the sprite's texture rect, its content size or its running actions. At 60 ticks a
 * second a 0.1 s frame lasts 6 ticks and the four-frame walk 24. File names count frames from 1,
 * shownFrame() from 0.
 */
#include <gtest/gtest.h>

#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Actions.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace eng;

namespace {

class FrameAnim : public render_test::RenderTest {
protected:
    void SetUp() override {
        std::string err;
        // The sheet must be in the cache before a sprite can be made from a frame name. A failed
        // ASSERT in SetUp makes gtest skip the test body, so the tests use sprite_ without a null
        // check.
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("render/frames.plist", &err)) << err;
        scene_ = hl().run();
        sprite_ = Sprite::createWithSpriteFrameName("walk_1.png");
        ASSERT_NE(sprite_, nullptr);
        scene_->addChild(sprite_);
    }
    // Which of the four 16-pixel frames of the sheet the sprite shows.
    int shownFrame() const { return static_cast<int>(sprite_->getTextureRect().origin.x / 16.0f); }

    Scene* scene_ = nullptr;
    Sprite* sprite_ = nullptr;
};

TEST_F(FrameAnim, PatternNamesResolveInOrder) {
    Animation* a = Animation::createWithFrameNamePattern("walk_%d.png", 1, 4, 0.1f);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getFrameCount(), 4u);
    // Frames lie side by side 16 pixels apart, so the x origin identifies them: walk_3.png is
    // index 2 at x = 32.
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(a->getFrames()[i]->getRectInPixels().origin.x, 16.0f * i);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
}

TEST_F(FrameAnim, MissingFrameGivesNullAndNamesIt) {
    // The sheet ends at walk_4.png; one missing frame fails the whole range instead of giving a
    // shorter animation.
    EXPECT_EQ(Animation::createWithFrameNamePattern("walk_%d.png", 1, 5, 0.1f), nullptr);
    EXPECT_TRUE(render_test::logMentions("walk_5.png"));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
}

// 0.1 s per frame = 6 ticks; the first step already uses its tick's time.
TEST_F(FrameAnim, OnceShowsEachFrameForItsDelayAndKeepsTheLast) {
    Animation* a = Animation::createWithFrameNamePattern("walk_%d.png", 1, 4, 0.1f);
    // Starts on another frame, so that frame 0 after the first tick can only come from the action;
    // the sprite from SetUp already shows walk_1.png.
    sprite_->setSpriteFrame("walk_3.png");
    auto* act = sprite_->runAction(Animate::create(a));
    const std::pair<int, int> expected[] = {{1, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {18, 3}, {23, 3}};
    int ticks = 0;
    for (auto [at, frame] : expected) {
        // The table counts ticks from the start while step() takes further ticks, hence the
        // difference: from 6 to 11 it steps 5.
        hl().step(at - ticks);
        ticks = at;
        EXPECT_EQ(shownFrame(), frame) << "after " << at << " ticks";
    }
    hl().step(24 - ticks);
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
    hl().step(10);
    EXPECT_EQ(shownFrame(), 3) << "a finished animation leaves its last frame";
    (void)act;
}

TEST_F(FrameAnim, ForeverWrapsAround) {
    Animation* a = Animation::createWithFrameNamePattern("walk_%d.png", 1, 4, 0.1f);
    sprite_->runAction(RepeatForever::create(Animate::create(a)));
    // 24 ticks are one full cycle, so the first frame is back; 6 more bring the second.
    hl().step(24);
    EXPECT_EQ(shownFrame(), 0);
    hl().step(6);
    EXPECT_EQ(shownFrame(), 1);
    hl().step(24 * 10);
    EXPECT_EQ(shownFrame(), 1) << "no drift after ten cycles";
}

TEST_F(FrameAnim, LoopsRepeatInsideOneAction) {
    Animation* a = Animation::createWithFrameNamePattern("walk_%d.png", 1, 4, 0.1f, 2);
    auto* anim = Animate::create(a);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.8f);
    sprite_->runAction(anim);
    // Tick 30 is 24 + 6, the second frame of the second loop.
    hl().step(30);
    EXPECT_EQ(shownFrame(), 1);
}

TEST_F(FrameAnim, PausedSpriteHoldsItsFrame) {
    Animation* a = Animation::createWithFrameNamePattern("walk_%d.png", 1, 4, 0.1f);
    sprite_->runAction(RepeatForever::create(Animate::create(a)));
    hl().step(7);
    sprite_->pause();
    hl().step(30);
    EXPECT_EQ(shownFrame(), 1);
    sprite_->resume();
    // The 30 paused ticks do not count: 7 + 6 = 13 falls in the third frame (ticks 12 to 17).
    hl().step(6);
    EXPECT_EQ(shownFrame(), 2);
}

TEST_F(FrameAnim, FramesFromPictureFilesTakeTheirSize) {
    Animation* a = Animation::create();
    EXPECT_TRUE(a->addSpriteFrameWithFile("render/spark.png"));
    EXPECT_TRUE(a->addSpriteFrameWithFile("render/frames.png"));
    // A file that cannot be loaded adds no frame, so the count below stays 2.
    EXPECT_FALSE(a->addSpriteFrameWithFile("render/none.png"));
    a->setDelayPerUnit(0.1f);
    ASSERT_EQ(a->getFrameCount(), 2u);
    sprite_->runAction(Animate::create(a));
    hl().step(1);
    EXPECT_EQ(sprite_->getContentSize(), Size(8, 8));
    hl().step(6);
    EXPECT_EQ(sprite_->getContentSize(), Size(64, 16));
}

TEST_F(FrameAnim, CacheKeepsAnimationsByName) {
    auto& cache = AnimationCache::instance();
    Animation* a = Animation::createWithFrameNamePattern("walk_%d.png", 1, 2, 0.1f);
    cache.addAnimation(a, "bum");
    hl().step(2);  // the release pool drains; the cache alone keeps it
    ASSERT_EQ(cache.getAnimation("bum"), a);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    Animation* b = Animation::createWithFrameNamePattern("walk_%d.png", 3, 4, 0.1f);
    // Adding under a used name replaces the entry. The cache held the last reference to the old
    // animation, so do not use that pointer after this line.
    cache.addAnimation(b, "bum");
    EXPECT_EQ(cache.getAnimation("bum"), b);
    EXPECT_EQ(cache.getAnimation("other"), nullptr);
    cache.removeAnimation("bum");
    EXPECT_EQ(cache.getAnimation("bum"), nullptr);
}

TEST_F(FrameAnim, ReverseRunsBackwards) {
    Animation* a = Animation::createWithFrameNamePattern("walk_%d.png", 1, 4, 0.1f);
    sprite_->runAction(Animate::create(a)->reverse());
    hl().step(1);
    EXPECT_EQ(shownFrame(), 3);
    // 1 + 18 = 19 ticks reach the last quarter of the reversed run, which is the first frame.
    hl().step(18);
    EXPECT_EQ(shownFrame(), 0);
}

}  // namespace
