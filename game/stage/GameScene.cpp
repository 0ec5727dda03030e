/*
 * Builds one run, drives it every frame and takes it down. create loads the map, hero, ground,
 * items and coins; createScene puts the layer, HUD and overlay together and calls onBegin, which
 * starts music, input and updates. The layer's own HUD pointer must be set before that, because
 * onBegin reads it. From then on update steps the physics world first and lets the stage react in
 * a fixed order, until a pause, a win or a loss holds it still. onExit destroys the bodies and the
 * lists that point to them.
 */
#include "game/stage/GameScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/Random.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Audio.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/tmx/TiledMap.h"
#include "engine/ui/MenuItemImage.h"
#include "game/data/AudioManager.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/ChimDieu.h"
#include "game/heroes/State.h"
#include "game/heroes/StateMachine.h"
#include "game/hud/CustomLayerToToast.h"
#include "game/hud/Hud.h"
#include "game/physics/B2Skeleton.h"
#include "game/physics/CollisionListener.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/services/AdmobHelper.h"
#include "game/services/GAHelper.h"

namespace game {

// A plain pointer that owns nothing: the scene keeps the overlay alive as its child, and onExit
// clears this when that scene goes.
eng::ColorLayer* blur = nullptr;

// Stage 3 gives "sound/music/stage3.mp3"; 0 or 5 gives "", and onBegin then starts no music.
std::string GameScene::musicFor(int stageId) {
    if (stageId < 1 || stageId > 4) return "";
    return "sound/music/stage" + std::to_string(stageId) + ".mp3";
}

GameScene::GameScene() {
    changeBgX = 0;
    bossGroundIndex = -1;
    // A value above 0 is the x at which the boss warning shows; -1 means none is waiting.
    comingBossX = -1;
    mapScale = 1;
}

GameScene::~GameScene() {
    // Bodies belong to the world; it goes with the layer. The eagle is ours.
    AdmobHelper::forget(this);
    if (eagle) eagle->release();
}

GameScene* GameScene::create(int stageId, int mapId, int heroId) {
    auto* g = new GameScene();
    if (!g->initWithStage(stageId, mapId, heroId)) {
        delete g;
        return nullptr;
    }
    g->autorelease();
    return g;
}

// The overlay is added last so that it lies above both the stage and the HUD. onBegin comes after
// that, when the layer already has its parent and the overlay exists.
eng::Scene* GameScene::createScene(GameScene* layer, Hud* hud) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director* d = eng::Director::getInstance();
    if (hud) hud->setPosition(d->getVisibleOrigin());
    if (layer) scene->addChild(layer);
    if (hud) scene->addChild(hud);
    blur = eng::ColorLayer::create({0, 0, 0, 170});
    blur->setTag(kBlurTag);
    blur->setVisible(false);
    scene->addChild(blur);
    if (layer) layer->onBegin();
    return scene;
}

bool GameScene::initWithStage(int stage, int mapNo, int heroNo) {
    // Read first, because the gravity in initB2World and the eagle's starting place are worked out
    // from it.
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    if (!eng::Layer::init()) return false;
    AdmobHelper* ads = AdmobHelper::getInstance();
    if (!ads->isAvailable(AdmobHelper::kRewarded)) ads->cache(AdmobHelper::kRewarded);
    AudioManager::stopMusic();
    char screen[64];
    std::snprintf(screen, sizeof screen, "Stage: %d, Map: %d", stage, mapNo);
    GAHelper::getInstance()->logScreen(screen);

    changeBgX = 0;
    bossGroundIndex = -1;
    stageId = stage;
    heroId = heroNo;
    mapId = mapNo;
    endReached = false;
    initB2World();

    RefManager* profile = RefManager::getInstance();
    // The run's hero is chosen here, once: its profile values and catalogue record.
    profile->pointToCurrentHero(heroId);
    tutorialMode = profile->getIsFirstPlay();
    // The lessons need both a first play and the hero picked last; with another hero the flag
    // falls back to false and the run is an ordinary one.
    if (tutorialMode && heroId == profile->getLastPickHero())
        createEagle(
            {eng::Director::getInstance()->getVisibleOrigin().x - visibleSize.width, visibleSize.height / 2});
    else if (tutorialMode)
        tutorialMode = false;

    loadBackground();
    // What follows is placed from the map, so the build stops here without one.
    if (!map) return false;
    danceWithCamera();
    selectHero();
    if (!hero) return false;  // a run has no use without its hero
    if (profile->getNumberItemHealth() >= 1) {
        // The item itself is used up by the heads-up display.
        hero->setHealth(hero->getHealth() + 1);
        // The extra point raises the ceiling as well: a hero starting with 3 health plays with 4
        // of 4.
        hero->setMaxHealth(hero->getHealth());
    }
    loadPosAndTag();
    createGroundBody();
    createItem();
    initLayerToAddAgent();
    if (isBossMap) createBoss();
    createCoin();
    return true;
}

void GameScene::initB2World() {
    // Gravity grows with the screen height, so a fall over one full screen takes about 0.77 s on
    // any device. At 600 points and 32 points per metre it is 600 × 10 / 3 / 32 = 62.5 m/s²
    // downwards.
    float g = -visibleSize.height * 10.0f / 3.0f / PTM_RATIO;
    world = std::make_unique<b2World>(b2Vec2(0, g));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    contacts = std::make_unique<CollisionListener>();
    // The world keeps a bare pointer to the listener, so the listener has to outlive it.
    world->SetContactListener(contacts.get());
}

// The bounding box includes the map's scale, so this is the width on the stage; 0 without a map.
float GameScene::getMapWidth() const {
    return map ? map->getBoundingBox().size.width : 0;
}

void GameScene::onBegin() {
    // A second call would register the listeners again and use the owned items twice.
    if (begun) return;
    begun = true;
    std::string music = musicFor(stageId);
    if (!music.empty()) AudioManager::playMusic(music);
    if (hud && hud->getBtnCalling()) {
        createEagle(
            {eng::Director::getInstance()->getVisibleOrigin().x - visibleSize.width, visibleSize.height / 2});
        hud->getBtnCalling()->setEnabled(true);
    }
    scheduleUpdate();
    // Double-coin and magnet items start with the pick-ups.
    startOwnedItems();
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode k, eng::Event*) {
        if (k == eng::KeyCode::BACK) {
            // Acts on release, so holding the key down does not flip the pause back and forth.
            if (gamePaused)
                resumeGame();
            else
                pauseGame();
        }
    };
    // On a keyboard the controls have keys too: they act exactly as the
    // touches and buttons they stand for.
    keys->onKeyPressed = [this](eng::KeyCode k, eng::Event*) { keyControl(k); };
    eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
    in->addListener(keys, this);
    if (tutorialMode) {
        // Recorded as the lessons start, not when they end, so a run left halfway still counts as
        // the first play.
        RefManager::getInstance()->setDoneFirstPlay();
        beginTutorial();
        // beginTutorial may clear the flag. If it does, the run gets its controls at once and goes
        // on to the normal input set-up below.
        if (tutorialMode) return;  // no touch listener before the first lesson
        giveFirstRunControls();
    }
    if (hud) hud->addEvents();
    touchListener = eng::EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    in->addListener(touchListener, this);
}

void GameScene::countDraws() {
    // The renderer's stats are the last frame's: none before the second tick.
    const eng::Renderer* r = eng::Director::getInstance()->getRenderer();
    // The tick counter goes up inside this test, so ticks without a renderer are not counted.
    if (!r || ++ticksSeen < 2) return;
    const int n = r->lastFrameStats().drawCalls;
    drawsMax = std::max(drawsMax, n);
    drawsSum += static_cast<uint64_t>(n);
    ++drawsFrames;
}

void GameScene::update(float dt) {
    // Stands before the early return so that paused and finished frames are counted too.
    countDraws();
    // A finished run stands still behind its dialog.
    if (gamePaused || !world || over || won) return;
    ++framesRun;
    // Times this tick's stage logic, whichever way it returns.
    struct TickTimer {
        GameScene& g;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        // Being a destructor, this also runs on the early return in the falling step. Ticks
        // skipped above are neither timed nor counted in framesRun, so the mean in timingLine
        // stays consistent.
        ~TickTimer() {
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            g.tickWorstUs = std::max(g.tickWorstUs, us);
            g.tickSumUs += us;
        }
    } timer{*this};
    // 1. The world; contacts run inside the step.
    world->Step(dt, 8, 3);
    // 2. HUD buttons.
    listener();
    // 3. Map segments.
    updateLayer();
    // 4. Background change.
    updateChangeBg();
    // 5. Kill streak.
    if (killStreakTimer > 0)
        killStreakTimer -= dt;
    else
        killStreak = 0;
    // 6. Skill ends.
    checkActiveButton();
    // 7. The eagle.
    if (eagle) {
        // The flag is cleared after use, so one signal from the eagle drops the hero once.
        if (eagle->getIsAbleToDropHero()) {
            heroGetOffEagle();
            eagle->setIsAbleToDropHero(false);
        }
        eagle->updateMe(dt);
    }
    // 8. Riding.
    if (hero && eagle && hero->getIsDriverEagle()) {
        b2Body* hb = hero->getB2Body();
        b2Body* eb = eagle->getB2Body();
        // A rider who has died is let go: gravity is restored, the hero is sent down at jump
        // speed, and the eagle leaves alone.
        if (hero->getHealth() < 1) {
            if (hb) {
                hb->SetGravityScale(1);
                hb->SetLinearVelocity(b2Vec2(0, -hero->getJumpVel()));
            }
            hero->setVisible(true);
            eagle->stopAllActions();
            eagle->flyAway();
        } else if (hb && eb) {
            // The hero's body is set 1.1 hero radii above the eagle's. With a radius of 32 points
            // and 32 points per metre, an eagle at y = 5 m puts the hero at 6.1 m.
            b2Vec2 p = eb->GetPosition();
            hb->SetTransform(b2Vec2(p.x, p.y + 1.1f * hero->getTrueRadiusOfHero() / PTM_RATIO),
                             hb->GetAngle());
            // Carried, not falling: gravity must not build up speed during the ride.
            hb->SetLinearVelocity(eb->GetLinearVelocity());
        }
    }
    // 9. The hero.
    if (hero) hero->updateMe(dt);
    // 10. Enemies.
    updateEnemy();
    // 11. Camera.
    updateCamera();
    // 12.-13. Coins and items.
    updateCoin();
    updateItem();
    // 14. Falling out of the world: the eagle's rescue, or the end of the run.
    if (hero && hero->getHealth() > 0 && !over) {
        // The hero must be well below the picture, not just touching its edge. With the camera at
        // y = 300, a height of 600 and a radius of 30, the lower edge is 0 and the fall counts
        // from y = -84.
        float camY = cameraTarget->getPositionY();
        if (hero->getPositionY() + 2.8f * hero->getTrueRadiusOfHero() <= camY - visibleSize.height / 2 &&
            hero->isVisible()) {
            fallOutOfWorld();
            // Skips the arena, lesson and HUD steps once the run is lost on a boss map with no
            // boss warning waiting.
            if (over && isBossMap && comingBossX < 0) return;  // the frame ends here
        }
        if (hero->getHealth() > 0) rescueCountdown(dt);
    }
    // 15. Boss arena.
    if (isBossMap) updateBossGround();
    // 16. The red screen follows the camera.
    if (hero && hero->getBloodScreen() && hero->getBloodScreen()->isVisible())
        hero->getBloodScreen()->setPosition(cameraTarget->getPosition());
    // 17. Boss warning.
    if (comingBossX > 0 && heroPosition().x >= comingBossX) {
        if (auto* toast = CustomLayerToToast::create(JSonHeroManager::getInstance()->getNotifyAtX(6), 3.0f)) {
            toast->setAnchorPoint({0.5f, 0.5f});
            toast->setPosition(visibleSize.width / 2, visibleSize.height / 4);
            if (getParent()) getParent()->addChild(toast, 10);
        }
        if (hud && hud->getBtnCalling() && hud->getBtnCalling()->isEnabled())
            hud->getBtnCalling()->setEnabled(false);
        // Cleared even if no toast could be made, so the warning is handled once.
        comingBossX = -1;
    }
    // 18. The first-play lessons.
    if (tutorialMode) tutorial();
    // 19. HUD feed.
    updateHUD(dt);
}

// The path is remembered so that uncacheSound can release the sound when the run leaves the
// screen.
void GameScene::preload(const std::string& path) {
    eng::Audio::instance().preload(path);
    preloadedSounds.push_back(path);
}

void GameScene::uncacheSound() {
    for (const auto& p : preloadedSounds) eng::Audio::instance().uncache(p);
}

void GameScene::shakeTheScreen() {
    // Down, up, down, up, at 0.01 s each: the layer ends where it began after 0.04 s. At a height
    // of 600 each move is 3.6 points. The third step is a clone, so one action object does not
    // stand twice in the sequence.
    auto* move = eng::MoveBy::create(0.01f, eng::Vec2(0, -0.006f * visibleSize.height));
    runAction(eng::Sequence::create(move, move->reverse(), move->clone(), move->reverse()));
}

void GameScene::onExit() {
    // The shared overlay pointer must not outlive this run's scene.
    if (blur && blur->getParent() == getParent()) blur = nullptr;
    eng::Layer::onExit();
    uncacheSound();
    if (world) {
        for (b2Body* b = world->GetBodyList(); b;) {
            // Read before the body is destroyed, because its own link is gone afterwards.
            b2Body* next = b->GetNext();
            world->DestroyBody(b);
            b = next;
        }
    }
    // These lists hold bare pointers to the bodies just destroyed, so they are emptied with them.
    groundBodies.clear();
    arenaStrips.clear();
    AdmobHelper::forget(this);
}

std::string GameScene::summaryLine() const {
    eng::Vec2 p = heroPosition();
    // The first match wins, so a hero who died and then lost the run is reported as "over", not
    // "died".
    const char* outcome = won          ? "won"
                          : over       ? "over"
                          : heroDied   ? "died"
                          : endReached ? "end-reached"
                                       : "none";
    const State* state = hero && hero->getFSM() ? hero->getFSM()->getCurrentState() : nullptr;
    std::string boss = "none";
    // With no boss on the stage, or a node of another type, the cast gives null and the text stays
    // "none".
    if (auto* b = dynamic_cast<const B2Skeleton*>(getChildByTag(NodeTag::BOSS)))
        boss = std::to_string(b->getHealth());
    char buf[512];
    // Missing objects print as 0 or "none", so the line can be made at any point of the run.
    // snprintf cuts the text to fit the buffer rather than writing past it.
    std::snprintf(
        buf, sizeof buf,
        "run: stage=%d map=%d hero=%d frames=%llu x=%.1f y=%.1f camera=%.1f progress=%.3f ground=%zu "
        "spawns=%zu bossmap=%d outcome=%s score=%d coins=%d kills=%d health=%d state=%s boss=%s "
        "seed=%llu draws=%d/%.1f",
        stageId, mapId, heroId, static_cast<unsigned long long>(framesRun), p.x, p.y,
        cameraTarget ? cameraTarget->getPositionX() : 0.0f, progress, groundBodies.size(), spawnData.size(),
        isBossMap ? 1 : 0, outcome, hero ? hero->getScore() : 0, hero ? hero->getCoinExplored() : 0, kills,
        hero ? hero->getHealth() : 0, state ? state->name() : "none", boss.c_str(),
        static_cast<unsigned long long>(eng::Random::instance().getSeed()), drawsMax,
        drawsFrames ? static_cast<double>(drawsSum) / static_cast<double>(drawsFrames) : 0.0);
    return buf;
}

std::string GameScene::timingLine() const {
    char buf[160];
    // Tick times are in microseconds, the load time in milliseconds. 120 ticks that took 24000 us
    // together give a mean of 200.0; with no ticks yet the mean is 0.
    std::snprintf(buf, sizeof buf, "timing: tick_mean_us=%.1f tick_worst_us=%.1f load_ms=%.1f",
                  framesRun ? tickSumUs / static_cast<double>(framesRun) : 0.0, tickWorstUs, loadMs);
    return buf;
}

}  // namespace game
