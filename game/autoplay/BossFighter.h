#pragma once
// How the self-playing player fights a boss: it looks a second ahead for
// what would hurt the hero (the boss's slashes, its hidden blow, the boss
// itself while stunned, since touching it makes it strike) and either
// strikes it with the sword, when the sword gets there first, or jumps over
// it in the middle of the take-off window that clears it; it strikes the
// boss in its openings and fires each skill where it reaches. It decides;
// the player presses.
#include "engine/input/Input.h"

namespace game {

class EnemyBoss1;
class GameScene;

class BossFighter {
public:
    explicit BossFighter(GameScene* game) : game(game) {}

    // The boss of the run when it is alive and within reach of a fight.
    EnemyBoss1* bossInReach() const;
    // One tick of the fight; `press` is how the player presses a key.
    template <class Press>
    void step(EnemyBoss1* boss, Press press) {
        keys = 0;
        decide(boss);
        for (int i = 0; i < keys; ++i) press(pressed[i]);
    }

private:
    void decide(EnemyBoss1* boss);
    void want(eng::KeyCode k) {
        if (keys < 4) pressed[keys++] = k;
    }
    bool groundBelow(float x) const;

    GameScene* game;
    long long jumpAt = -1;  // the tick the player means to take off at, or -1
    eng::KeyCode pressed[4] = {};
    int keys = 0;
};

}  // namespace game
