// The layered background: endless leapfrogging copies at their scroll
// ratios, the vertical camera moves, the pictures of each stage and map,
// where the back layers stand, the moon, and the middle layer fading at the
// map's "changebg" point.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "game/app/RunBuilder.h"
#include "game/data/RefManager.h"
#include "game/stage/GameScene.h"
#include "game/stage/InfiniteParallaxNode.h"
#include "tests/game/stage/PickupFixture.h"

using namespace game;
using pickup_test::NamedObject;

namespace {

float visibleW() {
    return eng::Director::getInstance()->getVisibleSize().width;
}
float visibleH() {
    return eng::Director::getInstance()->getVisibleSize().height;
}

// A bare copy: a node one screen wide.
eng::Node* copyOfWidth(float w) {
    eng::Node* n = eng::Node::create();
    n->setContentSize({w, visibleH()});
    return n;
}

// Gives the screen x of the child's position, which is its left edge when the child is anchored at
// x 0, as coversTheScreen takes it to be.
float worldX(const InfiniteParallaxNode* node, const eng::Node* child) {
    return node->convertToWorldSpace(child->getPosition()).x;
}

// The children of `node` at scroll ratio `ratio`.
std::vector<eng::Node*> layer(InfiniteParallaxNode* node, float ratio) {
    std::vector<eng::Node*> out;
    // The ratio serves as the layer's identity. The exact float comparison holds because callers
    // pass the same literal the layer was given, and hasEntry comes first so that getRatio is
    // asked only about children the node has an entry for. The result keeps the order of the
    // node's children.
    for (eng::Node* c : node->getChildren())
        if (node->hasEntry(c) && node->getRatio(c).x == ratio) out.push_back(c);
    return out;
}

// Two copies cover the screen with no gap: one starts at or left of the
// left edge, no more than a copy's width left of it, and they are side by side.
::testing::AssertionResult coversTheScreen(InfiniteParallaxNode* node,
                                           const std::vector<eng::Node*>& copies) {
    if (copies.size() != 2) return ::testing::AssertionFailure() << copies.size() << " copies";
    float a = worldX(node, copies[0]), b = worldX(node, copies[1]);
    float wa = copies[0]->getBoundingBox().size.width;
    // The copies swap sides with each leap, so the left one is found afresh and the caller may
    // pass them in either order.
    float left = std::min(a, b);
    // With copies 1000 wide, a left edge from -1000 to 0 passes: at -400 the pair spans -400 to
    // 1600. Both copies are taken to be as wide as the first and at least as wide as the screen.
    if (left > 1e-3f || left < -wa - 1e-3f)
        return ::testing::AssertionFailure() << "copies at " << a << " and " << b;
    if (std::abs(std::abs(a - b) - wa) > 1e-2f)
        return ::testing::AssertionFailure() << "gap between copies at " << a << " and " << b;
    return ::testing::AssertionSuccess();
}

// A copy's bottom and top edges on screen.
struct Span {
    float bottom, top;
};
// Works from the bounding box, so scale and anchor are already counted and the result holds for
// copies anchored anywhere, unlike worldX.
Span screenSpan(const InfiniteParallaxNode* node, const eng::Node* copy) {
    eng::Rect box = copy->getBoundingBox();
    return {node->convertToWorldSpace({box.getMinX(), box.getMinY()}).y,
            node->convertToWorldSpace({box.getMinX(), box.getMaxY()}).y};
}

// Every copy starts at or below the screen's bottom and reaches `top` or above.
::testing::AssertionResult reachesFromTheBottomTo(InfiniteParallaxNode* node,
                                                  const std::vector<eng::Node*>& copies, float top) {
    // An empty list passes, so the running test first asks coversTheScreen, which insists on two
    // copies.
    for (const eng::Node* c : copies) {
        Span s = screenSpan(node, c);
        if (s.bottom > 1e-3f || s.top < top - 1e-3f)
            return ::testing::AssertionFailure() << "a copy spans " << s.bottom << " to " << s.top;
    }
    return ::testing::AssertionSuccess();
}

// A plain w x h picture at `rel` below `root`.
void writePicture(const std::string& root, const std::string& rel, int w, int h) {
    std::filesystem::path p = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 120, 160, 255));
    EXPECT_EQ(IMG_SavePNG(s, p.c_str()), 0) << p;
    SDL_FreeSurface(s);
}

struct Ratio {
    const char* name;
    float ratio;
};
// gtest finds this by the argument's type, so it has to stay in the same namespace as the struct.
// With it a failure shows the case's name; without it gtest would dump the struct's bytes.
void PrintTo(const Ratio& p, std::ostream* os) {
    *os << p.name;
}

struct LeapfrogTest : ::testing::TestWithParam<Ratio> {
    testkit::Headless h;
};

TEST_P(LeapfrogTest, TwoCopiesKeepCoveringTheScreenWhileTheLevelScrollsOn) {
    const float W = visibleW(), r = GetParam().ratio;
    eng::Node* level = eng::Node::create();
    // The level hangs under no scene, so the test holds a reference of its own until the release
    // at the end.
    level->retain();
    InfiniteParallaxNode* node = InfiniteParallaxNode::create();
    node->setPosition(0, visibleH() / 2);
    level->addChild(node);
    eng::Node* a = copyOfWidth(W);
    eng::Node* b = copyOfWidth(W);
    node->addChild(a, 1, {r, 1}, {0, 0});
    node->addChild(b, 1, {r, 1}, {W, 0});
    int leaps = 0;
    float lastA = node->getOffset(a).x, lastB = node->getOffset(b).x;
    // Twenty screens of level, seven points a frame.
    for (float x = 0; x > -20 * W; x -= 7) {
        level->setPositionX(x);
        // No frames run in this test, so the node has to be told after each move of the level;
        // until then its copies stand where the old level position put them.
        node->updatePosition();
        ASSERT_TRUE(coversTheScreen(node, {a, b})) << "level at " << x;
        // On screen a copy moves by the ratio of the level's move.
        ASSERT_NEAR(worldX(node, a), r * x + node->getOffset(a).x, 1e-2f);
        // Between leaps the offset stays constant, so each change counts as one leap, and the new
        // value becomes the one to compare with next.
        if (node->getOffset(a).x != lastA) ++leaps, lastA = node->getOffset(a).x;
        if (node->getOffset(b).x != lastB) ++leaps, lastB = node->getOffset(b).x;
    }
    // The copies travelled 20 r screens, a leap per screen.
    EXPECT_NEAR(leaps, static_cast<int>(20 * r), 1);
    level->release();
}

INSTANTIATE_TEST_SUITE_P(Layers, LeapfrogTest,
                         ::testing::Values(Ratio{"Far", 0.5f}, Ratio{"Middle", 0.7f}, Ratio{"Near", 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InfiniteParallaxNodeTest : ::testing::Test {
    testkit::Headless h;
};

TEST_F(InfiniteParallaxNodeTest, ACopyRightAtTheLeftEdgeStaysUntilItIsWhollyPast) {
    const float W = visibleW();
    eng::Node* level = eng::Node::create();
    level->retain();
    InfiniteParallaxNode* node = InfiniteParallaxNode::create();
    level->addChild(node);
    eng::Node* a = copyOfWidth(W);
    eng::Node* b = copyOfWidth(W);
    node->addChild(a, 1, {0.5f, 1}, {0, 0});
    node->addChild(b, 1, {0.5f, 1}, {W, 0});
    // At half speed the first copy's right edge meets the screen's left edge.
    level->setPositionX(-2 * W);
    node->updatePosition();
    EXPECT_EQ(worldX(node, a) + W, 0.0f);
    EXPECT_EQ(node->getOffset(a).x, 0.0f);
    level->setPositionX(-2 * W - 1);
    node->updatePosition();
    // One more point of level is half a point for the copy, so its right edge is now at -0.5 and
    // it leaps by the screen's width plus its own, 2 W here. The other copy, at offset W, now
    // stands at -0.5 on screen and closes the gap.
    EXPECT_EQ(node->getOffset(a).x, 2 * W);
    EXPECT_EQ(node->getOffset(b).x, W);
    level->release();
}

TEST_F(InfiniteParallaxNodeTest, ALeapIsOneScreenPlusTheCopysOwnWidth) {
    const float W = visibleW();
    eng::Node* level = eng::Node::create();
    level->retain();
    InfiniteParallaxNode* node = InfiniteParallaxNode::create();
    level->addChild(node);
    eng::Node* narrow = copyOfWidth(300);
    node->addChild(narrow, 1, {1, 1}, {0, 0});
    level->setPositionX(-301);
    node->updatePosition();
    // At level -301 the copy's right edge is at -1, so it leaps. The new place on screen is -301 +
    // W + 300 = W - 1: it comes back in at the right edge, which a leap of two copy widths would
    // not give for a copy narrower than the screen.
    EXPECT_EQ(node->getOffset(narrow).x, W + 300);
    // The vertical offset is left as it was.
    EXPECT_EQ(node->getOffset(narrow).y, 0.0f);
    level->release();
}

// One call of up or down: where the hero is, where the node starts and where it must end. The
// heights are fractions of H so that the cases hold for whatever screen size the engine runs at.
struct VerticalMove {
    const char* name;
    bool up;
    float heroY;    // fraction of H
    float startY;   // fraction of H
    float expectY;  // fraction of H
};
void PrintTo(const VerticalMove& p, std::ostream* os) {
    *os << p.name;
}

struct VerticalMoveTest : ::testing::TestWithParam<VerticalMove> {
    testkit::Headless h;
};

TEST_P(VerticalMoveTest, KeepsTheHeroASixthOfTheScreenFromTheCentre) {
    const VerticalMove& m = GetParam();
    const float H = visibleH();
    InfiniteParallaxNode* node = InfiniteParallaxNode::create();
    node->setPosition(0, m.startY * H);
    eng::Vec2 hero(100, m.heroY * H);
    if (m.up)
        node->up(hero);
    else
        node->down(hero);
    EXPECT_NEAR(node->getPositionY(), m.expectY * H, 1e-3f);
}

// up sets the node to the hero's height less H/6 whatever its old place: from 0.8 with the hero at
// 0.5 it goes down to 0.333. down aims at the hero plus H/6 and moves only if that lies above 0.5:
// 0.6 gives 0.767 and is taken, 0.2 gives 0.367 and is not, and exactly 0.5 is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Moves, VerticalMoveTest,
    ::testing::Values(VerticalMove{"UpRisesToASixthBelowTheHero", true, 1.0f, 0.5f, 1.0f - 1.0f / 6},
                      VerticalMove{"UpAlsoLowersWhenCalledBelow", true, 0.5f, 0.8f, 0.5f - 1.0f / 6},
                      VerticalMove{"DownFollowsTheHeroAboveTheBottomHalf", false, 0.6f, 0.9f,
                                   0.6f + 1.0f / 6},
                      VerticalMove{"DownStopsShortOfTheBottomHalf", false, 0.2f, 0.9f, 0.9f},
                      VerticalMove{"DownExactlyToMidScreenIsNotTaken", false, 0.5f - 1.0f / 6, 0.7f, 0.7f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the pictures of each stage and map -------------------------------------------

struct Pictures {
    const char* name;
    int stage, map;
    const char* far;
    const char* middle;
    const char* near;
};
void PrintTo(const Pictures& p, std::ostream* os) {
    *os << p.name;
}

// backgroundFor is static and is called here with no engine running, so the suite needs no
// Headless and no stage.
struct BackgroundPicturesTest : ::testing::TestWithParam<Pictures> {};

TEST_P(BackgroundPicturesTest, EachLayerHasItsFileOrNone) {
    const Pictures& p = GetParam();
    // The last argument picks the layer: 1 is the far one, 2 the middle and 3 the near.
    EXPECT_EQ(GameScene::backgroundFor(p.stage, p.map, 1), p.far);
    EXPECT_EQ(GameScene::backgroundFor(p.stage, p.map, 2), p.middle);
    EXPECT_EQ(GameScene::backgroundFor(p.stage, p.map, 3), p.near);
    // Every picture named is one the asset build makes.
    for (int l = 1; l <= 3; ++l) {
        std::string f = GameScene::backgroundFor(p.stage, p.map, l);
        if (!f.empty()) {
            // The check looks in the built asset directory and not in a test's own root, so the
            // asset build has to have run before this test.
            EXPECT_TRUE(std::filesystem::exists(testkit::assetDir() + "/" + f)) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, BackgroundPicturesTest,
    ::testing::Values(
        Pictures{"Stage1Map0", 1, 0, "Map/map1/bg1.png", "Map/map1/bg2.png", "Map/map1/bg3.png"},
        Pictures{"Stage1Map3", 1, 3, "Map/map1/bg1.png", "Map/map1/bg2.png", "Map/map1/bg3.png"},
        Pictures{"Stage2Map1", 2, 1, "Map/map2/bg1_1.png", "Map/map2/bg1_2.png", ""},
        Pictures{"Stage2Map3", 2, 3, "Map/map2/bg3_1.png", "Map/map2/bg3_2.png", ""},
        Pictures{"Stage3Map1", 3, 1, "Map/map3/bg1_1.png", "Map/map3/bg1_2.png", ""},
        Pictures{"Stage3Map2HasNoMiddleButTheStageNearStrip", 3, 2, "Map/map3/bg2_1.png", "",
                 "Map/map3/bg3.png"},
        Pictures{"Stage4Map1", 4, 1, "Map/map4/bg1_1.png", "Map/map4/bg1_2.png", "Map/map4/bg3.png"},
        Pictures{"Stage4Map2FarOnly", 4, 2, "Map/map4/bg2_1.png", "", ""},
        Pictures{"Stage4Map3", 4, 3, "Map/map4/bg3_1.png", "", "Map/map4/bg3_3.png"},
        Pictures{"Stage4Map4", 4, 4, "Map/map4/bg4_1.png", "", "Map/map4/bg4_3.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the background on a running stage -----------------------------------------------

struct Built {
    const char* name;
    int stage, map;
    bool middle, near;
    int frontZ;
};
void PrintTo(const Built& p, std::ostream* os) {
    *os << p.name;
}

struct StageBackgroundTest : pickup_test::StageRun, ::testing::WithParamInterface<Built> {};

TEST_P(StageBackgroundTest, LayersAreBuiltAtTheirRatiosDepthsAndSizes) {
    const Built& b = GetParam();
    // Pictures and profile have to be ready before start, which builds the stage and runs its
    // first tick.
    linkBackgrounds();
    noEagle();
    start(b.stage, b.map, 0, stage_test::tmx(pickup_test::flatMap()));
    InfiniteParallaxNode* back = game->getBackParallax();
    InfiniteParallaxNode* front = game->getFrontParallax();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(back->getParent(), game);
    EXPECT_EQ(back->getLocalZOrder(), 0);
    EXPECT_EQ(front->getLocalZOrder(), b.frontZ);

    // Each layer is found by its ratio: 0.5 and 0.7 on the back node, 0.8 on the front one.
    // Changing a ratio in the stage would make these lists come back empty.
    auto far = layer(back, 0.5f);
    ASSERT_EQ(far.size(), 2u);
    for (eng::Node* c : far) {
        EXPECT_EQ(c->getLocalZOrder(), 1);
        EXPECT_NEAR(c->getBoundingBox().size.width, W(), 1e-2f);
        EXPECT_EQ(c->getScaleX(), c->getScaleY());
        // 1.2 W tall, centred on the back node.
        EXPECT_NEAR(c->getBoundingBox().getMinY(), -0.6f * W(), 1e-2f);
        EXPECT_NEAR(c->getBoundingBox().getMaxY(), 0.6f * W(), 1e-2f);
    }
    auto middle = layer(back, 0.7f);
    // The count is asserted before the copies are indexed, because a failed EXPECT would go on and
    // read past the end of the list.
    ASSERT_EQ(middle.size(), b.middle ? 2u : 0u);
    if (b.middle) {
        // The fade test looks the middle copies up by these same tags to see that they are gone,
        // so the two tests have to change together.
        EXPECT_EQ(middle[0]->getTag(), 21);
        EXPECT_EQ(middle[1]->getTag(), 22);
        EXPECT_EQ(middle[0]->getLocalZOrder(), 3);
        for (eng::Node* c : middle) {
            EXPECT_NEAR(c->getBoundingBox().size.width, W(), 1e-2f);
            EXPECT_EQ(c->getScaleX(), c->getScaleY());
            EXPECT_NEAR(c->getBoundingBox().getMinY(), -0.6f * W(), 1e-2f);
        }
    }
    auto near = layer(front, 0.8f);
    ASSERT_EQ(near.size(), b.near ? 2u : 0u);
    if (b.near) {
        EXPECT_NEAR(near[0]->getBoundingBox().size.width, W(), 1e-2f);
        // The near strip is fitted to the screen's width but drawn at 70 percent of that scale in
        // height, unlike the back layers, which keep their proportions.
        EXPECT_NEAR(near[0]->getScaleY(), 0.7f * near[0]->getScaleX(), 1e-5f);
        EXPECT_EQ(near[0]->getAnchorPoint(), eng::Vec2(0, 0));
        // The second copy starts exactly one copy's width after the first; any other distance
        // would show as a gap or an overlap.
        EXPECT_EQ(front->getOffset(near[1]).x, near[0]->getBoundingBox().size.width);
    }
    // No map "changebg": nothing will fade.
    EXPECT_EQ(game->getChangeBgX(), 0.0f);
}

// The cases cover a stage with both optional layers, with either one alone and with neither. The
// front node's depth goes with the stage: 0 on stages 1 and 2, and 4 on the stage 3 and 4 maps
// used here.
INSTANTIATE_TEST_SUITE_P(Stages, StageBackgroundTest,
                         ::testing::Values(Built{"Stage1", 1, 1, true, true, 0},
                                           Built{"Stage2", 2, 2, true, false, 0},
                                           Built{"Stage3Map2", 3, 2, false, true, 4},
                                           Built{"Stage4Map2", 4, 2, false, false, 4},
                                           Built{"Stage4Map3", 4, 3, false, true, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RunningBackgroundTest : pickup_test::StageRun {};

TEST_F(RunningBackgroundTest, EveryLayerCoversTheScreenFrameAfterFrameAsTheHeroRuns) {
    linkBackgrounds();
    noEagle();
    start(1, 1, 0, stage_test::tmx(pickup_test::flatMap(400)));
    InfiniteParallaxNode* back = game->getBackParallax();
    InfiniteParallaxNode* front = game->getFrontParallax();
    auto far = layer(back, 0.5f), middle = layer(back, 0.7f), near = layer(front, 0.8f);
    // The sum of both offsets grows by 2 W at each leap, whichever copy makes it, so it measures
    // leaps without following the copies one by one.
    float farStart = back->getOffset(far[0]).x + back->getOffset(far[1]).x;
    for (int f = 0; f < 900; ++f) {
        h.step();
        ASSERT_TRUE(coversTheScreen(back, far)) << "frame " << f;
        // Covering the width says nothing about height. The camera moves vertically too, so the
        // far picture must also reach from the bottom edge to the top in every frame.
        ASSERT_TRUE(reachesFromTheBottomTo(back, far, H())) << "frame " << f;
        // The middle layer's clear top is cropped: it spans the width and
        // reaches the bottom.
        ASSERT_TRUE(coversTheScreen(back, middle)) << "frame " << f;
        ASSERT_TRUE(reachesFromTheBottomTo(back, middle, 0)) << "frame " << f;
        ASSERT_TRUE(coversTheScreen(front, near)) << "frame " << f;
    }
    // About six screens run: the far copies have leapt three times or more.
    ASSERT_GT(game->getCameraTarget()->getPositionX(), 6 * W());
    // Six screens of level are three of the far layer at ratio 0.5, so three leaps of 2 W each.
    // The one point taken off allows for float rounding.
    EXPECT_GE(back->getOffset(far[0]).x + back->getOffset(far[1]).x - farStart, 3 * 2 * W() - 1);
}

// --- where the back layers stand -------------------------------------------------------

struct Standing {
    const char* name;
    int farW, farH;  // the far picture
    int middleH;     // the middle picture, 1280 wide
};
void PrintTo(const Standing& p, std::ostream* os) {
    *os << p.name;
}

struct BackLayerPlacementTest : pickup_test::StageRun, ::testing::WithParamInterface<Standing> {};

TEST_P(BackLayerPlacementTest, TheMiddleStandsOnTheFullLayersBottomAndTheFarStaysCentred) {
    const Standing& p = GetParam();
    // The test writes both back pictures itself, in place of linking the generated ones, so that
    // it can choose their sizes. They have to exist before start builds the stage.
    writePicture(assets.root(), "Map/map2/bg2_1.png", p.farW, p.farH);
    writePicture(assets.root(), "Map/map2/bg2_2.png", 1280, p.middleH);
    noEagle();
    start(2, 2, 0, stage_test::tmx(pickup_test::flatMap()));
    InfiniteParallaxNode* back = game->getBackParallax();
    auto far = layer(back, 0.5f), middle = layer(back, 0.7f);
    ASSERT_EQ(far.size(), 2u);
    ASSERT_EQ(middle.size(), 2u);
    // On the back node: a full layer, 1.2 W tall and centred, ends 0.6 W below it.
    for (eng::Node* c : middle) {
        EXPECT_NEAR(c->getBoundingBox().getMinY(), -0.6f * W(), 1e-2f);
        // The picture is scaled so that its 1280 pixels fill W, and its height follows by the same
        // factor: 844 pixels become about 0.66 W.
        EXPECT_NEAR(c->getBoundingBox().size.height, p.middleH * W() / 1280, 1e-2f);
    }
    for (eng::Node* c : far) {
        EXPECT_NEAR(c->getBoundingBox().getMinY(), -0.6f * W(), 1e-2f);
        EXPECT_NEAR(c->getBoundingBox().getMaxY(), 0.6f * W(), 1e-2f);
    }
    // On screen they hold still while the view follows the hero up.
    h.step(60);
    // Takes the far copies first and then the middle ones, the same order at each call, so that
    // entry i of two snapshots is the same copy.
    auto spans = [&] {
        std::vector<Span> out;
        for (eng::Node* c : far) out.push_back(screenSpan(back, c));
        for (eng::Node* c : middle) out.push_back(screenSpan(back, c));
        return out;
    };
    const std::vector<Span> atRest = spans();
    // At rest the back node sits at H/2 and the layers end 0.6 W below it. On a 640 by 360 screen
    // that would be 180 - 384 = -204, well under the screen's bottom.
    for (const Span& s : atRest) EXPECT_NEAR(s.bottom, H() / 2 - 0.6f * W(), 1e-2f);
    b2Body* body = hero()->getB2Body();
    // The body is moved directly, since the hero takes his position from physics; dividing by 32
    // turns stage points into physics units. With no vertical speed and no gravity he then holds
    // that height for the steps that follow.
    body->SetTransform(b2Vec2(body->GetPosition().x, 0.9f * H() / 32), 0);
    body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, 0));
    body->SetGravityScale(0);
    h.step(3);
    // Guards the comparison below: unless the view has really risen, unchanged spans would prove
    // nothing.
    ASSERT_GT(back->getPositionY(), H() / 2 + 0.3f * H());
    const std::vector<Span> raised = spans();
    for (size_t i = 0; i < raised.size(); ++i) {
        EXPECT_NEAR(raised[i].bottom, atRest[i].bottom, 1e-2f) << "copy " << i;
        EXPECT_NEAR(raised[i].top, atRest[i].top, 1e-2f) << "copy " << i;
    }
}

// The full layer is 1536 / 1280 = 1.2 times as tall as wide. The half-size far picture has the
// same shape, 768 / 640 = 1.2, so it must fill the same box, while the 844-pixel middle is shorter
// and shows that the layer stands on its bottom edge and is not centred.
INSTANTIATE_TEST_SUITE_P(Pictures, BackLayerPlacementTest,
                         ::testing::Values(Standing{"FullHeightMiddle", 1280, 1536, 1536},
                                           Standing{"CroppedMiddleHalfFar", 640, 768, 844}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunningBackgroundTest, WithoutAnEagleTheViewFollowsTheHeroAboveMidScreenOnly) {
    noEagle();
    start(1, 1, 0, stage_test::tmx(pickup_test::flatMap()));
    InfiniteParallaxNode* back = game->getBackParallax();
    h.step(60);
    EXPECT_EQ(back->getPositionY(), H() / 2);
    EXPECT_EQ(game->getCameraTarget()->getPositionY(), H() / 2);
    b2Body* body = hero()->getB2Body();
    body->SetTransform(b2Vec2(body->GetPosition().x, 0.9f * H() / 32), 0);
    h.step();
    EXPECT_GT(hero()->getPositionY(), H() / 2);
    // Gravity still acts during the step, so the view is compared with where the hero is now and
    // not with the 0.9 H he was put at.
    EXPECT_EQ(back->getPositionY(), hero()->getPositionY());
    EXPECT_EQ(game->getCameraTarget()->getPositionY(), back->getPositionY());
}

TEST_F(RunningBackgroundTest, WithAnEagleTheViewMovesOnlyWhenTheHeroLeavesTheMiddleBand) {
    // The first-play run brings the eagle along.
    start(1, 1, 0, stage_test::tmx(pickup_test::flatMap()));
    ASSERT_NE(game->getEagle(), nullptr);
    InfiniteParallaxNode* back = game->getBackParallax();
    h.step(60);
    b2Body* body = hero()->getB2Body();
    const float x = body->GetPosition().x;
    // Puts the hero at a fraction of H with a given vertical speed and runs one step. The sign of
    // vy is what makes him count as rising or falling, and with gravity off it is not altered
    // during the step. x is the one read above, so he starts from the same place each time.
    auto place = [&](float y, float vy) {
        body->SetTransform(b2Vec2(x, y * H() / 32), 0);
        body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, vy));
        body->SetGravityScale(0);
        h.step();
    };
    // Rising high above the band: the view rises to H/6 below him.
    place(0.9f, 5);
    EXPECT_NEAR(back->getPositionY(), hero()->getPositionY() - H() / 6, 1e-3f);
    float risen = back->getPositionY();
    // High above but falling: the view waits.
    place(0.99f, -5);
    EXPECT_EQ(back->getPositionY(), risen);
    // Falling below the band: the view follows him down to H/6 above him.
    place(0.45f, -5);
    // At 0.45 H the view aims for about 0.617 H, which is still above mid-screen and so is taken.
    // The hero at 0.1 H below would give about 0.267 H, and that is refused.
    EXPECT_NEAR(back->getPositionY(), hero()->getPositionY() + H() / 6, 1e-3f);
    float lowered = back->getPositionY();
    EXPECT_GT(lowered, H() / 2);
    // Further down the view would drop into the bottom half: it stays.
    place(0.1f, -5);
    EXPECT_EQ(back->getPositionY(), lowered);
    EXPECT_EQ(game->getCameraTarget()->getPositionY(), lowered);
}

TEST_F(RunningBackgroundTest, TheMoonHangsStillWhileTheLevelScrolls) {
    linkBackgrounds();
    noEagle();
    start(1, 1, 0,
          pickup_test::withObjects(stage_test::tmx(pickup_test::flatMap()), {{"moon", "moon", 100, 40}}));
    InfiniteParallaxNode* back = game->getBackParallax();
    // A ratio of 0 takes no part of the level's scroll, which is what holds the moon still and
    // also how it is found here.
    auto moons = layer(back, 0.0f);
    ASSERT_EQ(moons.size(), 1u);
    eng::Node* moon = moons[0];
    // Depth 2 puts the moon between the far layer at 1 and the middle layer at 3, so hills pass in
    // front of it.
    EXPECT_EQ(moon->getLocalZOrder(), 2);
    EXPECT_NEAR(moon->getBoundingBox().size.height, H() / 4, 1e-2f);
    // (100, 40) from the top of a 160-pixel map is (100, 120) from its bottom.
    const eng::Vec2 at(100 * scale(), 120 * scale());
    h.step(300);
    // The camera has to have gone more than a screen's width, otherwise a moon that scrolled could
    // still pass.
    ASSERT_GT(game->getCameraTarget()->getPositionX(), W());
    eng::Vec2 seen = back->convertToWorldSpace(moon->getPosition());
    EXPECT_NEAR(seen.x, at.x, 1e-2f);
    EXPECT_NEAR(seen.y, at.y, 1e-2f);
}

struct ChangeBgTest : pickup_test::StageRun {
    int middleCount() { return static_cast<int>(layer(game->getBackParallax(), 0.7f).size()); }
};

TEST_F(ChangeBgTest, PassingThePointFadesTheMiddleLayerAwayOverFiveSeconds) {
    linkBackgrounds();
    noEagle();
    start(1, 1, 0,
          pickup_test::withObjects(stage_test::tmx(pickup_test::flatMap(400)),
                                   {{"changebg", "changebg", 200, 100}}));
    const float at = 200 * scale();
    EXPECT_NEAR(game->getChangeBgX(), at, 1e-3f);
    InfiniteParallaxNode* back = game->getBackParallax();
    ASSERT_EQ(middleCount(), 2);
    ASSERT_TRUE(h.stepUntil([&] { return game->getHero()->getPositionX() > at; }, 600));
    // The loop ends as soon as the hero is past the point; one more step gives the stage a tick in
    // which to notice it.
    h.step();
    // Zero means that no change is pending. Passing the point resets it, so the fade is started
    // once and not again on each later frame.
    EXPECT_EQ(game->getChangeBgX(), 0.0f);
    // Half-way through the fade.
    h.step(150);
    ASSERT_EQ(middleCount(), 2);
    for (eng::Node* c : layer(back, 0.7f)) {
        // 150 of the 300 steps in five seconds leave the opacity near half of 255, about 127. The
        // window from 101 to 154 allows for a few steps of difference in when the fade began.
        EXPECT_GT(c->getOpacity(), 100);
        EXPECT_LT(c->getOpacity(), 155);
    }
    // 150 + 160 is 310 steps, just over the five seconds, so the fade has ended and the copies
    // must have been removed from the node, not merely left invisible.
    h.step(160);
    EXPECT_EQ(middleCount(), 0);
    EXPECT_EQ(back->getChildByTag(21), nullptr);
    EXPECT_EQ(back->getChildByTag(22), nullptr);
    // The far layer stays, and still covers the screen.
    EXPECT_EQ(layer(back, 0.5f).size(), 2u);
    // The parallax node keeps updating after two of its children are gone, so the far copies must
    // go on leaping and covering the screen.
    h.step(200);
    EXPECT_TRUE(coversTheScreen(back, layer(back, 0.5f)));
}

TEST_F(ChangeBgTest, AMapWithoutThePointKeepsItsMiddleLayer) {
    linkBackgrounds();
    noEagle();
    start(1, 1, 0, stage_test::tmx(pickup_test::flatMap(400)));
    // Ten seconds, twice as long as a fade takes, so one started by mistake would show.
    h.step(600);
    ASSERT_EQ(middleCount(), 2);
    for (eng::Node* c : layer(game->getBackParallax(), 0.7f)) EXPECT_EQ(c->getOpacity(), 255);
}

TEST_F(ChangeBgTest, AMapWithNoMiddleLayerPassesThePointUnharmed) {
    linkBackgrounds();
    noEagle();
    // Stage 3, map 2 has no middle picture, so the fade finds no copies to work on. The point must
    // still be used up, and the back node must keep the children it had.
    start(3, 2, 0,
          pickup_test::withObjects(stage_test::tmx(pickup_test::flatMap(400)),
                                   {{"changebg", "changebg", 100, 100}}));
    InfiniteParallaxNode* back = game->getBackParallax();
    size_t before = back->getChildrenCount();
    ASSERT_TRUE(h.stepUntil([&] { return game->getChangeBgX() == 0; }, 600));
    h.step(400);
    EXPECT_EQ(back->getChildrenCount(), before);
    EXPECT_TRUE(coversTheScreen(back, layer(back, 0.5f)));
}

// --- what the screen shows -------------------------------------------------------------

struct DrawnBackgroundTest : ::testing::TestWithParam<bool> {
    testkit::Headless h{testkit::HeadlessOptions{true, 640, 360, 1}};
    stage_test::StageAssets assets;
};

TEST_P(DrawnBackgroundTest, TheSkyBehindTheMapIsThePictureNotBlack) {
    const bool pictures = GetParam();
    if (pictures) pickup_test::linkBackgrounds(assets.root());
    // With the first play done the run brings no first-play eagle, which might otherwise cross the
    // sampled pixel.
    RefManager::getInstance()->setDoneFirstPlay();
    assets.write(1, 1, pickup_test::flatMap());
    assets.use();
    eng::Scene* run = RunBuilder::build(1, 1, 0);
    ASSERT_NE(run, nullptr);
    h.run(run);
    h.step(30);
    // Mid-screen, above the one row of ground tiles.
    eng::Color4B sky = h.pixelAt({visibleW() * 0.6f, visibleH() * 0.6f});
    if (pictures) {
        // The sum of the channels is compared with a low bound and not with a colour, so the
        // picture can be redrawn without breaking the test. With no picture the pixel must be
        // exactly black.
        EXPECT_GT(sky.r + sky.g + sky.b, 60) << int(sky.r) << "," << int(sky.g) << "," << int(sky.b);
    } else {
        EXPECT_EQ(sky.r + sky.g + sky.b, 0);
    }
    // Screenshots are written when this variable names a directory; when it is unset, getenv
    // returns null and the step is skipped. The two cases use different file names so that neither
    // overwrites the other.
    if (const char* dir = std::getenv("PEAKRIDER_SHOTS"))
        h.savePng(std::string(dir) + (pictures ? "/stage-background.png" : "/stage-no-background.png"));
}

INSTANTIATE_TEST_SUITE_P(Pictures, DrawnBackgroundTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Present" : "Missing"); });

}  // namespace
