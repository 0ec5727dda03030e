#pragma once
// QuachTinh's skill-3 twin dragons: a skeleton that sweeps across the screen
// while two bodies ride its heads (bones "bone" and "bone37"). The heads
// carry no actor, so what they touch takes an ordinary sword hit; outside the
// skill they are of the sword's category and strike nothing.
#include <box2d/box2d.h>

#include <string>

#include "engine/skeleton/SkeletonNode.h"
#include "game/physics/Property.h"

namespace game {

class QT_SongLongXuatThuy : public eng::SkeletonNode {
public:
    // Hidden and posed; null (after the loader's log line) when the files
    // cannot be loaded.
    static QT_SongLongXuatThuy* create(const std::string& json, const std::string& atlas, float scale);

    GAME_PROPERTY(b2Body*, head_1, Head_1)
    GAME_PROPERTY(b2Body*, head_2, Head_2)

public:
    // Two weightless, never sleeping sensor circles of `radius` points on the
    // heads; bodies made before are destroyed first.
    void initPhysic(b2World* world, float radius);
    void changeBodyCategoryBits(unsigned short bits);
    // The heads follow their bones; their angles stay.
    void updateDragons();
    // A bone in the parent's space (the X scale carries the facing).
    eng::Vec2 getBoneLocation(const std::string& boneName) const;

    void onExit() override;

protected:
    QT_SongLongXuatThuy() = default;

private:
    void destroyHeads();
};

}  // namespace game
