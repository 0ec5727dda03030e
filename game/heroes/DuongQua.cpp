/*
 * Runs the hero's three skills as scheduled ticks that count their own calls and set a done flag
 * when the time is up. Waves and palms come from fixed pools and are launched again in turn, while
 * each falling sword is made new and held by its list. Launched objects sit in active lists: skill
 * 1's tick moves the waves, and updateMe moves the swords and palms. An object whose flight ends
 * loses its body but may stay listed, so the loops skip entries that have none.
 */
#include "game/heroes/DuongQua.h"

#include "engine/sched/Actions.h"
#include "game/heroes/DQ_DocCoKiemPhap.h"
#include "game/heroes/DQ_TieuHonChuong.h"
#include "game/heroes/DQ_ToanChanKiemPhap.h"
#include "game/heroes/HeroKinds.h"
#include "game/physics/CollisionCategory.h"

namespace game {

namespace {

const BaseHero::Traits kTraits{
    .kind = 0,
    .boxDivisor = 6.7f,
    .flashPicture = "Animation/DuongQua/blash.png",
    .slashStem = "Animation/DuongQua/slash2",
    .slashAnimation = "slash2",
    .slashLandStem = "Animation/DuongQua/slash1",
    .slashLandAnimation = "slash1",
    .skillAnimations = {"attack4", nullptr, nullptr},
};

}  // namespace

DuongQua* DuongQua::create(const std::string& json, const std::string& atlas, float scale) {
    return build(new DuongQua(), kTraits, json, atlas, scale);
}

// The pools release their own members; the swords hold references taken by hand in createKiemPhap,
// so they are let go here.
DuongQua::~DuongQua() {
    clearDocCo();
}

void DuongQua::clearDocCo() {
    for (auto* s : docCoActive) s->release();
    docCoActive.clear();
}

// --- set-up -----------------------------------------------------------------------

void DuongQua::createPool() {
    // Sizes follow the hero's radius, so it has to be known before the pools are filled. The
    // lambdas copy it.
    const float r = trueRadiusOfHero;
    toanChanPool.fill([r] {
        DQ_ToanChanKiemPhap* p = DQ_ToanChanKiemPhap::create();
        if (p) scaleToWidth(p, r * 2.2f);
        return p;
    });
    tieuHonPool.fill([r] {
        DQ_TieuHonChuong* p = DQ_TieuHonChuong::create("tieuhonchuong.png");
        if (p) scaleToWidth(p, r * 1.5f);
        return p;
    });
}

void DuongQua::addStuff() {
    createSpiritHole();
    BaseHero::addStuff();
}

void DuongQua::createSpiritHole() {
    const float r = trueRadiusOfHero;
    spiritHole = overlay("Effect/skill3", r * 1.4f / 400);
    if (!spiritHole) return;
    spiritHole->setPosition(getContentSize().width * 0.5f - r * 1.5f, r * 1.5f);
    spiritHole->advance(0);
    spiritHole->setVisible(false);
    spiritHole->setAnimation(0, "skill3", true);
    addChild(spiritHole);
}

// --- state actions ------------------------------------------------------------------

// While skill 1 runs every stroke is a sword wave instead.
void DuongQua::attackNormal() {
    if (isDoneDuration1)
        BaseHero::attackNormal();
    else
        strikeWave();
}

void DuongQua::attackLanding() {
    if (isDoneDuration1)
        BaseHero::attackLanding();
    else
        strikeWave();
}

// --- skill 1: sword waves --------------------------------------------------------------

void DuongQua::slashToanChanKiemPhap() {
    // Sixty ticks a second, which is why skill1Tick multiplies the duration by 60.
    schedule([this](float) { skill1Tick(); }, 1.0f / 60, "KeySkill1");
}

void DuongQua::skill1Tick() {
    const float W = visibleSize.width;
    checkDurationSkill1 += 1;
    // The flag ends the skill for the attacks, but the tick runs on for the waves in flight. With
    // a duration of 5 the flag is set at tick 300 and the tick stops at 401, about 1.7 seconds
    // later.
    if (!isDoneDuration1 && checkDurationSkill1 >= durationSkill1 * 60) isDoneDuration1 = true;
    for (auto* p : toanChanActive) {
        if (!p->getB2Body()) continue;
        // A wave ends once it is more than 0.755 of the visible width ahead of the hero: with a
        // width of 1000 and the hero at 2000, past 2755.
        if (p->getPositionX() - (getPositionX() + W * 0.255f) > W * 0.5f) {
            dropBodyOf(p);
            p->setVisible(false);
        } else {
            p->updateMe(this);
        }
    }
    // Launched waves get a little longer than the skill to fly off.
    if (checkDurationSkill1 > durationSkill1 * 80) {
        toanChanActive.clear();
        checkDurationSkill1 = 0;
        unschedule("KeySkill1");
    }
}

void DuongQua::strikeWave() {
    playKindSound(HeroKind::kSkill1);
    playOnce("attack4", false);
    createToanChanKiemPhap(getBoneLocation("bone52"));
    isPriorSkill1 = true;
}

void DuongQua::createToanChanKiemPhap(const eng::Vec2& pos) {
    DQ_ToanChanKiemPhap* p = toanChanPool.take();
    if (!p) return;
    p->setVisible(true);
    p->setPosition(pos.x + trueRadiusOfHero * 0.5f, pos.y);
    // A relaunch of a wave still in flight starts it afresh.
    p->initCirclePhysic(skillWorld(), p->getPosition());
    if (!p->getIsAdded() && getParent()) {
        getParent()->addChild(p, 6);
        p->setIsAdded(true);
    }
    // The pool has four waves, so a fifth launch takes the first one again. Removing it before the
    // push keeps it listed once and so moved once per tick.
    toanChanActive.remove(p);
    toanChanActive.push_back(p);
}

// --- skill 2: falling swords -------------------------------------------------------------

void DuongQua::landKiemPhap() {
    schedule([this](float) { skill2Tick(); }, 0.05f, "KeySkill2");
}

void DuongQua::skill2Tick() {
    // A sword falls on every eighth tick, 0.4 seconds apart. A duration of 2 gives 40 ticks,
    // counted 0 to 39, and swords at 0, 8, 16, 24 and 32. A count of -1, left by stopSkillAction,
    // gives 7 under the mask, so that tick drops none.
    if ((checkDurationSkill2 & 7) == 0) createKiemPhap(getPositionX() + visibleSize.width * 0.5f);
    checkDurationSkill2 += 1;
    if (checkDurationSkill2 >= durationSkill2 * 20) {
        isDoneDuration2 = true;
        checkDurationSkill2 = 0;
        unschedule("KeySkill2");
    }
}

void DuongQua::createKiemPhap(float x) {
    playKindSound(HeroKind::kSkill2);
    DQ_DocCoKiemPhap* s = DQ_DocCoKiemPhap::create();
    if (!s) return;
    scaleToWidth(s, trueRadiusOfHero * 1.75f);
    // The sword starts one visible height above the hero, at the x the tick picked ahead of him.
    s->setPosition(x, getPositionY() + visibleSize.height);
    s->initBoxPhysic(skillWorld(), s->getPosition());
    if (getParent()) getParent()->addChild(s, 4);
    s->landingEffect();
    // This reference keeps the sword alive after updateSwords takes it off the stage, since the
    // same pass still reads it and the list keeps its pointer. clearDocCo gives the reference
    // back.
    s->retain();
    docCoActive.push_back(s);
}

// --- skill 3: the spirit ring's palms -----------------------------------------------------

void DuongQua::shootTieuHonChuong() {
    if (spiritHole) {
        spiritHole->setVisible(true);
        // The ring doubles in size here; the scaling by a half when the skill ends or is stopped
        // undoes it for the next use.
        spiritHole->runAction(eng::ScaleBy::create(0.75f, 2));
    }
    schedule([this](float) { skill3Tick(); }, 0.1f, "KeySkill3");
}

void DuongQua::skill3Tick() {
    if (checkDurationSkill3 % 3 == 0) {
        static const char* const bones[3] = {"bone10", "bone", "bone11"};
        // With a tick every 0.1 seconds a palm leaves every 0.3. Counts 0, 3 and 6 give bones 0, 1
        // and 2, and 9 starts again at 0. The z passed on matters only at a palm's first launch,
        // as later ones skip addChild.
        const int k = (checkDurationSkill3 / 3) % 3;
        createTieuHonChuong(getLocalSpiritBonePos(bones[k]), k == 2 ? 4 : 5);
    }
    checkDurationSkill3 += 1;
    if (checkDurationSkill3 >= durationSkill3 * 10) {
        if (spiritHole)
            spiritHole->runAction(
                eng::Sequence::create(eng::ScaleBy::create(0.75f, 0.5f), eng::Hide::create()));
        isDoneDuration3 = true;
        checkDurationSkill3 = 0;
        unschedule("KeySkill3");
    }
}

eng::Vec2 DuongQua::getLocalSpiritBonePos(const std::string& name) {
    // Without a ring the palm starts from the hero's own origin; with a ring but no such bone,
    // from the ring's position.
    if (!spiritHole) return eng::Vec2();
    eng::Bone* bone = spiritHole->findBone(name);
    if (!bone) return spiritHole->getPosition();
    return eng::Vec2(spiritHole->getScaleX() * bone->getWorldX() + spiritHole->getPositionX(),
                     bone->getWorldY() + spiritHole->getPositionY());
}

void DuongQua::createTieuHonChuong(const eng::Vec2& pos, int z) {
    playKindSound(HeroKind::kSkill3);
    DQ_TieuHonChuong* p = tieuHonPool.take();
    if (!p) return;
    p->setVisible(true);
    // A palm used before may still carry the hit flag of its last flight, and updatePalms would
    // end the new flight at once.
    p->setIsCollide(false);
    // pos is relative to the hero, but the palm is a child of his parent, so his position is
    // added.
    p->setPosition(getPositionX() + pos.x + trueRadiusOfHero * 0.5f, getPositionY() + pos.y);
    p->initCirclePhysic(skillWorld(), p->getPosition());
    if (!p->getIsAdded() && getParent()) {
        getParent()->addChild(p, z);
        p->setIsAdded(true);
    }
    tieuHonActive.remove(p);
    tieuHonActive.push_back(p);
}

// Each part acts only while its skill's done flag is unset. Skill 1 takes its flying waves down at
// once; swords and palms already launched are left to updateSwords and updatePalms.
void DuongQua::stopSkillAction(bool s1, bool s2, bool s3) {
    if (s1 && !isDoneDuration1) {
        isDoneDuration1 = true;
        for (auto* p : toanChanActive) {
            if (!p->getB2Body()) continue;
            dropBodyOf(p);
            p->setVisible(false);
        }
        toanChanActive.clear();
        checkDurationSkill1 = 0;
        unschedule("KeySkill1");
    }
    if (s2 && !isDoneDuration2) {
        isDoneDuration2 = true;
        unschedule("KeySkill2");
        checkDurationSkill2 = -1;  // the next rain starts one tick later
    }
    if (s3 && !isDoneDuration3) {
        if (spiritHole) {
            spiritHole->setVisible(false);
            spiritHole->runAction(eng::ScaleBy::create(0.1f, 0.5f));
        }
        isDoneDuration3 = true;
        unschedule("KeySkill3");
        checkDurationSkill3 = 0;
    }
}

// --- every frame ------------------------------------------------------------------------

void DuongQua::updateSwords() {
    // Finished swords stay listed until the count of them equals the list's size, for example 5 of
    // 5; then all are released together and the count starts over.
    if (!docCoActive.empty() && docCoDead == static_cast<int>(docCoActive.size())) {
        clearDocCo();
        docCoDead = 0;
    }
    const float W = visibleSize.width;
    for (auto* s : docCoActive) {
        if (!s->getB2Body()) continue;
        // A sword is finished when it is a quarter of the visible width behind the hero or wholly
        // below y = 0.
        if (getPositionX() - s->getPositionX() > W * 0.25f ||
            s->getPositionY() + s->getBoundingBox().size.height < 0) {
            dropBodyOf(s);
            s->removeFromParentAndCleanup(true);
            docCoDead += 1;
        } else {
            s->updateMe(this);
        }
        if (s->getIsCollide()) {
            // A sword stuck in the ground strikes nothing more.
            s->changeBodyCategoryBits(CAT_UNDER_GROUND);
            s->setIsCollide(false);
        }
    }
}

void DuongQua::updatePalms() {
    if (!tieuHonActive.empty() && tieuHonDead == static_cast<int>(tieuHonActive.size())) {
        for (auto* p : tieuHonActive) p->setVisible(false);
        tieuHonActive.clear();
        tieuHonDead = 0;
    }
    const float W = visibleSize.width;
    for (auto* p : tieuHonActive) {
        if (!p->getB2Body()) continue;
        // A palm ends at its first hit, or when more than 0.75 of the visible width ahead of the
        // hero.
        if (p->getIsCollide() || p->getPositionX() - (getPositionX() + W * 0.25f) > W * 0.5f) {
            p->setVisible(false);
            dropBodyOf(p);
            tieuHonDead += 1;
        } else {
            p->updateMe(this);
        }
    }
}

void DuongQua::updateMe(float dt) {
    BaseHero::updateMe(dt);
    // Both updates come before the body check, so swords and palms in flight go on even while the
    // hero has no body.
    updateSwords();
    updatePalms();
    if (!body) return;
    move();
}

}  // namespace game
