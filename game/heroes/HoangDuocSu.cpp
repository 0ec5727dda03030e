/*
 * Runs a hero with three timed skills on top of BaseHero: a dash, a spell of pebble-flicking
 * attacks and a repeating flash. Each doCounterSkill method schedules a tick under its own key;
 * the tick counts calls in checkDurationSkill, marks the skill done, unschedules itself and then
 * calls endDoubleScore. That order matters, because endDoubleScore reads the done flags and the
 * schedule to choose between double and single score. stopSkillAction takes the same steps early
 * when a skill is cut short. The dash radar and the pebbles have bodies of their own, which are
 * created, moved and dropped here beside the hero's.
 */
#include "game/heroes/HoangDuocSu.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "game/data/AudioManager.h"
#include "game/heroes/DaCauBongPhap.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/Rada.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {

constexpr float kPi = 3.1415926f;

// Skill 2 has no animation of its own: while it runs, the ordinary strokes are played and the
// pebbles are added to them.
const BaseHero::Traits kTraits{
    .kind = 3,
    .boxDivisor = 4,
    .flashPicture = "Animation/HoangDuocSu/blash.png",
    // The overhead swing: the box stands up.
    .overheadStroke = "attack3",
    .overheadAngle = kPi / 2,
    .skillAnimations = {"skill1", nullptr, "skill3"},
};

}  // namespace

// The flash scale has to be set before flashOnHero uses it, and it is kept because killAll puts
// the flash back to that size before each sweep.
HoangDuocSu* HoangDuocSu::create(const std::string& json, const std::string& atlas, float scale) {
    HoangDuocSu* h = build(new HoangDuocSu(), kTraits, json, atlas, scale);
    if (!h) return nullptr;
    h->killFlashScale = scale / 3;
    h->setKillFlash(h->flashOnHero("Animation/HoangDuocSu/skill3.png", h->killFlashScale));
    // His kills count double from the first step of a run.
    h->scoreRatio = 2;
    return h;
}

// Gives back the references the node setters took. An entry is null when its picture failed to
// load or its set-up step never ran.
HoangDuocSu::~HoangDuocSu() {
    for (eng::Node* n : std::initializer_list<eng::Node*>{dashEffect, dashRadar, skill2Aura, killFlash})
        if (n) n->release();
}

// --- bodies -----------------------------------------------------------------------

void HoangDuocSu::initCirclePhysic(b2World* w, const eng::Vec2& position) {
    // The base makes the hero's body first, since the radar's body is placed on it. After a revive
    // this runs again: the radar node is reused and only its body is new.
    BaseHero::initCirclePhysic(w, position);
    if (!body) return;
    if (!dashRadar) {
        if (Rada* r = Rada::create("Animation/CoLong/blash.png")) {
            const float width = r->getContentSize().width;
            // The radar's picture ends up 2.2 hero radii wide: with a radius of 50 and a picture
            // 100 wide, the scale is 1.1 and the width 110. The width test keeps an empty picture
            // from dividing by zero.
            if (width > 0) r->setScale(trueRadiusOfHero / width * 2.2f);
            r->setVisible(false);
            setDashRadar(r);
        }
    }
    if (!dashRadar) return;
    dashRadar->initCirclePhysic(w, PhysicsHelper::toPoints(body->GetPosition()));
    // The radar rests in the sword category; fastAndFurious lifts it to CAT_SKILL for the dash,
    // and the dash's end or stopSkillAction puts it back.
    dashRadar->changeBodyCategoryBits(CAT_SWORD);
    dashRadar->changeBodyMaskBits(CollisionMask::SWORD);
}

void HoangDuocSu::initSwordPhysic(b2World* w, const eng::Vec2& position) {
    BaseHero::initSwordPhysic(w, position);
    if (!swordBody || !swordBody->GetFixtureList()) return;
    // His staff reaches higher than the common sword: same body, taller box.
    b2Fixture* old = swordBody->GetFixtureList();
    // Everything wanted from the old fixture is copied before DestroyFixture, which frees it and
    // leaves the pointer dangling.
    b2FixtureDef fix;
    fix.density = old->GetDensity();
    fix.friction = old->GetFriction();
    fix.restitution = old->GetRestitution();
    fix.filter = old->GetFilterData();
    b2PolygonShape box;
    // SetAsBox takes half sizes, so the box is 2 radii wide and 3.1 radii tall. CreateFixture
    // clones the shape, which is why a local one will do.
    box.SetAsBox(PhysicsHelper::toMetres(trueRadiusOfHero),
                 PhysicsHelper::toMetres(trueRadiusOfHero * 1.55f));
    fix.shape = &box;
    swordBody->DestroyFixture(old);
    swordBody->CreateFixture(&fix);
    PhysicsHelper::ensureDefaultMass(swordBody);
}

// The radar's body is dropped along with the base's bodies; initCirclePhysic makes another when
// the hero gets a new body.
void HoangDuocSu::doDestroyBodies(b2World* w) {
    BaseHero::doDestroyBodies(w);
    if (dashRadar) dropBodyOf(dashRadar);
}

void HoangDuocSu::onExit() {
    BaseHero::onExit();
    // The radar is never on the stage, so it cannot drop its body itself.
    if (dashRadar) dropBodyOf(dashRadar);
}

// --- set-up -----------------------------------------------------------------------

void HoangDuocSu::createPool() {
    const float r = trueRadiusOfHero;
    pebblePool.fill([r]() -> DaCauBongPhap* {
        // Pebbles of random sizes, from 0.59 r to 1.43 r across.
        const float u = eng::Random::instance().uniform();
        // With r = 64 and u = 0.3 the scale is 0.5. The negated test below turns away NaN as well
        // as zero and negative scales, leaving that pool slot empty.
        const float scale = r / (u + 0.7f) / 128;
        if (!(scale > 0)) return nullptr;
        return DaCauBongPhap::create("Animation/HoangDuocSu/Skill_2_effect2.json",
                                     "Animation/HoangDuocSu/Skill_2_effect2.atlas", scale);
    });
}

void HoangDuocSu::addStuff() {
    BaseHero::addStuff();
    if (!dashEffect) {
        setDashEffect(overlay("Animation/HoangDuocSu/Skill_1_effect", boxHeight / 170));
        if (dashEffect) {
            dashEffect->advance(0);
            dashEffect->setVisible(false);
            // The effect hangs on the hero's parent, not on the hero, because the dash hides the
            // hero and a hidden node hides its children too.
            if (getParent()) getParent()->addChild(dashEffect, 4);
        }
    }
    if (!skill2Aura) {
        setSkill2Aura(overlay("Animation/HoangDuocSu/Skill_2_effect1", boxHeight / 140));
        if (skill2Aura) {
            // The aura is the hero's child, so it follows him without any code per frame; skill 2
            // only has to show and hide it.
            skill2Aura->setPosition(getContentSize().width * 0.5f, 0);
            skill2Aura->setOpacity(100);
            skill2Aura->setAnimation(0, "animation", true);
            skill2Aura->advance(0);
            skill2Aura->setVisible(false);
            addChild(skill2Aura);
        }
    }
}

// --- state actions ------------------------------------------------------------------

// While skill 2 runs every stroke also flicks pebbles, always with "attack1".
void HoangDuocSu::attackNormal() {
    const bool pebbles = !isDoneDuration2;
    if (pebbles) shootPebbleFan();
    // With pebbles the test stops at its first half, so no random number is drawn; otherwise the
    // lowest bit picks one of the two strokes.
    strike((pebbles || (eng::Rand48::instance().next() & 1)) ? "attack1" : "attack2", false);
}

void HoangDuocSu::attackLanding() {
    const bool pebbles = !isDoneDuration2;
    if (pebbles) shootPebbleFan();
    strike(pebbles ? "attack1" : "attack3", true);
}

// --- the score ------------------------------------------------------------------------

void HoangDuocSu::endDoubleScore() {
    // Skill 2 keeps ticking a while after its time is up, for its pebbles.
    const bool another = !isDoneDuration1 || !isDoneDuration2 || !isDoneDuration3 || isScheduled("KeySkill2");
    // The caller must set its own done flag, and skill 2 must unschedule its tick, before coming
    // here; otherwise the skill that has just ended would count as still running and the score
    // would stay doubled.
    scoreRatio = another ? 2 : 1;
}

// --- skill 1: the dash ------------------------------------------------------------------

void HoangDuocSu::doCounterSkill1() {
    playKindSound(HeroKind::kSkill1);
    scoreRatio = 2;
    isInSpecialMode = true;
    fastAndFurious();
}

// Sets up the state of the dash: hidden, unhurt, weightless, with the radar in the skill category.
// Whatever is changed here has to be undone both at the end of skill1Tick and in stopSkillAction.
void HoangDuocSu::fastAndFurious() {
    setVisible(false);
    runEffectSkill1();
    isNoDie = true;
    if (body) body->SetGravityScale(0);
    if (dashRadar) dashRadar->changeBodyCategoryBits(CAT_SKILL);
    schedule([this](float) { skill1Tick(); }, 1.0f / 60, "KeySkill1");
}

void HoangDuocSu::runEffectSkill1() {
    if (!dashEffect) return;
    // Placed once in the parent's space, so the effect stays where the dash began while the hero
    // moves on.
    dashEffect->setPosition(getPosition());
    dashEffect->setVisible(true);
    dashEffect->clearTracks();
    dashEffect->addAnimation(0, "animation", false);
    dashEffect->setToSetupPose();
}

void HoangDuocSu::skill1Tick() {
    checkDurationSkill1 += 1;
    // Set again on each tick, because move() in updateMe puts the walking speed back every frame.
    // The zero keeps the dash level.
    if (body) body->SetLinearVelocity(b2Vec2(moveVel * 5, 0));
    // The hero is seen again before the dash is over. With durationSkill1 = 2 he reappears at tick
    // 70 and loses his protection at tick 120, about two seconds in.
    if (checkDurationSkill1 >= durationSkill1 * 35) {
        if (dashEffect) dashEffect->setVisible(false);
        setVisible(true);
    }
    if (checkDurationSkill1 >= durationSkill1 * 60) {
        isNoDie = false;
        if (dashRadar) dashRadar->changeBodyCategoryBits(CAT_SWORD);
        if (body) {
            body->SetGravityScale(1);
            body->SetLinearVelocity(b2Vec2(moveVel * 0.25f, body->GetLinearVelocity().y));
        }
        isDoneDuration1 = true;
        checkDurationSkill1 = 0;
        isInSpecialMode = false;
        unschedule("KeySkill1");
        endDoubleScore();
    }
}

// --- skill 2: the pebbles ---------------------------------------------------------------

void HoangDuocSu::doCounterSkill2() {
    if (skill2Aura) skill2Aura->setVisible(true);
    scoreRatio = 2;
    slashDCTC();
}

void HoangDuocSu::slashDCTC() {
    schedule([this](float) { skill2Tick(); }, 1.0f / 60, "KeySkill2");
}

// Skill 2 ends in two stages. With durationSkill2 = 2, attacks stop flicking pebbles at tick 120,
// but the ticks go on to 170 so that pebbles already in the air can finish their flight.
void HoangDuocSu::skill2Tick() {
    const float W = visibleSize.width;
    checkDurationSkill2 += 1;
    if (!isDoneDuration2 && checkDurationSkill2 >= durationSkill2 * 60) {
        pebbleAttackCount = 0;
        if (skill2Aura) skill2Aura->setVisible(false);
        isDoneDuration2 = true;
    }
    for (auto* p : pebbleActive) {
        // A pebble that was put away stays in the list without a body until the list is cleared or
        // it is relaunched, so it is skipped here. Leaving it in also keeps this loop's iterator
        // valid.
        if (!p->getB2Body()) continue;
        // A pebble goes once it is more than 0.755 screen widths ahead of the hero: with W = 1000
        // and the hero at 200, that is past 955.
        if (p->getPositionX() - (getPositionX() + W * 0.255f) > W * 0.5f)
            putPebbleAway(p);
        else
            p->updateMe(this);
    }
    if (checkDurationSkill2 >= durationSkill2 * 85) {
        checkDurationSkill2 = 0;
        unschedule("KeySkill2");
        // Nothing moves a pebble once the ticks stop: one still in flight
        // would stand frozen on screen while its body flew on unseen.
        putAllPebblesAway();
        endDoubleScore();
    }
}

void HoangDuocSu::shootPebbleFan() {
    playKindSound(HeroKind::kSkill2);
    pebbleAttackCount += 1;
    // The count is raised before the test, so attacks 3, 6, 9 and so on get the two outer pebbles.
    if (pebbleAttackCount % 3 == 0) {
        createDCTC(getBoneLocation("bone58"), 30);
        createDCTC(getBoneLocation("bone58"), -30);
    }
    for (float a : {20.0f, 10.0f, 0.0f, -10.0f, -20.0f}) createDCTC(getBoneLocation("bone58"), a);
}

void HoangDuocSu::createDCTC(const eng::Vec2& pos, float angle) {
    // The speed is one and a half screen widths per second, turned into metres for Box2D. The
    // angle splits it: at 20 degrees about 0.94 of it goes forward and 0.34 up.
    const float s = visibleSize.width * 1.5f / PTM_RATIO;
    DaCauBongPhap* p = pebblePool.take();
    if (!p) return;
    const float a = angle * kPi / 180;
    p->setVel(b2Vec2(s * std::cos(a), s * std::sin(a)));
    p->setVisible(true);
    p->setPosition(pos.x + trueRadiusOfHero * 0.5f, pos.y);
    // A relaunch of a pebble still in flight starts it afresh.
    p->initCirclePhysic(skillWorld(), p->getPosition());
    if (b2Body* b = p->getB2Body()) b->SetLinearVelocity(p->getVel());
    // A pebble joins the parent once and stays there between launches, hidden; adding a node that
    // already has a parent is an error.
    if (!p->getIsAdded() && getParent()) {
        getParent()->addChild(p, 6);
        p->setIsAdded(true);
    }
    // A relaunched pebble may still be listed from its last flight; removing it first keeps it
    // from being listed, and so updated, twice.
    pebbleActive.remove(p);
    pebbleActive.push_back(p);
}

void HoangDuocSu::putPebbleAway(DaCauBongPhap* p) {
    dropBodyOf(p);
    p->setVisible(false);
}

void HoangDuocSu::putAllPebblesAway() {
    for (auto* p : pebbleActive) putPebbleAway(p);
    pebbleActive.clear();
}

// --- skill 3: the sweeping flash -----------------------------------------------------------

void HoangDuocSu::doCounterSkill3() {
    // Any loop still playing is stopped first, because its id is about to be overwritten and it
    // could not be stopped afterwards.
    AudioManager::stopSoundForever(skill3SoundId);
    skill3SoundId = AudioManager::playSoundForever(soundOf(HeroKind::kSkill3));
    scoreRatio = 2;
    schedule([this](float) { skill3Tick(); }, 0.1f, "KeySkill3");
}

void HoangDuocSu::skill3Tick() {
    // The count is tested before it is raised, so the first tick flashes at once. With
    // durationSkill3 = 3, flashes come at counts 0 and 13; 26 is past the limit of 23, and the
    // skill ends at 30.
    if (checkDurationSkill3 % 13 == 0 && durationSkill3 * 10 - 7 >= checkDurationSkill3) killAll();
    checkDurationSkill3 += 1;
    if (checkDurationSkill3 >= durationSkill3 * 10) {
        AudioManager::stopSoundForever(skill3SoundId);
        skill3SoundId = 0;
        isDoneDuration3 = true;
        checkDurationSkill3 = 0;
        unschedule("KeySkill3");
        endDoubleScore();
    }
}

void HoangDuocSu::killAll() {
    const float W = visibleSize.width;
    if (eng::Node* parent = getParent()) {
        // The boss is killed only when less than 0.75 screen widths ahead, or behind. The cast
        // gives null when no child has the tag.
        if (auto* boss = dynamic_cast<B2Skeleton*>(parent->getChildByTag(NodeTag::BOSS)))
            if (boss->getPositionX() < getPositionX() + W * 0.75f) boss->die();
    }
    isKillAll = true;
    if (!killFlash) return;
    // A flash still shrinking back starts again from its own size.
    killFlash->stopAllActions();
    // ScaleBy multiplies the current scale, so starting from a half-shrunk flash would make each
    // sweep end at a different size.
    killFlash->setScale(killFlashScale);
    killFlash->setVisible(true);
    const float factor = 150 * eng::Director::getInstance()->getContentScaleFactor();
    auto* grow = eng::ScaleBy::create(0.64f, factor);
    auto* done = eng::CallFunc::create([this] {
        if (killFlash) killFlash->setVisible(false);
        isKillAll = false;
    });
    // The flash grows for 0.64 s, is hidden, then shrinks back unseen for another 0.64 s. That is
    // 1.28 s in all, just inside the 1.3 s between two sweeps.
    killFlash->runAction(eng::Sequence::create(grow, done, grow->reverse()));
}

// --- stopping --------------------------------------------------------------------------------

void HoangDuocSu::stopSkillAction(bool s1, bool s2, bool s3) {
    if (s1 && !isDoneDuration1) {
        isNoDie = false;
        if (dashRadar) dashRadar->changeBodyCategoryBits(CAT_SWORD);
        if (body) body->SetGravityScale(1);
        isInSpecialMode = false;
        isDoneDuration1 = true;
        unschedule("KeySkill1");
        checkDurationSkill1 = 0;
        // A dash cut short in its first part must not leave him invisible.
        if (dashEffect) dashEffect->setVisible(false);
        setVisible(true);
    }
    if (s2 && !isDoneDuration2) {
        if (skill2Aura) skill2Aura->setVisible(false);
        isDoneDuration2 = true;
        putAllPebblesAway();
        unschedule("KeySkill2");
        checkDurationSkill2 = 0;
    }
    if (s3 && !isDoneDuration3) {
        AudioManager::stopSoundForever(skill3SoundId);
        skill3SoundId = 0;
        isKillAll = false;
        isDoneDuration3 = true;
        unschedule("KeySkill3");
        checkDurationSkill3 = 0;
    }
    endDoubleScore();
}

// --- every frame -------------------------------------------------------------------------------

void HoangDuocSu::updateMe(float dt) {
    BaseHero::updateMe(dt);
    if (!body) return;
    if (dashRadar && dashRadar->getB2Body()) {
        const b2Vec2 p = body->GetPosition();
        // Since the radar is not on the stage, its body is moved by hand each frame, one hero
        // radius ahead of his own. Box2D forbids SetTransform during a world step, so this must
        // stay outside contact callbacks.
        dashRadar->getB2Body()->SetTransform(b2Vec2(p.x + PhysicsHelper::toMetres(trueRadiusOfHero), p.y), 0);
    }
    // During the dash the skill's own tick sets the speed after this.
    move();
}

}  // namespace game
