#pragma once
#include "engine/scene/Scene.h"

namespace game {

// The studio splash: a picture for 3 s, then the title through a 0.3 s fade.
class SplashScene : public eng::Layer {
public:
    static eng::Scene* createScene();
    static SplashScene* create();
    bool init() override;
};

}  // namespace game
