/*
 * Builds the floating power-ups and steers them. forMapType() turns a map's number into a picture
 * and kind, create() makes the sprite, and initItemBody() adds the body, without which updateMe()
 * does nothing. Each updateMe() call first tests whether the hero takes the item, and otherwise
 * follows the body and sets its next velocity. Magnet and double coin act through the parent, so
 * they need it to be a GameScene.
 */
#include "game/stage/Item.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/data/AudioManager.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/HeroKinds.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/GameScene.h"

namespace game {

namespace {
constexpr double kPi = 3.1415926;
}

// The map's numbers are not the enum's values: 1 is double coin here but magnet in Item_type, so a
// plain cast would swap the two. On false, `image` and `type` are left untouched.
bool Item::forMapType(int mapType, std::string& image, Item_type& type) {
    switch (mapType) {
        case 0:
            image = "UI/UI_main_menu/ItemBoard/item1_health.png";
            type = Item_type::health;
            return true;
        case 1:
            image = "UI/UI_main_menu/ItemBoard/tem4_doublecoin.png";
            type = Item_type::doublecoin;
            return true;
        case 2:
            image = "UI/UI_main_menu/ItemBoard/item3_magnet.png";
            type = Item_type::magnet;
            return true;
        default:
            return false;
    }
}

Item* Item::create(const std::string& image, Item_type type, const eng::Vec2& position) {
    auto* item = new Item();
    if (!item->init() || !item->setTexture(image)) {
        eng::logError("item: cannot load the picture " + image);
        // Not yet autoreleased at this point, so it has to be deleted by hand.
        delete item;
        return nullptr;
    }
    item->typeItem = type;
    if (eng::Sprite* b = eng::Sprite::create("item/bubble_item.png")) {
        const float bw = b->getContentSize().width;
        // The bubble is drawn 1.3 times as wide as the item: for an item 100 wide and a bubble
        // picture 200 wide the scale is 0.65. The test on bw avoids dividing by zero.
        if (bw > 0) b->setScale(1.3f * item->getContentSize().width / bw);
        b->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        item->addChild(b);
        item->bubble = b;
    }
    item->setPosition(position);
    item->alpha = 0;
    item->taken = false;
    item->setTag(NodeTag::ITEM);
    item->autorelease();
    return item;
}

void Item::initItemBody(b2World* world, const eng::Vec2& position) {
    initCirclePhysic(world, position);
    if (!body) return;
    b2Fixture* f = body->GetFixtureList();
    f->SetSensor(true);
    body->SetGravityScale(0);
    b2Filter filter = f->GetFilterData();
    // Zero category and mask bits fail Box2D's bit test against any fixture, so no contact
    // announces the hero; updateMe() measures the distance instead.
    filter.categoryBits = 0;
    filter.maskBits = 0;
    f->SetFilterData(filter);
}

void Item::picked() {
    AudioManager::playSound("sound/getitem.mp3");
}

void Item::updateMe(BaseHero* hero) {
    if (!body || !hero) return;
    // With W = 1000, an item at x 850 waits until the hero is past x 50. Height is tested the same
    // way, and an item behind or below the hero passes.
    const float W = visibleSize.width, H = visibleSize.height;
    // Far ahead it keeps its place in the map.
    if (!(hero->getPositionX() + 0.8f * W > getPositionX() &&
          hero->getPositionY() + 0.8f * H > getPositionY()))
        return;
    // 1. Taken when the hero's centre comes within H/8.
    b2Body* heroBody = hero->getB2Body();
    if (isVisible() && heroBody && !taken) {
        const b2Fixture* f = heroBody->GetFixtureList();
        // The radius of the body's first fixture lifts the measuring point from the hero's
        // position to his centre; with no fixture the position itself is used.
        const float r = f ? PhysicsHelper::toPoints(f->GetShape()->m_radius) : 0;
        const eng::Vec2 centre(hero->getPositionX(), hero->getPositionY() + r);
        if (getPosition().distance(centre) < H / 8) {
            auto* stage = dynamic_cast<GameScene*>(getParent());
            switch (typeItem) {
                case Item_type::health:
                    // At full health the heart is still used up, without effect. The bar is given
                    // the value before the gain: going from 2 to 3 passes 2.
                    if (hero->getHealth() < hero->getMaxHealth()) {
                        hero->setHealth(hero->getHealth() + 1);
                        if (stage) stage->updateBloodBar(hero->getHealth() - 1, true);
                    }
                    break;
                case Item_type::magnet:
                    // CoLong's magnet lasts longer; the run's hero decides.
                    if (stage)
                        stage->runnerItem(Item_type::magnet,
                                          HeroKinds::of(stage->getHeroId()).pickedMagnetFrames);
                    break;
                case Item_type::doublecoin:
                    if (stage) stage->runnerItem(Item_type::doublecoin, 420);
                    break;
            }
            // Keeps later calls from applying the effect a second time.
            taken = true;
            picked();
            return;
        }
    }
    // 2. The picture follows its body.
    B2Sprite::updateMe(hero);
    // 3. Circles while drifting forward at a tenth of a screen per second.
    alpha = static_cast<float>(alpha + kPi / 22);
    // A velocity of constant size whose direction turns by pi/22 per call traces a circle in about
    // 44 calls; the extra W/10 on x alone turns it into a forward drift. Dividing by PTM_RATIO
    // converts points to Box2D's metres.
    const double a = H * kPi / 12;
    body->SetLinearVelocity(b2Vec2(static_cast<float>(a * std::cos(alpha) / PTM_RATIO + W / 10.0 / PTM_RATIO),
                                   static_cast<float>(a * std::sin(alpha) / PTM_RATIO)));
    body->SetAwake(true);
    if (alpha > 2 * kPi) alpha = 0;
}

}  // namespace game
