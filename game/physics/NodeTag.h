#pragma once
// Node tags that name actor kinds; the contact rules, the pools and the stage
// tell actors apart by them.
namespace game {

namespace NodeTag {
constexpr int HERO = 50;
constexpr int ENEMY_PROJECTILE = 53;  // Slash, SlashBoss, Darts
constexpr int ITEM = 54;
constexpr int DQ_TIEU_HON_CHUONG = 55;  // also ManThienHoaVu
constexpr int DQ_TOAN_CHAN_KIEM_PHAP = 56;
constexpr int DQ_DOC_CO_KIEM_PHAP = 57;
constexpr int QT_CUU_AM_CHAN_KINH = 58;
constexpr int QT_THAN_LONG_BAT_VI = 59;
constexpr int QT_SONG_LONG_XUAT_THUY = 60;
constexpr int CHIM_DIEU = 61;
constexpr int RADA = 63;
constexpr int DA_CAU_BONG_PHAP = 64;
constexpr int COIN = 80;
constexpr int COIN_BULLION = 99;
constexpr int COIN_BAG = 100;
constexpr int ENEMY_FIRST = 101;  // regular enemies by kind, 101 to 137
constexpr int ENEMY_LAST = 137;
constexpr int BOSS = 150;
constexpr int BLUR = 501;  // the dimming overlay of the gameplay scene

constexpr bool isRegularEnemy(int tag) {
    return tag >= ENEMY_FIRST && tag <= ENEMY_LAST;
}
}  // namespace NodeTag

}  // namespace game
