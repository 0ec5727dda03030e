#pragma once
// An archer who shoots straight to the left.
#include "game/enemies/EnemyHoacDo2.h"

namespace game {

class EnemyLinhTenThang : public EnemyHoacDo2 {
public:
    static constexpr int kTag = 105;  // its node tag, pool kind and table row
    static EnemyLinhTenThang* create(std::string file, float scale);
    using EnemyHoacDo2::attack;
    void attack(eng::Vec2 target) override;
    void playsoundAt() override;
    void playsoundDie() override;
    // Archers keep the count they were made with: the first shot as soon as the hero is in reach.
    void onPlaced() override {}

protected:
    EnemyLinhTenThang() = default;
    const char* projectileStem() const override { return "Animation/Enemy_LinhBanTen/LBC-ten1"; }
    const char* launchBone() const override { return "bone17"; }
    bool inReach(float dx, float dy) const override;
    int cadence() const override { return 80; }
};

}  // namespace game
