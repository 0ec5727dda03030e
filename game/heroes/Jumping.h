/*
 * Declares a state without data of its own, so one instance can serve any number of heroes.
 */
#pragma once
// The first jump.
#include "game/heroes/State.h"

namespace game {

class Jumping : public State {
public:
    static Jumping* getInstance();
    void execute(BaseHero* hero) override;
    const char* name() const override { return "Jumping"; }

private:
    Jumping() = default;
    static Jumping* m_jump;
};

}  // namespace game
