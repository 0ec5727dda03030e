#pragma once
// One screen-wide window onto the map. It owns a pool of five enemies for
// every enemy group the map has; the enemies are its children, parked
// hidden and paused until the stage places them inside the window.
#include <memory>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/enemies/BaseEnemy.h"
#include "game/physics/MyPool.h"

namespace eng {
class TiledMap;
}

namespace game {

class MyLayer : public eng::Layer {
public:
    using Pool = MyPool<BaseEnemy>;
    static constexpr int kPoolSize = 5;

    // Null map: a window with no pools.
    static MyLayer* create(eng::TiledMap* map);
    ~MyLayer() override;

    // The pool of a kind, or null when the map has no such group.
    Pool* getPool(int tag) const;
    // Every pooled enemy of the window, in the order they became its children.
    const std::vector<BaseEnemy*>& getEnemies() const { return enemies; }
    eng::Size getVisibleSize() const { return visibleSize; }

    // Hides, pauses and takes the body from every shown child, so nothing
    // of the old window acts once it has moved on.
    void refresh();

protected:
    MyLayer() = default;
    bool initWithMap(eng::TiledMap* map);

private:
    // One per enemy kind, in the kinds' table order; null where the map has no group.
    std::vector<std::unique_ptr<Pool>> pools;
    eng::Size visibleSize;
    std::vector<BaseEnemy*> enemies;  // children; the pools keep them alive
};

}  // namespace game
