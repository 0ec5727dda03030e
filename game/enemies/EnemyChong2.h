#pragma once
// A spring trap: lies flat (the first frame of "appear", touching nothing)
// until the hero is a quarter screen away, then springs up and hurts.
#include "game/enemies/EnemyChong1.h"

namespace game {

class EnemyChong2 : public EnemyChong1 {
public:
    static constexpr int kTag = 123;  // its node tag, pool kind and table row
    static EnemyChong2* create(std::string file, float scale);
    // Sprung: it has a category.
    bool isSprung() const;

protected:
    EnemyChong2() = default;
    float behindMark() const override { return 0.45f; }
    void beforeChecks(BaseHero* hero) override;
    bool killedByKillAll(BaseHero* hero) const override;
    void onTrapAnimationEnd(const std::string& name) override;
};

}  // namespace game
