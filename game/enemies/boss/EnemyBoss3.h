#pragma once
// The third boss: slower slashes, a recovery that may go down as well as up,
// a single fan, and low down a slow heavy strike ("attack3") of three
// hidden blows straight left.
#include "game/enemies/boss/EnemyBoss1.h"

namespace game {

class EnemyBoss3 : public EnemyBoss1 {
public:
    // Level 3; null, with the reason logged, when the skeleton cannot be loaded.
    static EnemyBoss3* create(const std::string& json, const std::string& atlas, float scale);

    void fixStupid() override;
    void createPool() override;
    void creatSlash(float angle) override;
    void listener() override;
    bool checkStop() override;
    void doAttack2() override;
    eng::Vec2 getPosGenSlash() override;
    void playSoundAttack1() override;
    void playSoundAttack2() override;
    void playSoundDie() override;

    // The volley's start high up: attack-1 sound, immortal, "attack2" once.
    void attack2();
    // The heavy strike, played at 0.4 × speed.
    void attack3();

protected:
    EnemyBoss3();
    // Attack 2 from high up: attack2(), then one fan or three aimed shots.
    void highVolley();
    // The completion rules this boss shares with the fourth.
    bool onAttackEnd(const std::string& name);
};

}  // namespace game
