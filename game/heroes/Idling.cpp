/*
 * Hands the hero to idle() through one stateless object, made on first use.
 */
#include "game/heroes/Idling.h"

#include "game/heroes/BaseHero.h"

namespace game {

Idling* Idling::m_idle = nullptr;

Idling* Idling::getInstance() {
    if (!m_idle) m_idle = new Idling();
    return m_idle;
}

void Idling::execute(BaseHero* hero) {
    if (hero) hero->idle();
}

}  // namespace game
