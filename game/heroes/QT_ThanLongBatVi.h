#pragma once
// QuachTinh's skill-2 lightning bolt: a picture one screen high, hung by the
// middle of its left edge, that flashes once where it was placed while its
// body drops from above the screen through everything below it.
#include "game/physics/B2Sprite.h"
#include "game/physics/Property.h"

namespace game {

class QT_ThanLongBatVi : public B2Sprite {
public:
    // Null (after a log line) when the bolt's frames are not loaded.
    static QT_ThanLongBatVi* create();

    GAME_PROPERTY(bool, isAdded, IsAdded)

public:
    // A narrow falling sensor box of the skill category, launched downwards
    // at fifteen screen heights a second on top of gravity.
    void initBoxPhysic(b2World* world, const eng::Vec2& position) override;
    // One flash, then the bolt hides.
    void runAni();

protected:
    QT_ThanLongBatVi() = default;
};

}  // namespace game
