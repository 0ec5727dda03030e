/*
 * Supplies the shared base state, whose execute leaves the hero alone.
 */
#include "game/heroes/State.h"

namespace game {

State* State::m_state = nullptr;

State* State::getInstance() {
    if (!m_state) m_state = new State();
    return m_state;
}

void State::execute(BaseHero*) {}

}  // namespace game
