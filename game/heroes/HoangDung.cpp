#include "game/heroes/HoangDung.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/heroes/DaCauBongPhap.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/HeroStage.h"
#include "game/heroes/ManThienHoaVu.h"
#include "game/heroes/Rada.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {

const BaseHero::Traits kTraits{
    .kind = 2,
    .boxDivisor = 2.2f,
    // Taller than wide: her staff reaches high.
    .swordHalfWidth = 0.85f,
    .swordHalfHeight = 1.25f,
    .flashPicture = "Animation/HoangDung/blash.png",
    // An overhead swing: the staff stands upright.
    .overheadStroke = "attack3",
    .overheadAngle = b2_pi / 2,
    .skillAnimations = {nullptr, nullptr, "skill3"},
};

// A pool member relaunched while still listed is listed once, at the back;
// a finished one leaves the count of finished entries.
template <class T>
void unlist(std::list<T*>& active, T* member, int& dead) {
    auto it = std::find(active.begin(), active.end(), member);
    if (it == active.end()) return;
    if (!member->getB2Body() && dead > 0) --dead;
    active.erase(it);
}

}  // namespace

HoangDung* HoangDung::create(const std::string& json, const std::string& atlas, float scale) {
    HoangDung* h = build(new HoangDung(), kTraits, json, atlas, scale);
    if (!h) return nullptr;
    h->shieldFromRevive = false;
    h->shieldAfterReviveDone = true;
    return h;
}

HoangDung::~HoangDung() {
    if (shieldRadar) shieldRadar->release();
}

// --- bodies -----------------------------------------------------------------------

void HoangDung::initCirclePhysic(b2World* w, const eng::Vec2& position) {
    BaseHero::initCirclePhysic(w, position);
    if (body) createShieldRadar(w);
}

void HoangDung::createShieldRadar(b2World* w) {
    Rada* radar = Rada::create("Animation/CoLong/blash.png");
    if (radar) {
        scaleToWidth(radar, trueRadiusOfHero * 2.5f);
        radar->setVisible(false);
        radar->initCirclePhysic(w, PhysicsHelper::toPoints(body->GetPosition()));
        radar->changeBodyCategoryBits(CAT_SWORD);
        radar->changeBodyMaskBits(CollisionMask::SWORD);
        radar->retain();
    }
    // The old radar's body went with the old hero body.
    if (shieldRadar) shieldRadar->release();
    shieldRadar = radar;
}

void HoangDung::doDestroyBodies(b2World* w) {
    BaseHero::doDestroyBodies(w);
    if (shieldRadar) dropBodyOf(shieldRadar);
}

void HoangDung::onExit() {
    BaseHero::onExit();
    // The radar is never on the stage, so it cannot let go of its body itself.
    if (shieldRadar) dropBodyOf(shieldRadar);
}

// --- set-up -----------------------------------------------------------------------

void HoangDung::createPool() {
    const float r = trueRadiusOfHero;
    dartPool.fill([r] {
        ManThienHoaVu* d = ManThienHoaVu::create("mthv.png");
        if (d) scaleToWidth(d, r * 5);
        return d;
    });
    ballPool.fill([] {
        return DaCauBongPhap::create("Animation/HoangDung/Skill_3_effect.json",
                                     "Animation/HoangDung/Skill_3_effect.atlas", 0.2f);
    });
}

void HoangDung::addStuff() {
    BaseHero::addStuff();
    const float scale = trueRadiusOfHero * 1.4f / 250;
    const eng::Size c = getContentSize();
    const eng::Vec2 centre(c.width * 0.5f, c.height * 0.5f);
    auto place = [&](eng::SkeletonNode* n, const char* animation, const eng::Vec2& at, int z) {
        if (!n) return n;
        n->setPosition(at);
        n->advance(0);
        n->setVisible(false);
        n->setAnimation(0, animation, true);
        addChild(n, z);
        return n;
    };
    thunderShield = place(overlay("Animation/HoangDung/Skill_1_effect", scale), "skill_1", centre, 0);
    skill2Effect1 = place(overlay("Animation/HoangDung/Skill_2_effect1", scale), "skill2", centre, -1);
    skill2Effect2 = place(overlay("Animation/HoangDung/Skill_2_effect2", scale), "skill2", centre, 1);
    skill2Effect3 = place(overlay("Animation/HoangDung/Skill_2_effect3", scale), "skill2",
                          eng::Vec2(c.width, c.height), 1);
}

// --- state actions ------------------------------------------------------------------

void HoangDung::run() {
    BaseHero::run();
    // The first run after a revive raises the free shield.
    if (!shieldAfterReviveDone) {
        doCounterSkill1();
        shieldAfterReviveDone = true;
    }
}

void HoangDung::die() {
    const bool takes = dieHard > 0;  // a second death in the same life does nothing
    BaseHero::die();
    if (!takes) return;
    // A free shield is no skill the stop above knows of; it must not tick on
    // through the death and the revive offer.
    if (shieldFromRevive && isScheduled("KeySkill1")) lowerShield();
}

// While skill 3 runs every stroke throws the staff ball instead.
void HoangDung::attackNormal() {
    if (!isDoneDuration3)
        throwBall();
    else
        strike((eng::Rand48::instance().next() & 1) ? "attack2" : "attack3", false);
}

void HoangDung::attackLanding() {
    if (!isDoneDuration3)
        throwBall();
    else
        strike("attack1", true);
}

void HoangDung::throwBall() {
    playOnce("skill3", false);
    createDaCauBongPhap(getBoneLocation("bone6"));
    isPriorSkill3 = true;
}

// Her first run after a revive raises a free shield. The eagle call stays
// off and skill 1 is held back until it has run.
void HoangDung::reviveEnded(HeroStage* g) {
    shieldFromRevive = true;
    shieldAfterReviveDone = false;
    if (g) g->setSkillButtonTouchable(1, false);
}

// --- skill 1: the thunder shield --------------------------------------------------------

void HoangDung::doCounterSkill1() {
    playKindSound(HeroKind::kSkill1);
    if (thunderShield) thunderShield->setVisible(true);
    changeBodyMaskBits(CollisionMask::HERO_PROTECTED);
    if (shieldRadar) shieldRadar->changeBodyCategoryBits(CAT_SKILL);
    schedule([this](float) { skill1Tick(); }, 0.1f, "KeySkill1");
}

void HoangDung::skill1Tick() {
    checkDurationSkill1 += 1;
    if (checkDurationSkill1 < durationSkill1 * 10) return;
    if (shieldFromRevive) {
        // The scene never saw this shield start; give back what the revive held.
        HeroStage* g = getStage();
        if (g && isDoneDuration2 && isDoneDuration3) g->enableCalling();
        if (g) g->setSkillButtonTouchable(1, true);
        shieldFromRevive = false;
    } else {
        isDoneDuration1 = true;
    }
    lowerShield();
}

void HoangDung::lowerShield() {
    checkDurationSkill1 = 0;
    if (thunderShield) thunderShield->setVisible(false);
    changeBodyMaskBits(CollisionMask::HERO);
    if (shieldRadar) shieldRadar->changeBodyCategoryBits(CAT_SWORD);
    unschedule("KeySkill1");
}

// --- skill 2: fans of darts -------------------------------------------------------------

void HoangDung::doCounterSkill2() {
    showSkill2Effects(true);
    shootManThienHoaVu();
}

void HoangDung::showSkill2Effects(bool visible) {
    for (eng::SkeletonNode* e : {skill2Effect1, skill2Effect2, skill2Effect3})
        if (e) e->setVisible(visible);
}

void HoangDung::shootManThienHoaVu() {
    fireFan();
    schedule([this](float) { skill2Tick(); }, 1.0f, "KeySkill2");
}

void HoangDung::skill2Tick() {
    fireFan();
    checkDurationSkill2 += 1;
    if (durationSkill2 <= checkDurationSkill2) {
        showSkill2Effects(false);
        isDoneDuration2 = true;
        checkDurationSkill2 = 0;
        unschedule("KeySkill2");
    }
}

void HoangDung::fireFan() {
    const float r = trueRadiusOfHero;
    const eng::Vec2 hand = getBoneLocation("bone6");
    for (int i = 0; i < kDartsPerFan; ++i)
        createManThienHoaVu(eng::Vec2(hand.x + r, hand.y - r + r * 0.3f * i), 5, i * 15.0f - 45);
}

void HoangDung::createManThienHoaVu(const eng::Vec2& pos, int z, float angle) {
    playKindSound(HeroKind::kSkill2);
    ManThienHoaVu* d = dartPool.take();
    b2World* w = skillWorld();
    if (!d || !w || !getParent()) return;
    unlist(dartActive, d, dartDead);
    d->setVisible(true);
    d->setIsCollide(false);
    d->setPosition(pos.x + trueRadiusOfHero * 0.5f, pos.y);
    d->initCirclePhysic(w, d->getPosition());
    const float speed = d->getVel().Length();
    const float a = angle * b2_pi / 180;
    d->setVel(b2Vec2(speed * std::cos(a), speed * std::sin(a)));
    d->setRotation(-angle);
    if (!d->getIsAdded()) {
        getParent()->addChild(d, z);
        d->setIsAdded(true);
    }
    dartActive.push_back(d);
}

// --- skill 3: the staff ball ------------------------------------------------------------

void HoangDung::doCounterSkill3() {
    // A use that follows closely on the last starts its own count.
    checkDurationSkill3 = 0;
    schedule([this](float) { skill3Tick(); }, 1.0f / 60, "KeySkill3");
}

void HoangDung::skill3Tick() {
    checkDurationSkill3 += 1;
    if (!isDoneDuration3 && checkDurationSkill3 >= durationSkill3 * 60) isDoneDuration3 = true;
    // Balls thrown late get a little longer to come back.
    if (checkDurationSkill3 > durationSkill3 * 85) {
        checkDurationSkill3 = 0;
        unschedule("KeySkill3");
    }
}

void HoangDung::createDaCauBongPhap(const eng::Vec2& pos) {
    playKindSound(HeroKind::kSkill3);
    DaCauBongPhap* b = ballPool.take();
    b2World* w = skillWorld();
    if (!b || !w || !getParent()) return;
    unlist(ballActive, b, ballDead);
    b->setVel(b2Vec2(visibleSize.width * 1.5f / PTM_RATIO, 0));
    b->setVisible(true);
    b->setPosition(pos.x + trueRadiusOfHero * 0.5f, pos.y);
    b->initCirclePhysic(w, b->getPosition());
    if (!b->getIsAdded()) {
        getParent()->addChild(b, 6);
        b->setIsAdded(true);
    }
    ballActive.push_back(b);
}

void HoangDung::stopSkillAction(bool s1, bool s2, bool s3) {
    if (s1 && !isDoneDuration1) {
        isDoneDuration1 = true;
        lowerShield();
    }
    if (s2 && !isDoneDuration2) {
        showSkill2Effects(false);
        isDoneDuration2 = true;
        for (auto* d : dartActive) {
            if (!d->getB2Body()) continue;
            dropBodyOf(d);
            d->setVisible(false);
        }
        dartActive.clear();
        dartDead = 0;
        unschedule("KeySkill2");
        checkDurationSkill2 = 0;
    }
    if (s3 && !isDoneDuration3) {
        isDoneDuration3 = true;
        for (auto* b : ballActive) {
            if (!b->getB2Body()) continue;
            dropBodyOf(b);
            b->setVisible(false);
        }
        ballActive.clear();
        ballDead = 0;
        unschedule("KeySkill3");
        checkDurationSkill3 = 0;
    }
}

// --- every frame ------------------------------------------------------------------------

void HoangDung::updateDarts() {
    if (!dartActive.empty() && dartDead == static_cast<int>(dartActive.size())) {
        for (auto* d : dartActive) d->setVisible(false);
        dartDead = 0;
        dartActive.clear();
    }
    const float W = visibleSize.width;
    for (auto* d : dartActive) {
        if (!d->getB2Body()) continue;
        // A dart is not stopped by what it hits, only by flying far enough.
        if (d->getPositionX() - (getPositionX() + W * 0.25f) > W * 0.5f) {
            d->setVisible(false);
            dropBodyOf(d);
            dartDead += 1;
        } else {
            d->updateMe(this);
        }
    }
}

void HoangDung::updateBalls() {
    if (!ballActive.empty() && ballDead == static_cast<int>(ballActive.size())) {
        for (auto* b : ballActive) b->setVisible(false);
        ballDead = 0;
        ballActive.clear();
    }
    const float W = visibleSize.width;
    for (auto* b : ballActive) {
        if (!b->getB2Body()) continue;
        if (b->getPositionX() - (getPositionX() + W * 0.255f) > W * 0.5f)
            b->setVel(b2Vec2(-W * 0.5f / PTM_RATIO, 0));
        if (b->getPositionX() < getPositionX()) {
            dropBodyOf(b);
            b->setVisible(false);
            ballDead += 1;
        } else {
            b->updateMe(this);
        }
    }
}

void HoangDung::updateMe(float dt) {
    BaseHero::updateMe(dt);
    if (!body) return;
    if (shieldRadar) {
        if (b2Body* rb = shieldRadar->getB2Body()) {
            rb->SetTransform(body->GetPosition(), 0);
            // It moves with her through the next step, as the sword does.
            rb->SetLinearVelocity(body->GetLinearVelocity());
        }
    }
    updateDarts();
    updateBalls();
    move();
}

}  // namespace game
