#include "game/heroes/CoLong.h"

#include <cmath>
#include <numbers>

#include "game/data/AudioManager.h"
#include "game/heroes/DQ_TieuHonChuong.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/HeroStage.h"
#include "game/heroes/Landing.h"
#include "game/heroes/Running.h"
#include "game/heroes/StateMachine.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {

constexpr const char* kRadarPicture = "Animation/CoLong/blash.png";
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

const BaseHero::Traits kTraits{
    .kind = 1,
    .boxDivisor = 3.4f,
    .flashPicture = kRadarPicture,
    .slashStem = "Animation/CoLong/slash4",
    .slashAnimation = "slash4",
    .slashLandStem = "Animation/CoLong/slash3",
    .slashLandAnimation = "slash3",
};

// One frame of a no-target timer; true on the frame it fires.
bool tick(float& t) {
    if (t < 1) {
        t += 1.0f / 60;
        return false;
    }
    t = 0;
    return true;
}

// Where an enemy stands on the layer: enemies live in map segments.
eng::Vec2 onLayer(const B2Skeleton* e) {
    eng::Vec2 p = e->getPosition();
    if (const eng::Node* parent = e->getParent()) p = p + parent->getPosition();
    return p;
}

// The one-argument arctangent of the aim, so a needle always flies forward;
// straight up or down when the target is level with the thrower in x, ahead
// when it stands exactly on it.
float aimAngle(const eng::Vec2& from, const eng::Vec2& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    if (dx == 0) return dy > 0 ? kHalfPi : dy < 0 ? -kHalfPi : 0.0f;
    return std::atan(dy / dx);
}

}  // namespace

CoLong::SharedTimers& CoLong::sharedTimers() {
    static SharedTimers timers;
    return timers;
}

CoLong* CoLong::create(const std::string& json, const std::string& atlas, float scale) {
    return build(new CoLong(), kTraits, json, atlas, scale);
}

CoLong::~CoLong() {
    // The stage sweeps its world when it leaves, so the radars' bodies are
    // not touched here (onExit and doDestroyBodies already let them go).
    for (Rada* r : {radarLarge, radarMiddle, radarSmall})
        if (r) r->release();
}

// --- bodies and radars ----------------------------------------------------------------

void CoLong::initCirclePhysic(b2World* w, const eng::Vec2& position) {
    BaseHero::initCirclePhysic(w, position);
    createRada(w);
}

void CoLong::createRada(b2World* w) {
    if (!w || !body) return;
    const float W = visibleSize.width;
    // The sprites are made once, on the first body; a revive only gives
    // them new bodies, so no picture is loaded during play.
    if (!radarsMade) {
        radarsMade = true;
        auto make = [W](float divisor) {
            Rada* r = Rada::create(kRadarPicture);
            if (!r) return r;
            const float width = r->getContentSize().width;
            if (width > 0) r->setScale(W / width / divisor);
            r->setVisible(false);
            return r;
        };
        setRadarLarge(make(1));
        setRadarMiddle(make(1.5f));
        setRadarSmall(make(5));
    }
    const eng::Vec2 at = PhysicsHelper::toPoints(body->GetPosition());
    auto give = [&](Rada* r, uint16_t category, uint16_t mask) {
        if (!r) return;
        r->initCirclePhysic(w, at);
        r->changeBodyCategoryBits(category);
        r->changeBodyMaskBits(mask);
    };
    give(radarLarge, CAT_RADAR_1, CollisionMask::ENEMY_ONLY);
    give(radarMiddle, CAT_RADAR_2, CollisionMask::ENEMY_ONLY);
    give(radarSmall, CAT_SWORD, CollisionMask::SWORD);
}

void CoLong::destroyRadarBodies() {
    for (Rada* r : {radarLarge, radarMiddle, radarSmall})
        if (r) dropBodyOf(r);
    // Without their radars no target is inside anything any more.
    enemiesBySkill1.clear();
    enemiesBySkill2.clear();
}

void CoLong::doDestroyBodies(b2World* w) {
    BaseHero::doDestroyBodies(w);
    destroyRadarBodies();
}

void CoLong::onExit() {
    BaseHero::onExit();
    destroyRadarBodies();
}

void CoLong::moveRadars() {
    if (!radarLarge) return;
    const b2Vec2 p = body->GetPosition();
    for (Rada* r : {radarLarge, radarMiddle, radarSmall})
        if (r && r->getB2Body()) r->getB2Body()->SetTransform(p, 0);
}

// The contact rules append an enemy when it enters a radar and, when one
// leaves, would drop the oldest entry whoever left. A killed target leaves
// after its entry was already used up, so that would also drop a live
// target still inside; an enemy whose body goes (killed, parked) would stay
// listed. The list is therefore cut back to the enemies the radar's body
// still touches, without looking at the ones that left, which may be gone.
void CoLong::keepTargetsInside(std::list<B2Skeleton*>& targets, Rada* radar) {
    if (targets.empty()) return;
    b2Body* rb = radar ? radar->getB2Body() : nullptr;
    if (!rb) {
        targets.clear();
        return;
    }
    auto inside = [rb](const B2Skeleton* e) {
        for (b2ContactEdge* ce = rb->GetContactList(); ce; ce = ce->next)
            if (ce->contact->IsTouching() && PhysicsHelper::actorOf(ce->other) == e) return true;
        return false;
    };
    for (auto it = targets.begin(); it != targets.end();) {
        B2Skeleton* e = *it;
        bool keep = inside(e);
        if (keep) {
            // Still touching, so still alive: a dying one is no target.
            auto* enemy = dynamic_cast<CollisionListener::Enemy*>(e);
            keep = e->getB2Body() && !(enemy && enemy->getIsDie());
        }
        // One entry per enemy, however many of its contacts began.
        if (keep)
            for (auto before = targets.begin(); before != it; ++before)
                if (*before == e) keep = false;
        it = keep ? std::next(it) : targets.erase(it);
    }
}

void CoLong::deSelectEnemyBySkill1() {
    keepTargetsInside(enemiesBySkill1, radarLarge);
}

void CoLong::deSelectEnemyBySkill2() {
    keepTargetsInside(enemiesBySkill2, radarMiddle);
}

// --- set-up -----------------------------------------------------------------------

void CoLong::createPool() {
    const float r = trueRadiusOfHero;
    needlePool.fill([r] {
        DQ_TieuHonChuong* p = DQ_TieuHonChuong::create("cham.png");
        if (p) scaleToWidth(p, r * 2);
        return p;
    });
    strikePool.fill([r] { return overlay("Animation/CoLong/skill2", r * 1.4f / 250); });
}

// --- attacks: none while the shield spins ----------------------------------------------------

void CoLong::attackNormal() {
    if (holdsPose()) {
        fsm->revertToGlobalState();
        return;
    }
    BaseHero::attackNormal();
}

void CoLong::attackLanding() {
    if (holdsPose()) {
        fsm->revertToGlobalState();
        return;
    }
    BaseHero::attackLanding();
}

void CoLong::handleEnd(const std::string& name) {
    if (handleCommonEnd(name)) return;
    if (name == "skill3") {
        changeBodyMaskBits(CollisionMask::HERO);
        if (radarSmall) radarSmall->changeBodyCategoryBits(CAT_SWORD);
    }
}

// --- skills 1 and 2: timers only; the frame throws and strikes -------------------------------

void CoLong::doCounterSkill1() {
    schedule(
        [this](float) {
            checkDurationSkill1 += 1;
            if (checkDurationSkill1 >= durationSkill1 * 10) {
                isDoneDuration1 = true;
                checkDurationSkill1 = 0;
                unschedule("KeySkill1");
            }
        },
        0.1f, "KeySkill1");
}

void CoLong::doCounterSkill2() {
    schedule(
        [this](float) {
            checkDurationSkill2 += 1;
            if (checkDurationSkill2 >= durationSkill2 * 10) {
                isDoneDuration2 = true;
                checkDurationSkill2 = 0;
                unschedule("KeySkill2");
            }
        },
        0.1f, "KeySkill2");
}

void CoLong::throwNeedle(const eng::Vec2& from, const eng::Vec2& to) {
    playKindSound(HeroKind::kSkill1);
    DQ_TieuHonChuong* p = needlePool.take();
    if (!p) return;
    p->setVisible(true);
    p->setIsCollide(false);
    const float a = aimAngle(from, to);
    const float s = visibleSize.width * 1.3f / PTM_RATIO;
    p->setVel(b2Vec2(s * std::cos(a) * 2, s * std::sin(a) * 2));
    p->setPosition(from);
    p->setRotation(0);  // the box body is cut from the needle's upright size
    p->initCirclePhysic(skillWorld(), from);
    if (b2Body* b = p->getB2Body()) {
        if (body) b->SetTransform(body->GetPosition(), a);
        p->changeBodyCategoryBits(CAT_SKILL);
        p->changeBodyMaskBits(CollisionMask::NEEDLE);
    }
    if (!p->getIsAdded() && getParent()) {
        getParent()->addChild(p, 4);
        p->setIsAdded(true);
    }
    // Leaves at once, already turned along its flight and at its speed.
    p->updateMe(this);
    // A needle thrown again while still in flight is listed once.
    needleActive.remove(p);
    needleActive.push_back(p);
}

void CoLong::createDocPhongCham(const eng::Vec2& from, const eng::Vec2& to) {
    throwNeedle(from, to);
    if (!enemiesBySkill1.empty()) enemiesBySkill1.pop_front();
}

eng::SkeletonNode* CoLong::playStrikeAt(const eng::Vec2& pos) {
    playKindSound(HeroKind::kSkill2);
    eng::SkeletonNode* s = strikePool.take();
    if (s) {
        s->clearTracks();
        s->addAnimation(0, "skill2", false);
        s->setToSetupPose();
        s->setPosition(pos);
        if (!strikesAdded && !s->getParent() && getParent()) getParent()->addChild(s, 6);
    }
    // Once each strike has played it is on the stage for good.
    if (strikePool.turn() == 0) strikesAdded = true;
    return s;
}

void CoLong::createNgocNuKiemPhap(const eng::Vec2& pos) {
    eng::SkeletonNode* s = playStrikeAt(pos);
    if (enemiesBySkill2.empty()) return;
    B2Skeleton* target = enemiesBySkill2.front();
    enemiesBySkill2.pop_front();
    if (s) s->setPositionX(pos.x - target->getContentSize().width * target->getScaleX());
    target->die();
    score += kStrikeScore;
}

// --- skill 3: the whirling shield ------------------------------------------------------------

void CoLong::doCounterSkill3() {
    HeroStage* stage = getStage();
    if (stage) stage->enableAttack(false);
    skill3SoundId = AudioManager::playSoundForever(soundOf(HeroKind::kSkill3));
    // Enemies and their weapons pass through; the small radar kills instead.
    changeBodyMaskBits(CollisionMask::HERO_PROTECTED);
    if (radarSmall) radarSmall->changeBodyCategoryBits(CAT_SKILL);
    if (smokeRun) smokeRun->setVisible(false);
    playOnce("skill3", true);
    schedule(
        [this](float) {
            checkDurationSkill3 += 1;
            if (checkDurationSkill3 >= durationSkill3 * 10) endSkill3(false);
        },
        0.1f, "KeySkill3");
}

// Ending the spin replaces the looping "skill3"; its end restores the masks.
void CoLong::endSkill3(bool landIfAirborne) {
    AudioManager::stopSoundForever(skill3SoundId);
    if (HeroStage* stage = getStage()) stage->enableAttack(true);
    isDoneDuration3 = true;
    checkDurationSkill3 = 0;
    unschedule("KeySkill3");
    if (onGround) {
        fsm->changeState(Running::getInstance());
        run();
    } else if (landIfAirborne) {
        fsm->changeState(Landing::getInstance());
        landing();
    }
}

void CoLong::stopSkillAction(bool s1, bool s2, bool s3) {
    if (s1 && !isDoneDuration1) {
        isDoneDuration1 = true;
        checkDurationSkill1 = 0;
        unschedule("KeySkill1");
    }
    if (s2 && !isDoneDuration2) {
        isDoneDuration2 = true;
        unschedule("KeySkill2");
        checkDurationSkill2 = 0;
    }
    if (s3 && !isDoneDuration3) endSkill3(true);
}

// --- every frame ------------------------------------------------------------------------

void CoLong::updateNeedles() {
    if (needleActive.empty()) return;
    DQ_TieuHonChuong* p = needleActive.front();
    needleActive.pop_front();
    const float W = visibleSize.width;
    const bool finished =
        !p->getB2Body() || p->getIsCollide() || p->getPositionX() - (getPositionX() + W * 0.25f) > W * 0.5f;
    if (finished) {
        dropBodyOf(p);
        p->setVisible(false);
        return;
    }
    p->updateMe(this);
    needleActive.push_back(p);
}

void CoLong::updateMe(float dt) {
    BaseHero::updateMe(dt);
    updateNeedles();
    if (!body) return;
    moveRadars();
    keepTargetsInside(enemiesBySkill1, radarLarge);
    keepTargetsInside(enemiesBySkill2, radarMiddle);
    const float vy = body->GetLinearVelocity().y;
    if (halted(vy)) return;
    SharedTimers& timers = sharedTimers();
    const float r = trueRadiusOfHero;
    if (!isDoneDuration1) {
        if (enemiesBySkill1.empty()) {
            if (tick(timers.needle))
                createDocPhongCham(getPosition(), eng::Vec2(getPositionX() + 100, getPositionY()));
        } else {
            createDocPhongCham(getPosition(), onLayer(enemiesBySkill1.front()));
        }
    }
    if (!isDoneDuration2) {
        if (enemiesBySkill2.empty()) {
            if (tick(timers.strike)) createNgocNuKiemPhap(eng::Vec2(getPositionX() + r * 4, getPositionY()));
        } else {
            createNgocNuKiemPhap(onLayer(enemiesBySkill2.front()));
        }
    }
    moveOn(vy);
}

// A boss is never in the radars' lists: while it is near, the first two
// skills reach it on their own rhythm. These shots use up no radar target.
void CoLong::updateAttackBossAsTarget(B2Skeleton* boss) {
    if (!body || !boss) return;
    SharedTimers& timers = sharedTimers();
    if (!isDoneDuration1 && tick(timers.bossNeedle)) throwNeedle(getPosition(), boss->getPosition());
    if (!isDoneDuration2 && tick(timers.bossStrike)) {
        playStrikeAt(boss->getPosition());
        boss->die();
    }
}

}  // namespace game
