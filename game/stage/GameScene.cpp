#include "game/stage/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/Log.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/tmx/TiledMap.h"
#include "game/data/AudioManager.h"
#include "game/data/RefManager.h"
#include "game/heroes/AttackNormal.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/ChimDieu.h"
#include "game/heroes/Dead.h"
#include "game/heroes/DoubleJumping.h"
#include "game/heroes/DuongQua.h"
#include "game/heroes/Idling.h"
#include "game/heroes/Injuring.h"
#include "game/heroes/Jumping.h"
#include "game/heroes/Landing.h"
#include "game/heroes/Revive.h"
#include "game/heroes/StateMachine.h"
#include "game/app/SceneFlow.h"
#include "game/hud/CustomLayerToToast.h"
#include "game/hud/DialogOverGame.h"
#include "game/hud/DialogPause.h"
#include "game/hud/DialogRevive.h"
#include "game/hud/DialogStageClear.h"
#include "game/hud/MyButton.h"
#include "game/data/JSonHeroManager.h"
#include "game/physics/CollisionListener.h"
#include "game/services/GAHelper.h"
#include "engine/render/BitmapText.h"
#include "engine/render/RadialProgress.h"
#include "engine/ui/MenuItemImage.h"
#include "game/hud/Hud.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"
#include "game/services/AdmobHelper.h"
#include "game/services/GAHelper.h"
#include "game/stage/MyLayer.h"
#include "game/stage/StandInRunner.h"
#include "engine/tmx/TmxParser.h"
#include "game/physics/NodeTag.h"
#include "game/stage/Coin.h"
#include "game/stage/CoinBag.h"
#include "game/stage/CoinBullion.h"
#include "game/stage/InfiniteParallaxNode.h"
#include "game/stage/Item.h"
#include "game/stage/TutorialLayer.h"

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
    if (tutorialMode && heroId == profile->getLastPickHero())
        createEagle({eng::Director::getInstance()->getVisibleOrigin().x - visibleSize.width, visibleSize.height / 2});
    else if (tutorialMode)
        tutorialMode = false;

    loadBackground();
    if (!map) return false;
    danceWithCamera();
    selectHero();
    if (hero && profile->getNumberItemHealth() >= 1) {
        // The item itself is used up by the heads-up display.
        hero->setHealth(hero->getHealth() + 1);
        hero->setMaxHealth(hero->getHealth());
    }
    loadPosAndTag();
    createGroundBody();
    createItem();
    initLayerToAddAgent();
    // The boss comes with its own part of the stage.
    createCoin();
    return true;
}

void GameScene::initB2World() {
    float g = -visibleSize.height * 10.0f / 3.0f / PTM_RATIO;
    world = std::make_unique<b2World>(b2Vec2(0, g));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    contacts = std::make_unique<CollisionListener>();
    world->SetContactListener(contacts.get());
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
    createInfiniteNode();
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
    if (heroId < 1 || heroId > 4) {
        hero = DuongQua::create(files.json, files.atlas, visibleSize.height / 5 / files.height);
        if (hero) {
            hero->listener();
            hero->setPosition(heroStartPos);
            addChild(hero, 5);
            hero->initCirclePhysic(world.get(), heroStartPos);
            hero->addStuff();
            hero->createPool();
            if (eng::Sprite* red = hero->getBloodScreen()) {
                red->setPosition(cameraTarget->getPosition());
                if (!red->getParent()) addChild(red, 6);
            }
            return;
        }
        eng::logError("cannot build the hero from " + std::string(files.json) + "; a plain runner stands in");
    }
    // The other heroes are not built yet: a runner wearing their skeleton stands in.
    std::string base = files.json;
    base = base.substr(0, base.size() - 5);  // ".json"
    runner = StandInRunner::create(visibleSize, base, files.height);
    runner->setPosition(heroStartPos);
    addChild(runner, 5);
    runner->initBody(world.get(), heroStartPos);
}

eng::Vec2 GameScene::heroPosition() const {
    if (hero) return hero->getPosition();
    return runner ? runner->getPosition() : eng::Vec2();
}
b2Body* GameScene::heroBody() const {
    if (hero) return hero->getB2Body();
    return runner ? runner->getBody() : nullptr;
}

void GameScene::updateCamera() {
    if (!runner && !hero) return;
    eng::Vec2 hp = heroPosition();
    float W = visibleSize.width, H = visibleSize.height;
    // Vertical: the back layers carry the camera's height.
    float camY = backParallax ? backParallax->getPositionY() : cameraTarget->getPositionY();
    if (!eagle) {
        camY = hp.y > H / 2 ? hp.y : H / 2;
        if (backParallax) backParallax->setPositionY(camY);
    } else {
        updateEagleRise();
        b2Body* hb = hero ? hero->getB2Body() : nullptr;
        if (backParallax && hb && !hero->getIsDriverEagle()) {
            float vy = hb->GetLinearVelocity().y;
            if (hp.y > camY + H / 6 && vy > 0) backParallax->up(hp);
            else if (hp.y < camY - H / 6 && vy < 0) backParallax->down(hp);
        }
    }
    if (hp.x >= W / 4) {
        if (hp.x > getMapWidth() - W && !isBossMap) endReached = true;
        if (!endReached) cameraTarget->setPositionX(hp.x + W / 4);
        else if (hp.x > cameraTarget->getPositionX() + W / 1.8f) winGame();
    }
    if (backParallax) {
        backParallax->updatePosition();
        camY = backParallax->getPositionY();
    }
    if (frontParallax) frontParallax->updatePosition();
    if (hero && hero->getIsDriverEagle()) {
        camY = H / 2;
        float rise = eagle ? eagle->getPositionZ() : 0;
        if (eagle && eagle->getPositionY() > H / 2) camY = std::max(H / 2, hp.y - 0.3f * H * (1 - rise / 100));
        if (backParallax) backParallax->setPositionY(camY);
    }
    cameraTarget->setPositionY(camY);
}

void GameScene::updateEagleRise() {
    float rise = eagle->getPositionZ();
    if (eagle->getIsUp() && rise < 100) {
        eagle->setPositionZ(rise + 5);
        eagle->setSequenceCloud(eagle->getSequenceCloud() - 0.04f);
    } else if (eagle->getIsDown() && rise > 0) {
        eagle->setPositionZ(rise - 5);
        eagle->setSequenceCloud(eagle->getSequenceCloud() + 0.04f);
    }
}

void GameScene::onBegin() {
    if (begun) return;
    begun = true;
    std::string music = musicFor(stageId);
    if (!music.empty()) AudioManager::playMusic(music);
    if (hud && hud->getBtnCalling()) {
        createEagle({eng::Director::getInstance()->getVisibleOrigin().x - visibleSize.width, visibleSize.height / 2});
        hud->getBtnCalling()->setEnabled(true);
    }
    scheduleUpdate();
    // Double-coin and magnet items start with the pick-ups.
    startOwnedItems();
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode k, eng::Event*) {
        if (k == eng::KeyCode::BACK) {
            if (gamePaused) resumeGame();
            else pauseGame();
        }
    };
    // On a keyboard the controls have keys too: they act exactly as the
    // touches and buttons they stand for.
    keys->onKeyPressed = [this](eng::KeyCode k, eng::Event*) { keyControl(k); };
    eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
    in->addListener(keys, this);
    if (tutorialMode) {
        RefManager::getInstance()->setDoneFirstPlay();
        beginTutorial();
        if (tutorialMode) return;  // no touch listener before the first lesson
        giveFirstRunControls();
    }
    if (hud) hud->addEvents();
    touchListener = eng::EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    in->addListener(touchListener, this);
}

void GameScene::keyControl(eng::KeyCode k) {
    if (gamePaused || over || won) return;
    auto press = [](MyButton* b) {
        if (b && b->isVisible() && b->hasListener() && b->getParent())
            b->onTouchBegan(b->getPosition());
    };
    switch (k) {
        case eng::KeyCode::SPACE:
        case eng::KeyCode::UP: {
            // A touch in the middle of the jump zone.
            eng::Touch t(0, {jumpZone.origin.x + jumpZone.size.width / 2, jumpZone.origin.y + jumpZone.size.height / 2});
            onTouchBegan(&t, nullptr);
            break;
        }
        case eng::KeyCode::X:
        case eng::KeyCode::J:
            if (hud) press(hud->getBtnAttack());
            break;
        case eng::KeyCode::KEY_1:
        case eng::KeyCode::KEY_2:
        case eng::KeyCode::KEY_3:
            if (hud) press(hud->skillButton(static_cast<int>(k) - static_cast<int>(eng::KeyCode::KEY_0)));
            break;
        case eng::KeyCode::E:
            if (hud && hud->getBtnCalling() && hud->getBtnCalling()->isVisible() && hud->getBtnCalling()->isEnabled())
                hud->doCalling();
            break;
        default:
            break;
    }
}

void GameScene::giveFirstRunControls() {
    // A first run on a map without lessons gets every control at once
    // instead of a stage with no buttons.
    if (!hud) return;
    hud->introAttack();
    hud->introSkills();
    hud->disableBlur();
}

bool GameScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (dismissTutorialStep()) return false;  // nothing else happens for this touch
    if (gamePaused) return false;
    if (!jumpZone.containsPoint(touch->getLocation())) return false;
    if (runner) {
        runner->jump();
        return false;
    }
    if (!hero) return false;
    State* st = hero->getFSM()->getCurrentState();
    if (st == AttackNormal::getInstance() || st == Injuring::getInstance() || st == Dead::getInstance() ||
        st == Revive::getInstance())
        return false;
    if (hero->getPositionY() + hero->getTrueRadiusOfHero() < 0) return false;
    if (hero->getIsDriverEagle()) return false;
    jump();
    return false;  // never claimed: the buttons above hear it too
}

void GameScene::jump() {
    if (!hero || hero->getNumberOfJump() < 1) return;
    hero->setNumberOfJump(hero->getNumberOfJump() - 1);
    if (b2Body* b = hero->getB2Body()) b->SetLinearVelocity(b2Vec2(b->GetLinearVelocity().x, hero->getJumpVel()));
    StateMachine* fsm = hero->getFSM();
    if (fsm->getCurrentState() == Landing::getInstance() && hero->getNumberOfJump() > 0) hero->smokeJumpX2Ani();
    if (hero->getNumberOfJump() == 1) {
        fsm->changeState(Jumping::getInstance());
        hero->setOnGround(false);
    }
    if (hero->getNumberOfJump() == 0) fsm->changeState(DoubleJumping::getInstance());
}

void GameScene::listener() {
    if (!hero || !hero->getB2Body() || !hud) return;
    StateMachine* fsm = hero->getFSM();
    MyButton* skills[3] = {hud->getBtnSkill_1(), hud->getBtnSkill_2(), hud->getBtnSkill_3()};
    if (fsm->getCurrentState() == Dead::getInstance() && skills[0] && skills[0]->hasListener()) {
        hud->pauseIfVisible();
        if (auto* call = hud->getBtnCalling(); call && call->isVisible()) call->setEnabled(false);
        if (hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
        hero->setItemValue(0, 0);
        if (hero->getItemValue(1) >= -1) hero->setItemValue(1, 0);
        if (hero->getActiveSkill() && hero->getActiveSkill()->isVisible()) hero->getActiveSkill()->setVisible(false);
        if (hero->getSuctionCoin() && hero->getSuctionCoin()->isVisible()) hero->getSuctionCoin()->setVisible(false);
    }
    MyButton* attack = hud->getBtnAttack();
    if (!attack) return;
    bool injured = fsm->getCurrentState() == Injuring::getInstance();
    if (attack->getIsActive() && !attack->getIsBlocked() && !injured) {
        fsm->changeState(AttackNormal::getInstance());
        attack->setIsActive(false);
    }
    if (!skills[0]) return;
    for (int k = 1; k <= 3; ++k) {
        MyButton* b = skills[k - 1];
        if (!b || !b->getIsActive() || b->getIsBlocked() || injured) continue;
        if (auto* call = hud->getBtnCalling(); call && call->isEnabled()) call->setEnabled(false);
        currentSkill = k;
        float duration = 0;
        if (k == 1) {
            hero->setIsDoneDuration1(false);
            hero->doCounterSkill1();
            duration = hero->getDurationSkill1();
        } else if (k == 2) {
            hero->setIsDoneDuration2(false);
            hero->doCounterSkill2();
            duration = hero->getDurationSkill2();
        } else {
            hero->setIsDoneDuration3(false);
            hero->doCounterSkill3();
            duration = hero->getDurationSkill3();
        }
        hud->runnerSkillDuration(k, duration);
        for (int o = 1; o <= 3; ++o) {
            if (o == k || !skills[o - 1]) continue;
            skills[o - 1]->setIsBlocked(true);
            if (skills[o - 1]->getCanTouch() && skills[o - 1]->getMain()) skills[o - 1]->getMain()->setVisible(false);
        }
        b->setIsActive(false);
        hero->activeSkillAni();
    }
}

void GameScene::checkActiveButton() {
    if (!hud || !hud->getBtnSkill_1() || !hero) return;
    if (hero->getIsDriverEagle() || hero->getPositionY() + 2 * hero->getTrueRadiusOfHero() < 0) {
        enableCalling();
        return;
    }
    if (hero->getFSM()->getCurrentState() == Dead::getInstance()) return;
    MyButton* skills[3] = {hud->getBtnSkill_1(), hud->getBtnSkill_2(), hud->getBtnSkill_3()};
    auto done = [&](int s) {
        return s == 1 ? hero->getIsDoneDuration1() : s == 2 ? hero->getIsDoneDuration2() : hero->getIsDoneDuration3();
    };
    for (int k = 1; k <= 3; ++k) {
        MyButton* b = skills[k - 1];
        if (!b || !b->getIsBlocked()) continue;
        eng::RadialProgress* main = b->getMain();
        if (main && main->getPercentage() >= 99.9f && main->isVisible()) main->setVisible(false);
        int s = currentSkill;
        if (s < 1 || s > 3 || s == k || !done(s)) continue;
        MyButton* own = skills[s - 1];
        int next = s % 3 + 1;
        if (k == next) {
            // Skill s gets its button back.
            if (own && own->getNumberOfUseHasNotUsedYet() > 0) {
                own->setCanTouch(true);
                if (own->getMain()) own->getMain()->setVisible(true);
            }
        } else {
            // The last of the pair: skill s is over.
            if (hero->getFSM()->getCurrentState() != Revive::getInstance() && own &&
                own->getNumberOfUseHasNotUsedYet() <= 0)
                hero->killThemAll();
            if (hero->getActiveSkill()) hero->getActiveSkill()->setVisible(false);
            enableCalling();
        }
        bool labelShown = b->getNumberCoolDown() && b->getNumberCoolDown()->isVisible();
        if (!labelShown && !(main && main->isVisible()) && main) main->setVisible(true);
        b->setIsBlocked(false);
    }
}

void GameScene::update(float dt) {
    // A finished run stands still behind its dialog.
    if (gamePaused || !world || over || won) return;
    ++framesRun;
    // 1. The world; contacts run inside the step.
    world->Step(dt, 8, 3);
    // 2. HUD buttons.
    listener();
    // 3. Map segments.
    updateLayer();
    // 4. Background change.
    updateChangeBg();
    // 5. Kill streak.
    if (killStreakTimer > 0) killStreakTimer -= dt;
    else killStreak = 0;
    // 6. Skill ends.
    checkActiveButton();
    // 7. The eagle.
    if (eagle) {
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
        if (hero->getHealth() < 1) {
            if (hb) {
                hb->SetGravityScale(1);
                hb->SetLinearVelocity(b2Vec2(0, -hero->getJumpVel()));
            }
            hero->setVisible(true);
            eagle->stopAllActions();
            eagle->flyAway();
        } else if (hb && eb) {
            b2Vec2 p = eb->GetPosition();
            hb->SetTransform(b2Vec2(p.x, p.y + 1.1f * hero->getTrueRadiusOfHero() / PTM_RATIO), hb->GetAngle());
            // Carried, not falling: gravity must not build up speed during the ride.
            hb->SetLinearVelocity(eb->GetLinearVelocity());
        }
    }
    // 9. The hero.
    if (g_autoplay) autoplayStep();
    if (runner) runner->updateMe(dt);
    if (hero) hero->updateMe(dt);
    // 10. Enemies.
    updateEnemy();
    // 11. Camera.
    updateCamera();
    // 12.-13. Coins and items.
    updateCoin();
    updateItem();
    // 14. Falling out of the world: the eagle's rescue, or the end of the run.
    if (runner && runner->isAlive()) {
        float camY = cameraTarget->getPositionY();
        if (runner->getPositionY() + 2.8f * runner->getRadius() <= camY - visibleSize.height / 2) runner->fellOut();
    }
    if (hero && hero->getHealth() > 0 && !over) {
        float camY = cameraTarget->getPositionY();
        if (hero->getPositionY() + 2.8f * hero->getTrueRadiusOfHero() <= camY - visibleSize.height / 2 &&
            hero->isVisible()) {
            fallOutOfWorld();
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
        if (hud && hud->getBtnCalling() && hud->getBtnCalling()->isEnabled()) hud->getBtnCalling()->setEnabled(false);
        comingBossX = -1;
    }
    // 18. The first-play lessons.
    if (tutorialMode) tutorial();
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

bool GameScene::enemyAhead(float reach) const {
    float hx = heroPosition().x;
    for (MyLayer* seg : segments) {
        if (!seg) continue;
        for (eng::Node* c : seg->getChildren()) {
            if (!c->isVisible() || c->getTag() < 101 || c->getTag() > 137) continue;
            float x = c->getPositionX() + seg->getPositionX();
            if (x > hx && x < hx + reach) return true;
        }
    }
    return false;
}

void GameScene::autoplayStep() {
    // Jump when the ground ends a little ahead; jump again on the way down
    // if there is still no ground under the landing spot.
    // Offered the eagle after a fall: take it.
    if (hero && hud && hud->getBtnCallingHintDone() && hud->getBtnCalling() && hud->getBtnCalling()->isVisible()) {
        hud->doCalling();
        return;
    }
    // An enemy just ahead: swing the sword.
    if (hero && hud && enemyAhead(visibleSize.width * 0.3f)) {
        MyButton* attack = hud->getBtnAttack();
        if (attack && attack->isVisible() && attack->getCanTouch() && !attack->getIsBlocked())
            attack->onTouchBegan(attack->getPosition());
    }
    b2Body* b = heroBody();
    if (!b) return;
    if (runner && !runner->isAlive()) return;
    if (hero && (hero->getIsDriverEagle() || hero->getHealth() < 1)) return;
    float speed = hero ? PhysicsHelper::toPoints(hero->getMoveVel()) : runner->getRunSpeed();
    float radius = hero ? hero->getTrueRadiusOfHero() : runner->getRadius();
    int used = hero ? 2 - hero->getNumberOfJump() : runner->jumpsInAir();
    eng::Vec2 p = heroPosition();
    float vy = b->GetLinearVelocity().y;
    bool standing = std::fabs(vy) < 0.05f && used == 0;
    auto hop = [&] {
        if (hero) jump();
        else runner->jump();
    };
    if (standing && !groundBelow(p.x + speed * 0.12f + radius)) hop();
    else if (!standing && used == 1 && vy < 0 && !groundBelow(p.x + speed * 0.6f)) hop();
}

void GameScene::updateHUD(float) {
    if (hero) {
        if (hero->getCurrentRunDis() - hero->getPreRunDis() > 10) {
            hero->setScore(hero->getScore() + 15);
            hero->setPreRunDis(hero->getCurrentRunDis());
        }
        char text[32];
        if (shownCoins < hero->getCoinExplored()) {
            ++shownCoins;
            std::snprintf(text, sizeof text, "%i", shownCoins);
            if (hud && hud->getLbMoney()) hud->getLbMoney()->setString(text);
        }
        if (shownScore < hero->getScore()) {
            ++shownScore;
            std::snprintf(text, sizeof text, "%i", shownScore);
            if (hud && hud->getLbScore()) hud->getLbScore()->setString(text);
        }
    }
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

void GameScene::createEagle(const eng::Vec2& position) {
    if (eagle) return;
    static const char* const riders[5] = {"DuongQua", "CoLong", "HoangDung", "HoangDuocSu", "QuachTinh"};
    eagle = ChimDieu::create("Animation/ChimDieu/ChimDieu", visibleSize.height / 2048);
    if (!eagle) return;  // the loader said why
    eagle->setPosition(position);
    eagle->initCirclePhysic(world.get(), position);
    addChild(eagle, 5);
    eagle->setStringHero(riders[(heroId >= 0 && heroId < 5) ? heroId : 0]);
}

void GameScene::callingBird() {
    ++birdCalls;
    GAHelper::getInstance()->logEvent("Bird", "Call", "", 1);
    AudioManager::playSound("sound/bird.mp3");
    RefManager* profile = RefManager::getInstance();
    if (!profile->getIsLockedHero()) profile->setUpNumberQuest(0, 1);
    if (!hero || !eagle) return;
    if (hero->getActiveSkill() && hero->getActiveSkill()->isVisible()) hero->getActiveSkill()->setVisible(false);
    hero->setIsNoDie(true);
    hero->setIsDriverEagle(true);
    hero->setOnGround(false);
    hero->getFSM()->changeState(Idling::getInstance());
    hero->setVisible(false);
    if (hud) hud->setBtnCallingHintDone(false);
    eagle->setVisible(true);
    if (b2Body* eb = eagle->getB2Body(); eb && hero->getB2Body()) eb->SetTransform(hero->getB2Body()->GetPosition(), 0);
    float v = heroId == 0 ? hero->getMoveVel() * 1.3f : hero->getMoveVel();
    eagle->flyUp(b2Vec2(v, 10));
    eagle->runAction(eng::Sequence::create(eng::DelayTime::create(4.0f),
                                           eng::CallFunc::create([this, v] { eagle->flyDown(b2Vec2(v, -10)); })));
    eagle->runAction(eng::Sequence::create(eng::DelayTime::create(7.0f), eng::CallFunc::create([this] {
                                               if (hero && hero->getIsDriverEagle()) heroGetOffEagle();
                                           })));
}

void GameScene::heroGetOffEagle() {
    if (!hero || !eagle) return;
    if (hud) hud->showButton();
    hero->setIsNoDie(false);
    eagle->changeBodyCategoryBits(0);
    eagle->changeBodyMaskBits(0);
    hero->setIsDriverEagle(false);
    if (hud) hud->setBtnCallingHintDone(false);
    hero->setVisible(true);
    if (b2Body* hb = hero->getB2Body()) hb->SetGravityScale(1);
    hero->getFSM()->changeState(Landing::getInstance());
    eagle->flyAway();
}

void GameScene::fallOutOfWorld() {
    if (heroId == 2) hero->stopSkillAction(true, true, false);
    else if (heroId == 0) hero->stopSkillAction(false, false, true);
    else hero->stopSkillAction(true, false, true);
    eng::MenuItemImage* call = hud ? hud->getBtnCalling() : nullptr;
    if (call && call->isVisible() && eagle) {
        if (isBossMap && comingBossX < 0) {
            overGame();
            return;
        }
        hud->hideButton();
        hud->moveCallBirdToCenterScreen({visibleSize.width / 2, visibleSize.height / 2});
        hero->setOnGround(false);
        hero->setVisible(false);
        if (b2Body* hb = hero->getB2Body()) {
            hb->SetGravityScale(0);
            hb->SetLinearVelocity(b2Vec2(0, 0));
            b2Vec2 p = hb->GetPosition();
            hb->SetTransform(b2Vec2(p.x, p.y + 1), hb->GetAngle());
        }
        call->setEnabled(true);
        return;
    }
    overGame();
}

namespace {
float g_rescueClock = 0;  // one ring dot per 1/36 s
}

void GameScene::rescueCountdown(float dt) {
    if (!hud || !hud->getBtnCallingHintDone() || hero->getIsDriverEagle()) return;
    g_rescueClock += dt;
    if (g_rescueClock > 1.0f / 36) {
        g_rescueClock = 0;
        if (!hud->callBirdCooldown()) {
            hud->setBtnCallingHintDone(false);
            overGame();
        }
    }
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
    // The shared overlay pointer must not outlive this run's scene.
    if (blur && blur->getParent() == getParent()) blur = nullptr;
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
    const char* outcome = won                            ? "won"
                          : over                         ? "over"
                          : heroDied                     ? "died"
                          : runner && !runner->isAlive() ? "fell"
                          : endReached                   ? "end-reached"
                                                         : "none";
    std::snprintf(buf, sizeof buf,
                  "run: stage=%d map=%d hero=%d frames=%llu x=%.1f y=%.1f camera=%.1f progress=%.3f ground=%zu "
                  "spawns=%zu boss=%d outcome=%s",
                  stageId, mapId, heroId, static_cast<unsigned long long>(framesRun), p.x, p.y,
                  cameraTarget ? cameraTarget->getPositionX() : 0.0f, progress, groundBodies.size(),
                  spawnData.size(), isBossMap ? 1 : 0, outcome);
    return buf;
}

// --- entry points for the hero ------------------------------------------------------

void GameScene::updateBloodBar(int health, bool gained) {
    if (health < 0) return;
    if (hud) {
        const auto& hearts = hud->getListBlood();
        int max = hero ? hero->getMaxHealth() : static_cast<int>(hearts.size());
        if (!gained) {
            for (int i = health; i < max && i < static_cast<int>(hearts.size()); ++i) hearts.at(static_cast<size_t>(i))->setVisible(false);
        } else if (health < static_cast<int>(hearts.size())) {
            hearts.at(static_cast<size_t>(health))->setVisible(true);
        }
    }
    if (gained && hero && hero->getHealth() == 2 && hero->getBloodScreen()) hero->getBloodScreen()->setVisible(false);
}

void GameScene::enableCalling() {
    if (!hud || !hud->getBtnCalling() || !hud->getBtnCalling()->isVisible()) return;
    // Once the boss warning has shown on a boss map, the eagle stays away.
    if (isBossMap && comingBossX < 0) return;
    hud->getBtnCalling()->setEnabled(true);
}

void GameScene::silence() {
    if (!hero) return;
    if (hud) hud->silence();
    if (!hero->getIsDoneDuration1()) hero->stopSkillAction(true, false, false);
    if (!hero->getIsDoneDuration2()) hero->stopSkillAction(false, true, false);
    if (!hero->getIsDoneDuration3()) hero->stopSkillAction(false, false, true);
    updateBloodBar(hero->getHealth(), false);
}

void GameScene::resumeHudIfVisible() {
    if (hud) hud->resumeIfVisible();
}

// --- background and pick-ups -----------------------------------------------------------

namespace {
constexpr int kMiddleLayerTags[2] = {21, 22};
}

std::string GameScene::backgroundFor(int stage, int mapNo, int layer) {
    char path[64];
    switch (layer) {
        case 1:
            if (stage == 1) return "Map/map1/bg1.png";
            std::snprintf(path, sizeof path, "Map/map%d/bg%d_1.png", stage, mapNo);
            return path;
        case 2:
            if (stage == 1) return "Map/map1/bg2.png";
            if ((stage == 3 || stage == 4) && mapNo == 2) return "";
            if (stage == 4 && (mapNo == 3 || mapNo == 4)) return "";
            std::snprintf(path, sizeof path, "Map/map%d/bg%d_2.png", stage, mapNo);
            return path;
        case 3:
            if (stage == 1 || (stage == 3 && mapNo == 2) || (stage == 4 && mapNo == 1)) {
                std::snprintf(path, sizeof path, "Map/map%d/bg3.png", stage);
                return path;
            }
            if (stage == 4 && (mapNo == 3 || mapNo == 4)) {
                std::snprintf(path, sizeof path, "Map/map%d/bg%d_3.png", stage, mapNo);
                return path;
            }
            return "";
        default:
            return "";
    }
}

void GameScene::createInfiniteNode() {
    const float W = visibleSize.width, H = visibleSize.height;
    // Each picture twice, side by side, one screen wide; the near strip is
    // squashed to 0.7 of its height. A missing picture leaves its layer out
    // (the loader names the file).
    auto addTwins = [&](InfiniteParallaxNode* node, const std::string& file, int z, const eng::Vec2& ratio,
                        const eng::Vec2& anchor, bool squashed, const int* tags) {
        if (file.empty()) return;
        eng::Sprite* copies[2] = {eng::Sprite::create(file), nullptr};
        if (!copies[0]) return;
        copies[1] = eng::Sprite::create(file);
        float x = 0;
        for (int i = 0; i < 2; ++i) {
            eng::Sprite* c = copies[i];
            float cw = c->getContentSize().width;
            float k = cw > 0 ? W / cw : 1;
            if (squashed) c->setScale(k, 0.7f * k);
            else c->setScale(k);
            c->setAnchorPoint(anchor);
            node->addChild(c, z, ratio, eng::Vec2(x, 0));
            if (tags) c->setTag(tags[i]);
            x += c->getBoundingBox().size.width;
        }
    };

    backParallax = InfiniteParallaxNode::create();
    addTwins(backParallax, backgroundFor(stageId, mapId, 1), 1, {0.5f, 1}, {0, 0.5f}, false, nullptr);
    if (const auto* g = map->getObjectGroup("moon")) {
        if (const auto* o = g->getObject("moon")) {
            if (eng::Sprite* moon = eng::Sprite::create("moon.png")) {
                float h = moon->getContentSize().height;
                if (h > 0) moon->setScale(H / 4 / h);
                float x = o->getFloat("x") * mapScale, y = o->getFloat("y") * mapScale;
                backParallax->addChild(moon, 2, {0, 1}, {x, y - H / 2});
            }
        }
    }
    if (const auto* g = map->getObjectGroup("changebg"))
        if (const auto* o = g->getObject("changebg")) changeBgX = o->getFloat("x") * mapScale;
    addTwins(backParallax, backgroundFor(stageId, mapId, 2), 3, {0.7f, 1}, {0, 0.5f}, false, kMiddleLayerTags);
    backParallax->setPosition(0, H / 2);
    backParallax->setAnchorPoint({0, 0.5f});
    addChild(backParallax, 0);

    frontParallax = InfiniteParallaxNode::create();
    addTwins(frontParallax, backgroundFor(stageId, mapId, 3), 0, {0.8f, 1}, {0, 0}, true, nullptr);
    frontParallax->setPosition(0, 0);
    frontParallax->setAnchorPoint({0, 0});
    // On the later stages the near strip stands in front of the map.
    addChild(frontParallax, stageId < 3 ? 0 : 4);
}

void GameScene::updateChangeBg() {
    if (!(changeBgX > 0) || !(heroPosition().x > changeBgX)) return;
    changeBgX = 0;
    if (!backParallax) return;
    // Maps without a middle layer have nothing to fade.
    for (int tag : kMiddleLayerTags)
        if (eng::Node* layer = backParallax->getChildByTag(tag))
            layer->runAction(eng::Sequence::create(eng::FadeTo::create(5.0f, 0), eng::RemoveSelf::create(true)));
}

void GameScene::createCoin() {
    for (const char* s : {"sound/getcoin.mp3", "sound/getcoinbullion.mp3", "sound/getcoinbag.mp3"}) preload(s);
    static const char* const formations[7][3] = {
        {"coin_tim", "Map/tim.tmx", "tim"},
        {"coin_straight", "Map/straight.tmx", "straight"},
        {"coin_parabol", "Map/parapol.tmx", "parapol"},
        {"coin_square", "Map/square.tmx", "square"},
        {"coin_zigzag", "Map/zigzag.tmx", "zigzag"},
        {"coin_zigzag2", "Map/zigzag2.tmx", "zigzag2"},
        {"coin_circle", "Map/circle.tmx", "circle"},
    };
    for (const auto& f : formations) createFormCoin(f[0], f[1], f[2]);
    createCointBag();
    createCoinBullion();
}

void GameScene::createFormCoin(const std::string& group, const std::string& file, const std::string& formationGroup) {
    const auto* anchors = map ? map->getObjectGroup(group) : nullptr;
    if (!anchors || anchors->getObjects().empty()) return;
    // The pattern is read once and laid at every anchor.
    eng::TmxMapData form;
    std::string why;
    if (!eng::TmxParser::loadFile(file, form, why)) {
        eng::logError("coin formation: " + why);
        return;
    }
    const eng::TmxObjectGroup* pattern = form.findObjectGroup(formationGroup);
    if (!pattern) {
        eng::logError("coin formation: " + file + ": no object group \"" + formationGroup + "\"");
        return;
    }
    const double H = visibleSize.height;
    for (const auto& a : anchors->getObjects()) {
        eng::Vec2 anchor(a.getFloat("x") * mapScale, a.getFloat("y") * mapScale);
        for (const auto& o : pattern->getObjects()) {
            Coin* coin = Coin::create();
            if (!coin) return;  // no coin sheet: the log says so once
            double h = coin->getContentSize().height;
            if (h > 0) coin->setScale(static_cast<float>(0.075 * H / h));
            eng::Vec2 p = anchor + eng::Vec2(o.getFloat("x") * mapScale, o.getFloat("y") * mapScale);
            coin->setPosition(p);
            addChild(coin, 4);
            coin->initFormationBody(world.get(), p);
            coin->setVisible(false);
            coin->runAnimation();
            coin->pause();
        }
    }
}

void GameScene::createCointBag() {
    const auto* g = map ? map->getObjectGroup("coin_bag") : nullptr;
    if (!g) return;
    for (const auto& o : g->getObjects()) {
        eng::Vec2 p(o.getFloat("x") * mapScale, o.getFloat("y") * mapScale);
        CoinBag* bag = CoinBag::create("Gold_bag", visibleSize.height / 5 / 123);
        if (!bag) return;  // the skeleton loader said why
        bag->setPosition(p);
        bag->setVisible(false);
        addChild(bag, 4);
        bag->initBagBody(world.get(), p);
    }
}

void GameScene::createCoinBullion() {
    const auto* g = map ? map->getObjectGroup("coin_bullion") : nullptr;
    if (!g) return;
    for (const auto& o : g->getObjects()) {
        eng::Vec2 p(o.getFloat("x") * mapScale, o.getFloat("y") * mapScale);
        CoinBullion* gold = CoinBullion::create("gold", visibleSize.height / 6 / 118);
        if (!gold) return;
        gold->setPosition(p);
        gold->setVisible(false);
        gold->pause();
        addChild(gold, 4);
        gold->initBullionBody(world.get(), p);
    }
}

void GameScene::createItem() {
    preload("sound/getitem.mp3");
    const auto* g = map ? map->getObjectGroup("item") : nullptr;
    if (!g) return;
    for (const auto& o : g->getObjects()) {
        std::string image;
        Item_type type = Item_type::health;
        int mapType = o.getInt("type", -1);
        if (!Item::forMapType(mapType, image, type)) {
            eng::logWarn(map->getFile() + ": item of unknown type " + std::to_string(mapType) + " left out");
            continue;
        }
        eng::Vec2 p(o.getFloat("x") * mapScale, o.getFloat("y") * mapScale);
        Item* item = Item::create(image, type, p);
        if (!item) continue;
        float h = item->getContentSize().height;
        if (h > 0) item->setScale(visibleSize.height / 9 / h);
        item->initItemBody(world.get(), p);
        addChild(item, 6);
        items.pushBack(item);
    }
}

void GameScene::updateCoin() {
    const float x0 = cameraTarget->getPositionX(), half = visibleSize.width / 2;
    // Taking a pick-up adds a sparkle to this layer and leaving the screen
    // removes one, so the walk goes over a held copy of the children.
    std::vector<eng::RefPtr<eng::Node>> pickups;
    for (eng::Node* c : getChildren()) {
        int tag = c->getTag();
        if (tag == NodeTag::COIN || tag == NodeTag::COIN_BAG || tag == NodeTag::COIN_BULLION) pickups.emplace_back(c);
    }
    for (const auto& ref : pickups) {
        eng::Node* c = ref.get();
        if (c->getParent() != this) continue;
        float x = c->getPositionX();
        if (x > x0 - half && x < x0 + half) {
            if (auto* sprite = dynamic_cast<B2Sprite*>(c)) sprite->updateMe(hero);
            else if (auto* skeleton = dynamic_cast<B2Skeleton*>(c)) skeleton->updateMe(hero);
        } else if (x < x0 - half) {
            c->removeFromParent();
        }
    }
}

void GameScene::updateItem() {
    if (items.size() <= static_cast<size_t>(std::max(itemsRemoved, 0))) items.clear();
    const float camX = cameraTarget->getPositionX();
    for (Item* item : items) {
        b2Body* body = item->getB2Body();
        if (!body) continue;
        float behind = camX - item->getPositionX() - item->getBoundingBox().size.width;
        if (!item->getTaken() && behind <= visibleSize.width / 2) {
            item->updateMe(hero);
        } else {
            body->GetWorld()->DestroyBody(body);
            item->setB2Body(nullptr);
            item->setVisible(false);
            item->removeFromParent();
            ++itemsRemoved;
        }
    }
}

void GameScene::runnerItem(Item_type type, int value) {
    if (!hero) return;
    switch (type) {
        case Item_type::magnet:
            if (hud) hud->runnerItemMagnet(value);
            hero->setItemValue(0, value);
            if (hero->getSuctionCoin()) hero->getSuctionCoin()->setVisible(true);
            break;
        case Item_type::doublecoin:
            if (hud) hud->runnerItemDC(value);
            hero->setCoinRatio(2);
            // -99 holds double coins for the whole run.
            if (!(hero->getItemValue(1) < -1)) hero->setItemValue(1, value);
            break;
        default:
            break;
    }
}

void GameScene::startOwnedItems() {
    RefManager* profile = RefManager::getInstance();
    // A hero on trial plays without the player's items.
    if (profile->getIsLockedHero()) return;
    if (profile->getNumberItemDoubleGold() >= 1) {
        runnerItem(Item_type::doublecoin, -99);
        profile->decreaseNumberItemDoubleGold();
    }
    if (profile->getNumberItemMagnet() >= 1) {
        runnerItem(Item_type::magnet, heroId == 1 ? 546 : 420);
        profile->decreaseNumberItemMagnet();
    }
}

// --- end of background and pick-ups ------------------------------------------------------
// --- how a run stops, ends and goes on ------------------------------------------------

eng::Node* GameScene::overlay() const {
    // This scene's own overlay: the shared pointer may name another scene's.
    eng::Node* scene = getParent();
    return scene ? scene->getChildByTag(kBlurTag) : nullptr;
}

void GameScene::blurScreen() {
    if (eng::Node* o = overlay()) o->setVisible(true);
}

void GameScene::freezeActors() {
    if (hero) {
        if (eng::Node* smoke = hero->getSmokeRun(); smoke && smoke->isVisible()) smoke->pause();
        hero->pause();
        if (eagle && hero->getIsDriverEagle()) eagle->pause();
    }
    if (runner) runner->pause();
}

void GameScene::thawActors() {
    if (hero) {
        if (eng::Node* smoke = hero->getSmokeRun(); smoke && smoke->isVisible()) smoke->resume();
        hero->resume();
        if (eagle && hero->getIsDriverEagle()) eagle->resume();
    }
    if (runner) runner->resume();
}

void GameScene::showDialog(eng::Node* dialog) {
    pauseDialog = dialog;
    dialogRef.reset(dialog);
    if (dialog && getParent()) getParent()->addChild(dialog);
}

void GameScene::dropDialog() {
    if (!pauseDialog) return;
    // The dialog may be the caller: it lives on to the end of this tick.
    pauseDialog->retain();
    pauseDialog->autorelease();
    if (pauseDialog->getParent()) pauseDialog->removeFromParentAndCleanup(true);
    pauseDialog = nullptr;
    dialogRef.reset();
}

bool GameScene::reviveOnOffer() const { return dynamic_cast<DialogRevive*>(pauseDialog) != nullptr; }

void GameScene::pauseGame() {
    // A dialog already holds the game.
    if (pauseDialog || resultShown()) return;
    gamePaused = true;
    blurScreen();
    if (hud) {
        if (auto* call = hud->getBtnCalling(); call && call->isVisible()) call->setEnabled(false);
        hud->pauseIfVisible();
    }
    freezeActors();
    showDialog(DialogPause::create());
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
    pause();
}

void GameScene::resumeGame() {
    if (!gamePaused) return;
    // Only the pause dialog lets go of the game by itself; the others end in
    // a revive or a scene change.
    if (!reviving && !dynamic_cast<DialogPause*>(pauseDialog)) return;
    gamePaused = false;
    if (eng::Node* o = overlay()) o->setVisible(false);
    thawActors();
    dropDialog();
    if (hud && !(hero && hero->getNoActive())) hud->resumeIfVisible();
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(true);
    if (hero && hero->getIsDoneDuration1() && hero->getIsDoneDuration2() && hero->getIsDoneDuration3())
        enableCalling();
    resume();
}

void GameScene::dieGame() {
    if (resultShown() || reviveOnOffer()) return;
    heroDied = true;
    b2Body* body = hero ? hero->getB2Body() : nullptr;
    bool falling = body && body->GetLinearVelocity().y < 0;
    if (RefManager::getInstance()->getIsLockedHero() || falling || reviveCount >= 2) {
        overGame();
        return;
    }
    gamePaused = true;
    blurScreen();
    freezeActors();
    AdmobHelper::getInstance()->setListener(this);
    reviveCount += 1;
    dropDialog();
    showDialog(DialogRevive::create(reviveCount, rewardWatched));
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
    pause();
}

void GameScene::overGame() {
    // Once a result is up, nothing ends the run a second time.
    if (resultShown()) return;
    over = true;
    gamePaused = true;
    AudioManager::stopSoundandMusic();
    AudioManager::playSound("sound/stagefail.mp3");
    if (eng::Node* o = overlay(); o && !o->isVisible()) blurScreen();
    if (hud) hud->pauseIfVisible();
    freezeActors();
    dropDialog();
    showDialog(DialogOverGame::create(hero ? hero->getScore() : 0, hero ? hero->getCoinExplored() : 0));
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
    updateQuest();
    pause();
}

void GameScene::winGame() {
    if (resultShown()) return;
    won = true;
    gamePaused = true;
    AudioManager::stopSoundandMusic();
    AudioManager::playSound("sound/stagewin.mp3");
    reachNewMap();
    blurScreen();
    if (hud) {
        if (auto* call = hud->getBtnCalling(); call && call->isVisible()) call->setEnabled(false);
        hud->pauseIfVisible();
    }
    freezeActors();
    dropDialog();
    showDialog(DialogStageClear::create(hero ? hero->getScore() : 0, hero ? hero->getCoinExplored() : 0));
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
    updateQuest();
    pause();
}

void GameScene::reachNewMap() {
    RefManager* profile = RefManager::getInstance();
    if (profile->getIsLockedHero()) return;
    if (stageId != profile->getCurrentStageUnlocked() || mapId != profile->getCurrentMapUnLocked()) return;
    static const int kMapsPerStage[4] = {3, 3, 2, 4};
    if (stageId < 1 || stageId > 4) return;
    profile->setReachNewMap(true);
    if (mapId < kMapsPerStage[stageId - 1]) {
        profile->setMapUnlocked(mapId + 1);
    } else if (stageId <= 3) {
        profile->increaseStageUnlocked();
        profile->setMapUnlocked(1);
    }
}

void GameScene::updateQuest() {
    RefManager* profile = RefManager::getInstance();
    if (profile->getIsLockedHero()) return;
    int quest = heroId == 0 ? 3 : heroId == 1 ? 4 : heroId == 2 ? 5 : -1;
    if (quest >= 0) profile->setUpNumberQuest(quest, hero ? hero->getScore() : 0);
}

void GameScene::reviveHero() {
    // Only an open offer can be taken up (a late video must not undo a paid result).
    if (!hero || !reviveOnOffer()) return;
    AudioManager::playSound("sound/revive.mp3");
    if (hud) hud->refreshControl();
    reviving = true;
    resumeGame();
    reviving = false;
    hero->resume();
    if (hud) {
        if (auto* call = hud->getBtnCalling(); call && call->isVisible()) call->setEnabled(false);
    }
    hero->setDieHard(1);
    hero->setIsPriorInjured(false);
    if (hero->getBloodScreen()) hero->getBloodScreen()->setVisible(false);
    hero->setHealth(hero->getMaxHealth());
    if (hud) {
        // A trial with a health item has one heart more than the bar shows.
        const auto& hearts = hud->getListBlood();
        for (size_t i = 0; i < hearts.size() && static_cast<int>(i) < hero->getHealth(); ++i)
            hearts.at(i)->setVisible(true);
    }
    hero->doDestroyBodies(world.get());
    BaseHero* h = hero;
    hero->runAction(eng::Sequence::create(
        eng::MoveBy::create(1.43f, eng::Vec2(0, 3 * hero->getTrueRadiusOfHero())),
        eng::CallFunc::create([h] { h->killThemAll(); })));
    hero->getFSM()->changeState(Revive::getInstance());
    heroDied = false;
}

void GameScene::restartGame() { SceneFlow::restart(stageId, mapId, heroId); }

void GameScene::updateMultiKills() {
    killStreak += 1;
    killStreakTimer = 1.0f;
    if (killStreak <= 1) return;
    if (hud) hud->updateMultiKills(killStreak);
    if (hero) hero->setScore(hero->getScore() + lastKillExp * (killStreak - 1));
    // The seventh kill in a row is a rampage; the count starts over.
    if (killStreak > 6) killStreak = 0;
}

void GameScene::reward(const std::string& name, const std::string&, double) {
    if (name != AdmobHelper::kRewarded) return;
    rewardWatched = true;
    rewardPending = true;
    GAHelper::getInstance()->logEvent("Button", "Revive", "By Vungle", 1);
}

void GameScene::reviveFromVideo() {
    if (!rewardPending) return;
    rewardPending = false;
    // The offer may have lapsed or been closed while the video played.
    if (reviveOnOffer()) reviveHero();
}

void GameScene::adViewWillDismissScreen(const std::string& name) {
    if (name == AdmobHelper::kRewarded) reviveFromVideo();
}

void GameScene::adViewDidDismissScreen(const std::string& name) {
    if (name == AdmobHelper::kRewarded) reviveFromVideo();
}

// --- first-play lessons ---------------------------------------------------------------

void GameScene::beginTutorial() {
    bool anyLesson = false;
    for (float x : tutorialTriggerX) anyLesson = anyLesson || x > 0;
    if (!anyLesson || stageId != 1 || mapId != 1) {
        // A map without lessons is played with every control from the start;
        // otherwise the run would have none at all.
        tutorialMode = false;
        return;
    }
    auto* layer = TutorialLayer::create();
    if (!layer) {
        tutorialMode = false;
        return;
    }
    layer->setVisible(false);
    // A self-playing run takes each lesson as read.
    if (g_autoplay) layer->setOnWaiting([this] { dismissTutorialStep(); });
    tutorialLayer = layer;
    tutorialRef.reset(layer);
    if (getParent()) getParent()->addChild(layer);
}

void GameScene::tutorial() {
    if (!tutorialMode || stageId != 1 || mapId != 1) return;
    const float x = heroPosition().x;
    void (GameScene::*intros[4])() = {&GameScene::introJump, &GameScene::introAttack, &GameScene::introSkills,
                                      &GameScene::introBird};
    for (int i = 0; i < 4; ++i) {
        if (tutorialTriggerX[i] > 0 && x >= tutorialTriggerX[i]) {
            tutorialTriggerX[i] = -1;
            (this->*intros[i])();
        }
    }
}

void GameScene::stopForLesson(bool jumpLesson) {
    if (hero) {
        eng::Node* smoke = hero->getSmokeRun();
        if (smoke && (jumpLesson || smoke->isVisible())) smoke->pause();
        hero->pause();
    }
    if (runner) runner->pause();
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
}

namespace {
// The layer stops and a fresh listener waits for the touch that ends the lesson.
void listenForLesson(GameScene* g, eng::EventListenerTouchOneByOne*& listener,
                     std::function<bool(eng::Touch*, eng::Event*)> handler) {
    g->pause();
    listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = std::move(handler);
    eng::Director::getInstance()->getInputRouter()->addListener(listener, g);
}
void dropListener(eng::EventListenerTouchOneByOne*& listener) {
    if (listener) eng::Director::getInstance()->getInputRouter()->removeListener(listener);
    listener = nullptr;
}
}  // namespace

void GameScene::introJump() {
    if (!tutorialLayer) return;
    blurScreen();
    tutorialLayer->showJump();
    stopForLesson(true);
    dropListener(touchListener);
    listenForLesson(this, touchListener, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
}

void GameScene::introAttack() {
    if (!tutorialLayer) return;
    dropListener(touchListener);
    tutorialLayer->setStep(2);
    tutorialLayer->showAttack();
    stopForLesson(false);
    if (hud) hud->introAttack();
    listenForLesson(this, touchListener, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
}

void GameScene::introSkills() {
    if (!tutorialLayer) return;
    dropListener(touchListener);
    tutorialLayer->showSkills();
    stopForLesson(false);
    if (hud) hud->introSkills();
    listenForLesson(this, touchListener, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
}

void GameScene::introBird() {
    if (!tutorialLayer) return;
    dropListener(touchListener);
    tutorialLayer->setStep(4);
    tutorialLayer->showBird();
    stopForLesson(false);
    if (hud) hud->introBird();
    if (hero && hero->getIsDoneDuration1() && hero->getIsDoneDuration2() && hero->getIsDoneDuration3())
        enableCalling();
    listenForLesson(this, touchListener, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
}

bool GameScene::dismissTutorialStep() {
    if (!tutorialMode || !tutorialLayer || !tutorialLayer->getWaitingForTouch() || !tutorialLayer->isVisible())
        return false;
    tutorialLayer->setVisible(false);
    tutorialLayer->setWaitingForTouch(false);
    int step = tutorialLayer->getStep();
    resumeAfterTut(step == 1 || step == 2 ? step : 4);
    return true;
}

void GameScene::resumeAfterTut(int step) {
    if (eng::Node* o = overlay(); o && o->isVisible()) o->setVisible(false);
    if (hud) hud->disableBlur();
    if (hero) {
        if (eng::Node* smoke = hero->getSmokeRun()) smoke->resume();
        hero->resume();
    }
    if (runner) runner->resume();
    if (tutorialLayer && tutorialLayer->getStep() == 4) {
        // The last lesson: the layer goes, after this call has finished with it.
        tutorialLayer->retain();
        tutorialLayer->autorelease();
        tutorialLayer->removeFromParentAndCleanup(true);
        tutorialLayer = nullptr;
        tutorialRef.reset();
    }
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(true);
    switch (step) {
        case 1:
            resume();
            break;
        case 2:
            if (hud) {
                for (eng::Sprite* c : {hud->getCoverSkill(), hud->getCoverItemMagNet()})
                    if (c && c->isVisible()) c->resume();
            }
            resume();
            break;
        case 4:
            if (hud) hud->resumeIfVisible();
            tutorialMode = false;
            resume();
            break;
        default:
            break;  // the stage stays stopped
    }
}

}  // namespace game
