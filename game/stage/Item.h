#pragma once
// A power-up floating in the level inside its bubble: a heart, a coin
// magnet or double coins. The hero takes it by coming close.
#include <string>

#include "game/physics/B2Sprite.h"
#include "game/physics/Property.h"
#include "game/stage/ItemType.h"

namespace game {

class Item : public B2Sprite {
public:
    // The picture `image` with its bubble, at `position`, tag 54; null when
    // the picture cannot be loaded.
    static Item* create(const std::string& image, Item_type type, const eng::Vec2& position);

    // Floats in circles, drifting forward, while the hero is near enough;
    // applies itself when the hero comes within H/8 of it.
    void updateMe(BaseHero* hero) override;
    GAME_PROPERTY(Item_type, typeItem, TypeItem)
    GAME_PROPERTY(eng::Sprite*, bubble, Bubble)
    GAME_PROPERTY(float, alpha, Alpha)
    GAME_PROPERTY(bool, taken, Taken)

public:
    // Its body at `position`: a weightless sensor that touches nothing.
    void initItemBody(b2World* world, const eng::Vec2& position);
    // Plays the pick-up sound.
    virtual void picked();

    // The picture and kind for a level map's item "type" (0 health,
    // 1 double coin, 2 magnet); false for any other number.
    static bool forMapType(int mapType, std::string& image, Item_type& type);

protected:
    Item() = default;
};

}  // namespace game
