/*
 * Builds one table with a row per enemy kind and answers questions about it by tag, by map group
 * and by sound. The small functions at the top fill the rows: a scale formula, a placement preset
 * and kind<K>(), which takes the tag and the creator from the class itself. The table is made on
 * the first call of all() and stays constant afterwards, so row pointers and references stay valid
 * while the program runs. The lookups scan it from the top, so the order of the rows decides which
 * match comes first.
 */
#include "game/enemies/EnemyKinds.h"

#include "engine/tmx/TiledMap.h"
#include "game/enemies/EnemyChong1.h"
#include "game/enemies/EnemyChong2.h"
#include "game/enemies/EnemyChong3.h"
#include "game/enemies/EnemyDatNhiBa.h"
#include "game/enemies/EnemyDatNhiBa2.h"
#include "game/enemies/EnemyHoacDo.h"
#include "game/enemies/EnemyHoacDo2.h"
#include "game/enemies/EnemyHongLangBa.h"
#include "game/enemies/EnemyHongLangBa2.h"
#include "game/enemies/EnemyLinhCamGiao.h"
#include "game/enemies/EnemyLinhCamGiao2.h"
#include "game/enemies/EnemyLinhCamRoi.h"
#include "game/enemies/EnemyLinhTenThang.h"
#include "game/enemies/EnemyLinhTenXien.h"
#include "game/enemies/EnemyTNB.h"
#include "game/enemies/EnemyToOng.h"
#include "game/enemies/EnemyToanChanStudent.h"
#include "game/enemies/EnemyToanChanStudent2.h"
#include "game/enemies/EnemyWooder.h"

namespace game {

namespace {

// Load scales by visible height; the first two are worked out in double.
float heightOver3_5Over490(float h) {
    // A visible height of 686 gives 686 / 3.5 = 196, and 196 / 490 = a load scale of 0.4.
    return static_cast<float>(static_cast<double>(h) / 3.5 / 490.0);
}
float heightOver3_5Over300(float h) {
    // A height of 525 gives 525 / 3.5 = 150, and 150 / 300 = 0.5.
    return static_cast<float>(static_cast<double>(h) / 3.5 / 300.0);
}
float heightOver4_5Over401(float h) {
    // A height of 720 gives 160 / 401, about 0.399.
    return h / 4.5f / 401.0f;
}
float heightOver4_5Over406(float h) {
    // A height of 720 gives 160 / 406, about 0.394.
    return h / 4.5f / 406.0f;
}
float quarterHeightOver406(float h) {
    // A height of 720 gives 180 / 406, about 0.443: an eighth more than the 4.5 divisor gives over
    // the same 406.
    return h * 0.25f / 406.0f;
}
float heightOver5Over200(float h) {
    // A height of 720 gives 144 / 200 = 0.72.
    return h / 5.0f / 200.0f;
}
float quarterHeightOver307_5(float h) {
    // A height of 720 gives 180 / 307.5, about 0.585.
    return h * 0.25f / 307.5f;
}
float heightOver3Over410(float h) {
    // Works out to h / 1230, as the 307.5 formula does, so the two agree but for rounding; 720
    // gives about 0.585 in both.
    return h / 3.0f / 410.0f;
}

using Shape = EnemyKind::Shape;
using Placement = EnemyKind::Placement;

// k is the height factor: with 0.25 and a bounding box 200 high, the body stands 50 above the map
// point.
constexpr Placement circle(float k) {
    return {k, "idle", true, Shape::Circle, true, false};
}
constexpr Placement box(float k) {
    return {k, "idle", true, Shape::Box, true, false};
}
// The shield soldiers' box builder sets its own filters.
constexpr Placement ownFilterBox(float k) {
    // makeMask is off because EnemyLinhCamGiao::initBoxPhysic gives the box and the bar different
    // masks, which one later mask for the whole body could overwrite.
    return {k, "idle", true, Shape::Box, false, false};
}
// Lies flat on the first frame of "appear", touching nothing, until it springs.
constexpr Placement springTrap() {
    // "appear" must not loop: it is held on its first frame and then runs through once when the
    // trap wakes.
    return {0.5f, "appear", false, Shape::Box, false, true};
}

// Each class's create() returns its own pointer type, and function pointers with different return
// types don't convert to each other. This wrapper gives them all the one signature that
// EnemyKind::create stores; a null result passes through unchanged.
template <class K>
BaseEnemy* make(const std::string& stem, float scale) {
    return K::create(stem, scale);
}

// K must declare its own kTag and create(). A subclass without them would still compile, taking
// its parent's: EnemyLinhTenXien would then repeat tag 105 and build an EnemyLinhTenThang. The row
// stores the bare char pointers, so pass string literals, which outlive the table.
template <class K>
EnemyKind kind(const char* group, const char* className, const char* stem, float (*scale)(float), Placement p,
               std::vector<const char*> sounds, std::vector<const char*> plays) {
    return {K::kTag, group, className, stem, scale, &make<K>, p, std::move(sounds), std::move(plays)};
}

}  // namespace

namespace EnemyKinds {

const std::vector<EnemyKind>& all() {
    // Being a local static, the table is built once, on first use, and so is ready even for a
    // caller that runs during static initialisation. Each row's two sound lists are independent:
    // the first may be empty while the second is not, as for "chonggo2", and the second includes
    // inherited sounds, as the four of "lms_student lv2" show.
    static const std::vector<EnemyKind> table = {
        kind<EnemyWooder>("wooder", "EnemyWooder", "Animation/Enemy_MocNhan/MocNhan", heightOver3_5Over490,
                          circle(1 / 2.5f), {"sound/enemyhit.mp3"}, {"sound/enemyhit.mp3"}),
        kind<EnemyToanChanStudent>("toanchan_student", "EnemyToanChanStudent",
                                   "Animation/Enemy_DeTuToanChan1/ToanChan1", heightOver4_5Over401,
                                   circle(0.25f), {"sound/tc1at.mp3", "sound/tc1die.mp3"},
                                   {"sound/tc1at.mp3", "sound/tc1die.mp3"}),
        kind<EnemyToanChanStudent2>("toanchan_student2", "EnemyToanChanStudent2",
                                    "Animation/Enemy_DeTuToanChan2/ToanChan2", heightOver4_5Over401,
                                    circle(0.5f), {"sound/tc2at.mp3", "sound/tc2die.mp3"},
                                    {"sound/tc2at.mp3", "sound/tc2die.mp3"}),
        kind<EnemyToOng>("bee", "EnemyToOng", "Animation/Enemy_ToOng/toong", heightOver4_5Over401,
                         circle(0.25f), {"sound/toongdie.mp3"}, {"sound/toongdie.mp3"}),
        kind<EnemyHongLangBa>("lms_student lv1", "EnemyHongLangBa", "Animation/Enemy_HongLangBa/HLBa1",
                              heightOver4_5Over401, circle(0.5f), {"sound/hlb1at.mp3", "sound/hlb1die.mp3"},
                              {"sound/hlb1at.mp3", "sound/hlb1die.mp3"}),
        kind<EnemyHongLangBa2>(
            "lms_student lv2", "EnemyHongLangBa2", "Animation/Enemy_HongLangBa2/HLBa2", heightOver4_5Over401,
            circle(0.5f), {"sound/hlb2at.mp3", "sound/hlb2die.mp3"},
            {"sound/hlb1at.mp3", "sound/hlb1die.mp3", "sound/hlb2at.mp3", "sound/hlb2die.mp3"}),
        kind<EnemyTNB>("tnb", "EnemyTNB", "Animation/Enemy_TNB/TNB", heightOver3_5Over300, box(1 / 1.5f),
                       {"sound/tnbdie.mp3"}, {"sound/tnbdie.mp3"}),
        kind<EnemyHoacDo>("hoacdo_1", "EnemyHoacDo", "Animation/Enemy_HoacDo1/HoacDo1", heightOver4_5Over406,
                          circle(0.5f), {"sound/hd1at.mp3", "sound/hd1die.mp3"},
                          {"sound/hd1at.mp3", "sound/hd1die.mp3"}),
        kind<EnemyHoacDo2>("hoacdo_2", "EnemyHoacDo2", "Animation/Enemy_HoacDo2/HoacDo2",
                           heightOver4_5Over406, circle(0.5f), {"sound/hd2at.mp3", "sound/hd2die.mp3"},
                           {"sound/hd2at.mp3", "sound/hd2die.mp3"}),
        kind<EnemyDatNhiBa>("datnhiba_1", "EnemyDatNhiBa", "Animation/Enemy_DatNhiBa/DatNhiBa1",
                            quarterHeightOver406, circle(0.5f), {"sound/dnbat.mp3"},
                            {"sound/hd1at.mp3", "sound/hd1die.mp3"}),
        kind<EnemyDatNhiBa2>("datnhiba_2", "EnemyDatNhiBa2", "Animation/Enemy_DatNhiBa/DatNhiBa2",
                             quarterHeightOver406, circle(1 / 3.0f), {"sound/dnbat.mp3"},
                             {"sound/hd1at.mp3", "sound/hd1die.mp3"}),
        kind<EnemyChong1>("chonggo", "EnemyChong1", "Animation/EnemyChong1/BayChong1", heightOver5Over200,
                          box(0.5f), {"sound/tnbdie.mp3"}, {"sound/tnbdie.mp3"}),
        kind<EnemyChong2>("chonggo2", "EnemyChong2", "Animation/EnemyChong2/BayChong2",
                          quarterHeightOver307_5, springTrap(), {}, {"sound/tnbdie.mp3"}),
        kind<EnemyChong3>("chonggo3", "EnemyChong3", "Animation/EnemyChong3/BayChong3", heightOver3Over410,
                          springTrap(), {}, {"sound/tnbdie.mp3"}),
        kind<EnemyLinhCamGiao>("linhcamgiao1", "EnemyLinhCamGiao", "Animation/Enemy_LinhCamGiao/LinhCamGiao",
                               quarterHeightOver406, ownFilterBox(0.5f), {"sound/giaoat.mp3"},
                               {"sound/giaoat.mp3", "sound/giaodie.mp3"}),
        kind<EnemyLinhCamGiao2>("linhcamgiao2", "EnemyLinhCamGiao2",
                                "Animation/Enemy_LinhCamGiao/LinhCamGiao", quarterHeightOver406,
                                ownFilterBox(0.5f), {"sound/giaoat.mp3"},
                                {"sound/giaoat.mp3", "sound/giaodie.mp3"}),
        kind<EnemyLinhTenThang>("linhtenthang", "EnemyLinhTenThang", "Animation/Enemy_LinhBanTen/LinhBanCung",
                                quarterHeightOver406, circle(0.5f), {"sound/cungat.mp3", "sound/cungdie.mp3"},
                                {"sound/cungat.mp3", "sound/cungdie.mp3"}),
        kind<EnemyLinhTenXien>("linhtenxien", "EnemyLinhTenXien", "Animation/Enemy_LinhBanTen/LinhBanCung",
                               quarterHeightOver406, circle(0.5f), {},
                               {"sound/cungat.mp3", "sound/cungdie.mp3"}),
        kind<EnemyLinhCamRoi>("linhcamroi", "EnemyLinhCamRoi", "Animation/Enemy_LinhCamRoi/DoanKhacTay",
                              quarterHeightOver406, ownFilterBox(0.5f),
                              {"sound/roiat.mp3", "sound/roidie.mp3"},
                              {"sound/roiat.mp3", "sound/roidie.mp3"}),
    };
    return table;
}

// Returns the first row with this tag, so a duplicate tag would hide the later row. The pointer
// belongs to the table: don't delete it. For example, 106 gives the "linhtenxien" row.
const EnemyKind* find(int tag) {
    for (const EnemyKind& k : all())
        if (k.tag == tag) return &k;
    return nullptr;
}

// Makes a new list on each call, which the caller may change freely; the names in it still point
// at the table's literals.
std::vector<std::pair<const char*, int>> spawnGroups() {
    std::vector<std::pair<const char*, int>> groups;
    groups.reserve(all().size());
    for (const EnemyKind& k : all()) groups.emplace_back(k.group, k.tag);
    return groups;
}

const std::vector<const char*>& bossMapSounds(const eng::TiledMap& map) {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::vector<const char*> none;
    // Stops at the first match and doesn't merge lists: a map with "wooder" and "bee" yields just
    // the wooder's sound. A row with no boss sounds is passed over even if its group is there, so
    // "chonggo2" beside "linhcamroi" yields the whip soldier's two.
    for (const EnemyKind& k : all())
        if (!k.bossMapSounds.empty() && map.getObjectGroup(k.group)) return k.bossMapSounds;
    return none;
}

// Goes on through every row, unlike bossMapSounds(). Sounds shared by kinds are repeated:
// "hoacdo_1" with "datnhiba_1" lists "sound/hd1at.mp3" twice. A map with none of the groups gives
// an empty list.
std::vector<const char*> soundsOnMap(const eng::TiledMap& map) {
    std::vector<const char*> out;
    for (const EnemyKind& k : all())
        if (map.getObjectGroup(k.group)) out.insert(out.end(), k.plays.begin(), k.plays.end());
    return out;
}

}  // namespace EnemyKinds

}  // namespace game
