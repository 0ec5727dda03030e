#pragma once
// The fourth boss: the third boss's moves, a silencing strike ("attack4")
// that costs the hero a heart and his skills, and a chance to parry hits.
// A hit it does not parry starts the hurt flash of the other bosses. Its
// death advances no quest.
#include "game/enemies/boss/EnemyBoss3.h"

namespace game {

class EnemyBoss4 : public EnemyBoss3 {
public:
    // Level 3; null, with the reason logged, when the skeleton cannot be loaded.
    static EnemyBoss4* create(const std::string& json, const std::string& atlas, float scale);

    void die() override;
    void listener() override;
    void doAttack2() override;

    void attack4();
    // The parry flash over the running animation.
    void doDefend();

    static constexpr const char* kSilenceKey = "bossattack4";

protected:
    EnemyBoss4();
};

}  // namespace game
