#pragma once
// Hero 2, the staff fighter. Skill 1 raises a thunder shield: her small
// radar kills what it touches and nothing hurts her (after every revive she
// gets one for free). Skill 2 fans seven darts out of her staff once a
// second. Skill 3 turns each attack into a spinning ball that flies ahead,
// turns back and is gone once it passes behind her.
#include <list>
#include <string>

#include "game/heroes/BaseHero.h"
#include "game/heroes/HeroPool.h"

namespace game {

class DaCauBongPhap;
class ManThienHoaVu;
class Rada;

class HoangDung : public BaseHero {
public:
    static constexpr int kDartPoolSize = 7;
    static constexpr int kBallPoolSize = 4;
    static constexpr int kDartsPerFan = 7;

    static HoangDung* create(const std::string& json, const std::string& atlas, float scale);
    ~HoangDung() override;

    // Made with the hero's body and held by the hero until the next body
    // replaces it.
    Rada* getShieldRadar() const { return shieldRadar; }
    GAME_PROPERTY(eng::SkeletonNode*, thunderShield, ThunderShield)
    GAME_PROPERTY(eng::SkeletonNode*, skill2Effect1, Skill2Effect1)
    GAME_PROPERTY(eng::SkeletonNode*, skill2Effect2, Skill2Effect2)
    GAME_PROPERTY(eng::SkeletonNode*, skill2Effect3, Skill2Effect3)
    GAME_PROPERTY(bool, shieldFromRevive, ShieldFromRevive)
    GAME_PROPERTY(bool, shieldAfterReviveDone, ShieldAfterReviveDone)
    // The skill objects (see HeroPool).
    ManThienHoaVu* getDartPool(int i) const { return dartPool.at(i); }
    int getDartIndex() const { return dartPool.turn(); }
    GAME_PROPERTY(int, dartDead, DartDead)
    const std::list<ManThienHoaVu*>& getDartActive() const { return dartActive; }
    DaCauBongPhap* getBallPool(int i) const { return ballPool.at(i); }
    int getBallIndex() const { return ballPool.turn(); }
    GAME_PROPERTY(int, ballDead, BallDead)
    const std::list<DaCauBongPhap*>& getBallActive() const { return ballActive; }

public:
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void createPool() override;
    void addStuff() override;

    void run() override;
    void die() override;
    void attackNormal() override;
    void attackLanding() override;
    void updateMe(float dt) override;
    using BaseHero::updateMe;

    void doCounterSkill1() override;
    void doCounterSkill2() override;
    void doCounterSkill3() override;
    void stopSkillAction(bool s1, bool s2, bool s3) override;
    void doDestroyBodies(b2World* world) override;

    void shootManThienHoaVu();
    // angle in degrees, 0 straight ahead, positive upwards.
    void createManThienHoaVu(const eng::Vec2& pos, int z, float angle);
    void createDaCauBongPhap(const eng::Vec2& pos);

    void onExit() override;

protected:
    HoangDung() = default;
    void reviveEnded(HeroStage* stage) override;

private:
    void createShieldRadar(b2World* world);
    void lowerShield();
    void throwBall();
    void skill1Tick();
    void skill2Tick();
    void skill3Tick();
    void fireFan();
    void showSkill2Effects(bool visible);
    void updateDarts();
    void updateBalls();

    Rada* shieldRadar = nullptr;
    HeroPool<ManThienHoaVu, kDartPoolSize> dartPool;
    std::list<ManThienHoaVu*> dartActive;
    HeroPool<DaCauBongPhap, kBallPoolSize> ballPool;
    std::list<DaCauBongPhap*> ballActive;
};

}  // namespace game
