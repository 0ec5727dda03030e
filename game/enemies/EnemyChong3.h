#pragma once
// The taller spring trap; springs as EnemyChong2 does.
#include "game/enemies/EnemyChong2.h"

namespace game {

class EnemyChong3 : public EnemyChong2 {
public:
    static constexpr int kTag = 124;  // its node tag, pool kind and table row
    static EnemyChong3* create(std::string file, float scale);

protected:
    EnemyChong3() = default;
};

}  // namespace game
