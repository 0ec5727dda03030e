#pragma once
// An invisible circular sensor a hero carries to find or strike what comes
// near: CoLong's three radars, HoangDung's shield, HoangDuocSu's dash. Its
// reach is half its scaled width, so a radar is sized by scaling the
// picture. The owner moves it onto its own body every frame and chooses its
// category and mask.
#include <string>

#include "game/physics/B2Sprite.h"

namespace game {

class Rada : public B2Sprite {
public:
    // Null (after a log line naming the file) when the picture cannot be loaded.
    static Rada* create(const std::string& file);

    // The generic sprite circle (radius = half the scaled width) as a sensor.
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;

protected:
    Rada() = default;
};

}  // namespace game
