/*
 * Builds a rock sprite with a weightless sensor body and plays its flames and its burst. A launch
 * needs initCirclePhysic for the body; updateMe then only follows it and sets no speed, so the
 * launcher has to. The burst is a separate sprite that outlives the rock's own flight.
 */
#include "game/heroes/QT_CuuAmChanKinh.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/sched/Actions.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

QT_CuuAmChanKinh* QT_CuuAmChanKinh::create() {
    auto* r = new QT_CuuAmChanKinh();
    if (!r->init() || !r->setSpriteFrame("skill1_firedown_1.png")) {
        eng::logError("burning rock: sprite frame skill1_firedown_1.png is not loaded");
        delete r;
        return nullptr;
    }
    r->setTag(NodeTag::QT_CUU_AM_CHAN_KINH);
    r->isAdded = false;
    r->isCollide = false;
    r->mAngle = -45;
    r->setRotation(r->mAngle);
    r->autorelease();
    return r;
}

QT_CuuAmChanKinh::~QT_CuuAmChanKinh() {
    if (effect) effect->release();
}

void QT_CuuAmChanKinh::setEffect(eng::Sprite* value) {
    if (value == effect) return;
    // The new sprite is retained before the old one is released, and setting the same one again
    // changes nothing.
    if (value) value->retain();
    if (effect) effect->release();
    effect = value;
}

void QT_CuuAmChanKinh::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = PhysicsHelper::toMetres(position);
    def.fixedRotation = true;
    def.gravityScale = 0;
    PhysicsHelper::setActor(def, this);
    body = world->CreateBody(&def);
    b2CircleShape circle;
    // The radius is a sixth of the bounding box's width: a box 120 wide gives a circle 40 across.
    circle.m_radius = std::max(PhysicsHelper::toMetres(getBoundingBox().size.width / 6), b2_linearSlop);
    b2FixtureDef fix;
    fix.shape = &circle;
    fix.density = 1;
    fix.friction = 1;
    fix.restitution = 0;
    fix.isSensor = true;
    fix.filter.categoryBits = CAT_SKILL;
    fix.filter.maskBits = CollisionMask::SKILL_DIGGING;
    body->CreateFixture(&fix);
}

void QT_CuuAmChanKinh::updateMe(BaseHero*) {
    if (!body) return;
    const eng::Size bb = getBoundingBox().size;
    const eng::Vec2 p = PhysicsHelper::toPoints(body->GetPosition());
    // The picture sits a fifth of its box left of and above the body: with a 100 by 100 box, a
    // body at (300, 200) puts it at (280, 220).
    setPosition(p.x - bb.width / 5, p.y + bb.height / 5);
}

void QT_CuuAmChanKinh::runAni() {
    // Stops the loop of an earlier launch, so that flickers do not pile up on a reused rock.
    stopAllActions();
    auto* frames = eng::Animation::createWithFrameNamePattern("skill1_firedown_%i.png", 1, 5, 0.07f);
    if (auto* flicker = frames ? eng::Animate::create(frames) : nullptr)
        runAction(eng::RepeatForever::create(flicker));
}

void QT_CuuAmChanKinh::explosion() {
    eng::Node* parent = getParent();
    if (!parent) return;
    eng::Sprite* burst = eng::Sprite::createWithSpriteFrameName("skill1_broken_1.png");
    if (!burst) return;
    burst->setFlippedX(true);
    burst->setAnchorPoint(eng::Vec2(0, 0));
    burst->setScale(getScale() * 0.45f);
    burst->setPosition(getPositionX(), getPositionY() - getBoundingBox().size.height * 0.4f);
    // Added to the parent, so hiding or moving the rock does not touch the burst.
    parent->addChild(burst, 4);
    auto* frames = eng::Animation::createWithFrameNamePattern("skill1_broken_%i.png", 1, 8, 0.06f);
    eng::Animate* play = frames ? eng::Animate::create(frames) : nullptr;
    if (play)
        burst->runAction(eng::Sequence::create(play, eng::RemoveSelf::create()));
    else
        burst->runAction(eng::RemoveSelf::create());
    // RemoveSelf takes the burst off the stage after about half a second; this reference keeps the
    // pointer valid beyond that.
    setEffect(burst);
}

}  // namespace game
