#pragma once
// Standing still (riding the eagle).
#include "game/heroes/State.h"

namespace game {

class Idling : public State {
public:
    static Idling* getInstance();
    void execute(BaseHero* hero) override;
    const char* name() const override { return "Idling"; }

private:
    Idling() = default;
    static Idling* m_idle;
};

}  // namespace game
