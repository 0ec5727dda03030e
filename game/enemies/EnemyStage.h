#pragma once
// What an enemy asks of the run its map segment stands in. The stage
// implements it; an enemy reaches it as its segment's parent (a boss as its
// own parent) through a checked cast, so an enemy outside a run has none.
namespace eng {
class Node;
}

namespace game {

class B2Sprite;
class BaseHero;

class EnemyStage {
public:
    virtual ~EnemyStage() = default;
    // An enemy was killed: the kill streak grows (not for one already left
    // behind the hero).
    virtual void updateMultiKills() = 0;
    // Every enemy killed, in front of the hero or behind: the run counts them.
    virtual void enemyKilled() {}
    // The exp of the latest kill, paid again by the next kill of a streak.
    virtual void setLastKillExp(int exp) = 0;
    // The run's hero, or null.
    virtual BaseHero* getHero() const = 0;
    // The node the camera follows: its y is the middle of the view.
    virtual eng::Node* getCameraTarget() const = 0;
    // A coin for a boss's gold: off the stage, hidden and spinning but held
    // still (resume() sets it going). Null when no coin can be made.
    virtual B2Sprite* makeBossCoin() = 0;
};

}  // namespace game
