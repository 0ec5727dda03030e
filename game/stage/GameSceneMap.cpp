// The stage's map: loading it and its boss arena, the spawn records, the
// ground strips and the camera that follows the hero.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/Log.h"
#include "engine/sched/Actions.h"
#include "engine/tmx/TiledMap.h"
#include "game/enemies/EnemyKinds.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/ChimDieu.h"
#include "game/heroes/HeroKinds.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/GameScene.h"
#include "game/stage/InfiniteParallaxNode.h"

namespace game {

namespace {

// The edge is centred on its body, reaching half the width to each side. The lower limit of
// b2_linearSlop keeps a strip of zero width from collapsing into an edge whose two ends coincide.
b2EdgeShape flatStrip(float widthPoints) {
    float hw = std::max(PhysicsHelper::toMetres(widthPoints / 2), b2_linearSlop);
    b2EdgeShape e;
    e.SetTwoSided(b2Vec2(-hw, 0), b2Vec2(hw, 0));
    return e;
}

// One strip for the whole arena, kept under the hero as he runs on: a strip
// as wide as the whole run could be (2^29 points) is beyond Box2D's float
// precision, and the hero would slip through it.
constexpr float kBossGroundWidth = 65536.0f;

}  // namespace

// On failure map is null and loadError holds the reason. The order matters: mapScale is worked out
// first, because the boss position, the arena copies, the tutorial triggers and the parallax
// layers all use it.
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
    // Ten tile rows fill the screen height: with tiles 64 high and a visible height of 960 the
    // scale is 960 / 640 = 1.5. A map without rows falls back to 1 rather than dividing by zero.
    mapScale = tileH > 0 ? visibleSize.height / (10 * tileH) : 1;
    map->setScale(mapScale);
    map->setPosition(0, 0);
    addChild(map, 3);

    // The presence of the "boss" group alone makes this a boss map; its contents are not read
    // here.
    isBossMap = map->getObjectGroup("boss") != nullptr;
    if (isBossMap) {
        if (const auto* g = map->getObjectGroup("coming_boss"))
            if (const auto* o = g->getObject("coming_boss")) comingBossX = o->getFloat("x") * mapScale;
        char arena[64];
        std::snprintf(arena, sizeof arena, "Map/map%d/mapboss.tmx", stageId);
        // The two arena copies stand end to end behind the map. With a map 5000 wide and an arena
        // 2000 wide they start at 5000 and 7000, and updateBossGround() later moves them past each
        // other in turn.
        float x = map->getPositionX() + getMapWidth();
        for (auto*& copy : bossMaps) {
            std::string err;
            copy = eng::TiledMap::create(arena, &err);
            if (!copy) {
                // A boss map ends in its arena: without it the run would end in the void.
                loadError = "boss arena missing: " + err;
                eng::logError("cannot build the stage: " + loadError);
                // This leaves map null, as after a failed load, and the return skips the parallax
                // layers.
                map = nullptr;
                return;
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
                // Orders 1, 3, 4 and 5 fill slots 0 to 3. Any other order, or a missing one, gives
                // -1 and is skipped.
                int slot = order == 1 ? 0 : order == 3 ? 1 : order == 4 ? 2 : order == 5 ? 3 : -1;
                if (slot >= 0) tutorialTriggerX[slot] = o.getFloat("x") * mapScale;
            }
        }
    }
    createInfiniteNode();
}

void GameScene::cacheEnemySound() {
    for (const char* s : EnemyKinds::bossMapSounds(*map)) preload(s);
}

// Appends one record for each object, its tag and scaled position, so loading the same group twice
// would double its records. A group the map does not have adds nothing.
void GameScene::loadPosOfObjectInGroup(const std::string& name, int tag) {
    const auto* g = map->getObjectGroup(name);
    if (!g) return;
    for (const auto& o : g->getObjects())
        spawnData.emplace_back(tag, o.getFloat("x") * mapScale, o.getFloat("y") * mapScale);
}

void GameScene::loadPosAndTag() {
    for (const auto& [name, tag] : EnemyKinds::spawnGroups()) loadPosOfObjectInGroup(name, tag);
    // Every attack and death these enemies can make, so none is read mid-run.
    if (map)
        for (const char* s : EnemyKinds::soundsOnMap(*map)) preload(s);
    loadPosOfObjectInGroup("coin_bullion", NodeTag::COIN_BULLION);
    loadPosOfObjectInGroup("coin_bag", NodeTag::COIN_BAG);
}

// Shared by both kinds of ground. The world owns the body; groundBodies keeps the pointer, so a
// strip destroyed elsewhere must leave that list too.
b2Body* GameScene::makeStrip(b2World* w, const eng::Vec2& position, float width, float friction,
                             float density, uint16_t category, uint16_t mask) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = PhysicsHelper::toMetres(position);
    b2Body* body = w->CreateBody(&def);
    // A box of zero height is degenerate in Box2D; an edge is the same flat strip.
    b2EdgeShape strip = flatStrip(width);
    b2FixtureDef fd;
    // CreateFixture() clones the shape, so the local strip may go out of scope afterwards.
    fd.shape = &strip;
    fd.friction = friction;
    fd.restitution = 0;
    fd.density = density;
    // Box2D lets two fixtures touch only if each one's mask accepts the other's category, unless a
    // group index decides it. A new kind of body that should stand on a strip needs its bit in the
    // mask passed in here.
    fd.filter.categoryBits = category;
    fd.filter.maskBits = mask;
    body->CreateFixture(&fd);
    groundBodies.push_back(body);
    return body;
}

// Only the width of size is used: the strip lies flat at position.y, with no friction.
b2Body* GameScene::initGroundPhysic(b2World* w, const eng::Vec2& position, const eng::Size& size) {
    return makeStrip(w, position, size.width, 0, 0, CAT_GROUND, 55);
}

b2Body* GameScene::initUnderGroundPhysic(b2World* w, const eng::Vec2& position, const eng::Size& size) {
    eng::Vec2 p = position;
    // The lift is a share of the screen height set by the hero kind: 0.1 on a height of 900 raises
    // the strip 90 points.
    p.y += visibleSize.height * HeroKinds::of(heroId).underGroundLift;
    return makeStrip(w, p, size.width, 1, 1, CAT_UNDER_GROUND, 1152);
}

void GameScene::createGroundBody() {
    if (const auto* g = map->getObjectGroup("ground")) {
        for (const auto& o : g->getObjects()) {
            float x = o.getFloat("x") * mapScale, y = o.getFloat("y") * mapScale;
            float w = o.getFloat("width") * mapScale, h = o.getFloat("height") * mapScale;
            // The object gives its left edge but the body is placed by its middle: x 100 and width
            // 300 put the body at 250.
            initGroundPhysic(world.get(), {x + w / 2, y}, {w, h});
        }
    }
    if (HeroKinds::of(heroId).underGround) {
        if (const auto* g = map->getObjectGroup("under_ground")) {
            for (const auto& o : g->getObjects()) {
                float x = o.getFloat("x") * mapScale, y = o.getFloat("y") * mapScale;
                float w = o.getFloat("width") * mapScale, h = o.getFloat("height") * mapScale;
                initUnderGroundPhysic(world.get(), {x + w / 2, y}, {w, h});
            }
        }
    }
}

// Reads the groups of the first arena copy only, since one very wide strip serves both copies. The
// strip is centred on the object's x and reaches 32768 points to each side. Objects are placed
// relative to the arena, so its position is added. It appends to arenaStrips and is meant to run
// once a stage.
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
            arenaStrips.push_back(under ? initUnderGroundPhysic(world.get(), p, s)
                                        : initGroundPhysic(world.get(), p, s));
        }
    };
    strips("ground", false);
    if (HeroKinds::of(heroId).underGround) strips("under_ground", true);
}

void GameScene::updateBossGround() {
    if (!bossMaps[0] || !bossMaps[1]) return;
    float hx = heroPosition().x;
    // A negative bossGroundIndex means the arena has not begun. The strips are laid when the hero
    // comes within half a screen of the map's end, so there is ground before he gets there.
    if (hx > getMapWidth() - visibleSize.width / 2 && bossGroundIndex < 0) {
        createGroundForMapBoss();
        // Both copies already stand in place, so the first one to be moved is copy 0, after the
        // hero has run into copy 1.
        bossGroundIndex = 1;
    }
    // The arena's strips follow the hero, a quarter of their width at a time.
    for (b2Body* strip : arenaStrips) {
        const float x = PhysicsHelper::toPoints(strip->GetPosition().x);
        // The strip is recentred once the hero is more than 16384 points past its middle, while
        // another 16384 points still lie ahead of him.
        if (hx - x > kBossGroundWidth / 4)
            strip->SetTransform(b2Vec2(PhysicsHelper::toMetres(hx), strip->GetPosition().y), 0);
    }
    if (bossGroundIndex >= 0) {
        eng::TiledMap* cur = bossMaps[bossGroundIndex];
        eng::TiledMap* other = bossMaps[1 - bossGroundIndex];
        // With copies at 5000 and 7000 and a screen 1000 wide, passing 8000 moves copy 0 to 9000.
        // By then it has left the screen, because the camera's left edge is a quarter screen
        // behind the hero.
        if (hx > cur->getPositionX() + visibleSize.width) {
            other->setPositionX(cur->getPositionX() + cur->getBoundingBox().size.width);
            bossGroundIndex = 1 - bossGroundIndex;
        }
    }
}

// The camera follows a plain node instead of the hero, which lets updateCamera() steer height and
// distance separately. Call this before anything that reads cameraTarget, such as selectHero(),
// updateCamera() and the pick-up updates.
void GameScene::danceWithCamera() {
    cameraTarget = eng::Node::create();
    cameraTarget->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(cameraTarget, 2);
    follow = eng::Follow::create(cameraTarget);
    runAction(follow);
    jumpZone = eng::Rect(0, 0, visibleSize.width / 2, visibleSize.height);
}

// Runs in a fixed order: height, then distance, then the parallax layers, then the eagle's own
// height, and the final height is written to the target last.
void GameScene::updateCamera() {
    if (!hero) return;
    eng::Vec2 hp = heroPosition();
    float W = visibleSize.width, H = visibleSize.height;
    // Vertical: the back layers carry the camera's height.
    float camY = backParallax ? backParallax->getPositionY() : cameraTarget->getPositionY();
    if (!eagle) {
        // The camera never sinks below half a screen: with H 900 a hero at 300 gives 450, and one
        // at 700 gives 700.
        camY = hp.y > H / 2 ? hp.y : H / 2;
        if (backParallax) backParallax->setPositionY(camY);
    } else {
        updateEagleRise();
        b2Body* hb = hero ? hero->getB2Body() : nullptr;
        if (backParallax && hb && !hero->getIsDriverEagle()) {
            float vy = hb->GetLinearVelocity().y;
            // With the eagle out, the layers move only when the hero leaves a band of a sixth of
            // the screen around the camera and is still heading away from it. With H 900 and the
            // camera at 450 the band is 300 to 600.
            if (hp.y > camY + H / 6 && vy > 0)
                backParallax->up(hp);
            else if (hp.y < camY - H / 6 && vy < 0)
                backParallax->down(hp);
        }
    }
    // The target leads the hero by a quarter screen, which keeps him a quarter from the left edge.
    // At W 1000 a hero at 250 gives 500, where the target already stood, so the camera starts to
    // move without a jump.
    if (hp.x >= W / 4) {
        // One screen before the end the camera stops and the hero runs on alone. At W 1000 the win
        // comes about 556 points past the camera's middle, just beyond the right edge. A boss map
        // does not end this way.
        if (hp.x > getMapWidth() - W && !isBossMap) endReached = true;
        if (!endReached)
            cameraTarget->setPositionX(hp.x + W / 4);
        else if (hp.x > cameraTarget->getPositionX() + W / 1.8f)
            winGame();
    }
    if (backParallax) {
        backParallax->updatePosition();
        // The height is read again after the layers' own update, so the camera and the back layers
        // finish the frame level.
        camY = backParallax->getPositionY();
    }
    if (frontParallax) frontParallax->updatePosition();
    // A ride overrides the height worked out above. With H 900, the hero at 800 and a rise of 50,
    // the camera stands at 800 - 270 * 0.5 = 665; at a full rise of 100 it is level with him.
    if (hero && hero->getIsDriverEagle()) {
        camY = H / 2;
        float rise = eagle ? eagle->getPositionZ() : 0;
        if (eagle && eagle->getPositionY() > H / 2)
            camY = std::max(H / 2, hp.y - 0.3f * H * (1 - rise / 100));
        if (backParallax) backParallax->setPositionY(camY);
    }
    cameraTarget->setPositionY(camY);
}

// The eagle's Z serves as a counter from 0 to 100 in steps of 5, so a full rise or descent takes
// 20 calls, and the cloud value shifts by 0.8 in that time. updateCamera() reads the same Z. The
// caller must have an eagle.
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

}  // namespace game
