#pragma once
// A sword attack: on the ground or in the air.
#include "game/heroes/State.h"

namespace game {

class AttackNormal : public State {
public:
    static AttackNormal* getInstance();
    void execute(BaseHero* hero) override;
    const char* name() const override { return "AttackNormal"; }

private:
    AttackNormal() = default;
    static AttackNormal* m_attack;
};

}  // namespace game
