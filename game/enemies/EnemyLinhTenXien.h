#pragma once
// An archer who lobs his arrows up and to the left, falling in an arc.
#include "game/enemies/EnemyLinhTenThang.h"

namespace game {

class EnemyLinhTenXien : public EnemyLinhTenThang {
public:
    static constexpr int kTag = 106;  // its node tag, pool kind and table row
    static EnemyLinhTenXien* create(std::string file, float scale);
    using EnemyLinhTenThang::attack;
    void attack(eng::Vec2 target) override;

protected:
    EnemyLinhTenXien() = default;
};

}  // namespace game
