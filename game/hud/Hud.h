#pragma once
// The heads-up display layer over the running stage. It grows its hearts,
// counters, distance bar and buttons with the in-game interface; for now it
// is the empty layer the stage and the scene assembly talk to.
#include "engine/scene/Scene.h"

namespace game {

class Hud : public eng::Layer {
public:
    static Hud* create();
};

}  // namespace game
