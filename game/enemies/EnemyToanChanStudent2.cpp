/*
 * Drives a thrower that sends its single projectile to the left again and again. genSlash makes
 * the projectile and keeps a reference to it; each update then moves it, puts it away once it is
 * marked or too far off, and lets decide count towards the next throw. attack goes through launch,
 * which needs the projectile, a parent and a body.
 */
#include "game/enemies/EnemyToanChanStudent2.h"

#include "game/data/AudioManager.h"
#include "game/heroes/BaseHero.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

EnemyToanChanStudent2* EnemyToanChanStudent2::create(std::string file, float scale) {
    auto* e = new EnemyToanChanStudent2();
    if (!e->initThrower(file, scale, kTag, 15)) {
        delete e;
        return nullptr;
    }
    // From 115 the sixth update throws; after a throw the count restarts at 0 and needs 121
    // updates.
    e->setControlAttack(115);
    e->autorelease();
    return e;
}

EnemyToanChanStudent2::~EnemyToanChanStudent2() {
    setSlash(nullptr);
}

bool EnemyToanChanStudent2::initThrower(const std::string& file, float scale, int tag, int kindExp) {
    if (!initKind(file, scale, tag, 1, kindExp)) return false;
    scaleEnemy = scale;
    return true;
}

void EnemyToanChanStudent2::setSlash(Slash* s) {
    // The same pointer returns early, and the new projectile is retained before the old one is
    // released, so the held reference stays valid throughout.
    if (s == slash) return;
    if (s) s->retain();
    if (slash) slash->release();
    slash = s;
}

void EnemyToanChanStudent2::initCirclePhysic(b2World* world, const eng::Vec2& p) {
    staticCircle(world, p, 0.5f * boxHeight());
}

void EnemyToanChanStudent2::genSlash() {
    if (slash || !getParent()) return;
    const std::string stem = projectileStem();
    Slash* s = Slash::create(stem + ".json", stem + ".atlas", projectileScale());
    if (!s) return;  // the loader said why; the thrower then only stands
    s->setPosition(getBoneLocation(launchBone()));
    s->setVisible(shownAtStart());
    getParent()->addChild(s, 4);
    setSlash(s);
}

void EnemyToanChanStudent2::playsoundAt() {
    AudioManager::playSound("sound/tc2at.mp3");
}
void EnemyToanChanStudent2::playsoundDie() {
    AudioManager::playSound("sound/tc2die.mp3");
}

bool EnemyToanChanStudent2::canThrow() const {
    // Box2D makes no bodies while its world is stepping, so a throw has to wait for an unlocked
    // world.
    return body && !body->GetWorld()->IsLocked();
}

bool EnemyToanChanStudent2::launch(const char* animation) {
    playsoundAt();
    if (!isDie) {
        clearTracks();
        addAnimation(0, animation, false);
        setToSetupPose();
    }
    // Sound and animation have already started here, so a thrower without a projectile still goes
    // through the motion.
    if (!slash || !getParent() || !body) return false;
    slash->setVisible(true);
    // The bone is in the parent's space and the body in the world's; Slash::updateMe subtracts the
    // same parent position again.
    const eng::Vec2 at = getBoneLocation(launchBone()) + getParent()->getPosition();
    // A throw while the last one still flies takes it back to the hand.
    slash->initCirclePhysic(body->GetWorld(), at);
    return slash->getB2Body() != nullptr;
}

void EnemyToanChanStudent2::attack() {
    if (!launch("attack")) return;
    slash->setAnimation(0, "animation", true);
    slash->resume();
    slash->getB2Body()->SetLinearVelocity(b2Vec2(-visibleSize.width / 3 / PTM_RATIO, 0));
}

void EnemyToanChanStudent2::decide(BaseHero*) {
    ++controlAttack;
    // While canThrow is false the count keeps rising, so the throw comes on the first update that
    // allows it.
    if (controlAttack > 120 && canThrow()) {
        controlAttack = 0;
        attack();
    }
}

void EnemyToanChanStudent2::updateMe(BaseHero* hero) {
    BaseEnemy::updateMe(hero);
    if (slash) {
        slash->updateMe(hero);
        if (slash->getIsDie()) slash->putAway();
        // On a screen 960 wide this is 720 points left of the thrower.
        if (slash->getPositionX() < getPositionX() - 0.75f * visibleSize.width && slash->isVisible())
            slash->putAway();
    }
    if (hero) decide(hero);
    if (isDie && body) die();
}

void EnemyToanChanStudent2::die() {
    if (!body) return;
    EnemyToanChanStudent::die();
    // Its projectile goes with it, even in mid-flight.
    if (slash && slash->getB2Body()) slash->putAway();
}

void EnemyToanChanStudent2::listener() {
    listenForFirstCompletions([this](const std::string& name) { onAnimationEnd(name); });
}

void EnemyToanChanStudent2::onAnimationEnd(const std::string& name) {
    if (name == "attack") {
        clearTracks();
        addAnimation(0, "idle", true);
    } else if (name == "die") {
        putAway();
    }
}

}  // namespace game
