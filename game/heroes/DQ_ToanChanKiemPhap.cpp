/*
 * Reuses the palm's flight and sensor set-up for a picture anchored at its centre and carried by a
 * round body.
 */
#include "game/heroes/DQ_ToanChanKiemPhap.h"

#include "game/physics/NodeTag.h"

namespace game {

DQ_ToanChanKiemPhap* DQ_ToanChanKiemPhap::create() {
    auto* p = new DQ_ToanChanKiemPhap();
    if (!p->initWithPicture("skill1.png", eng::Vec2(0.5f, 0.5f))) {
        delete p;
        return nullptr;
    }
    p->setTag(NodeTag::DQ_TOAN_CHAN_KIEM_PHAP);
    p->setIsAdded(false);
    p->autorelease();
    return p;
}

void DQ_ToanChanKiemPhap::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    // Calls B2Sprite directly, since the parent's version would build a box.
    B2Sprite::initCirclePhysic(world, position);
    makeSkillBody();
}

}  // namespace game
