/*
 * Keeps one constant row per hero and finds a row by its index. A row's place is the hero's
 * number, so the order matters: DuongQua stands at 0 and HoangDung at 2, as the kind in their
 * traits says. Each row also carries the function that builds its hero.
 */
#include "game/heroes/HeroKinds.h"

#include "game/heroes/CoLong.h"
#include "game/heroes/DuongQua.h"
#include "game/heroes/HoangDung.h"
#include "game/heroes/HoangDuocSu.h"
#include "game/heroes/QuachTinh.h"

namespace game {

namespace {

// The table needs one function type for all heroes, while each create returns its own class and
// takes no row. This wrapper unpacks the row and returns the base pointer, which needs the full
// class definitions included above.
template <class H>
BaseHero* make(const HeroKind& k, float scale) {
    return H::create(k.json, k.atlas, scale);
}

// clang-format off
const HeroKind kHeroes[HeroKinds::kCount] = {
    {"DuongQua", "Animation/DuongQua/DuongQua.json", "Animation/DuongQua/DuongQua.atlas", 350,
     {"sound/dqdie.mp3", "sound/dqhit.mp3", "sound/dqskill1.mp3", "sound/dqskill2.mp3", "sound/dqskill3.mp3"},
     true, 0, 1.3f, {false, false, true}, 3, 420, 420, make<DuongQua>},
    {"CoLong", "Animation/CoLong/CoLong.json", "Animation/CoLong/CoLong.atlas", 340,
     {"sound/cldie.mp3", "sound/clhit.mp3", "sound/clskill1.mp3", "sound/clskill2.mp3", "sound/clskill3.mp3"},
     false, 0, 1, {true, false, true}, 4, 546, 483, make<CoLong>},
    {"HoangDung", "Animation/HoangDung/HoangDung.json", "Animation/HoangDung/HoangDung.atlas", 340,
     {"sound/hddie.mp3", "sound/hdhit.mp3", "sound/hdskill1.mp3", "sound/hdskill2.mp3", "sound/hdskill3.mp3"},
     false, 0, 1, {true, true, false}, 5, 420, 420, make<HoangDung>},
    {"HoangDuocSu", "Animation/HoangDuocSu/HoangDuocSu.json", "Animation/HoangDuocSu/HoangDuocSu.atlas", 300,
     {"sound/hdsdie.mp3", "sound/hdshit.mp3", "sound/hdsskill1.mp3", "sound/hdsskill2.mp3", "sound/hdsskill3.mp3"},
     false, 0, 1, {true, false, true}, -1, 420, 420, make<HoangDuocSu>},
    {"QuachTinh", "Animation/QuachTinh/QuachTinh.json", "Animation/QuachTinh/QuachTinh.atlas", 300,
     {"sound/qtdie.mp3", "sound/qthit.mp3", "sound/qtskill1.mp3", "sound/qtskill2.mp3", "sound/qtskill3.mp3"},
     true, 1.0f / 18, 1, {true, false, true}, -1, 420, 420, make<QuachTinh>},
};
// clang-format on

}  // namespace

// The range is checked before the table is read: 4 gives QuachTinh, while -1 and 5 both give
// DuongQua.
const HeroKind& HeroKinds::of(int heroId) {
    return kHeroes[(heroId >= 0 && heroId < kCount) ? heroId : 0];
}

}  // namespace game
