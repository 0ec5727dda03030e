// Going in and out of the menu and the stage map many times leaves nothing
// behind: the live C++ allocations, the picture and skeleton caches and the
// nodes on screen stay where the first visits put them.
//
// This program replaces operator new and delete to count what is alive,
// which is why it is a program of its own.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "engine/core/Ref.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "game/data/SkeletonManager.h"
#include "game/services/NetworkDate.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {
std::atomic<long> g_live{0};
}  // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    ++g_live;
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    --g_live;
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}
// The library's temporary buffers take memory with the nothrow form and give
// it back with the plain delete above: both must come from malloc here, also
// where a sanitizer brings its own operator new.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p) ++g_live;
    return p;
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}

using namespace game;
using menu_test::MenuTest;

namespace {

size_t nodesUnder(const eng::Node* n) {
    size_t count = 1;
    for (const eng::Node* c : n->getChildren()) count += nodesUnder(c);
    return count;
}

struct Sample {
    long alive = 0;
    size_t textures = 0, frames = 0, skeletons = 0;
    size_t menuNodes = 0, mapNodes = 0;
};

struct MenuVisitsTest : MenuTest {
    void SetUp() override {
        MenuTest::SetUp();
        NetworkDate::setUrl("http://127.0.0.1:" + std::to_string(testkit::LoopbackHttpServer::closedPort()) +
                            "/");
    }
    // The menu's date request has its answer (a closed port: at once), so
    // the request's worker holds nothing when we count.
    void settle() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (menu->isDatePending() && std::chrono::steady_clock::now() < limit) {
            h.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(menu->isDatePending());
    }
    // One visit: the menu with its stage map and settings board, a menu
    // opened on the stage map, then away to an empty scene.
    Sample visit() {
        Sample s;
        open();
        settle();
        tapButton("start");
        h.step(10);
        tapButton("back");
        tapButton("settings");
        h.step(2);
        tapButton("vietnamese");
        tapButton("english");
        h.press(eng::KeyCode::BACK);
        h.step(20);
        s.menuNodes = nodesUnder(eng::Director::getInstance()->getRunningScene());
        open(true);
        settle();
        h.step(10);
        s.mapNodes = nodesUnder(eng::Director::getInstance()->getRunningScene());
        tapButton("back");
        h.run(eng::Scene::create());
        h.step(3);
        menu = nullptr;
        kit->clearCalls();
        exits.calls.clear();
        s.alive = g_live.load();
        s.textures = eng::TextureCache::instance().size();
        s.frames = eng::SpriteFrameCache::instance().size();
        s.skeletons = SkeletonManager::getInstance()->size();
        return s;
    }
};

TEST_F(MenuVisitsTest, AHundredVisitsLeaveNothingBehind) {
    Sample early, late;
    for (int i = 0; i < 10; ++i) early = visit();
    for (int i = 10; i < 100; ++i) late = visit();
    ASSERT_GT(early.alive, 0);
    EXPECT_EQ(late.alive, early.alive);
    EXPECT_EQ(late.textures, early.textures);
    EXPECT_EQ(late.frames, early.frames);
    EXPECT_EQ(late.skeletons, early.skeletons);
    EXPECT_EQ(late.menuNodes, early.menuNodes);
    EXPECT_EQ(late.mapNodes, early.mapNodes);
    EXPECT_EQ(eng::ReleasePool::instance().size(), 0u);
}

}  // namespace
