/*
 * Gives a sword sprite a fast downward body and then lets that body lead: updateMe copies its
 * position and angle to the sprite. When the blade strikes, sinkIntoGround starts the earth burst
 * and the fade, marks the sword as collided and crops its picture. opacityCounter carries the fade
 * from one timer tick to the next.
 */
#include "game/heroes/DQ_DocCoKiemPhap.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/sched/Actions.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

DQ_DocCoKiemPhap* DQ_DocCoKiemPhap::create() {
    auto* s = new DQ_DocCoKiemPhap();
    if (!s->init() || !s->setTexture("Animation/DuongQua/Sword.png")) {
        eng::logError("falling sword: picture Animation/DuongQua/Sword.png is missing or unreadable");
        delete s;
        return nullptr;
    }
    s->setTag(NodeTag::DQ_DOC_CO_KIEM_PHAP);
    s->isCollide = false;
    s->opacityCounter = 255;
    const eng::Size size = s->getContentSize();
    if (eng::Sprite* star = eng::Sprite::create("star2.png")) {
        star->setPosition(size.width * 0.5f, size.height * 0.6f);
        s->addChild(star);
        s->effectLand = star;
    }
    s->autorelease();
    return s;
}

DQ_DocCoKiemPhap::~DQ_DocCoKiemPhap() {
    if (particle) particle->release();
}

void DQ_DocCoKiemPhap::initBoxPhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    // A relaunch replaces the old body, so this must not run inside a contact callback, while
    // Box2D has the world locked.
    if (body) {
        body->GetWorld()->DestroyBody(body);
        body = nullptr;
    }
    const eng::Size bb = getBoundingBox().size;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = PhysicsHelper::toMetres(position);
    def.fixedRotation = true;
    PhysicsHelper::setActor(def, this);
    body = world->CreateBody(&def);
    b2PolygonShape box;
    // SetAsBox takes half sizes: an 80 by 400 point picture gives a box 40 wide and 400 high. The
    // slop floor keeps an empty picture from making a degenerate polygon.
    box.SetAsBox(std::max(PhysicsHelper::toMetres(bb.width * 0.25f), b2_linearSlop),
                 std::max(PhysicsHelper::toMetres(bb.height * 0.5f), b2_linearSlop));
    b2FixtureDef fix;
    fix.shape = &box;
    fix.density = 1;
    fix.friction = 1;
    fix.restitution = 0;
    fix.filter.categoryBits = CAT_SKILL;
    fix.filter.maskBits = CollisionMask::SKILL_DIGGING;
    body->CreateFixture(&fix);
    body->SetLinearVelocity(b2Vec2(0, -visibleSize.height * 4 / PTM_RATIO));
}

void DQ_DocCoKiemPhap::updateMe(BaseHero*) {
    if (!body) return;
    setPosition(PhysicsHelper::toPoints(body->GetPosition()));
    setRotation(PhysicsHelper::toNodeRotation(body->GetAngle()));
}

void DQ_DocCoKiemPhap::landingEffect() {
    if (!effectLand) return;
    auto* grow = eng::ScaleBy::create(0.3f, 2);
    // The reverse runs after the hide, so the star returns to its starting scale unseen.
    effectLand->runAction(eng::Sequence::create(grow, eng::Hide::create(), grow->reverse()));
}

void DQ_DocCoKiemPhap::sinkIntoGround() {
    // Runs before the crop because it places the burst by the blade's full height.
    hitGround();
    setIsCollide(true);
    const eng::Size cs = getContentSize();
    const float u = eng::Random::instance().uniform();
    // Keeps 61 to 63% of the height: 400 points with u at 0.5 leave 248.
    setTextureRect(eng::Rect(0, 0, cs.width, cs.height * (0.61f + 0.02f * u)));
}

void DQ_DocCoKiemPhap::hitGround() {
    std::string error;
    if (eng::Node* parent = getParent()) {
        if (eng::Particles* p = eng::Particles::create("Effect/breakearth.plist", &error)) {
            p->setScale(getScale() * 0.7f);
            p->setPosition(getPositionX(), getPositionY() - getBoundingBox().size.height * 0.5f);
            parent->addChild(p, 4);
            p->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
            // Kept until the sword goes, so the pointer never outlives the burst.
            p->retain();
            // A repeated hit gives back the earlier burst, so one reference is held for the
            // destructor to release.
            if (particle) particle->release();
            particle = p;
        }
    }
    // From 255 in steps of 15 the sword is fully clear after 17 ticks, about 1.7 seconds; the 18th
    // tick stops the timer.
    schedule(
        [this](float) {
            if (opacityCounter < 1) {
                unschedule("key_opacity");
                return;
            }
            opacityCounter = std::max(opacityCounter - 15, 0);
            setOpacity(static_cast<uint8_t>(opacityCounter));
        },
        0.1f, "key_opacity");
}

}  // namespace game
