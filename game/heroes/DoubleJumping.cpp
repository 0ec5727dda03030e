/*
 * Turns the state into a call of the hero's doubleJump, through one shared object made at first
 * use.
 */
#include "game/heroes/DoubleJumping.h"

#include "game/heroes/BaseHero.h"

namespace game {

DoubleJumping* DoubleJumping::m_doubleJump = nullptr;

DoubleJumping* DoubleJumping::getInstance() {
    if (!m_doubleJump) m_doubleJump = new DoubleJumping();
    return m_doubleJump;
}

void DoubleJumping::execute(BaseHero* hero) {
    if (hero) hero->doubleJump();
}

}  // namespace game
