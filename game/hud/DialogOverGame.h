#pragma once
// The result of a lost run: the same figures and payment as a won map, with
// back and restart and no fireworks.
#include "game/hud/DialogStageClear.h"

namespace game {

class DialogOverGame : public DialogStageClear {
public:
    static DialogOverGame* create(int score, int coins);
    void onExit() override;
    void effect() override;

protected:
    DialogOverGame() = default;
};

}  // namespace game
