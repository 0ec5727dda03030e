// The layered background and the pick-ups: coins, formations, bags,
// bullions, items and the timed power-ups.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/Log.h"
#include "engine/sched/Actions.h"
#include "engine/tmx/TiledMap.h"
#include "engine/tmx/TmxParser.h"
#include "game/data/RefManager.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/HeroKinds.h"
#include "game/hud/Hud.h"
#include "game/physics/NodeTag.h"
#include "game/stage/Coin.h"
#include "game/stage/CoinBag.h"
#include "game/stage/CoinBullion.h"
#include "game/stage/GameScene.h"
#include "game/stage/InfiniteParallaxNode.h"
#include "game/stage/Item.h"

namespace game {

namespace {
// createInfiniteNode() puts these tags on the two middle layer copies so that updateChangeBg() can
// find them again.
constexpr int kMiddleLayerTags[2] = {21, 22};
// A full back layer is 1.2 x as tall as wide; one cropped from the top keeps its bottom edge.
constexpr float kFullLayerAspect = 1.2f;
}  // namespace

// An empty string means the map has no such layer, and createInfiniteNode() then leaves it out.
// Stage 1 uses the same pictures for all its maps; elsewhere the first layer is named by stage and
// map, so stage 3, map 1 gives "Map/map3/bg1_1.png".
std::string GameScene::backgroundFor(int stage, int mapNo, int layer) {
    char path[64];
    switch (layer) {
        case 1:
            if (stage == 1) return "Map/map1/bg1.png";
            std::snprintf(path, sizeof path, "Map/map%d/bg%d_1.png", stage, mapNo);
            return path;
        case 2:
            if (stage == 1) return "Map/map1/bg2.png";
            // The maps excluded here and on the next line have no middle layer. Stage 3 map 2 and
            // stage 4 maps 3 and 4 still have a near strip below, while stage 4 map 2 is left with
            // its back layer alone.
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

// Needs a loaded map and mapScale, since the moon and the background change are placed by map
// objects. loadBackground() calls it as its last step.
void GameScene::createInfiniteNode() {
    const float W = visibleSize.width, H = visibleSize.height;
    // Each picture twice, side by side, one screen wide. A back layer stands
    // where a full layer centred on the back node would end, whatever its
    // height; the near strip is squashed to 0.7 of its height and stands on
    // the front node. A missing picture leaves its layer out (the loader
    // names the file).
    auto addTwins = [&](InfiniteParallaxNode* node, const std::string& file, int z, const eng::Vec2& ratio,
                        bool nearStrip, const int* tags) {
        if (file.empty()) return;
        eng::Sprite* copies[2] = {eng::Sprite::create(file), nullptr};
        if (!copies[0]) return;
        copies[1] = eng::Sprite::create(file);
        float x = 0;
        for (int i = 0; i < 2; ++i) {
            eng::Sprite* c = copies[i];
            float cw = c->getContentSize().width;
            // The picture is scaled to one screen width: 2048 wide on a screen of 1024 gives 0.5.
            // A picture of zero width keeps scale 1 instead of dividing by zero.
            float k = cw > 0 ? W / cw : 1;
            if (nearStrip)
                c->setScale(k, 0.7f * k);
            else
                c->setScale(k);
            c->setAnchorPoint({0, 0});
            const float width = c->getBoundingBox().size.width;
            // A full layer 1000 wide is 1200 tall, so when centred on the node its bottom lies 600
            // below it. Anchoring every back layer at -0.6 of its width puts shorter pictures on
            // that same bottom line.
            node->addChild(c, z, ratio, eng::Vec2(x, nearStrip ? 0 : -kFullLayerAspect * width / 2));
            if (tags) c->setTag(tags[i]);
            // The second copy starts at the measured width of the first, so the two meet without a
            // gap.
            x += width;
        }
    };

    backParallax = InfiniteParallaxNode::create();
    addTwins(backParallax, backgroundFor(stageId, mapId, 1), 1, {0.5f, 1}, false, nullptr);
    if (const auto* g = map->getObjectGroup("moon")) {
        if (const auto* o = g->getObject("moon")) {
            if (eng::Sprite* moon = eng::Sprite::create("moon.png")) {
                float h = moon->getContentSize().height;
                if (h > 0) moon->setScale(H / 4 / h);
                float x = o->getFloat("x") * mapScale, y = o->getFloat("y") * mapScale;
                // The back node is set at H / 2 below, so that much is taken off the map height: y
                // 800 on a screen 900 high becomes 350. The moon itself is a quarter of the screen
                // high.
                backParallax->addChild(moon, 2, {0, 1}, {x, y - H / 2});
            }
        }
    }
    if (const auto* g = map->getObjectGroup("changebg"))
        if (const auto* o = g->getObject("changebg")) changeBgX = o->getFloat("x") * mapScale;
    addTwins(backParallax, backgroundFor(stageId, mapId, 2), 3, {0.7f, 1}, false, kMiddleLayerTags);
    backParallax->setPosition(0, H / 2);
    backParallax->setAnchorPoint({0, 0.5f});
    addChild(backParallax, 0);

    frontParallax = InfiniteParallaxNode::create();
    addTwins(frontParallax, backgroundFor(stageId, mapId, 3), 0, {0.8f, 1}, true, nullptr);
    frontParallax->setPosition(0, 0);
    frontParallax->setAnchorPoint({0, 0});
    // On the later stages the near strip stands in front of the map.
    addChild(frontParallax, stageId < 3 ? 0 : 4);
}

// Works once a stage: changeBgX is set to 0 on the first frame past the mark, and 0 also stands
// for a map without a change. Without that reset each frame would start another fade.
void GameScene::updateChangeBg() {
    if (!(changeBgX > 0) || !(heroPosition().x > changeBgX)) return;
    changeBgX = 0;
    if (!backParallax) return;
    // Maps without a middle layer have nothing to fade.
    for (int tag : kMiddleLayerTags)
        if (eng::Node* layer = backParallax->getChildByTag(tag))
            layer->runAction(
                eng::Sequence::create(eng::FadeTo::create(5.0f, 0), eng::RemoveSelf::create(true)));
}

// Builds all the gold of the stage in one go. The world, the map and mapScale must be ready, as
// each piece gets its body here.
void GameScene::createCoin() {
    for (const char* s : {"sound/getcoin.mp3", "sound/getcoinbullion.mp3", "sound/getcoinbag.mp3"})
        preload(s);
    // Each row holds the map group with the anchors, the file with the pattern, and the object
    // group inside that file.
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

void GameScene::createFormCoin(const std::string& group, const std::string& file,
                               const std::string& formationGroup) {
    const auto* anchors = map ? map->getObjectGroup(group) : nullptr;
    // This test comes before the file is read, so a map that does not use a formation neither
    // loads its pattern nor logs an error about it.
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
        // Each anchor gets the whole pattern, so 3 anchors and a pattern of 10 make 30 coins.
        // Anchor and offset are both scaled: 100 and 20 at a mapScale of 1.5 give 150 + 30 = 180.
        for (const auto& o : pattern->getObjects()) {
            Coin* coin = Coin::create();
            if (!coin) return;  // no coin sheet: the log says so once
            double h = coin->getContentSize().height;
            // A coin is 7.5% of the screen height: on a height of 800 a picture 120 tall is scaled
            // by 0.5 to 60 points.
            if (h > 0) coin->setScale(static_cast<float>(0.075 * H / h));
            eng::Vec2 p = anchor + eng::Vec2(o.getFloat("x") * mapScale, o.getFloat("y") * mapScale);
            coin->setPosition(p);
            addChild(coin, 4);
            coin->initFormationBody(world.get(), p);
            // Coins start hidden and paused, with the animation already set up, so the ones far
            // ahead do not animate while they wait.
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
        // At a visible height of 615 the scale comes to 615 / 5 / 123 = 1.
        CoinBag* bag = CoinBag::create("Gold_bag", visibleSize.height / 5 / 123);
        // Every bag uses the same skeleton, so after one failure the rest are not tried.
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
        // At a visible height of 708 the scale comes to 708 / 6 / 118 = 1.
        CoinBullion* gold = CoinBullion::create("gold", visibleSize.height / 6 / 118);
        if (!gold) return;
        gold->setPosition(p);
        gold->setVisible(false);
        gold->pause();
        addChild(gold, 4);
        gold->initBullionBody(world.get(), p);
    }
}

// Unlike coins and bags, items are kept in the items list as well as in the scene, and
// updateItem() walks that list. One bad item is skipped and the rest are still built.
void GameScene::createItem() {
    preload("sound/getitem.mp3");
    const auto* g = map ? map->getObjectGroup("item") : nullptr;
    if (!g) return;
    for (const auto& o : g->getObjects()) {
        std::string image;
        Item_type type = Item_type::health;
        // A missing type reads as -1 and goes through the same check as any other number.
        int mapType = o.getInt("type", -1);
        if (!Item::forMapType(mapType, image, type)) {
            eng::logWarn(map->getFile() + ": item of unknown type " + std::to_string(mapType) + " left out");
            continue;
        }
        eng::Vec2 p(o.getFloat("x") * mapScale, o.getFloat("y") * mapScale);
        Item* item = Item::create(image, type, p);
        if (!item) continue;
        float h = item->getContentSize().height;
        // An item is a ninth of the screen high, whatever the size of its picture.
        if (h > 0) item->setScale(visibleSize.height / 9 / h);
        item->initItemBody(world.get(), p);
        addChild(item, 6);
        items.pushBack(item);
    }
}

void GameScene::updateCoin() {
    // The camera target is the middle of the screen, so the visible stretch runs half a screen to
    // each side of it. Pick-ups inside it are updated, those to its left are removed, and those
    // still ahead are left alone.
    const float x0 = cameraTarget->getPositionX(), half = visibleSize.width / 2;
    // Taking a pick-up adds a sparkle to this layer and leaving the screen
    // removes one, so the walk goes over a held copy of the children.
    std::vector<eng::RefPtr<eng::Node>> pickups;
    for (eng::Node* c : getChildren()) {
        int tag = c->getTag();
        if (tag == NodeTag::COIN || tag == NodeTag::COIN_BAG || tag == NodeTag::COIN_BULLION)
            pickups.emplace_back(c);
    }
    for (const auto& ref : pickups) {
        eng::Node* c = ref.get();
        // Updating one pick-up may have taken another out of the scene. The held copy keeps it
        // alive, but it should no longer be updated.
        if (c->getParent() != this) continue;
        float x = c->getPositionX();
        if (x > x0 - half && x < x0 + half) {
            // Pick-ups come from two bases, drawn as a sprite or as a skeleton, and each has its
            // own updateMe().
            if (auto* sprite = dynamic_cast<B2Sprite*>(c))
                sprite->updateMe(hero);
            else if (auto* skeleton = dynamic_cast<B2Skeleton*>(c))
                skeleton->updateMe(hero);
        } else if (x < x0 - half) {
            c->removeFromParent();
        }
    }
}

// Removed items keep their place in the list while it is walked, since erasing them inside the
// loop would upset it. itemsRemoved counts them, and the list is emptied once the count reaches
// its size.
void GameScene::updateItem() {
    if (items.size() <= static_cast<size_t>(std::max(itemsRemoved, 0))) items.clear();
    const float camX = cameraTarget->getPositionX();
    for (Item* item : items) {
        b2Body* body = item->getB2Body();
        // A null body marks an item that was already removed; without this test it would be
        // counted again on each frame.
        if (!body) continue;
        // Measures how far the item's x plus its width lies behind the camera. With the camera at
        // 1000, an item at 300 and 100 wide gives 600, which is over half of a 1000 wide screen,
        // so it goes.
        float behind = camX - item->getPositionX() - item->getBoundingBox().size.width;
        if (!item->getTaken() && behind <= visibleSize.width / 2) {
            item->updateMe(hero);
        } else {
            // Box2D does not allow a body to be destroyed during a world step, so this method has
            // to be called outside Step(). The pointer is cleared straight after, because the item
            // stays in the list.
            body->GetWorld()->DestroyBody(body);
            item->setB2Body(nullptr);
            item->setVisible(false);
            item->removeFromParent();
            ++itemsRemoved;
        }
    }
}

// Used both for items picked up on the way and for those the player owns. The value goes into slot
// 0 for the magnet and slot 1 for double coins; other types do nothing here.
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

// Call it after selectHero(), because runnerItem() does nothing without a hero. A run uses at most
// one of each item, however many the player owns.
void GameScene::startOwnedItems() {
    RefManager* profile = RefManager::getInstance();
    // A hero on trial plays without the player's items.
    if (profile->getIsLockedHero()) return;
    if (profile->getNumberItemDoubleGold() >= 1) {
        runnerItem(Item_type::doublecoin, -99);
        profile->decreaseNumberItemDoubleGold();
    }
    if (profile->getNumberItemMagnet() >= 1) {
        // How long an owned magnet lasts is set by the hero kind, unlike double coins, which hold
        // for the whole run.
        runnerItem(Item_type::magnet, HeroKinds::of(heroId).ownedMagnetFrames);
        profile->decreaseNumberItemMagnet();
    }
}

}  // namespace game
