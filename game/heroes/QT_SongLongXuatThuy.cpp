/*
 * Drives a skeleton whose two Box2D head circles are carried by bones rather than by the physics.
 * After create has posed the skeleton, initPhysic puts a body on each head bone, and updateDragons
 * has to follow every move of the node, or the bodies stay behind. The category set through
 * changeBodyCategoryBits decides what the heads count as in a collision. Both initPhysic and
 * onExit give the bodies up through destroyHeads.
 */
#include "game/heroes/QT_SongLongXuatThuy.h"

#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {

b2Body* makeHead(b2World* world, const eng::Vec2& at, float radius) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = PhysicsHelper::toMetres(at);
    def.gravityScale = 0;
    // updateDragons moves the heads with SetTransform alone, which does not wake a sleeping body.
    def.allowSleep = false;
    b2Body* b = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = PhysicsHelper::toMetres(radius > 0 ? radius : 1);
    b2FixtureDef fix;
    fix.shape = &circle;
    fix.density = 0.1f;
    fix.friction = 0.1f;
    fix.restitution = 0.1f;
    fix.isSensor = true;
    fix.filter.categoryBits = CAT_SWORD;
    fix.filter.maskBits = CollisionMask::SWORD;
    b->CreateFixture(&fix);
    return b;
}

void setCategory(b2Body* b, uint16_t bits) {
    if (!b) return;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        // The filter is read-only in place, so a copy is edited. SetFilterData also makes Box2D
        // re-examine existing contacts; the mask stays as it was.
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = bits;
        f->SetFilterData(filter);
    }
}

}  // namespace

QT_SongLongXuatThuy* QT_SongLongXuatThuy::create(const std::string& json, const std::string& atlas,
                                                 float scale) {
    // Written this way round, the test rejects NaN as well as zero and negative scales.
    if (!(scale > 0)) return nullptr;
    auto* d = new QT_SongLongXuatThuy();
    if (!d->initWithFile(json, atlas, scale)) {
        delete d;
        return nullptr;
    }
    d->setTag(NodeTag::QT_SONG_LONG_XUAT_THUY);
    d->advance(0);
    d->setVisible(false);
    d->autorelease();
    return d;
}

eng::Vec2 QT_SongLongXuatThuy::getBoneLocation(const std::string& boneName) const {
    eng::Bone* bone = findBone(boneName);
    if (!bone) return getPosition();
    // With X scale -1, a bone at (40, 10) on a node at (300, 200) lands at (260, 210).
    return eng::Vec2(getScaleX() * bone->getWorldX() + getPositionX(), bone->getWorldY() + getPositionY());
}

void QT_SongLongXuatThuy::initPhysic(b2World* world, float radius) {
    if (!world) return;
    destroyHeads();
    head_1 = makeHead(world, getBoneLocation("bone"), radius);
    head_2 = makeHead(world, getBoneLocation("bone37"), radius);
}

void QT_SongLongXuatThuy::changeBodyCategoryBits(unsigned short bits) {
    setCategory(head_1, bits);
    setCategory(head_2, bits);
}

void QT_SongLongXuatThuy::updateDragons() {
    if (head_1) head_1->SetTransform(PhysicsHelper::toMetres(getBoneLocation("bone")), head_1->GetAngle());
    if (head_2) head_2->SetTransform(PhysicsHelper::toMetres(getBoneLocation("bone37")), head_2->GetAngle());
}

void QT_SongLongXuatThuy::destroyHeads() {
    // Nulling each pointer lets a repeated call, or a later updateDragons, pass over a destroyed
    // head.
    for (b2Body** b : {&head_1, &head_2}) {
        if (!*b) continue;
        (*b)->GetWorld()->DestroyBody(*b);
        *b = nullptr;
    }
}

void QT_SongLongXuatThuy::onExit() {
    eng::SkeletonNode::onExit();
    // The heads are ours: they go when the dragon leaves the stage.
    destroyHeads();
}

}  // namespace game
