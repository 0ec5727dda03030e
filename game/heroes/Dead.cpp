/*
 * Passes a death on to the hero through one shared object made at first use.
 */
#include "game/heroes/Dead.h"

#include "game/heroes/BaseHero.h"

namespace game {

Dead* Dead::m_dead = nullptr;

Dead* Dead::getInstance() {
    if (!m_dead) m_dead = new Dead();
    return m_dead;
}

void Dead::execute(BaseHero* hero) {
    if (hero) hero->die();
}

}  // namespace game
