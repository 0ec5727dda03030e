/*
 * Forwards a hero to normalJump() through one shared object created on first request.
 */
#include "game/heroes/Jumping.h"

#include "game/heroes/BaseHero.h"

namespace game {

Jumping* Jumping::m_jump = nullptr;

Jumping* Jumping::getInstance() {
    if (!m_jump) m_jump = new Jumping();
    return m_jump;
}

void Jumping::execute(BaseHero* hero) {
    if (hero) hero->normalJump();
}

}  // namespace game
