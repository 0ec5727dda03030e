/*
 * Chooses the hero's sword stroke by whether he is on the ground; one shared instance lets the
 * state machine's users compare states by address.
 */
#include "game/heroes/AttackNormal.h"

#include "game/heroes/BaseHero.h"

namespace game {

AttackNormal* AttackNormal::m_attack = nullptr;

AttackNormal* AttackNormal::getInstance() {
    if (!m_attack) m_attack = new AttackNormal();
    return m_attack;
}

void AttackNormal::execute(BaseHero* hero) {
    if (!hero) return;
    if (hero->getOnGround()) hero->attackNormal();
    else hero->attackLanding();
}

}  // namespace game
