#include "game/heroes/Rada.h"

#include "engine/core/Log.h"
#include "game/physics/NodeTag.h"

namespace game {

Rada* Rada::create(const std::string& file) {
    auto* r = new Rada();
    if (!r->init() || !r->setTexture(file)) {
        eng::logError("radar: picture " + file + " cannot be loaded");
        delete r;
        return nullptr;
    }
    r->setTag(NodeTag::RADA);
    r->autorelease();
    return r;
}

void Rada::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    B2Sprite::initCirclePhysic(world, position);
    if (!body) return;
    body->GetFixtureList()->SetSensor(true);
    // The owner puts it back on itself every frame: gravity would only pile
    // up speed, and a radar that fell asleep would stop seeing anything
    // (moving a body by hand does not wake it).
    body->SetGravityScale(0);
    body->SetSleepingAllowed(false);
}

}  // namespace game
