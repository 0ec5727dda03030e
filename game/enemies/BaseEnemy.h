#pragma once
// The common enemy: a skeleton actor on one body with what every kind shares
// (kind tag, contact damage, kill value, activation as the hero nears, the
// left-behind mark, the mass kill, the collision filter by kind group and
// the bookkeeping of a kill). Kinds bring their own moves and death.
//
// Enemies live in a map segment placed along the stage, so an enemy's place
// on the stage is its own x plus its segment's x.
#include <cstdint>
#include <functional>
#include <string>

#include "game/physics/B2Skeleton.h"
#include "game/physics/CollisionListener.h"
#include "game/physics/PhysicsHelper.h"
#include "game/physics/Property.h"

namespace game {

class EnemyStage;

class BaseEnemy : public B2Skeleton, public CollisionListener::Enemy {
public:
    void initBoxPhysic(b2World* world, const eng::Vec2& position) override;
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    // Kill bookkeeping: multi-kill chain, score, quest counter.
    void die() override;
    void updateMe(BaseHero* hero) override;

    GAME_PROPERTY(bool, isDie, IsDie)
    GAME_PROPERTY(bool, isOccur, IsOccur)
    GAME_PROPERTY(bool, isEndOfScreen, IsEndOfScreen)
    GAME_PROPERTY(int, damage, Damage)
    GAME_PROPERTY(int, exp, Exp)

public:
    virtual bool getisPrepare() const { return isPrepare; }
    virtual void setisPrepare(bool v) { isPrepare = v; }
    virtual void prepare();
    virtual void unprepare();
    void hit() override;
    virtual void run() {}
    void attack() override {}
    virtual void makeMask();
    virtual void updatePos();

    // Per-kind hooks of the stage; each does nothing unless the kind needs it.
    // A thrower makes its one projectile beside it, once, when its segment pools it.
    virtual void genProjectile() {}
    // Installs the kind's animation-end handling; the stage calls it on every placing.
    virtual void listener() {}
    // Per-kind set-up on every placing, after the first animation and before the new body.
    virtual void onPlaced() {}

    // The run an enemy's segment stands in, or null.
    EnemyStage* getStage() const;
    // x on the stage: own x plus the segment's.
    float worldX() const;
    float worldY() const;

protected:
    BaseEnemy();
    // Shared skeleton data from the cache, loaded at `scale` when absent.
    static eng::SkeletonData* dataFor(const std::string& stem, float scale);
    bool initEnemy(eng::SkeletonData* data);
    // Clear track 0, play once or looped, back to the setup pose.
    void play(const std::string& name, bool loop);
    // Destroys the body in its world and forgets it.
    void destroyBody();
    // The mass kill of the hero's kill-all mode, shared by the kinds with
    // their own window.
    bool insideKillWindow(BaseHero* hero, float behind, float ahead, float below, float above,
                          bool fromHero) const;
    // Hide the node and stop its actions and timers: a finished death.
    void putAway();
    // Replaces the enemy's body with one built from `desc` (this enemy as user
    // data); a weightless dynamic body gets the default mass. Null without a world.
    b2Body* makeBody(b2World* world, const PhysicsHelper::BodyDesc& desc);
    // Calls `onEnd(name)` on the first completion of each animation on track 0.
    void listenForFirstCompletions(std::function<void(const std::string&)> onEnd);
    float boxWidth() const { return getBoundingBox().size.width; }
    float boxHeight() const { return getBoundingBox().size.height; }

    bool isPrepare = false;

    // `node` as the run's stage, or null; remembered for the last node asked.
    EnemyStage* stageOf(eng::Node* node) const;

private:
    mutable const eng::Node* stageNode = nullptr;
    mutable EnemyStage* stageCast = nullptr;
};

}  // namespace game
