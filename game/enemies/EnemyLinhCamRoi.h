#pragma once
// A whip soldier: the shield soldier's build with a longer bar, and a box
// the hero's body passes through.
#include "game/enemies/EnemyLinhCamGiao.h"

namespace game {

class EnemyLinhCamRoi : public EnemyLinhCamGiao {
public:
    static constexpr int kTag = 137;  // its node tag, pool kind and table row
    static EnemyLinhCamRoi* create(std::string file, float scale);
    void playsoundAt() override;
    void playsoundDie() override;

protected:
    EnemyLinhCamRoi() = default;
    uint16_t boxMask() const override;
    float barWidth() const override { return boxWidth() / 3; }
};

}  // namespace game
