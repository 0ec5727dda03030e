/*
 * Passes the state machine's call on to the hero's revive, doing nothing for a null hero.
 */
#include "game/heroes/Revive.h"

#include "game/heroes/BaseHero.h"

namespace game {

Revive* Revive::m_revive = nullptr;

Revive* Revive::getInstance() {
    if (!m_revive) m_revive = new Revive();
    return m_revive;
}

void Revive::execute(BaseHero* hero) {
    if (hero) hero->revive();
}

}  // namespace game
