/*
 * Makes a bolt whose picture and physics body live apart: runAni handles the flash and the hiding,
 * initBoxPhysic the falling sensor. Neither waits for the other, so the body may outlast the
 * visible picture or end before it. The owner can use one bolt repeatedly, since both methods
 * first clear what the previous use left.
 */
#include "game/heroes/QT_ThanLongBatVi.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/sched/Actions.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

QT_ThanLongBatVi* QT_ThanLongBatVi::create() {
    auto* b = new QT_ThanLongBatVi();
    if (!b->init() || !b->setSpriteFrame("skill2_lightning_1.png")) {
        eng::logError("lightning bolt: sprite frame skill2_lightning_1.png is not loaded");
        delete b;
        return nullptr;
    }
    b->setTag(NodeTag::QT_THAN_LONG_BAT_VI);
    b->isAdded = false;
    b->autorelease();
    return b;
}

void QT_ThanLongBatVi::initBoxPhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    const eng::Size bb = getBoundingBox().size;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = PhysicsHelper::toMetres(position);
    def.fixedRotation = true;
    PhysicsHelper::setActor(def, this);
    body = world->CreateBody(&def);
    b2PolygonShape box;
    // SetAsBox takes half extents, so the box is half as wide and a quarter as high as the
    // picture: 80 by 720 points gives 40 by 180. The b2_linearSlop floor keeps an empty picture
    // from producing a degenerate polygon.
    box.SetAsBox(std::max(PhysicsHelper::toMetres(bb.width * 0.25f), b2_linearSlop),
                 std::max(PhysicsHelper::toMetres(bb.height * 0.125f), b2_linearSlop));
    b2FixtureDef fix;
    fix.shape = &box;
    fix.density = 1;
    fix.friction = 1;
    fix.restitution = 0;
    fix.isSensor = true;
    fix.filter.categoryBits = CAT_SKILL;
    fix.filter.maskBits = CollisionMask::SKILL_PIERCING;
    body->CreateFixture(&fix);
    body->SetLinearVelocity(b2Vec2(0, -visibleSize.height * 15 / PTM_RATIO));
}

void QT_ThanLongBatVi::runAni() {
    // A Hide still pending from an earlier flash would otherwise blank the bolt in the middle of
    // its new one.
    stopAllActions();
    auto* frames = eng::Animation::createWithFrameNamePattern("skill2_lightning_%i.png", 1, 3, 0.15f);
    eng::Animate* flash = frames ? eng::Animate::create(frames) : nullptr;
    if (flash)
        runAction(eng::Sequence::create(flash, eng::Hide::create()));
    else
        runAction(eng::Hide::create());
}

}  // namespace game
