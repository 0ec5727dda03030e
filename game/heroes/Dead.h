#pragma once
// Dying; further deaths in the same life do nothing.
#include "game/heroes/State.h"

namespace game {

class Dead : public State {
public:
    static Dead* getInstance();
    void execute(BaseHero* hero) override;
    const char* name() const override { return "Dead"; }

private:
    Dead() = default;
    static Dead* m_dead;
};

}  // namespace game
