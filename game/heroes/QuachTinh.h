#pragma once
// Hero 4, the brawler. Skill 1 rains burning rocks onto the ground ahead of
// him; skill 2 strikes a row of lightning bolts from a quarter screen behind
// him to well ahead; skill 3 sends twin dragons sweeping across the screen.
// He also wins back one heart every 30 s of play while he is hurt.
#include <list>
#include <string>

#include "game/heroes/BaseHero.h"
#include "game/heroes/HeroPool.h"

namespace game {

class QT_CuuAmChanKinh;
class QT_SongLongXuatThuy;
class QT_ThanLongBatVi;

class QuachTinh : public BaseHero {
public:
    static constexpr int kRockPoolSize = 5;
    static constexpr int kBoltPoolSize = 10;
    // Frames of play per regenerated heart (30 s at 60 frames a second).
    static constexpr int kRegenFrames = 1800;

    static QuachTinh* create(const std::string& json, const std::string& atlas, float scale);
    ~QuachTinh() override;

    // The skill objects (see HeroPool).
    QT_CuuAmChanKinh* getRockPool(int i) const { return rockPool.at(i); }
    int getRockIndex() const { return rockPool.turn(); }
    const std::list<QT_CuuAmChanKinh*>& getRockActive() const { return rockActive; }
    GAME_PROPERTY(int, rockDead, RockDead)
    QT_ThanLongBatVi* getBoltPool(int i) const { return boltPool.at(i); }
    int getBoltIndex() const { return boltPool.turn(); }
    const std::list<QT_ThanLongBatVi*>& getBoltActive() const { return boltActive; }
    GAME_PROPERTY(int, boltsFired, BoltsFired)
    GAME_PROPERTY(int, boltDead, BoltDead)
    GAME_PROPERTY(float, boltWidth, BoltWidth)
    GAME_PROPERTY(float, boltStartX, BoltStartX)
    GAME_PROPERTY(int, skill3SoundId, Skill3SoundId)
    GAME_PROPERTY(int, checkHealth, CheckHealth)
    QT_SongLongXuatThuy* getDragon() const { return dragon; }

public:
    // Any gain of health (a heart picked up, a revive, his own regeneration)
    // starts the count to the next regenerated heart again.
    void setHealth(int h) override;

    void createPool() override;

    void die() override;
    void updateMe(float dt) override;
    using BaseHero::updateMe;

    void doCounterSkill1() override;
    void doCounterSkill2() override;
    void doCounterSkill3() override;
    void stopSkillAction(bool s1, bool s2, bool s3) override;

    void landRocks();
    void createRock(float x);
    void landTLs();
    void createTL(float x);

    // The dragon pauses and resumes with him while it is shown.
    void pause() override;
    void resume() override;
    void onExit() override;

protected:
    QuachTinh() = default;

private:
    void skill1Tick();
    void skill2Tick();
    void skill3Tick();
    void endSkill3();
    void updateRocks();
    void updateBolts();
    // Where the camera looks: the stage's camera target, or the hero
    // himself outside a run.
    eng::Vec2 cameraTargetPosition() const;

    HeroPool<QT_CuuAmChanKinh, kRockPoolSize> rockPool;
    std::list<QT_CuuAmChanKinh*> rockActive;
    HeroPool<QT_ThanLongBatVi, kBoltPoolSize> boltPool;
    std::list<QT_ThanLongBatVi*> boltActive;
    QT_SongLongXuatThuy* dragon = nullptr;
};

}  // namespace game
