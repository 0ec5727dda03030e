#pragma once
// A state of a boss's machine. Every state but the hurt flash starts by
// resetting the boss's counters and ending a running hurt flash.
//
// A state that calls its own exit (or the boss's changeState) has been
// replaced by then and returns at once; the boss keeps replaced states
// alive until its update is over, so a caller up the stack never reads a
// freed state either.
#include "engine/core/Math.h"

namespace game {

class EnemyBoss1;

class StateBoss {
public:
    explicit StateBoss(int id);
    virtual ~StateBoss() = default;
    StateBoss(const StateBoss&) = delete;
    StateBoss& operator=(const StateBoss&) = delete;

    virtual void enter(EnemyBoss1* boss);
    virtual void execute(EnemyBoss1* boss) = 0;
    virtual void exit(EnemyBoss1* boss) = 0;

    int getId() const { return id; }

    static constexpr int kIdling = 0;
    static constexpr int kAttacking1 = 1;
    static constexpr int kAttacking2 = 2;
    static constexpr int kStupiding = 3;
    static constexpr int kFixingStupid = 4;
    static constexpr int kDie = 5;
    static constexpr int kInjure = 6;

protected:
    int id;
    // The visible screen, captured when the state is made.
    float W;
    float H;
};

}  // namespace game
