#include "game/stage/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/tmx/TiledMap.h"
#include "game/data/AudioManager.h"
#include "game/data/RefManager.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/Hud.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"
#include "game/services/AdmobHelper.h"
#include "game/services/GAHelper.h"
#include "game/stage/StandInRunner.h"

namespace game {

eng::ColorLayer* blur = nullptr;

namespace {
bool g_autoplay = false;
}

void GameScene::setAutoplay(bool on) { g_autoplay = on; }
bool GameScene::isAutoplay() { return g_autoplay; }

namespace {

// Enemy groups whose sounds a boss map preloads: the first group present wins.
struct EnemySounds {
    const char* group;
    std::vector<const char*> sounds;
};
const std::vector<EnemySounds>& enemySoundTable() {
    static const std::vector<EnemySounds> t = {
        {"wooder", {"sound/enemyhit.mp3"}},
        {"toanchan_student", {"sound/tc1at.mp3", "sound/tc1die.mp3"}},
        {"toanchan_student2", {"sound/tc2at.mp3", "sound/tc2die.mp3"}},
        {"bee", {"sound/toongdie.mp3"}},
        {"lms_student lv1", {"sound/hlb1at.mp3", "sound/hlb1die.mp3"}},
        {"lms_student lv2", {"sound/hlb2at.mp3", "sound/hlb2die.mp3"}},
        {"tnb", {"sound/tnbdie.mp3"}},
        {"hoacdo_1", {"sound/hd1at.mp3", "sound/hd1die.mp3"}},
        {"hoacdo_2", {"sound/hd2at.mp3", "sound/hd2die.mp3"}},
        {"datnhiba_1", {"sound/dnbat.mp3"}},
        {"datnhiba_2", {"sound/dnbat.mp3"}},
        {"chonggo", {"sound/tnbdie.mp3"}},
        {"linhcamgiao1", {"sound/giaoat.mp3"}},
        {"linhcamgiao2", {"sound/giaoat.mp3"}},
        {"linhtenthang", {"sound/cungat.mp3", "sound/cungdie.mp3"}},
        {"linhcamroi", {"sound/roiat.mp3", "sound/roidie.mp3"}},
    };
    return t;
}

// Spawn groups and their node tags, in reading order.
const std::vector<std::pair<const char*, int>>& spawnGroups() {
    static const std::vector<std::pair<const char*, int>> t = {
        {"wooder", 101},       {"toanchan_student", 130}, {"toanchan_student2", 102}, {"coin_bullion", 99},
        {"coin_bag", 100},     {"lms_student lv1", 131},  {"lms_student lv2", 103},   {"bee", 121},
        {"tnb", 120},          {"hoacdo_1", 132},         {"hoacdo_2", 104},          {"datnhiba_1", 133},
        {"datnhiba_2", 134},   {"chonggo", 122},          {"chonggo2", 123},          {"chonggo3", 124},
        {"linhcamgiao1", 135}, {"linhcamgiao2", 136},     {"linhtenthang", 105},      {"linhtenxien", 106},
        {"linhcamroi", 137},
    };
    return t;
}

b2EdgeShape flatStrip(float widthPoints) {
    float hw = std::max(PhysicsHelper::toMetres(widthPoints / 2), b2_linearSlop);
    b2EdgeShape e;
    e.SetTwoSided(b2Vec2(-hw, 0), b2Vec2(hw, 0));
    return e;
}

constexpr float kBossGroundWidth = 536870912.0f;  // 2^29 points: one strip for the whole arena

}  // namespace

const GameScene::HeroFiles& GameScene::heroFiles(int heroId) {
    static const HeroFiles table[5] = {
        {"DuongQua", "Animation/DuongQua/DuongQua.json", "Animation/DuongQua/DuongQua.atlas", 350,
         {"sound/dqdie.mp3", "sound/dqhit.mp3", "sound/dqskill1.mp3", "sound/dqskill2.mp3", "sound/dqskill3.mp3"}},
        {"CoLong", "Animation/CoLong/CoLong.json", "Animation/CoLong/CoLong.atlas", 340,
         {"sound/cldie.mp3", "sound/clhit.mp3", "sound/clskill1.mp3", "sound/clskill2.mp3", "sound/clskill3.mp3"}},
        {"HoangDung", "Animation/HoangDung/HoangDung.json", "Animation/HoangDung/HoangDung.atlas", 340,
         {"sound/hddie.mp3", "sound/hdhit.mp3", "sound/hdskill1.mp3", "sound/hdskill2.mp3", "sound/hdskill3.mp3"}},
        {"HoangDuocSu", "Animation/HoangDuocSu/HoangDuocSu.json", "Animation/HoangDuocSu/HoangDuocSu.atlas", 300,
         {"sound/hdsdie.mp3", "sound/hdshit.mp3", "sound/hdsskill1.mp3", "sound/hdsskill2.mp3",
          "sound/hdsskill3.mp3"}},
        {"QuachTinh", "Animation/QuachTinh/QuachTinh.json", "Animation/QuachTinh/QuachTinh.atlas", 300,
         {"sound/qtdie.mp3", "sound/qthit.mp3", "sound/qtskill1.mp3", "sound/qtskill2.mp3", "sound/qtskill3.mp3"}},
    };
    return table[(heroId >= 0 && heroId < 5) ? heroId : 0];
}

std::string GameScene::musicFor(int stageId) {
    if (stageId < 1 || stageId > 4) return "";
    return "sound/music/stage" + std::to_string(stageId) + ".mp3";
}

GameScene::GameScene() {
    changeBgX = 0;
    bossGroundIndex = -1;
    comingBossX = -1;
    mapScale = 1;
}

GameScene::~GameScene() {
    // Bodies belong to the world; it goes with the layer.
    AdmobHelper::forget(this);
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
    tutorialMode = profile->getIsFirstPlay();
    if (tutorialMode && heroId != profile->getLastPickHero()) tutorialMode = false;
    // The tutorial's eagle comes with the controls and the eagle itself.

    loadBackground();
    if (!map) return false;
    danceWithCamera();
    selectHero();
    loadPosAndTag();
    createGroundBody();
    // Items, map segments with their enemies, the boss and the coins come
    // with their own parts of the stage.
    return true;
}

void GameScene::initB2World() {
    float g = -visibleSize.height * 10.0f / 3.0f / PTM_RATIO;
    world = std::make_unique<b2World>(b2Vec2(0, g));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
}

float GameScene::getMapWidth() const {
    return map ? map->getBoundingBox().size.width : 0;
}

void GameScene::loadBackground() {
    char path[64];
    std::snprintf(path, sizeof path, "Map/map%d/map%d.tmx", stageId, mapId);
    map = eng::TiledMap::create(path, &loadError);
    if (!map) {
        eng::logError("cannot build the stage: " + loadError);
        return;
    }
    map->setAnchorPoint({0, 0});
    float rows = map->getMapSize().height;
    float tileH = rows > 0 ? map->getContentSize().height / rows : 0;
    mapScale = tileH > 0 ? visibleSize.height / (10 * tileH) : 1;
    map->setScale(mapScale);
    map->setPosition(0, 0);
    addChild(map, 3);

    isBossMap = map->getObjectGroup("boss") != nullptr;
    if (isBossMap) {
        if (const auto* g = map->getObjectGroup("coming_boss"))
            if (const auto* o = g->getObject("coming_boss")) comingBossX = o->getFloat("x") * mapScale;
        char arena[64];
        std::snprintf(arena, sizeof arena, "Map/map%d/mapboss.tmx", stageId);
        float x = map->getPositionX() + getMapWidth();
        for (auto*& copy : bossMaps) {
            std::string err;
            copy = eng::TiledMap::create(arena, &err);
            if (!copy) {
                eng::logError("boss arena missing: " + err);
                break;
            }
            copy->setAnchorPoint({0, 0});
            copy->setScale(mapScale);
            copy->setPosition(x, 0);
            addChild(copy, 1);
            x += copy->getBoundingBox().size.width;
        }
        cacheEnemySound();
    }
    if (tutorialMode) {
        if (const auto* g = map->getObjectGroup("tut")) {
            for (const auto& o : g->getObjects()) {
                int order = o.getInt("order", 0);
                int slot = order == 1 ? 0 : order == 3 ? 1 : order == 4 ? 2 : order == 5 ? 3 : -1;
                if (slot >= 0) tutorialTriggerX[slot] = o.getFloat("x") * mapScale;
            }
        }
    }
    // The parallax backgrounds join with the background part of the stage.
}

void GameScene::cacheEnemySound() {
    for (const auto& e : enemySoundTable()) {
        if (!map->getObjectGroup(e.group)) continue;
        for (const char* s : e.sounds) preload(s);
        return;
    }
}

void GameScene::loadPosOfObjectInGroup(const std::string& name, int tag) {
    const auto* g = map->getObjectGroup(name);
    if (!g) return;
    for (const auto& o : g->getObjects())
        spawnData.emplace_back(tag, o.getFloat("x") * mapScale, o.getFloat("y") * mapScale);
}

void GameScene::loadPosAndTag() {
    for (const auto& [name, tag] : spawnGroups()) loadPosOfObjectInGroup(name, tag);
}

b2Body* GameScene::makeStrip(b2World* w, const eng::Vec2& position, float width, float friction, float density,
                             uint16_t category, uint16_t mask) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = PhysicsHelper::toMetres(position);
    b2Body* body = w->CreateBody(&def);
    // A box of zero height is degenerate in Box2D; an edge is the same flat strip.
    b2EdgeShape strip = flatStrip(width);
    b2FixtureDef fd;
    fd.shape = &strip;
    fd.friction = friction;
    fd.restitution = 0;
    fd.density = density;
    fd.filter.categoryBits = category;
    fd.filter.maskBits = mask;
    body->CreateFixture(&fd);
    groundBodies.push_back(body);
    return body;
}

b2Body* GameScene::initGroundPhysic(b2World* w, const eng::Vec2& position, const eng::Size& size) {
    return makeStrip(w, position, size.width, 0, 0, CAT_GROUND, 55);
}

b2Body* GameScene::initUnderGroundPhysic(b2World* w, const eng::Vec2& position, const eng::Size& size) {
    eng::Vec2 p = position;
    if (heroId == 4) p.y += visibleSize.height / 18;
    return makeStrip(w, p, size.width, 1, 1, CAT_UNDER_GROUND, 1152);
}

void GameScene::createGroundBody() {
    if (const auto* g = map->getObjectGroup("ground")) {
        for (const auto& o : g->getObjects()) {
            float x = o.getFloat("x") * mapScale, y = o.getFloat("y") * mapScale;
            float w = o.getFloat("width") * mapScale, h = o.getFloat("height") * mapScale;
            initGroundPhysic(world.get(), {x + w / 2, y}, {w, h});
        }
    }
    if (heroId == 0 || heroId == 4) {
        if (const auto* g = map->getObjectGroup("under_ground")) {
            for (const auto& o : g->getObjects()) {
                float x = o.getFloat("x") * mapScale, y = o.getFloat("y") * mapScale;
                float w = o.getFloat("width") * mapScale, h = o.getFloat("height") * mapScale;
                initUnderGroundPhysic(world.get(), {x + w / 2, y}, {w, h});
            }
        }
    }
}

void GameScene::createGroundForMapBoss() {
    eng::TiledMap* first = bossMaps[0];
    if (!first) return;
    eng::Vec2 at = first->getPosition();
    auto strips = [&](const char* group, bool under) {
        const auto* g = first->getObjectGroup(group);
        if (!g) return;
        for (const auto& o : g->getObjects()) {
            eng::Vec2 p(o.getFloat("x") * mapScale + at.x, o.getFloat("y") * mapScale + at.y);
            eng::Size s(kBossGroundWidth, o.getFloat("height") * mapScale);
            if (under) initUnderGroundPhysic(world.get(), p, s);
            else initGroundPhysic(world.get(), p, s);
        }
    };
    strips("ground", false);
    if (heroId == 0 || heroId == 4) strips("under_ground", true);
}

void GameScene::updateBossGround() {
    if (!bossMaps[0] || !bossMaps[1]) return;
    float hx = heroPosition().x;
    if (hx > getMapWidth() - visibleSize.width / 2 && bossGroundIndex < 0) {
        createGroundForMapBoss();
        bossGroundIndex = 1;
    }
    if (bossGroundIndex >= 0) {
        eng::TiledMap* cur = bossMaps[bossGroundIndex];
        eng::TiledMap* other = bossMaps[1 - bossGroundIndex];
        if (hx > cur->getPositionX() + visibleSize.width) {
            other->setPositionX(cur->getPositionX() + cur->getBoundingBox().size.width);
            bossGroundIndex = 1 - bossGroundIndex;
        }
    }
}

void GameScene::danceWithCamera() {
    cameraTarget = eng::Node::create();
    cameraTarget->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(cameraTarget, 2);
    follow = eng::Follow::create(cameraTarget);
    runAction(follow);
    jumpZone = eng::Rect(0, 0, visibleSize.width / 2, visibleSize.height);
}

void GameScene::selectHero() {
    heroStartPos = eng::Vec2(eng::Director::getInstance()->getVisibleOrigin().x + 0.01f * visibleSize.width,
                             0.7f * visibleSize.height);
    const HeroFiles& files = heroFiles(heroId);
    for (const char* s : files.sounds) preload(s);
    std::string base = files.json;
    base = base.substr(0, base.size() - 5);  // ".json"
    runner = StandInRunner::create(visibleSize, base, files.height);
    runner->setPosition(heroStartPos);
    addChild(runner, 5);
    runner->initBody(world.get(), heroStartPos);
}

eng::Vec2 GameScene::heroPosition() const { return runner ? runner->getPosition() : eng::Vec2(); }
b2Body* GameScene::heroBody() const { return runner ? runner->getBody() : nullptr; }

void GameScene::updateCamera() {
    if (!runner) return;
    eng::Vec2 hp = heroPosition();
    float W = visibleSize.width, H = visibleSize.height;
    // Vertical: with no eagle in the run the view follows the hero above mid-screen.
    float camY = hp.y > H / 2 ? hp.y : H / 2;
    if (hp.x >= W / 4) {
        if (hp.x > getMapWidth() - W && !isBossMap) endReached = true;
        if (!endReached) cameraTarget->setPositionX(hp.x + W / 4);
        else if (hp.x > cameraTarget->getPositionX() + W / 1.8f) winGame();
    }
    cameraTarget->setPositionY(camY);
}

void GameScene::onBegin() {
    if (begun) return;
    begun = true;
    std::string music = musicFor(stageId);
    if (!music.empty()) AudioManager::playMusic(music);
    scheduleUpdate();
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode k, eng::Event*) {
        if (k == eng::KeyCode::BACK) {
            if (gamePaused) resumeGame();
            else pauseGame();
        }
    };
    eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
    in->addListener(keys, this);
    touchListener = eng::EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    in->addListener(touchListener, this);
}

bool GameScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (gamePaused || !runner) return false;
    if (!jumpZone.containsPoint(touch->getLocation())) return false;
    runner->jump();
    return true;
}

void GameScene::update(float dt) {
    if (gamePaused || !world) return;
    ++framesRun;
    // 1. The world; contacts run inside the step.
    world->Step(dt, 8, 3);
    // 2. HUD buttons (controls), 3. map segments, 4. background change: with their parts.
    // 5. Kill streak.
    if (killStreakTimer > 0) killStreakTimer -= dt;
    else killStreak = 0;
    // 6. Skill ends, 7.-8. the eagle: with their parts.
    // 9. The hero.
    if (g_autoplay) autoplayStep();
    if (runner) runner->updateMe(dt);
    // 10. Enemies: with their part.
    // 11. Camera.
    updateCamera();
    // 12.-13. Coins and items: with their parts.
    // 14. A fall out of the world ends the run (rescue offers come with the eagle).
    if (runner && runner->isAlive()) {
        float camY = cameraTarget->getPositionY();
        if (runner->getPositionY() + 2.8f * runner->getRadius() <= camY - visibleSize.height / 2) runner->fellOut();
    }
    // 15. Boss arena.
    if (isBossMap) updateBossGround();
    // 16.-18. Blood screen, boss warning, tutorial: with their parts.
    if (comingBossX > 0 && heroPosition().x >= comingBossX) comingBossX = -1;
    // 19. HUD feed.
    updateHUD(dt);
}

bool GameScene::groundBelow(float x) const {
    struct Probe : b2RayCastCallback {
        bool hit = false;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float) override {
            if (f->GetFilterData().categoryBits & CAT_GROUND) {
                hit = true;
                return 0;
            }
            return -1;
        }
    } probe;
    float top = heroPosition().y + visibleSize.height;
    world->RayCast(&probe, PhysicsHelper::toMetres(eng::Vec2(x, top)), PhysicsHelper::toMetres(eng::Vec2(x, -visibleSize.height)));
    return probe.hit;
}

void GameScene::autoplayStep() {
    if (!runner || !runner->isAlive()) return;
    // Jump when the ground ends a little ahead; jump again near the top of
    // the first jump if there is still no ground under the landing spot.
    float ahead = runner->getRunSpeed() * 0.12f;
    eng::Vec2 p = heroPosition();
    b2Body* b = heroBody();
    if (!b) return;
    float vy = b->GetLinearVelocity().y;
    bool standing = std::fabs(vy) < 0.05f && runner->jumpsInAir() == 0;
    if (standing && !groundBelow(p.x + ahead + runner->getRadius())) runner->jump();
    else if (!standing && runner->jumpsInAir() == 1 && vy < 0 && !groundBelow(p.x + runner->getRunSpeed() * 0.6f))
        runner->jump();
}

void GameScene::updateHUD(float) {
    // Coins and score count up with the hero; the distance marker moves now.
    updateCharacterPoint();
}

void GameScene::updateCharacterPoint() {
    float w = getMapWidth();
    if (progress >= 1 || w <= 0) return;
    float f = heroPosition().x / w;
    if (hud) {
        eng::Sprite* marker = hud->getCharacterPoint();
        eng::Sprite* bar = hud->getDistanceBar();
        if (marker && bar) {
            float barWidth = bar->getContentSize().width * bar->getScaleX();
            marker->setPositionX(marker->getPositionX() + (f - progress) * barWidth * 0.82f);
        }
    }
    progress = f;
}

void GameScene::pauseGame() {
    if (gamePaused) return;
    gamePaused = true;
    pause();
    if (runner) runner->pause();
}

void GameScene::resumeGame() {
    if (!gamePaused) return;
    gamePaused = false;
    resume();
    if (runner) runner->resume();
}

void GameScene::callingBird() { ++birdCalls; }

void GameScene::winGame() {
    if (won) return;
    won = true;
    if (runner) runner->fellOut();  // the runner stops; nothing more happens to it
}

void GameScene::preload(const std::string& path) {
    eng::Audio::instance().preload(path);
    preloadedSounds.push_back(path);
}

void GameScene::uncacheSound() {
    for (const auto& p : preloadedSounds) eng::Audio::instance().uncache(p);
}

void GameScene::shakeTheScreen() {
    auto* move = eng::MoveBy::create(0.01f, eng::Vec2(0, -0.006f * visibleSize.height));
    runAction(eng::Sequence::create(move, move->reverse(), move->clone(), move->reverse()));
}

void GameScene::onExit() {
    eng::Layer::onExit();
    uncacheSound();
    if (runner) runner->dropBody();
    if (world) {
        for (b2Body* b = world->GetBodyList(); b;) {
            b2Body* next = b->GetNext();
            world->DestroyBody(b);
            b = next;
        }
    }
    groundBodies.clear();
    AdmobHelper::forget(this);
}

std::string GameScene::summaryLine() const {
    char buf[256];
    eng::Vec2 p = heroPosition();
    const char* outcome = won ? "won" : runner && !runner->isAlive() ? "fell" : endReached ? "end-reached" : "none";
    std::snprintf(buf, sizeof buf,
                  "run: stage=%d map=%d hero=%d frames=%llu x=%.1f y=%.1f camera=%.1f progress=%.3f ground=%zu "
                  "spawns=%zu boss=%d outcome=%s",
                  stageId, mapId, heroId, static_cast<unsigned long long>(framesRun), p.x, p.y,
                  cameraTarget ? cameraTarget->getPositionX() : 0.0f, progress, groundBodies.size(),
                  spawnData.size(), isBossMap ? 1 : 0, outcome);
    return buf;
}

// --- entry points for the hero ------------------------------------------------------

void GameScene::dieGame() {
    // The revive offer and the game-over dialog come with the stage outcome.
    heroDied = true;
    pauseGame();
}

void GameScene::updateBloodBar(int health, bool gained) {
    if (health < 0) return;
    // The hearts come with the HUD; the red screen goes once two hearts are back.
    if (gained && hero && hero->getHealth() == 2 && hero->getBloodScreen()) hero->getBloodScreen()->setVisible(false);
}

void GameScene::enableCalling() {
    // The eagle-call button comes with the HUD.
}

void GameScene::silence() {
    if (!hero) return;
    hero->stopSkillAction(true, true, true);
    updateBloodBar(hero->getHealth(), false);
}

void GameScene::resumeHudIfVisible() {
    // The HUD's buttons come with the HUD.
}

}  // namespace game
