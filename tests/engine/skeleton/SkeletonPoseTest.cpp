// Bone positions, bounds, key interpolation, skins and drawing of the
// fixture skeleton. Setup pose at load scale s: hip at (0, 10s); the arm
// bone at (5s, 10s) turned 90 degrees; the hand at (5s, 20s); the body
// picture spans x -10s..10s, y 10s..30s and the arm picture x 3s..7s,
// y 10s..20s.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/skeleton/SkeletonTestUtil.h"

using eng::Rect;
using eng::SkeletonNode;
using eng::Vec2;

namespace {

// A single absolute tolerance covers points, degrees, scales, alpha and texture coordinates,
// because float bone math rarely lands on the exact value.
constexpr float kTol = 1e-3f;

// Corners must come in sorted, minimum first; a mirrored box has to be put in order before the
// call.
void expectRect(const Rect& r, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(r.getMinX(), x0, kTol);
    EXPECT_NEAR(r.getMinY(), y0, kTol);
    EXPECT_NEAR(r.getMaxX(), x1, kTol);
    EXPECT_NEAR(r.getMaxY(), y1, kTol);
}

void expectPoint(Vec2 p, float x, float y) {
    EXPECT_NEAR(p.x, x, kTol);
    EXPECT_NEAR(p.y, y, kTol);
}

// The load scale goes in when the data is loaded and so changes the bone coordinates. Position and
// scaleX, scaleY are set on the node later and show only in its bounding box.
struct Placement {
    const char* name;
    float loadScale;
    Vec2 position;
    float scaleX, scaleY;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Placement.
void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.name;
}

class SkeletonPlacement : public skeleton_test::SkeletonTest,
                          public ::testing::WithParamInterface<Placement> {
protected:
    // A skeleton-space box seen through the node's scale and position.
    void expectBox(SkeletonNode* n, float x0, float y0, float x1, float y1) {
        const Placement& p = GetParam();
        // A negative scale swaps the edges: with x -10..10 at position 100 and scale -1, ax is 110
        // and bx is 90, hence the min and max below.
        float ax = p.position.x + p.scaleX * x0, bx = p.position.x + p.scaleX * x1;
        float ay = p.position.y + p.scaleY * y0, by = p.position.y + p.scaleY * y1;
        expectRect(n->getBoundingBox(), std::min(ax, bx), std::min(ay, by), std::max(ax, bx),
                   std::max(ay, by));
    }
};

TEST_P(SkeletonPlacement, SetupPoseAfterUpdateZero) {
    const Placement& p = GetParam();
    const float s = p.loadScale;
    SkeletonNode* n = makeHero(s);
    ASSERT_NE(n, nullptr);
    n->setPosition(p.position);
    n->setScale(p.scaleX, p.scaleY);
    // No animation is set, so a zero step must leave the setup pose as it was loaded.
    n->advance(0);
    // The node reports no content size of its own; its bounding box comes from the pictures
    // instead.
    EXPECT_EQ(n->getContentSize(), eng::Size(0, 0));
    // World here means skeleton space: the load scale counts, the node's position and scale do
    // not. LoadScale2 puts the hand at (10, 40), and Moved keeps it at (5, 20).
    expectPoint(n->findBone("hand")->getWorldPosition(), 5 * s, 20 * s);
    expectPoint(n->findBone("arm")->getWorldPosition(), 5 * s, 10 * s);
    EXPECT_NEAR(n->findBone("arm")->getWorldRotation(), 90, kTol);
    expectBox(n, -10 * s, 10 * s, 10 * s, 30 * s);
}

// "attack" turns the arm from +0 to -90 over 0.5 s: at 0.25 s it points at 45 degrees.
TEST_P(SkeletonPlacement, PoseAfterAnAnimationStep) {
    const Placement& p = GetParam();
    const float s = p.loadScale;
    SkeletonNode* n = makeHero(s);
    ASSERT_NE(n, nullptr);
    n->setPosition(p.position);
    n->setScale(p.scaleX, p.scaleY);
    n->setAnimation(0, "attack", false);
    // A zero step applies the key at time 0, which is +0 degrees, so the hand has not moved yet.
    n->advance(0);
    expectPoint(n->findBone("hand")->getWorldPosition(), 5 * s, 20 * s);
    n->advance(0.25f);
    const float h = std::sqrt(0.5f);
    // The hand sits 10s along the arm. At 45 degrees that splits into 7.07s each way, so at s = 1
    // the hand is at about (12.07, 17.07).
    expectPoint(n->findBone("hand")->getWorldPosition(), 5 * s + 10 * s * h, 10 * s + 10 * s * h);
    // Arm picture corners: (0, +-2) and (10, +-2) turned 45 degrees about the arm bone.
    expectBox(n, -10 * s, 10 * s - 2 * s * h, 5 * s + 12 * s * h, 30 * s);
}

// The last case mixes all three effects: at load scale 0.5 the setup box is x -5..5, y 5..15,
// which the node turns into x 20..40, y -12.5..2.5.
INSTANTIATE_TEST_SUITE_P(
    Placements, SkeletonPlacement,
    ::testing::Values(Placement{"Plain", 1, {0, 0}, 1, 1}, Placement{"LoadScale2", 2, {0, 0}, 1, 1},
                      Placement{"Moved", 1, {100, 50}, 1, 1}, Placement{"FacingLeft", 1, {100, 50}, -1, 1},
                      Placement{"ScaledAndFacingLeft", 0.5f, {30, -20}, -2, 1.5f}),
    [](const ::testing::TestParamInfo<Placement>& i) { return std::string(i.param.name); });

using SkeletonPose = skeleton_test::SkeletonTest;

TEST_F(SkeletonPose, BoundsFollowTheNodeRotation) {
    SkeletonNode* n = makeHero();
    ASSERT_NE(n, nullptr);
    n->setRotation(90);  // clockwise: skeleton (x, y) lands on (y, -x)
    // The setup box x -10..10, y 10..30 becomes x 10..30, y -10..10. No advance comes first: the
    // bounds must be right straight after creation.
    expectRect(n->getBoundingBox(), 10, -10, 30, 10);
}

TEST_F(SkeletonPose, LinearSteppedAndBezierKeys) {
    SkeletonNode* n = makeHero();
    ASSERT_NE(n, nullptr);
    n->setAnimation(0, "run", true);  // hip y: 0 -> 4 over 0.25 s, back by 0.5 s
    // Translation keys add to the setup y of 10. At 0.125 s the hip is halfway up, 10 + 2 = 12,
    // and at 0.375 s it is halfway down again, also 12.
    n->advance(0.125f);
    EXPECT_NEAR(n->findBone("hip")->getWorldY(), 12, kTol);
    n->advance(0.25f);
    EXPECT_NEAR(n->findBone("hip")->getWorldY(), 12, kTol);
    n->advance(0.25f);  // 0.625 s: second pass, 0.125 s in
    EXPECT_NEAR(n->findBone("hip")->getWorldY(), 12, kTol);

    n->setAnimation(0, "stepped", false);  // hip x: 0 held, then 10 at 1 s
    // Stops just short of the second key to show that a stepped value does not creep towards it;
    // the next 0.01 s reaches the key and the value jumps.
    n->advance(0.99f);
    EXPECT_NEAR(n->findBone("hip")->x, 0, kTol);
    n->advance(0.01f);
    EXPECT_NEAR(n->findBone("hip")->x, 10, kTol);

    n->setAnimation(0, "eased", false);  // 0 -> 10 over 1 s, ease in and out
    n->advance(0.25f);
    float early = n->findBone("hip")->x;
    n->advance(0.25f);
    EXPECT_NEAR(n->findBone("hip")->x, 5, kTol);
    n->advance(0.25f);
    float late = n->findBone("hip")->x;
    // A straight line would give 2.5 at 0.25 s, so a clearly smaller value proves the slow start.
    // The curve is symmetric about its middle, so what is missing at 0.75 s equals what was gained
    // at 0.25 s.
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 2.5f - 0.1f);
    EXPECT_NEAR(late, 10 - early, kTol);
}

TEST_F(SkeletonPose, ScaleKeysMultiplyAndChildrenFollow) {
    SkeletonNode* n = makeHero();
    ASSERT_NE(n, nullptr);
    n->setAnimation(0, "grow", false);  // hip scale (1, 1) -> (2, 3) over 1 s
    n->advance(0.5f);
    EXPECT_NEAR(n->findBone("hip")->scaleX, 1.5f, kTol);
    EXPECT_NEAR(n->findBone("hip")->scaleY, 2.0f, kTol);
    // The hip's scale stretches its children's offsets: the arm's 5 across becomes 5 * 1.5 = 7.5,
    // and the hand's 10 above the arm becomes 10 * 2, giving y 10 + 20 = 30.
    expectPoint(n->findBone("arm")->getWorldPosition(), 7.5f, 10);
    expectPoint(n->findBone("hand")->getWorldPosition(), 7.5f, 30);
}

TEST_F(SkeletonPose, HigherTrackOverridesWhatItKeys) {
    SkeletonNode* n = makeHero();
    ASSERT_NE(n, nullptr);
    n->setAnimation(0, "attack", false);
    n->setAnimation(1, "wave", true);  // arm at +45 all the time
    n->addAnimation(0, "run", true);
    // Twenty ticks are a third of a second, inside attack's half-second turn, so both tracks key
    // the arm all this time. Track 1 must win with 90 + 45 = 135.
    for (int i = 0; i < 20; ++i) {
        n->advance(1.0f / 60);
        EXPECT_NEAR(n->findBone("arm")->rotation, 135, kTol);
    }
    n->advance(0.4f);  // track 0 now runs "run", which moves the hip; the arm stays track 1's
    EXPECT_EQ(n->getCurrent(0)->getAnimationName(), "run");
    EXPECT_NEAR(n->findBone("arm")->rotation, 135, kTol);
    n->advance(0.125f);
    // Track 1 does not hold the hip, so the movement from the lower track still has to come
    // through.
    EXPECT_NE(n->findBone("hip")->y, 10);
}

TEST_F(SkeletonPose, SlotColourAttachmentAndDrawOrderKeys) {
    SkeletonNode* n = makeHero();
    ASSERT_NE(n, nullptr);
    n->setAnimation(0, "blink", false);
    n->advance(0.05f);
    EXPECT_NE(n->findSlot("arm")->getAttachment(), nullptr);
    EXPECT_EQ(n->findSlot("fx")->getAttachment(), nullptr);
    n->advance(0.20f);  // 0.25 s: body half faded, arm hidden since 0.2, spark shown since 0.1
    EXPECT_NEAR(n->findSlot("body")->color.a, 0.5f, kTol);
    EXPECT_EQ(n->findSlot("arm")->getAttachment(), nullptr);
    ASSERT_NE(n->findSlot("fx")->getAttachment(), nullptr);
    // The spark reaches down to y -3 and the hidden arm no longer counts, while the half-faded
    // body still gives the other three edges.
    expectRect(n->getBoundingBox(), -10, -3, 10, 30);
    // Takes effect without an advance. Blink is still on its track, so the checks come before time
    // moves on again.
    n->setSlotsToSetupPose();
    EXPECT_NEAR(n->findSlot("body")->color.a, 1, kTol);
    EXPECT_NE(n->findSlot("arm")->getAttachment(), nullptr);
    EXPECT_EQ(n->findSlot("fx")->getAttachment(), nullptr);

    n->setAnimation(0, "swap", false);
    n->advance(0.05f);
    // The list holds slot indices. By 0.1 s the animation has exchanged the first two, and the
    // slot reset has to restore this order as well as colours and attachments.
    EXPECT_EQ(n->getSkeleton().getDrawOrder(), (std::vector<int>{0, 1, 2}));
    n->advance(0.05f);
    EXPECT_EQ(n->getSkeleton().getDrawOrder(), (std::vector<int>{1, 0, 2}));
    n->setSlotsToSetupPose();
    EXPECT_EQ(n->getSkeleton().getDrawOrder(), (std::vector<int>{0, 1, 2}));
}

TEST_F(SkeletonPose, SkinsReplaceSomeAttachmentsAndFallBackToDefault) {
    SkeletonNode* n = makeHero();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->setSkin("red"));
    EXPECT_EQ(n->findSlot("body")->getAttachment()->path, "body_red");
    // The red skin has no arm picture of its own, so the lookup falls back to the default skin.
    EXPECT_EQ(n->findSlot("arm")->getAttachment()->path, "arm_region");
    // The red body picture is taller, so the top edge moves from 30 to 40.
    expectRect(n->getBoundingBox(), -10, 10, 10, 40);
    // An unknown name must return false, log the name and leave the red skin on.
    EXPECT_FALSE(n->setSkin("blue"));
    EXPECT_EQ(n->findSlot("body")->getAttachment()->path, "body_red");
    EXPECT_TRUE(logged("no skin 'blue'"));
    EXPECT_TRUE(n->setSkin("default"));
    expectRect(n->getBoundingBox(), -10, 10, 10, 30);
}

TEST_F(SkeletonPose, SetupPoseUndoesTheAnimation) {
    SkeletonNode* n = makeHero(2);
    ASSERT_NE(n, nullptr);
    n->setAnimation(0, "attack", false);
    n->advance(0.4f);
    // Shows that the arm really moved; otherwise the checks after the reset would pass even if
    // attack did nothing.
    EXPECT_GT(std::abs(n->findBone("arm")->rotation - 90), 1);
    n->setToSetupPose();
    EXPECT_NEAR(n->findBone("arm")->rotation, 90, kTol);
    // Read with no advance in between: the reset must refresh world positions too. At load scale 2
    // the hand's (5, 20) is (10, 40).
    expectPoint(n->findBone("hand")->getWorldPosition(), 10, 40);
    expectRect(n->getBoundingBox(), -20, 20, 20, 60);
}

// Both nodes point to the same data, but each keeps its own bones and tracks. Only a plays attack,
// so its arm ends at 90 - 90 = 0 while b stays at 90.
TEST_F(SkeletonPose, InstancesOfOneDataPoseApart) {
    eng::SkeletonData* d = loadHero();
    ASSERT_NE(d, nullptr);
    SkeletonNode* a = SkeletonNode::create(d);
    SkeletonNode* b = SkeletonNode::create(d);
    a->setAnimation(0, "attack", false);
    a->advance(0.5f);
    b->advance(0.5f);
    EXPECT_NEAR(a->findBone("arm")->rotation, 0, kTol);
    EXPECT_NEAR(b->findBone("arm")->rotation, 90, kTol);
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_EQ(a->findBone("nope"), nullptr);
}

// Keeps every quad handed to the renderer.
class RecordingRenderer : public eng::Renderer {
public:
    // Vertices are copied and so outlive the draw call; the texture is a borrowed pointer, used
    // only for comparison.
    struct Quad {
        const eng::Texture* tex;
        eng::Vertex v[4];
        eng::BlendMode mode;
    };
    // Clearing here lets a test look at one visit at a time; without it quads of earlier visits
    // would pile up.
    void beginFrame(eng::Color4B) override { quads.clear(); }
    void drawTriangles(const eng::Texture* tex, const eng::Vertex* verts, int count, const int*, int,
                       eng::BlendMode mode) override {
        // A failed ASSERT leaves only this function, not the test: the batch is reported and
        // dropped, so the caller's size check fails too.
        ASSERT_EQ(count, 4);
        Quad q{tex, {verts[0], verts[1], verts[2], verts[3]}, mode};
        quads.push_back(q);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    std::string name() const override { return "recording"; }
    std::vector<Quad> quads;
};

TEST_F(SkeletonPose, DrawsEachShownSlotInOrderWithColourAndPicture) {
    SkeletonNode* n = makeHero();
    ASSERT_NE(n, nullptr);
    n->setPosition(100, 50);
    n->setColor(eng::Color3B(255, 128, 0));
    n->setOpacity(128);
    RecordingRenderer r;
    r.beginFrame({});
    n->visit(r, eng::AffineTransform::identity());
    // Body and arm only: the fx slot has no attachment in the setup pose.
    ASSERT_EQ(r.quads.size(), 2u);
    const auto& body = r.quads[0];
    const eng::Texture* page = n->getSkeletonData()->getAtlas()->pages()[0].texture;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(body.tex, page);
    EXPECT_EQ(body.mode, eng::BlendMode::Normal);
    // Corner 0 is the picture's bottom-left and corner 2 its top-right: (-10, 10) and (10, 30)
    // moved by (100, 50).
    expectPoint({body.v[0].x, body.v[0].y}, 90, 60);
    expectPoint({body.v[2].x, body.v[2].y}, 110, 80);
    EXPECT_EQ(body.v[0].color, eng::Color4B(255, 128, 0, 128));
    EXPECT_NEAR(body.v[0].u, 0, kTol);
    // v grows downwards on the 64 x 32 page, so the bottom edge of the 20 x 20 body picture has
    // the larger v.
    EXPECT_NEAR(body.v[0].v, 20.0f / 32, kTol);
    EXPECT_NEAR(body.v[2].u, 20.0f / 64, kTol);
    EXPECT_NEAR(body.v[2].v, 0, kTol);
    // The arm slot is orange itself: the node colour multiplies it.
    EXPECT_EQ(r.quads[1].v[0].color, eng::Color4B(255, 64, 0, 128));

    n->setScaleX(-1);
    r.beginFrame({});
    n->visit(r, eng::AffineTransform::identity());
    // Corners follow the picture, not the screen: mirrored, its bottom-left lies on the right, at
    // 100 + 10 = 110.
    expectPoint({r.quads[0].v[0].x, r.quads[0].v[0].y}, 110, 60);

    n->setOpacity(0);
    r.beginFrame({});
    n->visit(r, eng::AffineTransform::identity());
    // A fully transparent node must send no quads, not invisible ones.
    EXPECT_TRUE(r.quads.empty());
}

TEST_F(SkeletonPose, DrawsATurnedRegionAdditively) {
    SkeletonNode* n = makeHero();
    ASSERT_NE(n, nullptr);
    n->setAnimation(0, "blink", false);
    n->advance(0.5f);  // body faded out, arm hidden, spark shown
    RecordingRenderer r;
    r.beginFrame({});
    n->visit(r, eng::AffineTransform::identity());
    // The body still has its attachment but is skipped at zero alpha; the arm is skipped for
    // having no attachment.
    ASSERT_EQ(r.quads.size(), 1u);
    const auto& q = r.quads[0];
    EXPECT_EQ(q.mode, eng::BlendMode::Additive);
    expectPoint({q.v[0].x, q.v[0].y}, -2, -3);
    // Stored turned clockwise in a 6 x 4 footprint at (0, 22): the picture's
    // bottom-left is the footprint's top-left.
    EXPECT_NEAR(q.v[0].u, 0, kTol);
    EXPECT_NEAR(q.v[0].v, 22.0f / 32, kTol);
    // The picture's top-right is the footprint's bottom-right: x 0 + 6 of 64, y 22 + 4 of 32.
    EXPECT_NEAR(q.v[2].u, 6.0f / 64, kTol);
    EXPECT_NEAR(q.v[2].v, 26.0f / 32, kTol);
}

}  // namespace
