#pragma once
// The stronger Dat Nhi Ba: a smaller body, two hearts a touch.
#include "game/enemies/EnemyDatNhiBa.h"

namespace game {

class EnemyDatNhiBa2 : public EnemyDatNhiBa {
public:
    static constexpr int kTag = 134;  // its node tag, pool kind and table row
    static EnemyDatNhiBa2* create(std::string file, float scale);

protected:
    EnemyDatNhiBa2() = default;
    float radiusFactor() const override { return 1.0f / 3.0f; }
};

}  // namespace game
