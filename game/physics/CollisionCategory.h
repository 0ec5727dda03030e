#pragma once
// Collision categories and the masks the game puts on its bodies. A contact
// exists only when each body's mask holds the other's category; the group
// index is always 0. No body carries 64.
#include <cstdint>

namespace game {

enum CollisionCategory : uint16_t {
    CAT_HERO = 1,
    CAT_ENEMY = 2,
    CAT_GROUND = 4,
    CAT_SWORD = 8,
    CAT_COIN = 16,
    CAT_EAGLE = 32,
    CAT_SKILL = 128,
    CAT_ENEMY_WEAPON = 256,
    CAT_BOSS = 512,
    CAT_UNDER_GROUND = 1024,
    CAT_COIN_BAG = 2048,
    CAT_TREASURE = 4096,
    CAT_RADAR_1 = 8192,
    CAT_RADAR_2 = 16384,
};

// Masks in use, named after who carries them.
namespace CollisionMask {
constexpr uint16_t ALL = 0xFFFF;  // what the base builders give
// The hero's body normally, and while a protecting skill runs.
constexpr uint16_t HERO = CAT_ENEMY | CAT_GROUND | CAT_ENEMY_WEAPON | CAT_BOSS | CAT_TREASURE;
constexpr uint16_t HERO_PROTECTED = CAT_GROUND | CAT_BOSS | CAT_TREASURE;
// The sword body and most skill objects.
constexpr uint16_t SWORD = CAT_ENEMY | CAT_SWORD | CAT_ENEMY_WEAPON | CAT_BOSS | CAT_COIN_BAG;
// Skill objects that also strike the under-ground (DQ_DocCoKiemPhap, QT_CuuAmChanKinh).
constexpr uint16_t SKILL_DIGGING = CAT_ENEMY | CAT_SWORD | CAT_BOSS | CAT_UNDER_GROUND | CAT_COIN_BAG;
// QT_ThanLongBatVi.
constexpr uint16_t SKILL_PIERCING = CAT_ENEMY | CAT_SWORD | CAT_BOSS | CAT_COIN_BAG;
// CoLong's DocPhongCham.
constexpr uint16_t NEEDLE = CAT_ENEMY | CAT_ENEMY_WEAPON | CAT_BOSS;
// Enemies with tags 120 to 140 (they hurt by touching the hero).
constexpr uint16_t ENEMY_TOUCHING = CAT_HERO | CAT_SKILL | CAT_RADAR_1 | CAT_RADAR_2;
// Enemies with tags 100 to 119, EnemyLinhCamRoi.
constexpr uint16_t ENEMY = CAT_SKILL | CAT_RADAR_1 | CAT_RADAR_2;
// EnemyLinhCamGiao, EnemyLinhCamGiao2.
constexpr uint16_t ENEMY_STANDING = CAT_GROUND | CAT_SKILL | CAT_RADAR_1 | CAT_RADAR_2;
// The boss, boss slashes, Slash, Darts.
constexpr uint16_t BOSS = CAT_HERO | CAT_SKILL;
// Boss hidden slash, broken coin bag, gold bullion, the shield fixture of EnemyLinhCamGiao.
constexpr uint16_t HERO_ONLY = CAT_HERO;
// Unbroken coin bag, EnemyWooder.
constexpr uint16_t SKILL_ONLY = CAT_SKILL;
constexpr uint16_t GROUND = CAT_HERO | CAT_ENEMY | CAT_GROUND | CAT_COIN | CAT_EAGLE;
constexpr uint16_t UNDER_GROUND = CAT_SKILL | CAT_UNDER_GROUND;
// Boss gold; the eagle while it lands.
constexpr uint16_t GROUND_ONLY = CAT_GROUND;
// The radars.
constexpr uint16_t ENEMY_ONLY = CAT_ENEMY;
// Formation coins, items, the eagle at creation and after the hero gets off.
constexpr uint16_t NONE = 0;
}  // namespace CollisionMask

}  // namespace game
