#include "game/heroes/StateMachine.h"

#include "game/heroes/State.h"

namespace game {

StateMachine::StateMachine(BaseHero* o) : owner(o) {}

void StateMachine::changeState(State* s) { currentState = s; }

void StateMachine::revertToGlobalState() { changeState(globalState); }

void StateMachine::Update() {
    if (!currentState || currentState == previousState) return;
    currentState->execute(owner);
    // The action may already have selected another state (an animation cut
    // short by it ends and its handler reverts); that selection is what the
    // machine remembers as having run, so it does not run again next frame.
    globalState = previousState;
    previousState = currentState;
}

}  // namespace game
