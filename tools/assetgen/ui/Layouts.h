#pragma once
// Positions shared between pictures and the maps authored over them
// (assets/UI/...tmx). Coordinates are the picture's pixels, y down, as in
// Tiled; keep them in step with the .tmx files.
namespace assetgen::ui {

// The stage-map picture behind UI/Select_Stage/config_map.tmx.
constexpr int kStageMapWidth = 3840, kStageMapHeight = 720, kStageMapTile = 120;
struct MapButton {
    int id, stage, mapId, x, y, bossOrder;  // bossOrder 0: none
};
constexpr MapButton kMapButtons[12] = {
    {1, 1, 1, 260, 520, 0},  {2, 1, 2, 560, 380, 0},   {3, 1, 3, 840, 540, 1},   {4, 2, 1, 1200, 430, 0},
    {5, 2, 2, 1480, 280, 0}, {6, 2, 3, 1760, 470, 2},  {7, 3, 1, 2140, 520, 0},  {8, 3, 2, 2440, 350, 3},
    {9, 4, 1, 2820, 500, 0}, {10, 4, 2, 3100, 310, 0}, {11, 4, 3, 3380, 470, 0}, {12, 4, 4, 3640, 320, 0},
};

// The game-name picture behind UI/UI_intro/config_gamename.tmx.
constexpr int kLogoWidth = 1024, kLogoHeight = 384, kLogoTile = 64;

// Gold-pack pictures behind UI/UI_main_menu/ShopBoard/gold_pack_N.tmx.
constexpr int kGoldPacks = 4, kEnergyPacks = 4;
constexpr int kPackSize = 256, kPackTile = 64;

}  // namespace assetgen::ui
