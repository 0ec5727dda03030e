// The tick's fixed order, scene replacement timing, screen metrics and
// headless pixels.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Actions.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

// Writes its lifecycle and per-tick calls to a log shared with the test. The log pointer is set
// after the node is made, so the node must not enter a scene before make returns.
struct Probe : Node {
    std::vector<std::string>* log = nullptr;
    std::string id;
    static Probe* make(std::vector<std::string>* log, std::string id) {
        auto* p = createNode<Probe>();
        p->log = log;
        p->id = std::move(id);
        return p;
    }
    // The base call comes first on entering and last on leaving, so each line is written while the
    // node is still fully entered.
    void onEnter() override {
        Node::onEnter();
        log->push_back(id + ".enter");
    }
    void onExit() override {
        log->push_back(id + ".exit");
        Node::onExit();
    }
    void update(float) override { log->push_back("update"); }
    void advanceAnimation(float) override { log->push_back("animation"); }
};

// Does for scenes what Probe does for nodes. The log isn't owned, and a scene still running at
// teardown writes its exit line there.
struct SceneProbe : Scene {
    std::vector<std::string>* log = nullptr;
    std::string id;
    static SceneProbe* make(std::vector<std::string>* log, std::string id) {
        auto* s = createNode<SceneProbe>();
        s->log = log;
        s->id = std::move(id);
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        log->push_back(id + ".enter");
    }
    void onExit() override {
        log->push_back(id + ".exit");
        Scene::onExit();
    }
};

TEST(Director, OneTickRunsItsStepsInTheFixedOrder) {
    std::vector<std::string> log;  // outlives the director, which logs exits at teardown
    testkit::Headless h;
    Scene* s = h.run();
    // This tick puts the scene in place, so the probe added next joins a scene that is already
    // running.
    h.step();
    auto* p = Probe::make(&log, "p");
    s->addChild(p);
    p->scheduleUpdate();
    p->setAnimationAdvance(true);
    // An interval of one tick makes the timer fire once per tick. The repeated action below waits
    // one tick too, so each source adds exactly one line to the measured tick.
    p->schedule([&](float) { log.push_back("timer"); }, 1.0f / 60.0f, "t");
    p->runAction(RepeatForever::create(Sequence::create(DelayTime::create(1.0f / 60.0f),
                                                        CallFunc::create([&] { log.push_back("action"); }))));
    h.step();  // actions and timers added during a tick start on the next one
    // Drops the enter line and whatever the warm-up tick logged, leaving just the measured tick.
    log.clear();
    // Posted between ticks, so it must run at the head of the next one, before the actions.
    MainThreadQueue::instance().post([&] { log.push_back("queue"); });
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"queue", "action", "update", "animation", "timer"}));
}

TEST(Director, ReplacementAppliesAtTheNextTickOldExitsThenNewEnters) {
    std::vector<std::string> log;  // outlives the director, which logs exits at teardown
    testkit::Headless h;
    h.run(SceneProbe::make(&log, "a"));
    h.step();
    Director::getInstance()->replaceScene(SceneProbe::make(&log, "b"));
    // The request alone changes nothing: neither scene hears of it until the tick.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter"}));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit", "b.enter"}));
}

TEST(Director, FadeEntersTheNewSceneAtOnceAndExitsTheOldAtHalfWay) {
    std::vector<std::string> log;  // outlives the director, which logs exits at teardown
    testkit::Headless h;
    h.run(SceneProbe::make(&log, "a"));
    h.step();
    // A fade of 1 s takes 60 ticks, so its half-way point is at about tick 30.
    Director::getInstance()->replaceScene(SceneProbe::make(&log, "b"), 1.0f);
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter"}));
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    // This makes 29 ticks and the old scene is still in. The two ticks after it pass the half-way
    // point, and the last 31 bring the total to 62, beyond the end of the fade.
    h.step(28);
    EXPECT_EQ(log.size(), 2u);
    h.step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter", "a.exit"}));
    h.step(31);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
}

// A scene built on demand is built only after the old one has left; a build
// that gives nothing ends the loop rather than leave no scene.
TEST(Director, ASceneBuiltOnDemandIsBuiltAfterTheOldOneHasLeft) {
    std::vector<std::string> log;  // outlives the director, which logs exits at teardown
    testkit::Headless h;
    h.run(SceneProbe::make(&log, "a"));
    h.step();
    Director* d = Director::getInstance();
    d->replaceScene([&]() -> Scene* {
        log.push_back("build b");
        return SceneProbe::make(&log, "b");
    });
    // The builder has not run yet; asking for the scene only stores it.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter"}));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit", "build b", "b.enter"}));
    EXPECT_FALSE(d->isQuitRequested());

    d->replaceScene([]() -> Scene* { return nullptr; });
    // The empty result is found out only when the tick calls the builder, so the quit flag can't
    // be checked before this step.
    h.step();
    EXPECT_TRUE(d->isQuitRequested());
}

// Through a fade the old scene stays the running one until the half-way
// swap, where the new one is built; a replacement asked for meanwhile
// wins, and the scene that was waiting to be built never is.
TEST(Director, AFadeBuildsTheNewSceneAtHalfWayUnlessReplacedFirst) {
    std::vector<std::string> log;  // outlives the director, which logs exits at teardown
    testkit::Headless h;
    Scene* a = h.run(SceneProbe::make(&log, "a"));
    h.step();
    Director* d = Director::getInstance();
    // The returned builder runs many ticks later, after this lambda's own call is over. It
    // therefore copies the id pointer, which refers to a string literal, and keeps a reference
    // only to the test's log.
    auto builder = [&](const char* id) {
        return [&log, id]() -> Scene* {
            log.push_back(std::string("build ") + id);
            return SceneProbe::make(&log, id);
        };
    };
    d->replaceScene(builder("b"), 1.0f);
    h.step(29);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter"}));
    EXPECT_EQ(d->getRunningScene(), a);
    EXPECT_TRUE(d->isInTransition());
    // Tick 30 does the whole swap at once: the old scene exits, the new one is built, and it
    // enters.
    h.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit", "build b", "b.enter"}));
    h.step(31);
    EXPECT_FALSE(d->isInTransition());

    log.clear();
    d->replaceScene(builder("c"), 1.0f);
    h.step(10);
    // Ten ticks in, the fade has not reached its half-way point, so scene c exists only as a
    // builder. This request has no fade and applies on the next tick.
    d->replaceScene(SceneProbe::make(&log, "e"));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"b.exit", "e.enter"}));
    // Runs well past the tick where the dropped fade would have swapped, to show that c is not
    // built late.
    h.step(60);
    EXPECT_EQ(log, (std::vector<std::string>{"b.exit", "e.enter"}));
}

// The width stays at 711 and the height follows the window: 711 * 720 / 1280 = 399.9375, and a 4:3
// window gives 711 * 768 / 1024 = 533.25.
TEST(Director, VisibleSizeKeepsTheWidthAndFollowsTheAspect) {
    struct Case {
        int w, h;
        float height;
    };
    for (Case c : {Case{1280, 720, 399.9375f}, Case{2340, 1080, 328.1538f}, Case{1024, 768, 533.25f}}) {
        testkit::Headless h({.width = c.w, .height = c.h});
        Size vs = Director::getInstance()->getVisibleSize();
        EXPECT_FLOAT_EQ(vs.width, 711.0f) << c.w << "x" << c.h;
        EXPECT_NEAR(vs.height, c.height, 1e-3) << c.w << "x" << c.h;
    }
}

TEST(Director, HeadlessSoftwareFrameShowsWhatWasDrawn) {
    testkit::Headless h({.pixels = true, .width = 640, .height = 360});
    Scene* s = h.run();
    Director::getInstance()->setClearColor({0, 0, 255, 255});
    // A layer's position is its lower left corner, so red covers 50 to 150 on both axes and green
    // 100 to 200. The samples take red alone, the overlap, green alone and bare background.
    auto* layer = ColorLayer::create({255, 0, 0, 255}, 100, 100);
    layer->setPosition(50, 50);
    s->addChild(layer);
    auto* back = ColorLayer::create({0, 255, 0, 255}, 100, 100);
    back->setPosition(100, 100);
    s->addChild(back, -1);  // behind the red one where they overlap
    h.step();
    Color4B red = h.pixelAt({60, 60});
    Color4B overlap = h.pixelAt({120, 120});
    Color4B green = h.pixelAt({190, 190});
    Color4B clear = h.pixelAt({400, 300});
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(overlap.r, 255);
    EXPECT_EQ(green.g, 255);
    EXPECT_EQ(green.r, 0);
    EXPECT_EQ(clear.b, 255);
    EXPECT_EQ(clear.r, 0);
}

TEST(Director, OnlyARendererThatReadsPixelsBackCanCapture) {
    {
        // The inner block ends the first harness before the second is made, as both work on the
        // one Director instance.
        testkit::Headless h;
        EXPECT_FALSE(Director::getInstance()->canCaptureScreen()) << "the null renderer";
    }
    testkit::Headless h({.pixels = true, .width = 320, .height = 180});
    EXPECT_TRUE(Director::getInstance()->canCaptureScreen());
}

TEST(Director, CaptureWritesAPngAfterTheNextDrawnFrame) {
    testkit::Headless h({.pixels = true, .width = 320, .height = 180});
    Scene* s = h.run();
    // Made without a size, the layer covers the whole view, so any row of the picture can be
    // checked for its colour.
    s->addChild(ColorLayer::create({10, 200, 30, 255}));
    std::string path = h.dataDir() + "/shot.png";
    bool ok = false;
    std::string got;
    // The callback writes to locals by reference, so it must run before the test returns. It does
    // so within the next step, not during the request.
    Director::getInstance()->captureScreen(path, [&](bool done, const std::string& p) {
        ok = done;
        got = p;
    });
    EXPECT_FALSE(ok);
    h.step();
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, path);
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    // The file has the window's pixel size, not the 711-point design width.
    EXPECT_EQ(img->w, 320);
    EXPECT_EQ(img->h, 180);
    // Read back in bands, the last one short (180 rows): every row is the layer's colour.
    for (int y : {0, 31, 32, 100, 179}) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        // Rows are found by pitch, which may be larger than width times bytes per pixel because of
        // padding.
        const auto* row = static_cast<const uint8_t*>(img->pixels) + y * img->pitch;
        uint32_t pixel = 0;
        // A loaded PNG may have three bytes per pixel and no alignment, so the bytes are copied
        // into a zeroed integer instead of being read through a cast pointer.
        std::memcpy(&pixel, row + 160 * img->format->BytesPerPixel, img->format->BytesPerPixel);
        SDL_GetRGBA(pixel, img->format, &r, &g, &b, &a);
        EXPECT_EQ(r, 10) << "row " << y;
        EXPECT_EQ(g, 200) << "row " << y;
        EXPECT_EQ(b, 30) << "row " << y;
    }
    SDL_FreeSurface(img);
}

TEST(Director, ACaptureThatCannotBeSavedSaysSo) {
    testkit::Headless h({.pixels = true, .width = 320, .height = 180});
    h.run();
    const std::string path = h.dataDir() + "/no-such-folder/shot.png";
    int calls = 0;
    // Starts as true so that only a callback reporting failure can turn it false. The counter
    // shows that it is told once.
    bool ok = true;
    Director::getInstance()->captureScreen(path, [&](bool done, const std::string&) {
        ++calls;
        ok = done;
    });
    h.step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);
}

}  // namespace

namespace {

// The tiles are about 9.33 pixels wide here, so nearly every shared edge falls inside a pixel. If
// neighbours rounded that edge differently, a black column would show between them.
TEST(SoftwareRenderer, NeighbouringRectanglesAtFractionalPlacesLeaveNoSeam) {
    testkit::Headless h({.pixels = true, .width = 640, .height = 360});
    eng::Scene* s = h.run();
    Director::getInstance()->setClearColor({0, 0, 0, 255});
    const float w = 10.37f;
    for (int i = 0; i < 30; ++i) {
        auto* tile = ColorLayer::create({200, 200, 200, 255}, w, 20);
        tile->setPosition(3.3f + static_cast<float>(i) * w, 50.6f);
        s->addChild(tile);
    }
    h.step();
    std::vector<uint8_t> px;
    int W = 0, H = 0;
    ASSERT_TRUE(h.pixels(px, W, H));
    eng::Size vs = Director::getInstance()->getVisibleSize();
    // The pixel buffer starts at the top row while design y grows upwards, hence the flip. Height
    // 60 lies inside the tiles, which span 50.6 to 70.6, and maps to row 305 of 360.
    int row = H - 1 - static_cast<int>(60.0f * static_cast<float>(H) / vs.height);
    int from = static_cast<int>(5.0f * static_cast<float>(W) / vs.width);
    // Stops in the middle of the thirtieth tile, and the start lies inside the first one, so the
    // outer edges of the strip are not taken for seams.
    int to = static_cast<int>((3.3f + 29.5f * w) * static_cast<float>(W) / vs.width);
    // Reads the red byte of each four-byte pixel. Tiles are 200 and the background 0, so a value
    // of 100 or less means the background shows through.
    for (int x = from; x < to; ++x)
        ASSERT_GT(px[(static_cast<size_t>(row) * static_cast<size_t>(W) + static_cast<size_t>(x)) * 4], 100)
            << "seam at pixel " << x;
}

}  // namespace
