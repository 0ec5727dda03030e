/*
 * Calls landing() on the given hero through one shared, lazily made state object.
 */
#include "game/heroes/Landing.h"

#include "game/heroes/BaseHero.h"

namespace game {

Landing* Landing::m_land = nullptr;

Landing* Landing::getInstance() {
    if (!m_land) m_land = new Landing();
    return m_land;
}

void Landing::execute(BaseHero* hero) {
    if (hero) hero->landing();
}

}  // namespace game
