#pragma once
// Hero 3, the island master. Every kill he makes counts double from the
// start of a run and during each of his skills. Skill 1 is a dash at five
// times his speed, weightless and unhurt, inside a killing circle; skill 2
// makes every attack also flick a fan of pebbles from his hand; skill 3 is a
// sweeping flash that clears the screen every 1.3 s.
#include <list>
#include <string>

#include "game/heroes/BaseHero.h"
#include "game/heroes/HeroPool.h"
#include "game/heroes/Rada.h"

namespace game {

class DaCauBongPhap;

class HoangDuocSu : public BaseHero {
public:
    static constexpr int kPebblePoolSize = 12;

    static HoangDuocSu* create(const std::string& json, const std::string& atlas, float scale);
    ~HoangDuocSu() override;

    // The hero keeps one reference to each of these for its whole life; the
    // radar is made once and only given a fresh body after a revive.
    HERO_NODE(eng::SkeletonNode, dashEffect, DashEffect)
    HERO_NODE(Rada, dashRadar, DashRadar)
    HERO_NODE(eng::SkeletonNode, skill2Aura, Skill2Aura)
    // The pebbles (see HeroPool).
    DaCauBongPhap* getPebblePool(int i) const { return pebblePool.at(i); }
    GAME_PROPERTY(int, pebbleAttackCount, PebbleAttackCount)
    int getPebbleIndex() const { return pebblePool.turn(); }
    const std::list<DaCauBongPhap*>& getPebbleActive() const { return pebbleActive; }
    GAME_PROPERTY(int, skill3SoundId, Skill3SoundId)
    HERO_NODE(eng::Sprite, killFlash, KillFlash)

public:
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void initSwordPhysic(b2World* world, const eng::Vec2& position) override;
    void createPool() override;
    void addStuff() override;

    void attackNormal() override;
    void attackLanding() override;
    void updateMe(float dt) override;
    using BaseHero::updateMe;

    void doCounterSkill1() override;
    void doCounterSkill2() override;
    void doCounterSkill3() override;
    void stopSkillAction(bool s1, bool s2, bool s3) override;
    void doDestroyBodies(b2World* world) override;
    void onExit() override;

    void fastAndFurious();
    void runEffectSkill1();
    void slashDCTC();
    // One pebble from `pos` (parent space) along `angle` degrees.
    void createDCTC(const eng::Vec2& pos, float angle);
    // Seven pebbles every third attack of skill 2, five otherwise.
    void shootPebbleFan();
    void killAll();

protected:
    HoangDuocSu() = default;

private:
    void skill1Tick();
    void skill2Tick();
    void skill3Tick();
    void putPebbleAway(DaCauBongPhap* p);
    void putAllPebblesAway();
    // A skill's end gives single score back unless another of his skills
    // still runs.
    void endDoubleScore();

    HeroPool<DaCauBongPhap, kPebblePoolSize> pebblePool;
    std::list<DaCauBongPhap*> pebbleActive;
    float killFlashScale = 1;
};

}  // namespace game
