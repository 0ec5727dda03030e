#pragma once
// One screen-wide window onto the map. It owns a pool of five enemies for
// every enemy group the map has; the enemies are its children, parked
// hidden and paused until the stage places them inside the window.
#include <array>
#include <memory>

#include "engine/scene/Scene.h"
#include "game/physics/MyPool.h"

namespace eng {
class TiledMap;
}

namespace game {

class MyPool;

class MyLayer : public eng::Layer {
public:
    // The enemy groups, in pool order, with their kind tags.
    struct Group {
        const char* name;
        int tag;
    };
    static constexpr int kGroups = 19;
    static constexpr int kPoolSize = 5;
    static const std::array<Group, kGroups>& groups();

    // Null map: a window with no pools.
    static MyLayer* create(eng::TiledMap* map);
    ~MyLayer() override;

    // The pool of a kind, or null when the map has no such group.
    MyPool* getPool(int tag) const;
    eng::Size getVisibleSize() const { return visibleSize; }

    // Hides, pauses and takes the body from every shown child, so nothing
    // of the old window acts once it has moved on.
    void refresh();

protected:
    MyLayer() = default;
    bool initWithMap(eng::TiledMap* map);

private:
    std::array<std::unique_ptr<MyPool>, kGroups> pools;
    eng::Size visibleSize;
};

}  // namespace game
