/*
 * Runs a hero whose skills are paced by keyed timers and whose rocks and bolts come from fixed
 * pools. createPool has to run first: it fills the pools, measures boltWidth and builds the
 * dragon. Each skill's timer launches objects or counts time until its own tick, or
 * stopSkillAction, sets the matching isDoneDuration flag. Launched objects outlive that timer:
 * updateMe follows them through the active lists, and the dead counters tell when a list can be
 * emptied.
 */
#include "game/heroes/QuachTinh.h"

#include "engine/core/Random.h"
#include "game/data/AudioManager.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/HeroStage.h"
#include "game/heroes/QT_CuuAmChanKinh.h"
#include "game/heroes/QT_SongLongXuatThuy.h"
#include "game/heroes/QT_ThanLongBatVi.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;

// The nullptr among skillAnimations belongs to skill 2: doCounterSkill2 plays a sound but no
// animation.
const BaseHero::Traits kTraits{
    .kind = 4,
    .boxDivisor = 5,
    // Fists, not a blade: a short, tall box.
    .swordHalfWidth = 0.75f,
    .swordHalfHeight = 1.3f,
    .flashPicture = "Animation/QuachTinh/blash.png",
    // The overhead blow: the box stands on its side.
    .overheadStroke = "attack2",
    .overheadAngle = kPi / 2,
    .skillAnimations = {"skill1", nullptr, "skill3"},
};

}  // namespace

QuachTinh* QuachTinh::create(const std::string& json, const std::string& atlas, float scale) {
    QuachTinh* h = build(new QuachTinh(), kTraits, json, atlas, scale);
    // A negative width means "not measured yet"; createPool replaces it with the width of the
    // first bolt it makes.
    if (h) h->boltWidth = -1;
    return h;
}

QuachTinh::~QuachTinh() {
    // Gives back the reference taken by retain in createPool; the parent node's hold on the dragon
    // is separate.
    if (dragon) dragon->release();
}

eng::Vec2 QuachTinh::cameraTargetPosition() const {
    if (HeroStage* g = getStage())
        if (eng::Node* target = g->getCameraTarget()) return target->getPosition();
    return getPosition();
}

void QuachTinh::setHealth(int h) {
    // The comparison has to come before the base call, while health still holds the old value. A
    // loss leaves the count alone: hit at frame 1000, he still needs only 800 more.
    if (h > health) checkHealth = 0;
    BaseHero::setHealth(h);
}

// --- set-up -----------------------------------------------------------------------

void QuachTinh::createPool() {
    const float r = trueRadiusOfHero;
    rockPool.fill([r] {
        QT_CuuAmChanKinh* p = QT_CuuAmChanKinh::create();
        if (p) scaleToWidth(p, r * 1.5f);
        return p;
    });
    boltPool.fill([this] {
        QT_ThanLongBatVi* p = QT_ThanLongBatVi::create();
        if (!p) return p;
        p->setAnchorPoint(eng::Vec2(0, 0.5f));
        const float ch = p->getContentSize().height;
        if (ch > 0) p->setScale(visibleSize.height / ch);
        // Measured after scaling, because skill2Tick spaces the bolts by their width on screen. If
        // no bolt can be made it stays negative, and skill 2 ends on its first tick.
        if (boltWidth < 0) boltWidth = p->getBoundingBox().size.width;
        return p;
    });
    if (!dragon) {
        dragon =
            QT_SongLongXuatThuy::create("Animation/QuachTinh/Dragon.json", "Animation/QuachTinh/Dragon.atlas",
                                        visibleSize.height / 2.3f / 800);
        if (dragon) {
            // The hero keeps a pointer of his own, so the dragon must survive being removed from
            // its parent.
            dragon->retain();
            // The position is set before initPhysic, which places the head bodies from the node's
            // current position.
            dragon->setPosition(getPosition());
            if (eng::Node* parent = getParent()) {
                parent->addChild(dragon, 6);
                dragon->initPhysic(skillWorld(), r * 0.5f);
            }
        }
    }
}

// --- state actions ------------------------------------------------------------------

void QuachTinh::die() {
    BaseHero::die();
    checkHealth = 0;
}

// --- skill 1: burning rocks ---------------------------------------------------------

void QuachTinh::doCounterSkill1() {
    playOnce("skill1", false);
    isPriorSkill1 = true;
    landRocks();
}

void QuachTinh::landRocks() {
    schedule([this](float) { skill1Tick(); }, 0.05f, "KeySkill1");
}

// Ticks come every 0.05 s, so 20 make a second and every sixth drops a rock. With durationSkill1
// at 3 the skill lasts 60 ticks and drops ten rocks, at counts 0, 6, ... 54. As the pool holds
// fewer, rocks are used again within one cast.
void QuachTinh::skill1Tick() {
    if (checkDurationSkill1 % 6 == 0) {
        playKindSound(HeroKind::kSkill1);
        createRock(getPositionX() + visibleSize.width * 0.4f * eng::Random::instance().uniform());
    }
    checkDurationSkill1 += 1;
    if (checkDurationSkill1 >= durationSkill1 * 20) {
        isDoneDuration1 = true;
        checkDurationSkill1 = 0;
        unschedule("KeySkill1");
    }
}

void QuachTinh::createRock(float x) {
    QT_CuuAmChanKinh* rock = rockPool.take();
    if (!rock) return;
    // A rock still in flight ends that flight here, so every listed flight
    // is counted finished exactly once.
    if (rock->getB2Body()) rockDead += 1;
    // updateRocks ends any rock with this flag set, so one left from the last flight would finish
    // the new flight at once.
    rock->setIsCollide(false);
    rock->setVisible(true);
    rock->runAni();
    rock->setPosition(x, cameraTargetPosition().y + visibleSize.height * 0.6f);
    rock->initCirclePhysic(skillWorld(), rock->getPosition());
    rock->setAngle(rock->getmAngle() * kPi / 180);
    // A pooled rock joins the parent only once; later launches just show it again.
    if (!rock->getIsAdded() && getParent()) {
        getParent()->addChild(rock, 4);
        rock->setIsAdded(true);
    }
    rockActive.push_back(rock);
}

// --- skill 2: lightning bolts --------------------------------------------------------

void QuachTinh::doCounterSkill2() {
    playKindSound(HeroKind::kSkill2);
    landTLs();
}

// The row's start is fixed here, at the moment of the cast. boltsFired is not reset here:
// skill2Tick and stopSkillAction put it back to 0 when a row ends.
void QuachTinh::landTLs() {
    boltStartX = getPositionX() - visibleSize.width * 0.25f;
    schedule([this](float) { skill2Tick(); }, 0.05f, "KeySkill2");
}

// Places one bolt per tick, half a bolt width apart. With a 1000-point screen, the hero standing
// at 500 and bolts 200 wide, they strike at 250, 350, ... 1250, and the tick that reaches 1350
// ends the row. The far limit is taken from his present position, so it moves on if he runs.
void QuachTinh::skill2Tick() {
    const float a = boltStartX + static_cast<float>(boltsFired) * boltWidth * 0.5f;
    boltsFired += 1;
    // Without a bolt picture the row would never advance: it ends at once.
    if (a >= getPositionX() + visibleSize.width * 0.8f || !(boltWidth > 0)) {
        boltsFired = 0;
        isDoneDuration2 = true;
        checkDurationSkill2 = 0;
        unschedule("KeySkill2");
        return;
    }
    createTL(a);
}

void QuachTinh::createTL(float x) {
    QT_ThanLongBatVi* bolt = boltPool.take();
    if (!bolt) return;
    if (bolt->getB2Body()) boltDead += 1;  // its earlier fall ends here
    bolt->setVisible(true);
    bolt->runAni();
    // The picture is one screen high and anchored at its middle, so at this height it spans half a
    // screen above and below the camera target.
    const float y = cameraTargetPosition().y;
    bolt->setPosition(x, y);
    // Only the body falls, from a screen above; the picture stays put.
    bolt->initBoxPhysic(skillWorld(), eng::Vec2(x, y + visibleSize.height));
    if (!bolt->getIsAdded() && getParent()) {
        getParent()->addChild(bolt, 4);
        bolt->setIsAdded(true);
    }
    boltActive.push_back(bolt);
}

// --- skill 3: twin dragons ----------------------------------------------------------

void QuachTinh::doCounterSkill3() {
    if (dragon) {
        dragon->setVisible(true);
        dragon->setAnimation(0, "animation", true);
        dragon->changeBodyCategoryBits(CAT_SKILL);
    }
    playOnce("skill3", false);
    isPriorSkill3 = true;
    skill3SoundId = AudioManager::playSoundForever(soundOf(HeroKind::kSkill3));
    schedule([this](float) { skill3Tick(); }, 0.1f, "KeySkill3");
}

void QuachTinh::skill3Tick() {
    checkDurationSkill3 += 1;
    // Ten ticks of 0.1 s make a second: a durationSkill3 of 5 ends on the 50th tick.
    if (checkDurationSkill3 >= durationSkill3 * 10) {
        endSkill3();
        checkDurationSkill3 = 0;
        unschedule("KeySkill3");
    }
}

// Shared by the normal end and stopSkillAction. It leaves the timer and its counter alone, so each
// caller clears those itself.
void QuachTinh::endSkill3() {
    AudioManager::stopSoundForever(skill3SoundId);
    skill3SoundId = 0;
    if (dragon) {
        dragon->changeBodyCategoryBits(CAT_SWORD);
        dragon->setVisible(false);
    }
    isDoneDuration3 = true;
}

// Cuts short the chosen skills that are still running; one already done is left untouched, so its
// end is not handled twice.
void QuachTinh::stopSkillAction(bool s1, bool s2, bool s3) {
    if (s1 && !isDoneDuration1) {
        // The rocks already falling go on.
        isDoneDuration1 = true;
        unschedule("KeySkill1");
        checkDurationSkill1 = 0;
    }
    if (s2 && !isDoneDuration2) {
        isDoneDuration2 = true;
        unschedule("KeySkill2");
        checkDurationSkill2 = 0;
        // Without this the next row would begin part of the way along instead of at boltStartX.
        boltsFired = 0;
    }
    if (s3 && !isDoneDuration3) {
        endSkill3();
        unschedule("KeySkill3");
        checkDurationSkill3 = 0;
    }
}

// --- every frame ------------------------------------------------------------------------

void QuachTinh::updateRocks() {
    // Finished rocks stay listed until every entry is counted dead, then the whole list goes at
    // once. Entries are therefore never erased during the loop below, and rockDead has to rise
    // exactly once per entry. The last rock's list is emptied on the following frame.
    if (!rockActive.empty() && rockDead == static_cast<int>(rockActive.size())) {
        for (auto* r : rockActive) r->setVisible(false);
        rockActive.clear();
        rockDead = 0;
    }
    for (auto* r : rockActive) {
        // No body means this entry has already been counted.
        if (!r->getB2Body()) continue;
        if (r->getIsCollide() || r->getPositionY() + r->getBoundingBox().size.height < 0) {
            r->setVisible(false);
            dropBodyOf(r);
            rockDead += 1;
        } else {
            r->updateMe(this);
        }
    }
}

void QuachTinh::updateBolts() {
    if (!boltActive.empty() && boltDead == static_cast<int>(boltActive.size())) {
        boltActive.clear();
        boltDead = 0;
    }
    const float H = visibleSize.height;
    for (auto* b : boltActive) {
        b2Body* bb = b->getB2Body();
        if (!bb) continue;
        // The limit is the lower edge of the picture. With the bolt at 360 and a 720-point screen,
        // the body starts at 1080 and is dropped below 0. Hiding the picture is left to runAni.
        if (PhysicsHelper::toPoints(bb->GetPosition().y) < b->getPositionY() - H * 0.5f) {
            dropBodyOf(b);
            boltDead += 1;
        }
    }
}

void QuachTinh::updateMe(float dt) {
    BaseHero::updateMe(dt);
    if (dragon && dragon->isVisible()) {
        const eng::Vec2 cam = cameraTargetPosition();
        // The node moves before updateDragons, which reads its position to place the heads. With
        // the camera target at (800, 360) on a 1280 by 720 screen it stands at (160, 240).
        dragon->setPosition(cam.x - visibleSize.width * 0.5f, cam.y - visibleSize.height / 6);
        dragon->updateDragons();
    }
    updateRocks();
    updateBolts();
    // Dragon, rocks and bolts are updated above this check, so they carry on even when the hero
    // has no body; regeneration and movement do not.
    if (!body) return;
    if (health > 0 && health < maxHealth) {
        checkHealth += 1;
        if (checkHealth >= kRegenFrames) {
            setHealth(health + 1);
            // health is read after the gain, so a rise from 2 to 3 passes 2.
            if (HeroStage* g = getStage()) g->updateBloodBar(health - 1, true);
            checkHealth = 0;
        }
    }
    move();
}

// --- pause and leaving ------------------------------------------------------------------

void QuachTinh::pause() {
    BaseHero::pause();
    if (dragon && dragon->isVisible()) dragon->pause();
}

void QuachTinh::resume() {
    BaseHero::resume();
    if (dragon && dragon->isVisible()) dragon->resume();
}

void QuachTinh::onExit() {
    BaseHero::onExit();
    // A dragon sweep cut short by the end of the run must not go on roaring.
    if (!isDoneDuration3) {
        AudioManager::stopSoundForever(skill3SoundId);
        skill3SoundId = 0;
    }
}

}  // namespace game
