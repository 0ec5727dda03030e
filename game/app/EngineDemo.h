#pragma once
// A small scene that exercises the engine: sprites moving, turning and
// fading under actions over a colour layer; a touch or Space spawns a burst.
#include "engine/scene/Scene.h"

namespace game {

class EngineDemo : public eng::Layer {
public:
    static eng::Scene* createScene();
    static EngineDemo* create();
    bool init() override;
    // Spawns one burst at a point (design points).
    void spawnAt(const eng::Vec2& p);
    int spawned() const { return spawned_; }

private:
    int spawned_ = 0;
    unsigned seed_ = 12345;
    float rand01();
};

}  // namespace game
