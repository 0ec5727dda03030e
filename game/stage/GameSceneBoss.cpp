// The boss of a boss map: the stage's own boss, placed where the map says,
// and the coins it drops when it falls.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tmx/TiledMap.h"
#include "game/enemies/boss/EnemyBoss1.h"
#include "game/enemies/boss/EnemyBoss2.h"
#include "game/enemies/boss/EnemyBoss3.h"
#include "game/enemies/boss/EnemyBoss4.h"
#include "game/physics/CollisionCategory.h"
#include "game/stage/Coin.h"
#include "game/stage/GameScene.h"

namespace game {

namespace {

// Puts the boss on a boss map and supplies its coins. createBoss() picks a row of the table by
// stage number, preloads that row's sounds, then builds one boss for each object in the map's
// "boss" group. The row's function hides the concrete class, so the setup is the same for every
// boss.
struct BossKind {
    std::function<EnemyBoss1*(const std::string&, const std::string&, float)> create;
    const char* stem;
    std::vector<const char*> sounds;
};

// One boss per stage; none for a stage without one.
const BossKind* bossOfStage(int stageId) {
    // Static, so the table is built once, on the first call, and the returned pointers stay valid.
    static const BossKind kinds[4] = {
        {[](const std::string& j, const std::string& a, float s) { return EnemyBoss1::create(j, a, s); },
         "Animation/Enemy_Boss1/Boss1",
         {"sound/boss1chem.mp3", "sound/boss1skill.mp3", "sound/boss1die.mp3", "sound/enemyhit.mp3"}},
        {[](const std::string& j, const std::string& a, float s) { return EnemyBoss2::create(j, a, s); },
         "Animation/Enemy_Boss2/Boss2",
         {"sound/boss2chem.mp3", "sound/boss2skill.mp3", "sound/boss2die.mp3", "sound/enemyhit.mp3"}},
        {[](const std::string& j, const std::string& a, float s) { return EnemyBoss3::create(j, a, s); },
         "Animation/Enemy_Boss3/Boss3",
         {"sound/boss3chem.mp3", "sound/boss3skill1.mp3", "sound/boss3skill2.mp3", "sound/boss3die.mp3",
          "sound/enemyhit.mp3"}},
        {[](const std::string& j, const std::string& a, float s) { return EnemyBoss4::create(j, a, s); },
         "Animation/Enemy_Boss3/Boss3",
         {"sound/boss3chem.mp3", "sound/boss3skill1.mp3", "sound/boss3skill2.mp3", "sound/boss3die.mp3",
          "sound/enemyhit.mp3"}},
    };
    // Rows are in stage order: stage 3 reads kinds[2], while 0 or 5 gives null.
    return stageId >= 1 && stageId <= 4 ? &kinds[stageId - 1] : nullptr;
}

}  // namespace

void GameScene::createBoss() {
    const auto* group = map ? map->getObjectGroup("boss") : nullptr;
    // A map without the group is left alone silently; a group on a stage without a boss is logged
    // below.
    if (!group) return;
    const BossKind* kind = bossOfStage(stageId);
    if (!kind) {
        eng::logWarn(map->getFile() + ": stage " + std::to_string(stageId) +
                     " has no boss; the boss is left out");
        return;
    }
    for (const char* s : kind->sounds) preload(s);
    const std::string stem = kind->stem;
    for (const auto& o : group->getObjects()) {
        // The scale follows the screen: at a height of 720 it is 720 / 3 / 560, about 0.43.
        EnemyBoss1* boss = kind->create(stem + ".json", stem + ".atlas", visibleSize.height / 3 / 560);
        // Leaves the whole method, so later objects are skipped too, while bosses already added
        // stay.
        if (!boss) return;  // the loader named the file
        const eng::Vec2 p(o.getFloat("x") * mapScale, o.getFloat("y") * mapScale);
        boss->setPosition(p);
        addChild(boss, 4);
        // The circle is centred half the boss's height above its position. The body has to exist
        // before the category and mask bits are set on it.
        boss->initCirclePhysic(world.get(), {p.x, p.y + 0.5f * boss->getBoundingBox().size.height});
        boss->changeBodyCategoryBits(CAT_BOSS);
        boss->changeBodyMaskBits(CollisionMask::BOSS);
        boss->createPool();
        boss->creatHpSprite();
        boss->listener();
        boss->createCoinPool();
    }
}

// The coin is returned hidden, with its animation started and then paused. Adding it to a parent
// is left to the caller, which must also accept null.
B2Sprite* GameScene::makeBossCoin() {
    Coin* coin = Coin::create();
    if (!coin) return nullptr;
    coin->setVisible(false);
    coin->runAnimation();
    coin->pause();
    return coin;
}

}  // namespace game
