/*
 * Declares a state with one shared instance, since StateMachine compares pointers to tell whether
 * the state has changed.
 */
#pragma once
// Coming back to life.
#include "game/heroes/State.h"

namespace game {

class Revive : public State {
public:
    static Revive* getInstance();
    void execute(BaseHero* hero) override;
    const char* name() const override { return "Revive"; }

private:
    Revive() = default;
    static Revive* m_revive;
};

}  // namespace game
