#pragma once
// The charging spear soldier: waits until the hero is within two thirds of
// a screen, then runs at him and drops onto the ground.
#include "game/enemies/EnemyLinhCamGiao.h"

namespace game {

class EnemyLinhCamGiao2 : public EnemyLinhCamGiao {
public:
    static constexpr int kTag = 136;  // its node tag, pool kind and table row
    static EnemyLinhCamGiao2* create(std::string file, float scale);
    void updateMe(BaseHero* hero) override;
    void updatePos() override;
    void makeMask() override {}
    void run() override;

protected:
    EnemyLinhCamGiao2() = default;
    void onAnimationEnd(const std::string& name) override;
};

}  // namespace game
