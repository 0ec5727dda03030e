#pragma once
// An invisible circle carried on the hero that notices what comes within
// reach. Its reach is half its scaled width, so a radar is sized by scaling
// its picture. The hero that carries it sets its category and mask.
#include <string>

#include "game/physics/B2Sprite.h"

namespace game {

class Rada : public B2Sprite {
public:
    // Null (after a log line) when the picture is missing.
    static Rada* create(const std::string& fileName);

    // The generic circle body, as a sensor: it notices, it never pushes.
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;

protected:
    Rada() = default;
};

}  // namespace game
