#pragma once
// A senior Toan Chan student: throws a blade wave to the left at a steady
// rhythm. The model of the throwers that follow; each owns one projectile.
#include "game/enemies/EnemyToanChanStudent.h"
#include "game/enemies/Slash.h"

namespace game {

class EnemyToanChanStudent2 : public EnemyToanChanStudent {
public:
    static constexpr int kTag = 102;  // its node tag, pool kind and table row
    static EnemyToanChanStudent2* create(std::string file, float scale);
    ~EnemyToanChanStudent2() override;

    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void die() override;
    void updateMe(BaseHero* hero) override;
    void attack() override;
    void updatePos() override { BaseEnemy::updatePos(); }
    void playsoundAt() override;
    void playsoundDie() override;
    void listener() override;
    void genProjectile() override { genSlash(); }
    // Placed: the throw count restarts at 100 (for the senior disciples too).
    void onPlaced() override { setControlAttack(100); }

    virtual float getScaleEnemy() const { return scaleEnemy; }
    virtual void setScaleEnemy(float v) { scaleEnemy = v; }
    virtual Slash* getSlash() const { return slash; }
    virtual void setSlash(Slash* s);
    virtual int getControlAttack() const { return controlAttack; }
    virtual void setControlAttack(int v) { controlAttack = v; }
    // Makes the projectile beside the thrower; needs the parent.
    virtual void genSlash();

protected:
    EnemyToanChanStudent2() = default;
    bool initThrower(const std::string& file, float scale, int tag, int kindExp);
    // The projectile's files and scale, the launch bone, and whether it shows before its first throw.
    virtual const char* projectileStem() const { return "Animation/Enemy_DeTuToanChan2/detu2slash"; }
    virtual float projectileScale() const { return scaleEnemy * 0.8f; }
    virtual const char* launchBone() const { return "b-hand"; }
    virtual bool shownAtStart() const { return true; }
    // The throw decision of one update.
    virtual void decide(BaseHero* hero);
    // The shared start of a throw: sound, animation, projectile relaunched
    // from the hand. False when it cannot be thrown.
    bool launch(const char* animation);
    bool canThrow() const;
    void onAnimationEnd(const std::string& name) override;

    float scaleEnemy = 0;
    Slash* slash = nullptr;
    int controlAttack = 100;
};

}  // namespace game
