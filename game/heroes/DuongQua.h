#pragma once
// Hero 0, the sword fighter. Skill 1 turns every attack into a flying sword
// wave; skill 2 rains swords half a screen ahead; skill 3 raises a spirit
// ring behind him that fires palms forward from three of its bones in turn.
#include <list>
#include <string>

#include "game/heroes/BaseHero.h"
#include "game/heroes/HeroPool.h"

namespace game {

class DQ_DocCoKiemPhap;
class DQ_TieuHonChuong;
class DQ_ToanChanKiemPhap;

class DuongQua : public BaseHero {
public:
    static constexpr int kToanChanPoolSize = 4;
    static constexpr int kTieuHonPoolSize = 10;

    static DuongQua* create(const std::string& json, const std::string& atlas, float scale);
    ~DuongQua() override;

    // The skill objects (see HeroPool).
    DQ_ToanChanKiemPhap* getToanChanPool(int i) const { return toanChanPool.at(i); }
    DQ_TieuHonChuong* getTieuHonPool(int i) const { return tieuHonPool.at(i); }
    int getToanChanIndex() const { return toanChanPool.turn(); }
    const std::list<DQ_ToanChanKiemPhap*>& getToanChanActive() const { return toanChanActive; }
    // The falling swords are held by the list until it is emptied.
    const std::list<DQ_DocCoKiemPhap*>& getDocCoActive() const { return docCoActive; }
    GAME_PROPERTY(int, docCoDead, DocCoDead)
    int getTieuHonIndex() const { return tieuHonPool.turn(); }
    GAME_PROPERTY(eng::SkeletonNode*, spiritHole, SpiritHole)
    GAME_PROPERTY(int, tieuHonDead, TieuHonDead)
    const std::list<DQ_TieuHonChuong*>& getTieuHonActive() const { return tieuHonActive; }

public:
    void createPool() override;
    void addStuff() override;
    void createSpiritHole();

    void attackNormal() override;
    void attackLanding() override;
    void updateMe(float dt) override;
    using BaseHero::updateMe;

    void doCounterSkill1() override { slashToanChanKiemPhap(); }
    void doCounterSkill2() override { landKiemPhap(); }
    void doCounterSkill3() override { shootTieuHonChuong(); }
    void stopSkillAction(bool s1, bool s2, bool s3) override;

    void slashToanChanKiemPhap();
    void createToanChanKiemPhap(const eng::Vec2& pos);
    void landKiemPhap();
    void createKiemPhap(float x);
    void shootTieuHonChuong();
    void createTieuHonChuong(const eng::Vec2& pos, int z);
    // A bone of the spirit ring in the hero's space.
    eng::Vec2 getLocalSpiritBonePos(const std::string& name);

protected:
    DuongQua() = default;

private:
    void strikeWave();
    void skill1Tick();
    void skill2Tick();
    void skill3Tick();
    void updateSwords();
    void updatePalms();
    void clearDocCo();

    HeroPool<DQ_ToanChanKiemPhap, kToanChanPoolSize> toanChanPool;
    std::list<DQ_ToanChanKiemPhap*> toanChanActive;
    std::list<DQ_DocCoKiemPhap*> docCoActive;
    HeroPool<DQ_TieuHonChuong, kTieuHonPoolSize> tieuHonPool;
    std::list<DQ_TieuHonChuong*> tieuHonActive;
};

}  // namespace game
