/*
 * Runs a flying boss as a state machine. updateMe places the node on its body, lets the current
 * state and then the hurt overlay act, and turns their realMoveVelocity plus the cruise speed into
 * the body's velocity. Attacks draw slashes from a pool in turn, and timed actions or the
 * animation listener end them through exitCurrentState. A hit enters through die, which starts
 * either the flash or the death flight with its gold. The slash and coin pools must be filled
 * beforehand, or attacks and death go without them.
 */
#include "game/enemies/boss/EnemyBoss1.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/sched/Actions.h"
#include "game/data/AudioManager.h"
#include "game/data/RefManager.h"
#include "game/enemies/EnemyStage.h"
#include "game/enemies/boss/BossDie.h"
#include "game/enemies/boss/BossIdling.h"
#include "game/enemies/boss/BossInjure.h"
#include "game/heroes/BaseHero.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {
constexpr float kPi = 3.1415925f;

// "a/boss.json" gives "a/boss"; a name without that ending, or nothing but the ending, comes back
// whole.
std::string stemOf(const std::string& json) {
    const std::string ext = ".json";
    if (json.size() > ext.size() && json.compare(json.size() - ext.size(), ext.size(), ext) == 0)
        return json.substr(0, json.size() - ext.size());
    return json;
}
}  // namespace

EnemyBoss1::EnemyBoss1() {
    const float W = visibleSize.width, H = visibleSize.height;
    balanceAt1andAT2 = 1;
    levelBoss = 1;
    randAt2 = 1;
    isImmortal = false;
    // Speeds are in points per second. On a 960 by 640 screen the cruise is about 417 ahead with a
    // bob of 64, and the states' own moves are 320 on each axis.
    baseVelocity = eng::Vec2(W / 2.3f, H / 10);
    moveVelocity = eng::Vec2(0.5f * H, 0.5f * H);
    realtimeVec = eng::Vec2(W / 2.3f, H / 10);
    realMoveVelocity = eng::Vec2(0, 0);
    controlAttack = 2;
    controlState = 0;
    health = 15;
    exp = 50;
}

EnemyBoss1::~EnemyBoss1() = default;

EnemyBoss1* EnemyBoss1::create(const std::string& json, const std::string& atlas, float scale) {
    auto* b = new EnemyBoss1();
    if (!b->initBoss(json, atlas, scale)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool EnemyBoss1::initBoss(const std::string& json, const std::string& atlas, float scale) {
    const std::string stem = stemOf(json);
    eng::SkeletonData* data = nullptr;
    if (atlas == stem + ".atlas")
        data = dataFor(stem, scale);
    else
        data = eng::SkeletonData::createFromFiles(json, atlas, scale);
    if (!data || !initWithData(data)) {
        eng::logError("boss: skeleton " + json + " could not be loaded");
        return false;
    }
    setAnimation(0, "idle", true);
    advance(0);
    // enter is not called for this first state; the idle animation above and the constructor's
    // zeros take its place.
    currentState = std::make_unique<BossIdling>();
    overlayState.reset();
    setTag(NodeTag::BOSS);
    bossScale = scale;
    setLevelBoss(1);
    // The explosion is made during play; its data is loaded now.
    dataFor("Effect/exxp", scale);
    return true;
}

// --- the machine ------------------------------------------------------------------

void EnemyBoss1::changeState(StateBoss* next) {
    // Takes ownership of next and ignores null. The old state is often still running its own
    // execute or exit, so it is parked in replaced; deleting it here would pull the object from
    // under that call. next is already current when its enter runs.
    if (!next) return;
    std::unique_ptr<StateBoss> old = std::move(currentState);
    currentState.reset(next);
    if (old) replaced.push_back(std::move(old));
    next->enter(this);
}

void EnemyBoss1::setOverlayState(StateBoss* flash) {
    // Only stores the flash; the caller must run its enter, as die does.
    if (overlayState) replaced.push_back(std::move(overlayState));
    overlayState.reset(flash);
}

void EnemyBoss1::clearOverlayState() {
    if (overlayState) replaced.push_back(std::move(overlayState));
}

int EnemyBoss1::getCurrentStateId() const {
    return currentState ? currentState->getId() : -1;
}

void EnemyBoss1::exitCurrentState() {
    // The state decides what follows: an attack moves on to its successor, while BossDie ignores
    // the call.
    if (currentState) currentState->exit(this);
}

void EnemyBoss1::idle() {
    playOnTrack0("idle", true);
    setToSetupPose();
}

void EnemyBoss1::playOnTrack0(const std::string& name, bool loop) {
    clearTracks();
    setAnimation(0, name, loop);
}

// --- per frame --------------------------------------------------------------------

bool EnemyBoss1::hasSavedOffset() const {
    // kNoOffset in both coordinates means that nothing is saved.
    return savedOffset.x != kNoOffset || savedOffset.y != kNoOffset;
}

EnemyStage* EnemyBoss1::getBossStage() const {
    return stageOf(getParent());
}

float EnemyBoss1::bodyRadius() const {
    // Answers in points, and 0 without a body, so callers need no check of their own.
    const b2Fixture* f = body ? body->GetFixtureList() : nullptr;
    return f ? PhysicsHelper::toPoints(f->GetShape()->m_radius) : 0.0f;
}

void EnemyBoss1::updateMe(BaseHero* hero) {
    const float W = visibleSize.width, H = visibleSize.height;
    b2Body* heroBody = hero ? hero->getB2Body() : nullptr;
    // 1. Where the hero is.
    if (heroBody) heroPosition = PhysicsHelper::toPoints(heroBody->GetPosition());
    // 2. The node follows the body.
    if (body) {
        const b2Vec2 p = body->GetPosition();
        // The node's origin is at the bottom of the circle: a centre at 200 points with a radius
        // of 40 puts the node at 160.
        setPosition(PhysicsHelper::toPoints(p.x), PhysicsHelper::toPoints(p.y) - bodyRadius());
        setRotation(PhysicsHelper::toNodeRotation(body->GetAngle()));
    }
    // The explosion hangs on the boss's parent, not on the boss, so it has to be moved along by
    // hand.
    if (exxp) exxp->setPosition(getPosition());
    // 3. The machine, then the hurt flash over it.
    if (currentState) currentState->execute(this);
    if (overlayState) overlayState->execute(this);
    // 4. Cruise with the hero, bob, and the states' own moves.
    if (body) {
        if (hero && hero->getHealth() > 0 && heroBody) {
            // The cosine is 1 at count 0, 0 at 30 and -1 at 60, which swings the vertical speed
            // between +64 and -64 points on a screen 640 high. The states' moves come on top: a
            // dive's -320 against a cruise of 417 still leaves about 97 ahead.
            const float bob = std::cos(2 * kPi * static_cast<float>(bobCounter) / 120);
            body->SetLinearVelocity(b2Vec2(
                PhysicsHelper::toMetres(realtimeVec.x) + PhysicsHelper::toMetres(realMoveVelocity.x),
                bob * PhysicsHelper::toMetres(realtimeVec.y) + PhysicsHelper::toMetres(realMoveVelocity.y)));
        } else {
            // With the hero dead or gone the boss stops, whatever move its state has asked for.
            body->SetLinearVelocity(b2Vec2(0, 0));
        }
    }
    // 5. The hero's special move: the boss comes back at the same distance.
    // Without the hero's body (a revive) there is nothing to measure from.
    if (body && heroBody) {
        if (hero->getIsInSpecialMode()) {
            // Saved only on the first update of the special move. x is relative to the hero, y is
            // absolute.
            if (!hasSavedOffset())
                savedOffset =
                    eng::Vec2(body->GetPosition().x - heroBody->GetPosition().x, body->GetPosition().y);
        } else if (hasSavedOffset()) {
            // In metres: a boss at 12 with the hero at 5 saves 7, and when the hero comes out at
            // 30 the boss is set down at 37.
            body->SetTransform(b2Vec2(heroBody->GetPosition().x + savedOffset.x, savedOffset.y), 0);
            savedOffset = eng::Vec2(kNoOffset, kNoOffset);
        }
    }
    // 6. The bob's clock.
    if (++bobCounter == bobPeriod) bobCounter = 1;
    // 7. Slashes; those a quarter screen behind the hero are put away.
    const float heroX = hero ? hero->getPositionX() : heroPosition.x;
    for (SlashBoss* s : slashPool) {
        s->updateMe(0.0f);
        if (s->getB2Body() && s->getPositionX() < heroX - 0.25f * W) s->die();
    }
    // 8. The gold.
    for (B2Sprite* c : coinPool) c->updateMe(hero);
    // 9. Fallen out of the screen.
    if (getPositionY() < -0.5f * H) setIsDie(true);
    // The states' calls have returned by now, so the parked ones can be deleted.
    replaced.clear();
}

// --- hits -------------------------------------------------------------------------

void EnemyBoss1::die() {
    // Takes a single hit, not the whole life: from 15 health, fourteen hits flash and the
    // fifteenth starts the death. Hits during immortality are dropped, so several contacts in one
    // step cost one health.
    if (isDie || isImmortal) return;
    health -= 1;
    if (health <= 0) {
        completeQuest();
        playSoundDie();
        changeState(new BossDie());
        // Further hits of the same world step must not pay the death again.
        immortal();
    } else {
        playSoundHit();
        // The flash lies over the running state, which keeps its place and resumes no differently
        // afterwards.
        setOverlayState(new BossInjure());
        overlayState->enter(this);
    }
    updateHpBar();
}

void EnemyBoss1::updateHpBar() {
    // health + 1 is the value before this hit, so the bar needs no stored maximum: 100 becomes
    // 14/15, or 93.3, then 13/14 of that, or 86.7. This holds only while each call follows a loss
    // of exactly one health.
    if (!hpBar) return;
    if (health > 0)
        hpBar->setPercent(static_cast<float>(health) / static_cast<float>(health + 1) * hpBar->getPercent());
    else
        hpBar->setVisible(false);
}

// --- attacks ----------------------------------------------------------------------

float EnemyBoss1::aimAngle() {
    // Measured from the launch bone to the hero's last known position, in radians; a hero level
    // with the bone on the left gives pi.
    const eng::Vec2 from = getPosGenSlash();
    return std::atan2(heroPosition.y - from.y, heroPosition.x - from.x);
}

void EnemyBoss1::attack() {
    playSoundAttack1();
    immortal();
    playOnTrack0("attack", false);
    // The hidden slash leaves at 0.2 seconds, when the hero's position is read, and the blow ends
    // at 0.7.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                    eng::CallFunc::create([this] { creatHidenSlash(aimAngle()); }),
                                    eng::DelayTime::create(0.5f), eng::CallFunc::create([this] {
                                        // Lifted before the exit, so that the next state's enter
                                        // has the last word on immortality.
                                        unImmortal();
                                        exitCurrentState();
                                    })));
}

void EnemyBoss1::fanVolley() {
    // Aimed once for all three, so the fan stays even.
    const float a = aimAngle();
    creatSlash(a - kFanStep);
    creatSlash(a);
    creatSlash(a + kFanStep);
}

void EnemyBoss1::doAttack2() {
    playSoundAttack1();
    // Not lifted in this method; BossIdling::enter does that after the volley.
    immortal();
    playOnTrack0("attack2", false);
    // Pattern 1 sends two fans 0.3 seconds apart. Other values send three single slashes at 0, 0.3
    // and 0.6 seconds, each aimed afresh.
    if (randAt2 == 1) {
        fanVolley();
        runAction(eng::Sequence::create(eng::DelayTime::create(0.3f),
                                        eng::CallFunc::create([this] { fanVolley(); })));
    } else {
        creatSlash(aimAngle());
        auto shot = [this] { creatSlash(aimAngle()); };
        runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::CallFunc::create(shot),
                                        eng::DelayTime::create(0.3f), eng::CallFunc::create(shot)));
    }
}

SlashBoss* EnemyBoss1::nextSlash(const eng::Vec2& at, float angle) {
    // Null means no launch: an empty pool, no boss body or a world in its step. Visibility and
    // collision bits are left to the caller.
    if (slashPool.empty() || !body) return nullptr;
    b2World* world = body->GetWorld();
    if (world->IsLocked()) return nullptr;  // bodies are made outside the world's step
    if (slashIndex < 0 || slashIndex >= static_cast<int>(slashPool.size())) slashIndex = 0;
    SlashBoss* s = slashPool[static_cast<size_t>(slashIndex)];
    // Slashes are taken in turn without asking whether one still flies: with three in the pool,
    // the fourth launch uses the first again.
    slashIndex = (slashIndex + 1) % static_cast<int>(slashPool.size());
    s->setIsDie(false);
    s->initCirclePhysic(world, at);
    if (!s->getB2Body()) return nullptr;
    s->setPosition(at);
    s->setAngle(angle);
    return s;
}

void EnemyBoss1::launchSlash(float angle, float speedFactor) {
    SlashBoss* s = nextSlash(getPosGenSlash(), angle);
    if (!s) return;
    s->setVisible(true);
    s->changeBodyCategoryBits(CAT_ENEMY_WEAPON);
    s->changeBodyMaskBits(CollisionMask::BOSS);
    b2Body* sb = s->getB2Body();
    // The factor scales only the slash's own speed, so it must come before the boss's velocity is
    // added. At -10 with factor 1.5 and a boss moving at 4, the result is -15 + 4 = -11.
    sb->SetLinearVelocity(speedFactor * sb->GetLinearVelocity());
    s->setRotation(180 - angle * 180 / kPi);
    sb->SetLinearVelocity(sb->GetLinearVelocity() + body->GetLinearVelocity());
}

void EnemyBoss1::creatSlash(float angle) {
    launchSlash(angle, 1.0f);
}

void EnemyBoss1::creatHidenSlash(float angle) {
    SlashBoss* s = nextSlash(getPosGenSlash(), angle);
    if (!s) return;
    // The same slash may have been shown by an earlier volley. Unseen and meeting only the hero,
    // it serves as the reach of the blow.
    s->setVisible(false);
    s->changeBodyCategoryBits(CAT_ENEMY_WEAPON);
    s->changeBodyMaskBits(CollisionMask::HERO_ONLY);
}

void EnemyBoss1::fixStupid() {
    idle();
    // Full speed ahead, with a random share of the climbing speed, so recoveries differ in height.
    realMoveVelocity = eng::Vec2(moveVelocity.x, eng::Random::instance().uniform() * moveVelocity.y);
}

bool EnemyBoss1::checkStop() {
    // More than 624 points ahead of the hero on a screen 960 wide; both the recovery and the death
    // flight wait for this.
    return getPositionX() - heroPosition.x > 0.65f * visibleSize.width;
}

eng::Vec2 EnemyBoss1::getPosGenSlash() {
    return getBoneLocation("bone65");
}

// --- the boss's things --------------------------------------------------------------

void EnemyBoss1::fillSlashPool(const std::string& stem, int count, float scale) {
    // Needs the boss to have its parent already: the slashes become its siblings and so do not
    // move with the boss. If loading fails the pool stays shorter, and nextSlash copes even with
    // an empty one.
    eng::Node* parent = getParent();
    for (int i = 0; i < count; ++i) {
        SlashBoss* s = SlashBoss::create(stem + ".json", stem + ".atlas", scale);
        if (!s) break;  // the loader said why
        s->setVisible(false);
        s->setPosition(getPosition());
        if (parent) parent->addChild(s, 4);
        slashPool.pushBack(s);
    }
    slashIndex = 0;
}

void EnemyBoss1::createPool() {
    fillSlashPool("Animation/Enemy_Boss1/skill-boss", 3, visibleSize.height / 5 / 183);
}

void EnemyBoss1::creatHpSprite() {
    hpBoard = eng::Sprite::create("UI/blood_boss_board.png");
    hpBar = eng::LoadingBar::create("UI/blood_boss.png", 100);
    if (!hpBar) {
        // The loader named the picture; a boss without its bar still fights.
        hpBoard = nullptr;
        return;
    }
    const float w = hpBar->getContentSize().width;
    // The bar is fitted to a tenth of the screen's width: 96 points on 960, so a picture 192 wide
    // is scaled by 0.5. The board takes the same scale to keep matching it.
    if (w > 0) hpBar->setScale(visibleSize.width / 10 / w);
    hpBar->setPosition(0, 0);
    hpBar->setPercent(100);
    if (hpBoard) {
        hpBoard->setScale(hpBar->getScaleX());
        hpBoard->setPosition(0, 0);
        addChild(hpBoard);
    }
    addChild(hpBar);
}

void EnemyBoss1::listener() {
    listenForFirstCompletions([this](const std::string& name) {
        // The volley state has no other way out here: if "attack2" were renamed in the data, the
        // boss would stay in it, immortal.
        if (name == "attack2" || name == "attack") exitCurrentState();
    });
}

void EnemyBoss1::createCoinPool() {
    // Pool and counter are reset together because goldCount is the index of the next unused coin.
    // Level and parent must be set before this call.
    coinPool.clear();
    goldCount = 0;
    EnemyStage* stage = getBossStage();
    if (!stage) return;
    const float H = visibleSize.height;
    for (int i = 0; i < levelBoss * 50; ++i) {
        B2Sprite* c = stage->makeBossCoin();
        if (!c) break;  // no coin sheet: the stage said so
        const float h = c->getContentSize().height;
        if (h > 0) c->setScale(0.075f * H / h);
        c->setVisible(false);
        coinPool.pushBack(c);
    }
}

void EnemyBoss1::createGold() {
    // Each call releases 24 coins per level, and a batch that would reach the pool's size is
    // skipped. At level 1 the pool holds 50, so two calls bring the count to 24 and 48, and a
    // third, aiming at 72, does nothing.
    const int n = goldCount + 24 * levelBoss;
    if (n >= static_cast<int>(coinPool.size())) return;
    eng::Node* parent = getParent();
    b2World* world = body ? body->GetWorld() : nullptr;
    // Returning before the count moves keeps this batch for a later call.
    if (!parent || !world || world->IsLocked()) return;
    while (goldCount < n) {
        B2Sprite* c = coinPool[static_cast<size_t>(goldCount)];
        // Counted before the body check, so a coin without a body is passed over and the loop
        // still ends.
        ++goldCount;
        c->setVisible(true);
        c->setPosition(getPosition());
        if (!c->getParent()) parent->addChild(c, 4);
        c->initCirclePhysic(world, getPosition());
        b2Body* cb = c->getB2Body();
        if (!cb) continue;
        cb->GetFixtureList()->SetSensor(false);
        // Box2D ignores velocity on a static body, so the type is set before the coin is sent off.
        // Solid and meeting only the ground, the coins land without disturbing the fighters.
        cb->SetType(b2_dynamicBody);
        c->changeBodyCategoryBits(CAT_COIN);
        c->changeBodyMaskBits(CollisionMask::GROUND_ONLY);
        c->setAngle(eng::Random::instance().uniform() * kPi);
        cb->SetFixedRotation(true);
        c->resume();  // the stage made it spinning, held still
    }
}

void EnemyBoss1::boomboom() {
    eng::Node* parent = getParent();
    if (eng::SkeletonData* d = dataFor("Effect/exxp", bossScale)) {
        if (eng::SkeletonNode* e = eng::SkeletonNode::create(d)) {
            e->setScale(5);
            e->setPosition(getPosition());
            e->setAnimation(0, "exxp", true);
            if (parent) parent->addChild(e, 100);
            setExxp(e);
        }
    }
    auto drop = [this] {
        // Each drop also drifts the boss by half its height over the hero per second: 200 points
        // above gives 100 upwards, which BossDie::execute stops over half the screen. x stays 0,
        // or boomboom would start again.
        createGold();
        realMoveVelocity = eng::Vec2(0, (getPositionY() - heroPosition.y) * 0.5f);
    };
    std::vector<eng::FiniteTimeAction*> steps;
    for (int i = 0; i < 4; ++i) {
        steps.push_back(eng::DelayTime::create(1.0f));
        steps.push_back(eng::CallFunc::create(drop));
    }
    // Follows the fourth drop at once, at 4 seconds, and replaces its drift with the fall, which
    // lasts until updateMe finds the boss half a screen below the bottom.
    steps.push_back(eng::CallFunc::create([this] {
        createGold();
        realMoveVelocity = eng::Vec2(0, -moveVelocity.y);
    }));
    runAction(eng::Sequence::create(steps));
}

// --- sounds and quest ---------------------------------------------------------------

void EnemyBoss1::playSoundAttack1() {
    // Both attack and doAttack2 play this sound.
    AudioManager::playSound("sound/boss1chem.mp3");
}
void EnemyBoss1::playSoundAttack2() {
    AudioManager::playSound("sound/boss1skill.mp3");
}
void EnemyBoss1::playSoundHit() {
    AudioManager::playSound("sound/enemyhit.mp3");
}
void EnemyBoss1::playSoundDie() {
    AudioManager::playSound("sound/boss1die.mp3");
}
void EnemyBoss1::completeQuest() {
    RefManager::getInstance()->setUpNumberQuest(9, 1);
}

}  // namespace game
