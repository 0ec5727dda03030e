#pragma once
// The second boss: twice as tough, six slashes from the hand, and its
// volley is either two fans or three aimed shots.
#include "game/enemies/boss/EnemyBoss1.h"

namespace game {

class EnemyBoss2 : public EnemyBoss1 {
public:
    // Level 2; null, with the reason logged, when the skeleton cannot be loaded.
    static EnemyBoss2* create(const std::string& json, const std::string& atlas, float scale);

    void createPool() override;
    void creatSlash(float angle) override;
    eng::Vec2 getPosGenSlash() override;
    void playSoundAttack1() override;
    void playSoundAttack2() override;
    void playSoundDie() override;
    void completeQuest() override;

protected:
    EnemyBoss2();
};

}  // namespace game
