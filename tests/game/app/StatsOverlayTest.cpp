// --stats: the corner line follows the renderer's last frame and stays on
// top of whichever scene runs.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/StatsOverlay.h"
#include "tests/support/Headless.h"

using namespace game;

namespace {

struct StatsOverlayTest : ::testing::Test {
    testkit::Headless h;
    void TearDown() override { StatsOverlay::uninstall(); }
    // A scene of `pictures` sprites, each of its own picture (one draw call each).
    static eng::Scene* sceneOf(int pictures) {
        static const char* const files[] = {"UI/Loading/door.png", "UI/Loading/board_time.png",
                                            "UI/Loading/time.png", "UI/Loading/text_loading.png"};
        eng::Scene* s = eng::Scene::create();
        for (int k = 0; k < pictures; ++k)
            if (eng::Sprite* p = eng::Sprite::create(files[k])) {
                p->setPosition(100.0f + 50 * k, 100);
                s->addChild(p);
            }
        return s;
    }
};

TEST_F(StatsOverlayTest, TheLineShowsTheDrawCallsAndTimeOfTheLastFrame) {
    EXPECT_EQ(StatsOverlay::textFor(37, 16.666), "draws 37  16.7 ms");
    EXPECT_EQ(StatsOverlay::textFor(0, 0), "draws 0  0.0 ms");
}

TEST_F(StatsOverlayTest, ItFollowsTheRenderersStatsFrameByFrame) {
    h.run(sceneOf(1));
    StatsOverlay* o = StatsOverlay::install();
    ASSERT_NE(o, nullptr);
    const eng::Renderer* r = eng::Director::getInstance()->getRenderer();
    ASSERT_NE(r, nullptr);
    for (int pictures : {1, 4, 2}) {
        SCOPED_TRACE(pictures);
        h.run(sceneOf(pictures));
        h.step(2);
        const int drawn = r->lastFrameStats().drawCalls;
        EXPECT_GE(drawn, pictures);  // the overlay's own text comes on top
        h.step();
        const std::string shown = o->getText();
        EXPECT_EQ(shown.rfind("draws " + std::to_string(drawn) + "  ", 0), 0u) << shown;
        EXPECT_NE(shown.find(" ms"), std::string::npos) << shown;
        // On top of the scene now running, in its top-left corner.
        EXPECT_EQ(o->getParent(), eng::Director::getInstance()->getRunningScene());
        const eng::Size v = eng::Director::getInstance()->getVisibleSize();
        EXPECT_LT(o->getPositionX(), 0.1f * v.width);
        EXPECT_GT(o->getPositionY(), 0.9f * v.height);
    }
}

}  // namespace
