// The menu's network date: asked once a visit from the configured address,
// kept as networkDay, and never reaching a menu that has left.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/platform/Device.h"
#include "game/menus/SelectStageLayer.h"
#include "tests/engine/platform/PlatformTestUtil.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/LoopbackHttpServer.h"

using namespace game;
using menu_test::MenuTest;
using testkit::LoopbackHttpServer;

namespace {

const std::string kFeb2027 = "Mon, 01 Feb 2027 00:15:00 GMT";

struct MenuDateTest : MenuTest {
    // Ticks in real time until `done` holds (a hang guard, not a speed check).
    bool waitFor(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < limit) {
            h.step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // An answer the worker gives after everything queued before it.
    static void drainRequests() {
        NetworkDate probe;
        bool answered = false;
        probe.request([&](const NetworkDate&) { answered = true; });
        ASSERT_TRUE(platform_test::pumpUntil([&] { return answered; }));
    }
};

TEST_F(MenuDateTest, TestsNeverAskTheRealAddress) {
    EXPECT_EQ(NetworkDate::url().rfind("http://127.0.0.1:", 0), 0u) << NetworkDate::url();
}

TEST_F(MenuDateTest, OneRequestAVisitAndOnlyAServersDateIsTheDay) {
    struct Case {
        const char* name;
        std::string answer;
        bool refused;
        bool day;
    };
    const std::vector<Case> cases = {
        {"date", LoopbackHttpServer::answer(200, kFeb2027), false, true},
        {"notFound", LoopbackHttpServer::answer(404, kFeb2027), false, false},
        {"noDate", LoopbackHttpServer::answer(200, ""), false, false},
        {"refused", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server(c.answer);
        NetworkDate::setUrl(c.refused
                                ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/"
                                : server.url("/date"));
        open();
        ASSERT_TRUE(waitFor([&] { return !menu->isDatePending(); }));
        EXPECT_EQ(menu->getNetworkDay(), c.day ? eng::Device::localMidnight(2027, 1, 1) : 0);
        EXPECT_EQ(menu->getDateSource().source(),
                  c.day ? DateSource::Source::Network : DateSource::Source::Device);
        // The rest of the visit asks nothing more.
        tapButton("start");
        h.step(30);
        tapButton("back");
        tapButton("settings");
        h.step(30);
        h.press(eng::KeyCode::BACK);
        h.step(60);
        EXPECT_EQ(server.requests(), c.refused ? 0 : 1);
    }
}

TEST_F(MenuDateTest, ALateAnswerFindsNothingInAMenuThatLeft) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, kFeb2027));
    NetworkDate::setUrl(server.url());
    server.hold();

    // Left at once (the menu is kept alive only to look at it afterwards).
    eng::RefPtr<MenuLayer> gone(open());
    ASSERT_TRUE(waitFor([&] { return server.requests() == 1; }));
    h.run(eng::Scene::create());
    h.step();
    ASSERT_FALSE(gone->isRunning());
    EXPECT_FALSE(gone->isDatePending());
    server.release();
    drainRequests();
    h.step(5);
    EXPECT_EQ(gone->getDateSource().source(), DateSource::Source::None);
    EXPECT_EQ(gone->getNetworkDay(), 0);

    // Fading out while a new menu fades in: the answer arrives before the
    // old one has left the screen, and the old one takes nothing from it.
    server.hold();
    int asked = server.requests();
    eng::RefPtr<MenuLayer> fading(open());
    ASSERT_TRUE(waitFor([&] { return server.requests() == asked + 1; }));
    eng::Scene* next = eng::Scene::create();
    MenuLayer* shown = MenuLayer::create(false, false);
    next->addChild(shown, 0, MenuLayer::kTag);
    eng::Director::getInstance()->replaceScene(next, 1.0f);
    h.step();
    ASSERT_TRUE(fading->isRunning());
    EXPECT_FALSE(fading->isShownMenu());
    EXPECT_TRUE(shown->isShownMenu());
    server.release();
    ASSERT_TRUE(platform_test::pumpUntil([&] { return !fading->isDatePending(); }));
    EXPECT_EQ(fading->getDateSource().source(), DateSource::Source::Network);
    EXPECT_EQ(fading->getNetworkDay(), 0);
    // The new menu's own request is answered in turn.
    ASSERT_TRUE(waitFor([&] { return !shown->isDatePending(); }));
    EXPECT_EQ(shown->getNetworkDay(), eng::Device::localMidnight(2027, 1, 1));

    // Destroyed before its answer: the answer is dropped.
    server.hold();
    asked = server.requests();
    open();
    ASSERT_TRUE(waitFor([&] { return server.requests() == asked + 1; }));
    h.run(eng::Scene::create());
    h.step(3);
    menu = nullptr;
    server.release();
    drainRequests();
    h.step(5);
    EXPECT_EQ(server.requests(), asked + 2);
}

}  // namespace
