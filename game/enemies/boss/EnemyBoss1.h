#pragma once
// The first boss and the base of the other three. It flies ahead of the
// running hero, keeping pace and bobbing, and a small state machine
// (StateBoss) alternates idling, a dive that ends in a melee blow, a volley
// of slashes, a recovery flight, a hurt flash and the death flight that ends
// in explosions, a rain of gold and a fall out of the screen.
//
// The boss is a child of the stage itself (not of a map segment); its
// slashes, gold and explosion are its siblings.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefVector.h"
#include "engine/render/LoadingBar.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/boss/SlashBoss.h"
#include "game/physics/B2Sprite.h"
#include "game/physics/CollisionListener.h"

namespace game {

class EnemyStage;
class StateBoss;

class EnemyBoss1 : public BaseEnemy, public CollisionListener::Boss {
public:
    // Starts idling, state BossIdling (not entered yet), tag 150, level 1.
    // Null, with the reason logged, when the skeleton cannot be loaded.
    static EnemyBoss1* create(const std::string& json, const std::string& atlas, float scale);
    ~EnemyBoss1() override;

    GAME_PROPERTY(int, balanceAt1andAT2, BalanceAt1andAT2)
    GAME_PROPERTY(int, levelBoss, LevelBoss)
    GAME_PROPERTY(int, randAt2, RandAt2)
    GAME_PROPERTY(bool, isImmortal, IsImmortal)

protected:
    eng::Vec2 baseVelocity;
    eng::Vec2 moveVelocity;

public:
    // Cruise velocity and bob amplitude as designed (points per second).
    virtual eng::Vec2 getBaseVelocity() const { return baseVelocity; }
    // Speed of the moves the states make (points per second).
    virtual eng::Vec2 getmoveVelocity() const { return moveVelocity; }
    GAME_PROPERTY(eng::Vec2, realtimeVec, RealtimeVec)
    GAME_PROPERTY(eng::Vec2, realMoveVelocity, RealMoveVelocity)
    GAME_PROPERTY(int, controlAttack, ControlAttack)
    GAME_PROPERTY(int, controlState, ControlState)

public:
    virtual eng::SkeletonNode* getExxp() const { return exxp.get(); }
    virtual void setExxp(eng::SkeletonNode* e) { exxp.reset(e); }
    // The gold dropped at death; the boss holds each coin for its own life.
    virtual const eng::RefVector<B2Sprite>& getCoinPool() const { return coinPool; }
    virtual void setCoinPool(const eng::RefVector<B2Sprite>& pool) { coinPool = pool; }

    virtual void fixStupid();
    // The slashes; needs the parent.
    virtual void createPool();
    virtual void creatSlash(float angle);
    virtual void creatHidenSlash(float angle);
    // The health bar riding on the boss.
    virtual void creatHpSprite();
    // Animation ends that move the machine on.
    virtual void listener();
    // Far enough ahead of the hero to end a recovery or to explode.
    virtual bool checkStop();
    virtual void doAttack2();
    virtual eng::Vec2 getPosGenSlash();
    virtual void playSoundAttack1();
    virtual void playSoundAttack2();
    virtual void playSoundHit();
    virtual void playSoundDie();
    virtual void completeQuest();

    // One hit; the lethal one starts the death flight.
    void die() override;
    void updateMe(BaseHero* hero) override;
    // Attack 1: the blow at the end of a dive.
    void attack() override;

    // --- the machine -----------------------------------------------------------
    // Takes `next`, enters it; the replaced state lives on until the end of
    // this boss's update (or its destruction), so no caller reads a freed state.
    void changeState(StateBoss* next);
    StateBoss* getCurrentState() const { return currentState.get(); }
    StateBoss* getOverlayState() const { return overlayState.get(); }
    // Takes `flash` as the running overlay (replacing one without its exit).
    void setOverlayState(StateBoss* flash);
    // Ends the overlay's ownership; it lives on as a replaced state does.
    void clearOverlayState();
    int getCurrentStateId() const override;
    void exitCurrentState() override;

    void immortal() { setIsImmortal(true); }
    void unImmortal() { setIsImmortal(false); }
    // Idle loop from the setup pose.
    void idle();
    // levelBoss × 50 coins from the stage, hidden; needs the parent.
    void createCoinPool();
    // One drop of 24 × levelBoss coins, while the pool lasts.
    void createGold();
    // The explosion and the rain of gold, then the fall.
    void boomboom();

    // --- read-outs ---------------------------------------------------------------
    const eng::RefVector<SlashBoss>& getSlashPool() const { return slashPool; }
    eng::LoadingBar* getHpBar() const { return hpBar; }
    eng::Sprite* getHpBoard() const { return hpBoard; }
    int getSlashIndex() const { return slashIndex; }
    int getGoldCount() const { return goldCount; }
    float getBossScale() const { return bossScale; }
    int getBobCounter() const { return bobCounter; }
    eng::Vec2 getHeroPosition() const { return heroPosition; }
    // The saved offset while the hero is in special mode; hasSavedOffset() false when none.
    eng::Vec2 getSavedOffset() const { return savedOffset; }
    bool hasSavedOffset() const;
    // The run the boss stands in (its parent), or null.
    EnemyStage* getBossStage() const;
    // Radius of the body's first fixture in points (0 without a body).
    float bodyRadius() const;

    static constexpr float kNoOffset = -2147483648.0f;
    static constexpr float kFanStep = 0.1308997f;  // 7.5 degrees

protected:
    EnemyBoss1();
    bool initBoss(const std::string& json, const std::string& atlas, float scale);
    // Fills the pool with `count` slashes of `stem` at `scale`, hidden, beside the boss.
    void fillSlashPool(const std::string& stem, int count, float scale);
    // The next slash of the pool, relaunched from `at` on a fresh body along
    // `angle`; null when it cannot be launched now.
    SlashBoss* nextSlash(const eng::Vec2& at, float angle);
    // A visible slash from the launch point at `speedFactor` × W per second
    // plus the boss's own velocity.
    void launchSlash(float angle, float speedFactor);
    // Three slashes 7.5 degrees apart around the aim.
    void fanVolley();
    // Angle from the launch point to the hero (radians).
    float aimAngle();
    // Clears the tracks and plays `name` on track 0.
    void playOnTrack0(const std::string& name, bool loop);
    void updateHpBar();

    eng::RefPtr<eng::SkeletonNode> exxp;
    eng::RefVector<B2Sprite> coinPool;
    int bobPeriod = 960;
    int bobCounter = 0;
    eng::Vec2 heroPosition;
    eng::Vec2 savedOffset{kNoOffset, kNoOffset};
    std::unique_ptr<StateBoss> currentState;
    std::unique_ptr<StateBoss> overlayState;
    eng::RefVector<SlashBoss> slashPool;
    eng::LoadingBar* hpBar = nullptr;
    eng::Sprite* hpBoard = nullptr;
    int slashIndex = 0;
    int goldCount = 0;
    float bossScale = 1;

private:
    std::vector<std::unique_ptr<StateBoss>> replaced;
};

}  // namespace game
