/*
 * Passes the hero to injured() through a single shared object, built when first asked for.
 */
#include "game/heroes/Injuring.h"

#include "game/heroes/BaseHero.h"

namespace game {

Injuring* Injuring::m_injured = nullptr;

Injuring* Injuring::getInstance() {
    if (!m_injured) m_injured = new Injuring();
    return m_injured;
}

void Injuring::execute(BaseHero* hero) {
    if (hero) hero->injured();
}

}  // namespace game
