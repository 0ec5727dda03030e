#pragma once
// A senior Hong Lang Ba student: keeps her aim on the hero while he is in
// reach ahead of her and throws darts along it, never at an eagle rider.
#include "game/enemies/Darts.h"
#include "game/enemies/EnemyHongLangBa.h"

namespace game {

class EnemyHongLangBa2 : public EnemyHongLangBa {
public:
    static constexpr int kTag = 103;  // its node tag, pool kind and table row
    static EnemyHongLangBa2* create(std::string file, float scale);
    ~EnemyHongLangBa2() override;

    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void die() override;
    void updateMe(BaseHero* hero) override;
    void attack() override;
    void updatePos() override { BaseEnemy::updatePos(); }
    void listener() override;
    void genProjectile() override { genDarts(); }
    // Placed: the throw count restarts at 100.
    void onPlaced() override { setControlAttack(100); }

    virtual float getScaleEnemy() const { return scaleEnemy; }
    virtual void setScaleEnemy(float v) { scaleEnemy = v; }
    virtual Darts* getEnemyDarts() const { return enemyDarts; }
    virtual void setEnemyDarts(Darts* d);
    virtual int getControlAttack() const { return controlAttack; }
    virtual void setControlAttack(int v) { controlAttack = v; }
    // Makes the darts beside the thrower; needs the parent.
    void genDarts();
    float getAngle() const { return angle; }

protected:
    EnemyHongLangBa2() = default;
    void onAnimationEnd(const std::string& name) override;

    float angle = 0;
    float scaleEnemy = 0;
    Darts* enemyDarts = nullptr;
    int controlAttack = 100;
};

}  // namespace game
