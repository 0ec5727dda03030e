/*
 * Checks where a parallax node puts its children as the layer above it moves. The fixture builds
 * scene, layer and parallax node as a chain, so a child's place depends on the sum of the layer's
 * and the node's positions. Tests move one of these, step the director so that placement is
 * recomputed, then compare local or world positions. Others cover the per-child entry that holds
 * ratio and offset: reading it, changing it and losing it when the child is removed.
 */
#include <gtest/gtest.h>

#include "engine/render/Parallax.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Actions.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace eng;

namespace {

class ParallaxTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        scene_ = hl().run();
        layer_ = Node::create();
        scene_->addChild(layer_);
        node_ = Parallax::create();
        layer_->addChild(node_);
    }
    // The node comes back without a parent, so each test chooses which addChild overload registers
    // it, or leaves it unregistered.
    Node* child(float w = 100) {
        Node* n = Node::create();
        n->setContentSize(Size(w, 50));
        return n;
    }
    Scene* scene_ = nullptr;
    Node* layer_ = nullptr;
    Parallax* node_ = nullptr;
};

struct PlaceCase {
    const char* name;
    Vec2 layerPos, nodePos, ratio, offset;
};

class ParallaxPlacement : public ParallaxTest, public ::testing::WithParamInterface<PlaceCase> {};

// Child at P * (ratio - 1) + offset, P the plain sum of positions.
TEST_P(ParallaxPlacement, FollowsTheRule) {
    const PlaceCase& c = GetParam();
    layer_->setPosition(c.layerPos);
    layer_->setScale(2);  // scale is not part of P
    node_->setPosition(c.nodePos);
    Node* n = child();
    node_->addChild(n, 1, c.ratio, c.offset);
    // For HalfSpeed P is (110, 50), which gives (110 * -0.5 + 20, 50 * 0 + 0) = (-35, 0). After
    // the layer moves, P is (-190, 90) and the child belongs at (115, 0).
    const Vec2 P = c.layerPos + c.nodePos;
    const Vec2 want(P.x * (c.ratio.x - 1) + c.offset.x, P.y * (c.ratio.y - 1) + c.offset.y);
    EXPECT_EQ(n->getPosition(), want) << "placed when added";
    hl().step(1);
    EXPECT_EQ(n->getPosition(), want);
    // The camera moves the layer: recomputed on the next draw.
    layer_->setPosition(c.layerPos + Vec2(-300, 40));
    hl().step(1);
    const Vec2 P2 = P + Vec2(-300, 40);
    EXPECT_EQ(n->getPosition(),
              Vec2(P2.x * (c.ratio.x - 1) + c.offset.x, P2.y * (c.ratio.y - 1) + c.offset.y));
}

// A ratio of 1 cancels P and leaves the bare offset, here (7, 9). A ratio of 0 subtracts P whole:
// with P at (-250, 230) and offset (5, 5) the child lands at (255, -225).
INSTANTIATE_TEST_SUITE_P(
    Ratios, ParallaxPlacement,
    ::testing::Values(PlaceCase{"HalfSpeed", {100, 50}, {10, 0}, {0.5f, 1}, {20, 0}},
                      PlaceCase{"ScrollsWithTheLevel", {-250, 0}, {0, 200}, {1, 1}, {7, 9}},
                      PlaceCase{"FixedOnScreen", {-250, 30}, {0, 200}, {0, 0}, {5, 5}},
                      PlaceCase{"FasterThanTheLevel", {-100, 0}, {0, 0}, {1.5f, 0.8f}, {0, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// The layer carries the child 200 to the left while the ratio of 0.5 shifts it 100 to the right
// within the layer, leaving -100 in world space.
TEST_F(ParallaxTest, OnScreenMovementIsRatioTimesTheCameraMovement) {
    Node* n = child();
    node_->addChild(n, 1, Vec2(0.5f, 1), Vec2(0, 0));
    hl().step(1);
    float before = n->convertToWorldSpace(Vec2()).x;
    layer_->setPositionX(layer_->getPositionX() - 200);
    hl().step(1);
    EXPECT_FLOAT_EQ(n->convertToWorldSpace(Vec2()).x - before, -100);
}

// With the layer at -800, the first child sits at local 400, world -400, so its 300 width ends at
// -100, off screen. The new offset of 1011 puts it at local 1411.
TEST_F(ParallaxTest, OffsetsAreReadableAndWritable) {
    Node* a = child(300);
    Node* b = child(300);
    node_->addChild(a, 1, Vec2(0.5f, 1), Vec2(0, 0));
    node_->addChild(b, 1, Vec2(0.5f, 1), Vec2(300, 0));
    EXPECT_EQ(node_->getOffset(b), Vec2(300, 0));
    EXPECT_EQ(node_->getRatio(b), Vec2(0.5f, 1));
    layer_->setPositionX(-800);
    hl().step(1);
    // The copy that left the screen jumps ahead of its twin.
    const float W = 711;
    ASSERT_LT(a->convertToWorldSpace(Vec2()).x + a->getBoundingBox().size.width, 0);
    EXPECT_TRUE(node_->setOffset(a, node_->getOffset(a) + Vec2(W + 300, 0)));
    EXPECT_EQ(node_->getOffset(a), Vec2(W + 300, 0));
    EXPECT_FLOAT_EQ(a->getPositionX(), -800 * -0.5f + W + 300) << "moved at once";
    // A node that was not added has no entry to change, so the call reports false.
    EXPECT_FALSE(node_->setOffset(child(), Vec2(1, 1)));
    EXPECT_FALSE(node_->hasEntry(nullptr));
}

TEST_F(ParallaxTest, RemovingAChildDropsItsEntry) {
    Node* a = child();
    node_->addChild(a, 1, Vec2(0.5f, 1), Vec2(10, 0));
    a->setTag(21);
    // Holds a reference of its own, because RemoveSelf takes the node out of its parent and the
    // checks below still use it.
    RefPtr<Node> keep(a);
    a->runAction(Sequence::create(FadeTo::create(0.1f, 0), RemoveSelf::create()));
    hl().step(10);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(node_->hasEntry(a));
    EXPECT_EQ(node_->getChildByTag(21), nullptr);
    // Re-added elsewhere it is no longer placed by the parallax node.
    layer_->addChild(a);
    // A leftover entry would overwrite this position, giving x = -100 * -0.5 + 10 = 60 instead of
    // 5.
    a->setPosition(5, 5);
    layer_->setPositionX(-100);
    hl().step(1);
    EXPECT_EQ(a->getPosition(), Vec2(5, 5));
}

// Without a ratio the child gets (1, 1), which cancels P, so it stays where it was put.
TEST_F(ParallaxTest, PlainAddChildKeepsPositionAsOffset) {
    Node* a = child();
    a->setPosition(40, 60);
    node_->addChild(a, 2);
    EXPECT_EQ(node_->getRatio(a), Vec2(1, 1));
    EXPECT_EQ(node_->getOffset(a), Vec2(40, 60));
    node_->removeAllChildren();
    EXPECT_FALSE(node_->hasEntry(a));
}

// P is (0, 200) although the layer has not moved. Ratio 0 turns that into a local (0, -200), which
// the node's own position cancels in world space.
TEST_F(ParallaxTest, MovingTheNodeItselfCounts) {
    Node* a = child();
    node_->addChild(a, 1, Vec2(0, 0), Vec2(0, 0));
    node_->setPosition(0, 200);  // the vertical camera
    hl().step(1);
    EXPECT_EQ(a->getPosition(), Vec2(0, -200));
    EXPECT_EQ(a->convertToWorldSpace(Vec2()), Vec2(0, 0));
}

}  // namespace
