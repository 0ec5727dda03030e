#include "game/heroes/Rada.h"

#include "engine/core/Log.h"
#include "game/physics/NodeTag.h"

namespace game {

Rada* Rada::create(const std::string& fileName) {
    auto* r = new Rada();
    if (!r->init() || !r->setTexture(fileName)) {
        eng::logError("radar: picture " + fileName + " cannot be loaded");
        delete r;
        return nullptr;
    }
    r->setTag(NodeTag::RADA);
    r->autorelease();
    return r;
}

void Rada::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    B2Sprite::initCirclePhysic(world, position);
    if (body && body->GetFixtureList()) body->GetFixtureList()->SetSensor(true);
}

}  // namespace game
