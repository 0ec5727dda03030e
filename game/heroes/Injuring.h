#pragma once
// Hurt; the animation is the window in which further hits do not count.
#include "game/heroes/State.h"

namespace game {

class Injuring : public State {
public:
    static Injuring* getInstance();
    void execute(BaseHero* hero) override;
    const char* name() const override { return "Injuring"; }

private:
    Injuring() = default;
    static Injuring* m_injured;
};

}  // namespace game
