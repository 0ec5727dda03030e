#include "game/hud/Hud.h"

namespace game {

Hud* Hud::create() { return eng::createNode<Hud>(); }

}  // namespace game
