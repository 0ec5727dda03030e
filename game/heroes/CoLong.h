#pragma once
// Hero 1, the needle and sword-art fighter. Three invisible radars ride on
// her body: the large one picks targets for skill 1 (needles thrown at each
// enemy that enters it), the middle one for skill 2 (a sword-art strike that
// kills its target outright), and the small one becomes a killing circle
// while skill 3 spins her in place, untouchable, with the attack button off.
#include <list>
#include <string>

#include "game/heroes/BaseHero.h"
#include "game/heroes/HeroPool.h"
#include "game/heroes/Rada.h"

namespace game {

class DQ_TieuHonChuong;

class CoLong : public BaseHero {
public:
    static constexpr int kNeedlePoolSize = 5;
    static constexpr int kStrikePoolSize = 3;
    // Score a skill-2 strike adds on top of the enemy's own kill value.
    static constexpr int kStrikeScore = 15;

    // The rhythm of shots without a target: each timer gains 1/60 a frame
    // while below 1 and fires on the first frame it is at 1 or more. They
    // are kept for the whole game, not per hero or per run.
    struct SharedTimers {
        float needle = 0;
        float strike = 0;
        float bossNeedle = 0;
        float bossStrike = 0;
    };
    static SharedTimers& sharedTimers();

    static CoLong* create(const std::string& json, const std::string& atlas, float scale);
    ~CoLong() override;

    // The radars and pools are the hero's for her whole life; a revive only
    // gives the radars new bodies.
    HERO_NODE(Rada, radarLarge, RadarLarge)
    HERO_NODE(Rada, radarMiddle, RadarMiddle)
    HERO_NODE(Rada, radarSmall, RadarSmall)
    DQ_TieuHonChuong* getNeedlePool(int i) const { return needlePool.at(i); }
    int getNeedleIndex() const { return needlePool.turn(); }
    const std::list<DQ_TieuHonChuong*>& getNeedleActive() const { return needleActive; }
    eng::SkeletonNode* getStrikePool(int i) const { return strikePool.at(i); }
    int getStrikeIndex() const { return strikePool.turn(); }
    GAME_PROPERTY(bool, strikesAdded, StrikesAdded)
    GAME_PROPERTY(int, skill3SoundId, Skill3SoundId)

public:
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void createRada(b2World* world);
    void createPool() override;

    void attackNormal() override;
    void attackLanding() override;
    void updateMe(float dt) override;
    using BaseHero::updateMe;

    void doCounterSkill1() override;
    void doCounterSkill2() override;
    void doCounterSkill3() override;
    void stopSkillAction(bool s1, bool s2, bool s3) override;
    void doDestroyBodies(b2World* world) override;
    void updateAttackBossAsTarget(B2Skeleton* boss) override;

    // Throws the next needle from `from` towards `to` (layer coordinates)
    // and uses up the oldest skill-1 target.
    void createDocPhongCham(const eng::Vec2& from, const eng::Vec2& to);
    // Plays the next strike; with a skill-2 target it lands on it and kills it.
    void createNgocNuKiemPhap(const eng::Vec2& pos);

    // An enemy left a radar: its targets are brought back to the enemies
    // still inside it.
    void deSelectEnemyBySkill1() override;
    void deSelectEnemyBySkill2() override;

    void onExit() override;

protected:
    CoLong() = default;
    void handleEnd(const std::string& name) override;
    // The whirling shield holds her in "skill3" while skill 3 runs.
    bool holdsPose() const override { return !isDoneDuration3; }

private:
    void throwNeedle(const eng::Vec2& from, const eng::Vec2& to);
    eng::SkeletonNode* playStrikeAt(const eng::Vec2& pos);
    void updateNeedles();
    void moveRadars();
    void keepTargetsInside(std::list<B2Skeleton*>& targets, Rada* radar);
    void endSkill3(bool onGroundRuns);
    void destroyRadarBodies();

    HeroPool<DQ_TieuHonChuong, kNeedlePoolSize> needlePool;
    std::list<DQ_TieuHonChuong*> needleActive;
    HeroPool<eng::SkeletonNode, kStrikePoolSize> strikePool;
    bool radarsMade = false;
};

}  // namespace game
