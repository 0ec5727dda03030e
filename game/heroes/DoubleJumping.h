#pragma once
// The second jump, in the air.
#include "game/heroes/State.h"

namespace game {

class DoubleJumping : public State {
public:
    static DoubleJumping* getInstance();
    void execute(BaseHero* hero) override;
    const char* name() const override { return "DoubleJumping"; }

private:
    DoubleJumping() = default;
    static DoubleJumping* m_doubleJump;
};

}  // namespace game
