#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/BitmapText.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace eng;

namespace {

class Culling : public render_test::RenderTest {
protected:
    void SetUp() override {
        scene_ = hl().run();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
        TextureCache::instance().addSurface("box", s);
    }
    // Quads the scene sends for one frame.
    size_t quadsSent() {
        rec_.setViewport({711, 400}, 711, 400);
        rec_.beginFrame({});
        scene_->visit(rec_, AffineTransform::identity());
        size_t n = 0;
        for (const auto& b : rec_.batches) n += b.indices.size() / 6;
        return n;
    }
    Scene* scene_ = nullptr;
    render_test::RecordingRenderer rec_;
};

struct Place {
    const char* name;
    float x, y, rotation;
    bool seen;
};

class CullingPlaces : public Culling, public ::testing::WithParamInterface<Place> {};

// A 40x40 sprite (anchored at its middle) sends its quad only when some of it is on screen.
TEST_P(CullingPlaces, ASpriteSendsAQuadOnlyWhenOnScreen) {
    const Place& p = GetParam();
    Sprite* s = Sprite::create("box");
    ASSERT_NE(s, nullptr);
    s->setPosition(p.x, p.y);
    s->setRotation(p.rotation);
    scene_->addChild(s);
    EXPECT_EQ(quadsSent(), p.seen ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Places, CullingPlaces,
    ::testing::Values(Place{"Middle", 355, 200, 0, true}, Place{"LeftOff", -21, 200, 0, false},
                      Place{"LeftEdge", -19, 200, 0, true}, Place{"RightOff", 732, 200, 0, false},
                      Place{"RightEdge", 730, 200, 0, true}, Place{"Below", 355, -30, 0, false},
                      Place{"Above", 355, 430, 0, false}, Place{"CornerTurnedIn", -24, -24, 45, true},
                      Place{"FarAway", 5000, 200, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A parent moved off screen takes its children's quads with it; moved back, they return.
TEST_F(Culling, FollowsTheParentsPlace) {
    Node* layer = Node::create();
    scene_->addChild(layer);
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::create("box");
        s->setPosition(100.f + 100.f * static_cast<float>(i), 200);
        layer->addChild(s);
    }
    EXPECT_EQ(quadsSent(), 3u);
    layer->setPosition(-250, 0);  // the first two leave on the left
    EXPECT_EQ(quadsSent(), 1u);
    layer->setPosition(0, 0);
    EXPECT_EQ(quadsSent(), 3u);
}

// Text across the left edge sends only the glyphs that show.
TEST_F(Culling, TextSendsOnlyItsVisibleGlyphs) {
    BitmapText* t = BitmapText::create("render/glyphs.fnt", "0000000000");
    ASSERT_NE(t, nullptr);
    t->setAnchorPoint({0, 0.5f});
    scene_->addChild(t);
    const float w = t->getContentSize().width;
    t->setPosition(10, 200);
    EXPECT_EQ(quadsSent(), 10u);
    t->setPosition(-w * 0.5f, 200);
    size_t some = quadsSent();
    EXPECT_GT(some, 2u);
    EXPECT_LT(some, 8u);
    t->setPosition(-w - 5, 200);
    EXPECT_EQ(quadsSent(), 0u);
}

}  // namespace
