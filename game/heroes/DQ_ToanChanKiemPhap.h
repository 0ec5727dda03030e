#pragma once
// DuongQua's skill-1 sword wave: launched by each attack while the skill
// lasts, it flies right like the palm, on a round body.
#include "game/heroes/DQ_TieuHonChuong.h"

namespace game {

class DQ_ToanChanKiemPhap : public DQ_TieuHonChuong {
public:
    // Null (after a log line) when the picture is missing.
    static DQ_ToanChanKiemPhap* create();

    // The generic circle body, as a weightless sensor of the skill category.
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;

protected:
    DQ_ToanChanKiemPhap() = default;
};

}  // namespace game
