/*
 * Declares a state with a private constructor, so getInstance hands every caller the same pointer
 * for StateMachine to compare.
 */
#pragma once
// Running along the ground.
#include "game/heroes/State.h"

namespace game {

class Running : public State {
public:
    static Running* getInstance();
    void execute(BaseHero* hero) override;
    const char* name() const override { return "Running"; }

private:
    Running() = default;
    static Running* m_run;
};

}  // namespace game
