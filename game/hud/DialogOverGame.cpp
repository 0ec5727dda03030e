#include "game/hud/DialogOverGame.h"

namespace game {

DialogOverGame* DialogOverGame::create(int score, int coins) {
    auto* d = new DialogOverGame();
    if (!d->initWithResult(score, coins, false)) {
        delete d;
        return nullptr;
    }
    d->autorelease();
    return d;
}

void DialogOverGame::onExit() {
    DialogStageClear::onExit();
}

// The plain slide-in: a lost run has no fireworks.
void DialogOverGame::effect() {
    DialogPauseGame::effect();
}

}  // namespace game
