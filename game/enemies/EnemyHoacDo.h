#pragma once
// A Hoac Do disciple: a Toan Chan student with a larger body and own sounds.
#include "game/enemies/EnemyToanChanStudent.h"

namespace game {

class EnemyHoacDo : public EnemyToanChanStudent {
public:
    static constexpr int kTag = 132;  // its node tag, pool kind and table row
    static EnemyHoacDo* create(std::string file, float scale);
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void playsoundAt() override;
    void playsoundDie() override;

protected:
    EnemyHoacDo() = default;
};

}  // namespace game
