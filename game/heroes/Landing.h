/*
 * Declares a shared state reached through getInstance; the private constructor keeps other code
 * from making a second.
 */
#pragma once
// Falling towards the ground.
#include "game/heroes/State.h"

namespace game {

class Landing : public State {
public:
    static Landing* getInstance();
    void execute(BaseHero* hero) override;
    const char* name() const override { return "Landing"; }

private:
    Landing() = default;
    static Landing* m_land;
};

}  // namespace game
