/*
 * Passes the state machine's call on to the hero's run, doing nothing for a null hero.
 */
#include "game/heroes/Running.h"

#include "game/heroes/BaseHero.h"

namespace game {

Running* Running::m_run = nullptr;

Running* Running::getInstance() {
    if (!m_run) m_run = new Running();
    return m_run;
}

void Running::execute(BaseHero* hero) {
    if (hero) hero->run();
}

}  // namespace game
