/*
 * Runs the playable hero: his skeleton, bodies, effects, moves and timed items. updateMe() copies
 * the main body's position to the node, carries the sword along, checks health and lets the state
 * machine act. Actions play on track 0 and raise isPrior flags, which keep moveOn() from switching
 * state; when the animation ends, handleCommonEnd() lowers the flag and steers the machine on.
 * Bodies must be made before addStuff(), because the slash effects are sized from the radius set
 * with them, and the hero needs his parent by then for the effects that lie beside him.
 */
#include "game/heroes/BaseHero.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/data/AudioManager.h"
#include "game/data/RefManager.h"
#include "game/heroes/AttackNormal.h"
#include "game/heroes/Dead.h"
#include "game/heroes/DoubleJumping.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/HeroStage.h"
#include "game/heroes/Injuring.h"
#include "game/heroes/Landing.h"
#include "game/heroes/Revive.h"
#include "game/heroes/Running.h"
#include "game/heroes/StateMachine.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {

// A picture the hero cannot do without; an empty sprite stands in (after
// the engine's log line naming the file) so the hero still works.
eng::Sprite* pictureOrBlank(const std::string& name) {
    eng::Sprite* s = eng::Sprite::create(name);
    return s ? s : eng::Sprite::create();
}

// A plain hero has no row and no look of its own.
const BaseHero::Traits kNoTraits;

// Clearing the track first makes the effect start over even if it is still playing. A null node is
// skipped, so a hero whose effect is absent still works.
void play(eng::SkeletonNode* n, const char* name, bool loop) {
    if (!n) return;
    n->clearTracks();
    n->addAnimation(0, name, loop);
    n->setToSetupPose();
}

void show(eng::Node* n, bool visible) {
    if (n) n->setVisible(visible);
}

}  // namespace

BaseHero* BaseHero::create(const std::string& json, const std::string& atlas, float scale) {
    auto* h = new BaseHero();
    if (!h->initHero(json, atlas, scale)) {
        delete h;
        return nullptr;
    }
    h->autorelease();
    return h;
}

// Takes over a freshly made hero and deletes him if loading fails. The traits arrive after
// initHero(), which therefore runs with the plain hero's traits.
BaseHero* BaseHero::buildHero(BaseHero* h, const Traits& t, const std::string& json, const std::string& atlas,
                              float scale) {
    if (!h->initHero(json, atlas, scale)) {
        delete h;
        return nullptr;
    }
    h->traits = &t;
    // This becomes the radius of the physics circle in points: a box 180 high with a divisor of 3
    // gives 60.
    h->boxHeight = h->getBoundingBox().size.height / t.boxDivisor;
    if (t.flashPicture) h->setBlash(h->flashOnHero(t.flashPicture, scale * 0.5f));
    h->autorelease();
    return h;
}

BaseHero::BaseHero() : traits(&kNoTraits) {}

eng::Sprite* BaseHero::flashOnHero(const std::string& file, float scale) {
    eng::Sprite* s = eng::Sprite::create(file);
    if (!s) s = eng::Sprite::create();
    s->setScale(scale);
    s->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    s->setVisible(false);
    addChild(s);
    return s;
}

// A negative kind has no row in HeroKinds and must not be looked up.
const char* BaseHero::soundOf(int which) const {
    return traits->kind >= 0 ? HeroKinds::of(traits->kind).sounds[which] : "";
}

void BaseHero::playKindSound(int which) const {
    if (const char* s = soundOf(which); *s) AudioManager::playSound(s);
}

// While he has a body its own world counts; between bodies the stage's world, or the last one
// used, stands in.
b2World* BaseHero::skillWorld() const {
    return body ? body->GetWorld() : worldForBodies();
}

eng::SkeletonNode* BaseHero::overlay(const std::string& stem, float scale) {
    // Written this way round the test also turns away a NaN. A zero arrives here when the slashes
    // are made before the radius is known.
    if (!(scale > 0)) return nullptr;
    return eng::SkeletonNode::create(stem + ".json", stem + ".atlas", scale);
}

void BaseHero::scaleToWidth(eng::Node* n, float width) {
    const float w = n->getContentSize().width;
    if (w > 0) n->setScale(width / w);
}

BaseHero::~BaseHero() {
    // The hero holds a reference to each of these besides the scene's. Some are children of his
    // parent, so his pointers stay valid even if the parent lets go of them first.
    for (eng::Node* n :
         std::initializer_list<eng::Node*>{bloodScreen, blash, slashAni, slashLand, activeSkill, slashBreak,
                                           smokeJumpX2, smokeLand, smokeRun, reviveMe, suctionCoin})
        if (n) n->release();
}

bool BaseHero::initHero(const std::string& json, const std::string& atlas, float scale) {
    std::string error;
    eng::SkeletonData* data = eng::SkeletonData::createFromFiles(json, atlas, scale, &error);
    if (!data || !initWithData(data)) return false;
    setTag(NodeTag::HERO);
    // Advancing by zero applies a pose without moving time, before buildHero() measures the
    // bounding box.
    advance(0);
    heroScale = scale;

    const float W = visibleSize.width, H = visibleSize.height;
    setBloodScreen(pictureOrBlank("red-screen.png"));
    if (bloodScreen) {
        const eng::Size s = bloodScreen->getContentSize();
        // Both sides are stretched to 110% of the screen: a picture 500 wide on a screen of 1000
        // gets 2.2. The size test avoids dividing by zero for a blank sprite.
        if (s.width > 0 && s.height > 0) bloodScreen->setScale(W * 1.1f / s.width, H * 1.1f / s.height);
        bloodScreen->setVisible(false);
    }
    // These go to Box2D as velocities, not as points per second. A width of 1472 gives a run speed
    // of 20, and a height of 640 a jump speed of 28.
    moveVel = W / 32 / 2.3f;
    jumpVel = H * 1.4f / 32;

    RefManager* profile = RefManager::getInstance();
    float d1 = profile->getDurationSkill_1(), d2 = profile->getDurationSkill_2(),
          d3 = profile->getDurationSkill_3();
    int hp = profile->getCurrentHealth();
    if (profile->getIsLockedHero()) {
        // A locked hero being tried gets a little more to play with.
        hp += 1;
        // Skills 1 and 2 gain the extra 3 when their use count is exactly 1; skill 3 gains it
        // without a condition.
        if (profile->getNumberUseSkill_1() == 1) d1 += 3;
        if (profile->getNumberUseSkill_2() == 1) d2 += 3;
        d3 += 3;
    }
    health = maxHealth = hp;
    durationSkill1 = d1;
    durationSkill2 = d2;
    durationSkill3 = d3;

    isDriverEagle = false;
    currentRunDis = preRunDis = 0;
    isNoDie = noActive = isKillAll = false;
    coinExplored = score = 0;
    onGround = false;
    isPriorInjured = isPriorAttack = isPriorSkill1 = isPriorSkill2 = isPriorSkill3 = false;
    checkDurationSkill1 = checkDurationSkill2 = checkDurationSkill3 = 0;
    isInSpecialMode = false;
    numberOfJump = 2;
    isDoneDuration1 = isDoneDuration2 = isDoneDuration3 = true;
    dieHard = 1;
    coinRatio = 1;
    scoreRatio = 1;
    createMapItem();

    fsm = std::make_unique<StateMachine>(this);
    // He begins in the air, with onGround false; moveOn() turns this into Running once he has
    // ground under him and is not falling.
    fsm->setCurrentState(Landing::getInstance());
    return true;
}

// Null when he has no parent or the parent is no HeroStage, so callers test it.
HeroStage* BaseHero::getStage() const {
    return dynamic_cast<HeroStage*>(getParent());
}

// The stage's world comes first; the fallback is the one remembered from the last
// initCirclePhysic().
b2World* BaseHero::worldForBodies() const {
    if (HeroStage* g = getStage())
        if (g->getWorld()) return g->getWorld();
    return world;
}

// --- what the contact rules do to the hero -------------------------------------------

void BaseHero::landOnGround() {
    setOnGround(true);
    setNumberOfJump(2);
    if (smokeLand) smokeLand->setVisible(true);
    smokeLandingAni();
}

// Besides the flags, the machine's previous state counts: after Injuring or Dead he stays immune
// until another state is recorded as the previous one.
bool BaseHero::canBeHurt() const {
    State* prev = fsm->getPreviousState();
    return !getIsNoDie() && !getIsPriorInjured() && prev != Injuring::getInstance() &&
           prev != Dead::getInstance();
}

// newHealth is the total to set, not the loss: a one-heart hit at 3 passes 2. It is stored before
// the blood bar is updated, since the bar is given the stored value.
void BaseHero::hurt(int newHealth) {
    setIsPriorInjured(true);
    fsm->changeState(Injuring::getInstance());
    if (bloodScreen) bloodScreen->setVisible(true);
    setHealth(newHealth);
    if (HeroStage* g = getStage()) g->updateBloodBar(getHealth(), false);
}

// The ratio applies as coins are picked up: 5 coins at ratio 2 add 10, and earlier coins are not
// revalued.
void BaseHero::addCoins(int coins) {
    setCoinExplored(getCoinExplored() + getCoinRatio() * coins);
}

void BaseHero::breakProjectileAt(const eng::Vec2& at) {
    if (slashBreak) {
        slashBreak->setPosition(at);
        slashBreak->setVisible(true);
    }
    slashBreakAni();
}

// --- bodies -----------------------------------------------------------------------

void BaseHero::initCirclePhysic(b2World* w, const eng::Vec2& position) {
    if (!w) return;
    // The call is repeated after a revive, so old bodies go first and he does not end up with two
    // sets.
    doDestroyBodies(w);
    world = w;
    trueRadiusOfHero = boxHeight;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = PhysicsHelper::toMetres(position);
    def.gravityScale = 1;
    def.fixedRotation = false;
    def.bullet = false;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    PhysicsHelper::setActor(def, this);
    body = w->CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = PhysicsHelper::toMetres(boxHeight);
    b2FixtureDef fix;
    fix.shape = &circle;
    fix.density = 0;
    fix.friction = 0;
    fix.restitution = 0;
    fix.isSensor = false;
    fix.filter.categoryBits = CAT_HERO;
    fix.filter.maskBits = CollisionMask::HERO;
    fix.filter.groupIndex = 0;
    body->CreateFixture(&fix);
    PhysicsHelper::ensureDefaultMass(body);

    // The sword's centre sits 2.2 radii ahead: with a radius of 50 and the hero at x = 100, it is
    // at 210. updateMe() uses the same distance, so change both together.
    initSwordPhysic(w, eng::Vec2(position.x + trueRadiusOfHero * 2.2f, position.y));
}

void BaseHero::initSwordPhysic(b2World* w, const eng::Vec2& position) {
    if (!w) return;
    if (swordBody) {
        swordBody->GetWorld()->DestroyBody(swordBody);
        swordBody = nullptr;
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = PhysicsHelper::toMetres(position);
    def.gravityScale = 1;
    swordBody = w->CreateBody(&def);
    b2PolygonShape box;
    // SetAsBox takes half extents. With a radius of 50, a swordHalfWidth of 1.2 would make the box
    // 120 points wide.
    box.SetAsBox(PhysicsHelper::toMetres(trueRadiusOfHero * traits->swordHalfWidth),
                 PhysicsHelper::toMetres(trueRadiusOfHero * traits->swordHalfHeight));
    b2FixtureDef fix;
    fix.shape = &box;
    fix.density = 0;
    fix.friction = 0;
    fix.restitution = 0;
    fix.filter.categoryBits = CAT_SWORD;
    fix.filter.maskBits = CollisionMask::SWORD;
    fix.filter.groupIndex = 0;
    swordBody->CreateFixture(&fix);
    PhysicsHelper::ensureDefaultMass(swordBody);
}

void BaseHero::changeSwordCategoryBitmask(unsigned short bits) {
    if (!swordBody || !swordBody->GetFixtureList()) return;
    b2Fixture* f = swordBody->GetFixtureList();
    // The filter is copied, altered and set again, because SetFilterData is what makes Box2D
    // reconsider existing contacts. Mask and group stay as they were.
    b2Filter filter = f->GetFilterData();
    filter.categoryBits = bits;
    f->SetFilterData(filter);
}

// Each body is removed through the world it lives in, so the argument is not needed. The pointers
// are cleared, which makes a second call do nothing.
void BaseHero::doDestroyBodies(b2World*) {
    if (body) {
        body->GetWorld()->DestroyBody(body);
        body = nullptr;
    }
    if (swordBody) {
        swordBody->GetWorld()->DestroyBody(swordBody);
        swordBody = nullptr;
    }
}

void BaseHero::onExit() {
    B2Skeleton::onExit();
    // The sword body has no node of its own to clean up after it, so it goes when the hero leaves
    // the scene.
    if (swordBody) {
        swordBody->GetWorld()->DestroyBody(swordBody);
        swordBody = nullptr;
    }
}

// --- effects ----------------------------------------------------------------------

void BaseHero::addStuff() {
    createSlash();
    const float s = heroScale / 3;
    eng::Node* parent = getParent();
    const eng::Vec2 feet(getContentSize().width * 0.5f, 0);
    // Children of the hero move with him, here from the middle of his feet. They start hidden, and
    // later code mostly just toggles their visibility.
    auto onHero = [&](eng::SkeletonNode* n) {
        if (!n) return n;
        n->setVisible(false);
        n->advance(0);
        n->setPosition(feet);
        addChild(n);
        return n;
    };
    // Siblings of the hero stay where they are put while he runs on, so the code that shows one
    // sets its position first. Without a parent they are held but not drawn.
    auto onParent = [&](eng::SkeletonNode* n) {
        if (!n) return n;
        n->setVisible(false);
        n->advance(0);
        if (parent) parent->addChild(n, 6);
        return n;
    };
    setActiveSkill(onHero(overlay("Effect/active_skill_eff", s * 0.75f)));
    setSlashBreak(onParent(overlay("Effect/slash-break", s * 0.5f)));
    setSmokeJumpX2(onParent(overlay("Effect/smoke-jumpx2", s * 0.5f)));
    setSmokeLand(onHero(overlay("Effect/smoke-landing", s * 0.5f)));
    setSmokeRun(onHero(overlay("Effect/smoke-run", s)));
    setReviveMe(onParent(overlay("Effect/revive", s * 0.5f)));
    setSuctionCoin(onHero(overlay("Effect/effect_magnet", s * 1.43f)));
    // These loops are started once while their nodes are hidden, so showing the node is enough
    // later.
    activeSkillAni();
    smokeRunAni();
    suctionAni();
}

void BaseHero::createSlash() {
    const float r = trueRadiusOfHero;
    const float cw = getContentSize().width;
    // The scale follows the body: a radius of 100 gives 0.45. Traits without a stem leave the
    // pointer null, and runSlash() and runSlashLand() then do nothing.
    if (traits->slashStem) setSlashAni(overlay(traits->slashStem, r * 1.8f / 400));
    if (traits->slashLandStem) setSlashLand(overlay(traits->slashLandStem, r * 1.8f / 400));
    if (slashAni) {
        slashAni->setPosition(cw * 0.5f + r, r * 0.7f);
        slashAni->advance(0);
        slashAni->setVisible(false);
        addChild(slashAni);
    }
    if (slashLand) {
        slashLand->setPosition(cw * 0.5f + r * 0.3f, r * 0.7f);
        slashLand->advance(0);
        slashLand->setVisible(false);
        addChild(slashLand);
    }
}

void BaseHero::runSlash() {
    if (!slashAni) return;
    slashAni->setVisible(true);
    slashAni->setAnimation(0, traits->slashAnimation, false);
}

void BaseHero::runSlashLand() {
    if (!slashLand) return;
    slashLand->setVisible(true);
    slashLand->setAnimation(0, traits->slashLandAnimation, false);
}

void BaseHero::activeSkillAni() {
    play(activeSkill, "active", true);
}
void BaseHero::slashBreakAni() {
    play(slashBreak, "slash-break", false);
}
void BaseHero::smokeJumpX2Ani() {
    play(smokeJumpX2, "smoke-jumpx2", false);
}
void BaseHero::smokeLandingAni() {
    play(smokeLand, "smoke-landing", false);
}
void BaseHero::smokeRunAni() {
    play(smokeRun, "smoke-run", true);
}
void BaseHero::reviveAni() {
    play(reviveMe, "revive", false);
}
void BaseHero::suctionAni() {
    play(suctionCoin, "effect_magnet", true);
}

// --- actions ----------------------------------------------------------------------

void BaseHero::playOnce(const std::string& name, bool loop) {
    // Whatever was on the tracks is cut off, and the setup pose clears what it left on the bones.
    // Despite the name, `loop` decides whether the animation repeats; run() and landing() pass
    // true.
    clearTracks();
    addAnimation(0, name, loop);
    setToSetupPose();
}

void BaseHero::idle() {
    playOnce("idle", false);
    show(smokeRun, false);
}

void BaseHero::run() {
    // A held pose keeps running, landing, jumping and hurt animations from replacing it. die(),
    // revive() and the sword strokes do not ask.
    if (holdsPose()) return;
    playOnce("run", true);
    if (smokeRun && !smokeRun->isVisible()) smokeRun->setVisible(true);
}

void BaseHero::landing() {
    if (holdsPose()) return;
    playOnce("landing", true);
    show(smokeRun, false);
}

void BaseHero::normalJump() {
    if (holdsPose()) return;
    AudioManager::playSound("sound/mcjump.mp3");
    playOnce("jump", false);
    show(smokeRun, false);
}

void BaseHero::doubleJump() {
    if (holdsPose()) return;
    AudioManager::playSound("sound/mcjump.mp3");
    playOnce("jumpx2", false);
    if (smokeJumpX2) {
        smokeJumpX2->setPosition(getPosition());
        smokeJumpX2->setVisible(true);
        smokeJumpX2Ani();
    }
}

void BaseHero::injured() {
    if (holdsPose()) return;
    playKindSound(HeroKind::kHit);
    playOnce("injured", false);
}

void BaseHero::attackNormal() {
    // The low bit of the random number picks the stroke: odd gives "attack1", even "attack2".
    strike((eng::Rand48::instance().next() & 1) ? "attack1" : "attack2", false);
}

void BaseHero::attackLanding() {
    strike("attack3", true);
}

// Opens a stroke: the sword box takes the CAT_SKILL category and isPriorAttack blocks the state
// changes in moveOn(). handleCommonEnd() closes both when the animation ends, so a new stroke
// animation must be added there as well.
void BaseHero::strike(const std::string& animation, bool fromAir) {
    AudioManager::playSound("sound/mcattack.mp3");
    changeSwordCategoryBitmask(CAT_SKILL);
    isPriorAttack = true;
    if (fromAir)
        runSlashLand();
    else
        runSlash();
    playOnce(animation, false);
    // The box is turned in place for the overhead stroke. updateMe() keeps the angle while
    // carrying the sword, and the stroke's end sets it back to 0.
    if (traits->overheadStroke && animation == traits->overheadStroke && swordBody)
        swordBody->SetTransform(swordBody->GetPosition(), traits->overheadAngle);
    show(slashBreak, false);
}

void BaseHero::die() {
    // dieHard starts at 1, so the first death brings it to 0 and goes through; the next brings -1
    // and stops here unless it was raised in between.
    dieHard -= 1;
    if (dieHard < 0) return;  // a second death in the same life does nothing
    // From here until the revive animation ends, silence() has no effect.
    noActive = true;
    stopSkillAction(true, true, true);
    playOnce("die", false);
    // Damping brakes the body as he falls. The body built after a revive is a new one and starts
    // without it.
    if (body) body->SetLinearDamping(10);
    show(smokeRun, false);
    playKindSound(HeroKind::kDie);
}

void BaseHero::revive() {
    AudioManager::playSound("sound/revive.mp3");
    playOnce("revive", false);
    show(smokeRun, false);
    if (reviveMe) {
        reviveMe->setPosition(getPositionX() + trueRadiusOfHero * 0.5f, getPositionY());
        reviveMe->setVisible(true);
    }
    reviveAni();
}

void BaseHero::updateMe(float) {
    if (body) {
        const float W = visibleSize.width;
        // Distance is counted in 23rds of the screen width: at W = 1150 a unit is 50 points. It
        // reads the node before it is moved below, so it lags by one update.
        currentRunDis = getPositionX() / (W / 23);
        const b2Vec2 p = body->GetPosition();
        // The body's centre lies one radius above the node's origin: centre at 300 and radius 50
        // put the node at 250, at his feet.
        setPosition(PhysicsHelper::toPoints(p.x), PhysicsHelper::toPoints(p.y) - trueRadiusOfHero);
        if (swordBody) {
            swordBody->SetTransform(b2Vec2(p.x + PhysicsHelper::toMetres(trueRadiusOfHero * 2.2f), p.y),
                                    swordBody->GetAngle());
            // The sword is carried, not thrown: it must not gather speed of its own.
            swordBody->SetLinearVelocity(body->GetLinearVelocity());
        }
    }
    // The end of "injured" hides the red screen; at the last heart this brings it back on the next
    // update.
    if (health <= 1 && bloodScreen && !bloodScreen->isVisible()) bloodScreen->setVisible(true);
    // Health is checked before the machine's Update(), so a lethal loss is acted on in the same
    // pass.
    if (health < 1) fsm->changeState(Dead::getInstance());
    updateMapItem();
    fsm->Update();
}

// Needs a body. The vertical speed is read once and passed on, so gravity and jumps are kept while
// the run speed is set.
void BaseHero::move() {
    const float vy = body->GetLinearVelocity().y;
    if (!halted(vy)) moveOn(vy);
}

// A dead hero stops running but keeps falling. Below the screen's bottom edge his velocity is left
// untouched and no state is chosen.
bool BaseHero::halted(float vy) {
    if (fsm->getCurrentState() == Dead::getInstance()) {
        body->SetLinearVelocity(b2Vec2(0, vy));
        return true;
    }
    return getPositionY() < 0;
}

void BaseHero::moveOn(float vy) {
    if (!isDriverEagle) body->SetLinearVelocity(b2Vec2(moveVel, vy));
    // The speed above is set even during an attack, a hurt or a skill; just the choice of state
    // waits until the flags are down. Falling is tested before the ground, so a hero moving down
    // goes to Landing even with onGround set.
    if (isPriorAttack || isPriorInjured || isPriorSkill1 || isPriorSkill2 || isPriorSkill3 || holdsPose())
        return;
    if (vy < 0)
        fsm->changeState(Landing::getInstance());
    else if (onGround && !isDriverEagle)
        fsm->changeState(Running::getInstance());
}

// --- radar targets ----------------------------------------------------------------

void BaseHero::selectEnemyBySkill1(B2Skeleton* enemy) {
    enemiesBySkill1.push_back(enemy);
}
void BaseHero::selectEnemyBySkill2(B2Skeleton* enemy) {
    enemiesBySkill2.push_back(enemy);
}
void BaseHero::deSelectEnemyBySkill1() {
    // Targets leave in the order they were picked, the oldest first.
    if (!enemiesBySkill1.empty()) enemiesBySkill1.pop_front();
}
void BaseHero::deSelectEnemyBySkill2() {
    if (!enemiesBySkill2.empty()) enemiesBySkill2.pop_front();
}

// --- kill-all, silence, items -------------------------------------------------------

void BaseHero::killThemAll() {
    // A boss takes a single die() call, not certain death, if it is less than three quarters of a
    // screen ahead: with W = 1000 and the hero at 400, left of 1150.
    const float W = visibleSize.width;
    if (eng::Node* parent = getParent()) {
        if (auto* boss = dynamic_cast<B2Skeleton*>(parent->getChildByTag(NodeTag::BOSS)))
            if (boss->getPositionX() < getPositionX() + W * 0.75f) boss->die();
    }
    isKillAll = true;
    // Without the flash picture no action would lower isKillAll again, so it is lowered at once.
    if (!blash) {
        isKillAll = false;
        return;
    }
    blash->setVisible(true);
    const float factor = 200 * eng::Director::getInstance()->getContentScaleFactor();
    auto* grow = eng::ScaleBy::create(0.75f, factor);
    auto* done = eng::CallFunc::create([this] {
        if (blash) blash->setVisible(false);
        isKillAll = false;
    });
    // isKillAll lasts for the 0.75 seconds of growth. The sprite is hidden before the reverse
    // runs, so its shrinking back to the starting scale for the next use is not seen.
    blash->runAction(eng::Sequence::create(grow, done, grow->reverse()));
}

void BaseHero::silence() {
    // While dead or reviving a silencing hit would cut the revive short and
    // leave the hero without a body for the rest of the run.
    if (noActive) return;
    health -= 1;
    isPriorInjured = true;
    show(bloodScreen, true);
    fsm->changeState(Injuring::getInstance());
    if (HeroStage* g = getStage()) g->silence();
}

void BaseHero::createMapItem() {
    mapItem[0] = mapItem[1] = 0;
}

// Slots other than 0 and 1 read as 0, and setItemValue() ignores them.
int BaseHero::getItemValue(int i) const {
    return (i == 0 || i == 1) ? mapItem[i] : 0;
}

void BaseHero::setItemValue(int i, int v) {
    if (i == 0 || i == 1) mapItem[i] = v;
}

void BaseHero::updateMapItem() {
    // Positive values count updates, not seconds: 300 lasts 300 updates. Slot 0 keeps the coin
    // suction effect visible and slot 1 the coin ratio.
    for (int& t : mapItem)
        if (t > 0) --t;
    if (suctionCoin && suctionCoin->isVisible() && mapItem[0] <= 0) suctionCoin->setVisible(false);
    // Negative values are not counted down, so -100 stays and keeps the ratio, while a value from
    // -50 to 0 counts as run out.
    if (mapItem[1] < -50) return;  // a double coin for the whole run
    if (coinRatio != 1 && mapItem[1] <= 0) coinRatio = 1;
}

// --- animation ends ----------------------------------------------------------------

void BaseHero::reviveEnded(HeroStage* g) {
    if (g) g->enableCalling();
}

void BaseHero::listener() {
    setEndListener([this](int track, eng::TrackEntry*) {
        // The hero's own animations all play on track 0.
        if (track != 0) return;
        eng::TrackEntry* current = getCurrent(0);
        if (!current) return;
        // The handler may change tracks; keep the name it was called for.
        const std::string name = current->getAnimationName();
        handleEnd(name);
    });
}

// Returns true when the name was one of the shared animations, false when the caller has to deal
// with it. The global state is read before the branches change it, since it tells what was going
// on when this animation started.
bool BaseHero::handleCommonEnd(const std::string& name) {
    State* global = fsm->getGlobalState();
    // The overhead stroke's end lays the sword box down again.
    if (traits->overheadStroke && name == traits->overheadStroke && swordBody)
        swordBody->SetTransform(swordBody->GetPosition(), 0);
    if (name == "injured") {
        show(bloodScreen, false);
        isPriorInjured = false;
        // If the hurt broke into a stroke, a second jump or a revive, the machine must not return
        // to that. The global state is replaced with Running or Landing before the revert below
        // uses it.
        if (global == AttackNormal::getInstance()) {
            fsm->setPreviousState(Injuring::getInstance());
            fsm->setGlobalState(Running::getInstance());
        } else if (global == DoubleJumping::getInstance() || global == Revive::getInstance()) {
            fsm->setPreviousState(Injuring::getInstance());
            fsm->setGlobalState(Landing::getInstance());
        }
        // A hurt during a held pose ends, but the pose goes on.
        if (!holdsPose()) fsm->revertToGlobalState();
        return true;
    }
    if (name == "attack1" || name == "attack2" || name == "attack3") {
        // Undoes what strike() set up: the sword box leaves its striking category and moveOn() may
        // choose states again.
        changeSwordCategoryBitmask(2);
        isPriorAttack = false;
        // The same care as after a hurt: a stroke that overlapped one goes on to Running rather
        // than back into Injuring.
        if (global == Injuring::getInstance()) {
            fsm->setPreviousState(AttackNormal::getInstance());
            fsm->setGlobalState(Running::getInstance());
        } else if (global == DoubleJumping::getInstance() || global == Revive::getInstance()) {
            fsm->setPreviousState(AttackNormal::getInstance());
            fsm->setGlobalState(Landing::getInstance());
        }
        fsm->revertToGlobalState();
        return true;
    }
    if (name == "revive") {
        show(reviveMe, false);
        fsm->changeState(Landing::getInstance());
        // The revived hero gets new bodies where his node stands. noActive is lowered last, once
        // they are in place and the stage has been told.
        initCirclePhysic(worldForBodies(), getPosition());
        HeroStage* g = getStage();
        if (g) g->resumeHudIfVisible();
        reviveEnded(g);
        noActive = false;
        return true;
    }
    if (name == "die") {
        pause();
        if (HeroStage* g = getStage()) g->dieGame();
        return true;
    }
    // The flags pair by index with the hero's skill animations; a null entry means that slot has
    // no animation to wait for. The revert runs while the flag is still up.
    bool* const prior[3] = {&isPriorSkill1, &isPriorSkill2, &isPriorSkill3};
    for (int i = 0; i < 3; ++i) {
        const char* own = traits->skillAnimations[i];
        if (own && name == own) {
            fsm->revertToGlobalState();
            *prior[i] = false;
            return true;
        }
    }
    return false;
}

}  // namespace game
