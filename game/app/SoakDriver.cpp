#include "game/app/SoakDriver.h"

#include <sys/resource.h>

#include <cstddef>
#include <cstdio>

// Under AddressSanitizer the resident size also holds the sanitizer's own
// books (freed blocks kept back, allocation stacks), which grow for a long
// time; the allocator's count of live bytes is what the game itself holds.
#if defined(__SANITIZE_ADDRESS__)
#define PEAKRIDER_LIVE_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEAKRIDER_LIVE_HEAP 1
#endif
#endif
#ifdef PEAKRIDER_LIVE_HEAP
// The sanitizer runtime's own call (sanitizer/allocator_interface.h, which
// gcc does not install).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "engine/input/InputRouter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Scheduler.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/app/RunBuilder.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/data/StageMaps.h"
#include "game/hud/DialogStageClear.h"
#include "game/menus/MenuLayer.h"
#include "game/menus/SelectStageLayer.h"
#include "game/stage/GameScene.h"

namespace game {

namespace {

int mapCount() {
    int n = 0;
    for (int s = 1; s <= StageMaps::kStages; ++s) n += StageMaps::mapsIn(s);
    return n;
}

// Peak resident size so far: a system call, no file to read in the tick.
long peakRssKb() {
    rusage u{};
    return getrusage(RUSAGE_SELF, &u) == 0 ? u.ru_maxrss : 0;
}

// Live heap bytes in kB, or -1 where the allocator does not count them.
long liveHeapKb() {
#ifdef PEAKRIDER_LIVE_HEAP
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return -1;
#endif
}

eng::Vec2 centreOf(const eng::Node* n) {
    eng::Rect r = n->getBoundingBox();
    return n->getParent()->convertToWorldSpace({r.getMidX(), r.getMidY()});
}

}  // namespace

SoakDriver* SoakDriver::create(double seconds) {
    auto* d = new SoakDriver();
    if (!d->init(seconds)) {
        delete d;
        return nullptr;
    }
    d->autorelease();
    return d;
}

bool SoakDriver::init(double seconds) {
    if (!Node::init()) return false;
    limitSeconds = seconds;
    started = std::chrono::steady_clock::now();
    prepareProfile(pickFor(0));
    scheduleUpdate();
    return true;
}

SoakDriver::Pick SoakDriver::pickFor(int n) {
    const int maps = mapCount();
    Pick p;
    p.hero = (n / maps) % JSonHeroManager::kHeroCount;
    int i = n % maps;
    for (int s = 1; s <= StageMaps::kStages; ++s) {
        if (i < StageMaps::mapsIn(s)) {
            p.stage = s;
            p.map = i + 1;
            break;
        }
        i -= StageMaps::mapsIn(s);
    }
    return p;
}

void SoakDriver::prepareProfile(const Pick& p) {
    RefManager* profile = RefManager::getInstance();
    while (profile->getCurrentStageUnlocked() < StageMaps::kStages) profile->increaseStageUnlocked();
    if (profile->getCurrentMapUnLocked() < StageMaps::mapsIn(StageMaps::kStages))
        profile->setMapUnlocked(StageMaps::mapsIn(StageMaps::kStages));
    // A run costs a life; the soak never waits for one to come back.
    if (profile->getNumberOfLife() < 5) profile->setLife(5);
    profile->unLockHero(p.hero);
    profile->setLastPickHero(p.hero);
}

bool SoakDriver::mayTouch() {
    if (sceneTicks < static_cast<uint64_t>(kSettleTicks)) return false;
    if (lastTouch && cycleTicks - lastTouch < static_cast<uint64_t>(kRetryTicks)) return false;
    lastTouch = cycleTicks;
    return true;
}

void SoakDriver::tapNode(const eng::Node* n) {
    if (!n || !n->getParent()) return;
    const eng::Vec2 at = centreOf(n);
    eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
    in->queueTouchBegan(7, at);
    in->queueTouchEnded(7, at);
}

void SoakDriver::update(float) {
    if (failed || stopping) return;
    eng::Director* d = eng::Director::getInstance();
    ++cycleTicks;
    if (cycleTicks > kStuckTicks) {
        const Pick p = pickFor(cycles);
        fail("cycle " + std::to_string(cycles + 1) + " (stage " + std::to_string(p.stage) + " map " +
             std::to_string(p.map) + " hero " + std::to_string(p.hero) +
             ") has not come back to the menu in " + std::to_string(kStuckTicks / 60) + " s of play");
        return;
    }
    if (d->isInTransition()) return;
    eng::Scene* scene = d->getRunningScene();
    if (!scene) return;
    if (scene != lastScene) {
        lastScene = scene;
        sceneTicks = 0;
        lastTouch = 0;
    } else {
        ++sceneTicks;
    }
    if (auto* menu = dynamic_cast<MenuLayer*>(scene->getChildByTag(MenuLayer::kTag)))
        onMenu(menu);
    else if (GameScene* run = RunBuilder::gameOf(scene))
        onRun(run);
    // Anything else (the loading screen) goes on by itself.
}

void SoakDriver::onMenu(MenuLayer* menu) {
    if (ranThisCycle) {
        finishCycle();
        if (stopping || failed) return;
    }
    SelectStageLayer* stageMap = menu->getStageMap();
    if (!stageMap) {
        if (mayTouch()) tapNode(menu->findButton("start"));
        return;
    }
    const Pick p = pickFor(cycles);
    for (const SelectStageLayer::MapButton& b : stageMap->getButtons()) {
        if (b.stage != p.stage || b.mapId != p.map) continue;
        if (!b.unlocked) {
            fail("stage " + std::to_string(p.stage) + " map " + std::to_string(p.map) +
                 " is locked on the stage map although the profile opens every map");
            return;
        }
        if (!mayTouch()) return;
        // Scrolled into sight first; the retry then taps it where it ends up.
        stageMap->showItem(b.item);
        tapNode(b.item);
        return;
    }
    fail("the stage map has no button for stage " + std::to_string(p.stage) + " map " +
         std::to_string(p.map));
}

void SoakDriver::onRun(GameScene* run) {
    ranThisCycle = true;
    if (!run->isWon() && !run->isOver()) return;
    won = run->isWon();
    auto* result = dynamic_cast<DialogStageClear*>(run->getPauseDialog());
    if (!result || !result->getMenu() || !mayTouch()) return;
    // The next cycle's hero is picked before the menu that shows it is built.
    if (!prepared) prepareProfile(pickFor(cycles + 1));
    prepared = true;
    const auto& items = result->getMenu()->getChildren();
    // The back button is the dialog's first.
    if (!items.empty()) tapNode(items.front());
}

void SoakDriver::finishCycle() {
    const Pick p = pickFor(cycles);
    ++cycles;
    std::printf("soak: cycle %d stage %d map %d hero %d %s ticks %llu peak_rss_kb %ld", cycles, p.stage,
                p.map, p.hero, won ? "won" : "lost", static_cast<unsigned long long>(cycleTicks),
                peakRssKb());
    const long heap = liveHeapKb();
    if (heap >= 0) std::printf(" heap_kb %ld", heap);
    std::printf("\n");
    std::fflush(stdout);
    ranThisCycle = false;
    prepared = false;
    won = false;
    cycleTicks = 0;
    lastTouch = 0;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (elapsed >= limitSeconds) {
        stopping = true;
        std::printf("soak: done, %d cycles in %.0f s\n", cycles, elapsed);
        std::fflush(stdout);
        eng::Director::getInstance()->end();
    }
}

void SoakDriver::fail(const std::string& why) {
    failed = true;
    std::fprintf(stderr, "soak: stuck: %s\n", why.c_str());
    eng::Director::getInstance()->end();
}

}  // namespace game
