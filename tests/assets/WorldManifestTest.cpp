// Every picture of the world, interface and hero sets: it exists, decodes as
// the game decodes it, and has the shape its use asks for (square discs,
// 16:9 screens, thin strips, parallax layers, ten-row tiles).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/assets/WorldAssetUtil.h"

namespace {

using world_test::Picture;

// Selects the branch that DecodesWithTheShapeItsUseNeeds runs for a picture. The switch there has
// no default, so a value added here without its own case would get no more than the 8 x 8 minimum
// check.
enum class Shape {
    Any,       // decodes, at least 8 x 8
    Square,    // discs, icons, coin frames
    Screen,    // 16:9 full-screen picture
    Far,       // far layer: 1.2 x as tall as wide, at any size
    Middle,    // middle layer: full width, at most 1.2 x as tall (its clear top cropped)
    Strip,     // near layer: full width, much wider than tall
    Thin,      // bars and lines: at least 4 x wider than tall
    Tileset,   // 8 x 5 tiles of 72 px (ten rows fill 720 px)
    Portrait,  // taller than wide
};

// One row of the picture table. The path is relative to the test asset folder, because Picture
// puts that folder in front of it.
struct PictureCase {
    std::string path;
    Shape shape;
};

// Builds the parameter list for PictureFile. It handles names only and opens no picture, so a
// missing file fails its own test case and leaves the others running. Single pictures are listed
// by hand; numbered and per-hero families are added by the loops after the list.
std::vector<PictureCase> allPictures() {
    std::vector<PictureCase> v = {
        {"splash.png", Shape::Screen},
        {"red-screen.png", Shape::Screen},
        {"cloud.png", Shape::Any},
        {"light.png", Shape::Thin},
        {"moon.png", Shape::Square},
        {"item/bubble_item.png", Shape::Square},
        {"item/coin.png", Shape::Any},
        {"Map/bg.png", Shape::Any},
        {"Map/map1/bg1.png", Shape::Far},
        {"Map/map1/bg2.png", Shape::Middle},
        {"Map/map1/bg3.png", Shape::Strip},
        {"Map/map2/bg1_1.png", Shape::Far},
        {"Map/map2/bg1_2.png", Shape::Middle},
        {"Map/map2/bg2_1.png", Shape::Far},
        {"Map/map2/bg2_2.png", Shape::Middle},
        {"Map/map2/bg3_1.png", Shape::Far},
        {"Map/map2/bg3_2.png", Shape::Middle},
        {"Map/map3/bg1_1.png", Shape::Far},
        {"Map/map3/bg1_2.png", Shape::Middle},
        {"Map/map3/bg2_1.png", Shape::Far},
        {"Map/map3/bg3.png", Shape::Strip},
        {"Map/map4/bg1_1.png", Shape::Far},
        {"Map/map4/bg1_2.png", Shape::Middle},
        {"Map/map4/bg2_1.png", Shape::Far},
        {"Map/map4/bg3.png", Shape::Strip},
        {"Map/map4/bg3_1.png", Shape::Far},
        {"Map/map4/bg3_3.png", Shape::Strip},
        {"Map/map4/bg4_1.png", Shape::Far},
        {"Map/map4/bg4_3.png", Shape::Strip},
        {"Map/map1/tiles.png", Shape::Tileset},
        {"Map/map2/tiles.png", Shape::Tileset},
        {"Map/map3/tiles.png", Shape::Tileset},
        {"Map/map4/tiles.png", Shape::Tileset},
        // title, story, loading
        {"UI/UI_intro/background.jpg", Shape::Screen},
        {"UI/UI_intro/character_startmenu.png", Shape::Portrait},
        {"UI/UI_intro/gamename.png", Shape::Any},
        {"UI/UI_intro/btn_play.png", Shape::Any},
        {"UI/UI_intro/feather1.png", Shape::Square},
        {"UI/UI_intro/feather2.png", Shape::Square},
        {"UI/UI_intro/intro_story/btn_skip.png", Shape::Any},
        {"UI/Loading/door.png", Shape::Portrait},
        {"UI/Loading/text_loading.png", Shape::Any},
        {"UI/Loading/board_time.png", Shape::Thin},
        {"UI/Loading/time.png", Shape::Thin},
        // HUD and widgets
        {"UI/UI_info_ingame/blood_board.png", Shape::Any},
        {"UI/UI_info_ingame/blood.png", Shape::Any},
        {"UI/UI_info_ingame/money_board.png", Shape::Square},
        {"UI/UI_info_ingame/score_board.png", Shape::Square},
        {"UI/UI_info_ingame/distance.png", Shape::Thin},
        {"UI/btn_pause.png", Shape::Square},
        {"UI/Btn_attack/attack_1b.png", Shape::Square},
        {"UI/Btn_skill/btn_callbird.png", Shape::Square},
        {"UI/Btn_skill/btn_callbird_off.png", Shape::Square},
        {"UI/green.png", Shape::Square},
        {"UI/blood_boss_board.png", Shape::Thin},
        {"UI/blood_boss.png", Shape::Thin},
        {"UI/toast.png", Shape::Thin},
        {"UI/twinkle.png", Shape::Square},
        // in-game dialogs
        {"UI/UI_Endgame/paper_pause.png", Shape::Any},
        {"UI/UI_Endgame/paper_revive.png", Shape::Any},
        {"UI/UI_Endgame/paper.png", Shape::Any},
        {"UI/UI_Endgame/background_ending.png", Shape::Any},
        {"UI/UI_Endgame/stage_clear.png", Shape::Thin},
        {"UI/UI_Endgame/gameover.png", Shape::Thin},
        {"UI/UI_Endgame/timeline_revive.png", Shape::Thin},
        {"UI/UI_Endgame/btn_home.png", Shape::Square},
        {"UI/UI_Endgame/btn_resume.png", Shape::Square},
        {"UI/UI_Endgame/btn_revive.png", Shape::Any},
        {"UI/UI_Endgame/btn_video.png", Shape::Any},
        {"UI/UI_Endgame/btn_close.png", Shape::Square},
        {"UI/UI_Endgame/btn_back.png", Shape::Square},
        {"UI/UI_Endgame/btn_next.png", Shape::Square},
        {"UI/UI_Endgame/btn_restart.png", Shape::Square},
        {"UI/UI_Endgame/btn_facebook.png", Shape::Square},
        // tutorial
        {"UI/UI_tutorial/imgtut1.png", Shape::Any},
        {"UI/UI_tutorial/imgtut2.png", Shape::Any},
        {"UI/UI_tutorial/imgtut3.png", Shape::Any},
        {"UI/UI_tutorial/imgtut4.png", Shape::Any},
        // stage map
        {"UI/Select_Stage/stage_map.png", Shape::Any},
        {"UI/Select_Stage/level_on.png", Shape::Square},
        {"UI/Select_Stage/level_off.png", Shape::Square},
        {"UI/Select_Stage/effect_lv.png", Shape::Square},
        {"UI/Select_Stage/boss_TTK_off.png", Shape::Square},
        {"UI/Select_Stage/boss_LMS_off.png", Shape::Square},
        {"UI/Select_Stage/boss_KLPV_off.png", Shape::Square},
        // main menu
        {"UI/UI_main_menu/bg_1.png", Shape::Screen},
        {"UI/UI_main_menu/line.png", Shape::Thin},
        {"UI/UI_main_menu/TopMenu/btn_back.png", Shape::Square},
        {"UI/UI_main_menu/TopMenu/frame_life.png", Shape::Thin},
        {"UI/UI_main_menu/TopMenu/icon_life.png", Shape::Square},
        {"UI/UI_main_menu/TopMenu/btn_add_life.png", Shape::Square},
        {"UI/UI_main_menu/TopMenu/frame_money.png", Shape::Any},
        {"UI/UI_main_menu/TopMenu/btn_add_money_diamond.png", Shape::Square},
        {"UI/UI_main_menu/TopMenu/frame_diamond.png", Shape::Any},
        {"UI/UI_main_menu/SettingBoard/setting_bg.png", Shape::Any},
        {"UI/UI_main_menu/SettingBoard/btn_close.png", Shape::Square},
        {"UI/UI_main_menu/SettingBoard/btn_on.png", Shape::Square},
        {"UI/UI_main_menu/SettingBoard/btn_off.png", Shape::Square},
        {"UI/UI_main_menu/ShopBoard/board_shop.png", Shape::Any},
        {"UI/UI_main_menu/ShopBoard/tab_energy_off.png", Shape::Any},
        {"UI/UI_main_menu/ShopBoard/tab_energy_on.png", Shape::Any},
        {"UI/UI_main_menu/ShopBoard/tab_gold_off.png", Shape::Any},
        {"UI/UI_main_menu/ShopBoard/tab_gold_on.png", Shape::Any},
        {"UI/UI_main_menu/ShopBoard/btn_close_shop.png", Shape::Square},
        {"UI/UI_main_menu/ShopBoard/btn_price.png", Shape::Any},
        {"UI/UI_main_menu/ShopBoard/icon_diamond.png", Shape::Square},
        {"UI/UI_main_menu/ShopBoard/confirm_dialog.png", Shape::Any},
        {"UI/UI_main_menu/ShopBoard/btn_ok.png", Shape::Any},
        {"UI/UI_main_menu/HeroMenu/bottom_bar.png", Shape::Thin},
        {"UI/UI_main_menu/HeroMenu/btn_try.png", Shape::Any},
        {"UI/UI_main_menu/HeroMenu/btn_unlock.png", Shape::Any},
        {"UI/UI_main_menu/HeroMenu/effect_unlock_1.png", Shape::Square},
        {"UI/UI_main_menu/HeroMenu/effect_unlock_2.png", Shape::Square},
        {"UI/UI_main_menu/UpgradeBoard/board_skill_upgrade.png", Shape::Portrait},
        {"UI/UI_main_menu/UpgradeBoard/btn_upgrade.png", Shape::Any},
        {"UI/UI_main_menu/UpgradeBoard/btn_upgrade_1.png", Shape::Any},
        {"UI/UI_main_menu/UpgradeBoard/btn_upgrade_2.png", Shape::Any},
        {"UI/UI_main_menu/UpgradeBoard/level_skill_bar.png", Shape::Thin},
        {"UI/UI_main_menu/UpgradeBoard/level_skill_point.png", Shape::Any},
        {"UI/UI_main_menu/InfoBoard/board_information.png", Shape::Portrait},
        {"UI/UI_main_menu/InfoBoard/text_current.png", Shape::Thin},
        {"UI/UI_main_menu/InfoBoard/text_next.png", Shape::Any},
        {"UI/UI_main_menu/InfoBoard/icon_hp.png", Shape::Square},
        {"UI/UI_main_menu/InfoBoard/icon_score.png", Shape::Square},
        {"UI/UI_main_menu/InfoBoard/icon_coin.png", Shape::Square},
        {"UI/UI_main_menu/ItemBoard/board_item.png", Shape::Any},
        {"UI/UI_main_menu/ItemBoard/red_circle.png", Shape::Square},
        {"UI/UI_main_menu/ItemBoard/icon_money_small.png", Shape::Square},
        {"UI/UI_main_menu/ItemBoard/btn_buy_1.png", Shape::Any},
        {"UI/UI_main_menu/ItemBoard/btn_buy_2.png", Shape::Any},
        {"UI/UI_main_menu/ItemBoard/icon_max.png", Shape::Any},
        {"UI/UI_main_menu/ItemBoard/item1_health.png", Shape::Square},
        {"UI/UI_main_menu/ItemBoard/item2_bird.png", Shape::Square},
        {"UI/UI_main_menu/ItemBoard/item3_magnet.png", Shape::Square},
        {"UI/UI_main_menu/ItemBoard/item4_doublecoin.png", Shape::Square},
        {"UI/UI_main_menu/ItemBoard/tem4_doublecoin.png", Shape::Square},
        {"UI/UI_main_menu/ItemBoard/item5_cooldown.png", Shape::Square},
        {"UI/UI_main_menu/DailyReward/daily_reward_bg.png", Shape::Any},
        {"UI/UI_main_menu/DailyReward/titles.png", Shape::Thin},
        {"UI/UI_main_menu/DailyReward/recevived.png", Shape::Square},
        {"UI/UI_main_menu/DailyReward/recevive_on.png", Shape::Any},
        {"UI/UI_main_menu/DailyReward/btn_recevive.png", Shape::Any},
        {"UI/UI_main_menu/DailyReward/popup_confirm.png", Shape::Any},
        {"UI/UI_main_menu/QuestBoard/board_quest.png", Shape::Any},
        {"UI/UI_main_menu/QuestBoard/icon_completed.png", Shape::Square},
        {"UI/UI_main_menu/QuestBoard/quest_progress_bar.png", Shape::Thin},
        {"UI/UI_main_menu/QuestBoard/quest_progress_point.png", Shape::Thin},
        {"UI/UI_main_menu/QuestBoard/btn_claim_1.png", Shape::Any},
        {"UI/UI_main_menu/QuestBoard/btn_claim_2.png", Shape::Any},
    };
    // Adds scene_1 to scene_5. The StoryScene suite further down covers the same five numbers with
    // its own range, so a new scene has to be added in both places.
    for (int i = 1; i <= 5; ++i)
        v.push_back({"UI/UI_intro/intro_story/scene_" + std::to_string(i) + ".png", Shape::Screen});
    for (int i = 1; i <= 7; ++i)
        v.push_back({"UI/UI_main_menu/DailyReward/day_" + std::to_string(i) + ".png", Shape::Portrait});
    // Each round adds one gold and one energy picture, eight in total.
    for (int i = 1; i <= 4; ++i) {
        v.push_back({"UI/UI_main_menu/ShopBoard/gold_pack_" + std::to_string(i) + ".png", Shape::Square});
        v.push_back({"UI/UI_main_menu/ShopBoard/energy_pack_" + std::to_string(i) + ".png", Shape::Square});
    }
    // The first piece is wrapped in std::string because two plain C strings cannot be joined with
    // +. The start button is added separately after the loop because it is not held to the square
    // shape of these seven.
    for (const char* b : {"btn_quest", "btn_heroes", "btn_shop", "btn_leaderboard", "btn_free_coin",
                          "btn_setting", "btn_more_games"})
        v.push_back({std::string("UI/UI_main_menu/BottomMenu/") + b + ".png", Shape::Square});
    v.push_back({"UI/UI_main_menu/BottomMenu/btn_start.png", Shape::Any});
    // Hero pictures, one naming scheme for the hero catalogue.
    for (const char* k : {"DuongQua", "CoLong", "HoangDung", "HoangDuocSu", "QuachTinh"}) {
        // Copied to a std::string so that the + chains below join text. Each key yields 15
        // pictures: five single ones, six for the skills and four menu icons, so the five keys add
        // 75 cases.
        std::string key = k;
        v.push_back({"UI/UI_info_ingame/avatar_" + key + ".png", Shape::Square});
        v.push_back({"UI/UI_info_ingame/point_" + key + ".png", Shape::Square});
        v.push_back({"UI/Select_Stage/ava_" + key + ".png", Shape::Portrait});
        v.push_back({"UI/Loading/hero_" + key + ".png", Shape::Portrait});
        v.push_back({"UI/Btn_attack/attack_" + key + ".png", Shape::Square});
        // Every skill number needs two pictures, for example CoLong_skill2.png and
        // CoLong_skill2_sub.png.
        for (int s = 1; s <= 3; ++s) {
            v.push_back({"UI/Btn_skill/" + key + "_skill" + std::to_string(s) + ".png", Shape::Square});
            v.push_back({"UI/Btn_skill/" + key + "_skill" + std::to_string(s) + "_sub.png", Shape::Square});
        }
        // The suffixes combine two states, locked or not and selected or not, and all four
        // pictures must exist for every key.
        for (const char* st : {"_unlocked", "_unlocked_selected", "_locked", "_locked_selected"})
            v.push_back({"UI/UI_main_menu/HeroMenu/icon_" + key + st + ".png", Shape::Square});
    }
    // particle textures
    for (const char* t :
         {"Effect/particle_earth.png", "Effect/particle_paper.png", "Effect/particle_star.png"})
        v.push_back({t, Shape::Square});
    return v;
}

// Empty fixture: it only carries the PictureCase parameter, so each path becomes a test of its own
// with its own result.
class PictureFile : public testing::TestWithParam<PictureCase> {};

// Runs in a fixed order: decode, minimum size, then the shape rule. The first two steps use ASSERT
// and end the case, since the later ones need real dimensions. The shape rules use EXPECT, so one
// run reports every rule a picture breaks.
TEST_P(PictureFile, DecodesWithTheShapeItsUseNeeds) {
    const auto& c = GetParam();
    Picture p(c.path);
    // A failed Picture reports 0 for width and height and has no pixels to read, so nothing below
    // may run without this check. The message names the file and gives the SDL reason.
    ASSERT_TRUE(p.ok()) << p.error();
    ASSERT_GE(p.w(), 8);
    // Also guarantees that the height is not zero before the division below.
    ASSERT_GE(p.h(), 8);
    // The cast keeps the fraction: 1280 x 720 gives 1.778, where integer division would give 1.
    double ratio = static_cast<double>(p.w()) / p.h();
    switch (c.shape) {
        case Shape::Any:
            break;
        case Shape::Square:
            EXPECT_EQ(p.w(), p.h());
            break;
        case Shape::Screen:
            // The tolerance lets through sizes that can only come close to 16:9 in whole pixels.
            // 1366 x 768 gives 1.7786 and passes, while 1280 x 800 gives 1.6 and fails.
            EXPECT_NEAR(ratio, 16.0 / 9.0, 0.01);
            break;
        case Shape::Far:
            // The 1.2 ratio is compared by cross-multiplying integers, so it is exact with no
            // rounding: 1280 x 1536 gives 7680 on both sides, and 1537 rows would give 7685 and
            // fail.
            EXPECT_EQ(p.h() * 5, p.w() * 6);
            break;
        case Shape::Middle:
            // Cropped from the top only: full width, the ground still at the
            // bottom row, the height rounded to 4 rows.
            EXPECT_EQ(p.w(), 1280);
            // 1536 is 1.2 x 1280, the height of a far layer of the same width, so a middle layer
            // may be shorter than that but not taller.
            EXPECT_LE(p.h(), 1536);
            EXPECT_EQ(p.h() % 4, 0);
            // Samples one pixel, the middle of the bottom row. If rows had been cut from the
            // bottom, or clear rows left there, this is the check meant to show it.
            EXPECT_EQ(p.alpha(p.w() / 2, p.h() - 1), 255);
            break;
        case Shape::Strip:
            EXPECT_EQ(p.w(), 1280);
            // With the width fixed at 1280, this limits the height to 512 rows.
            EXPECT_GE(ratio, 2.5);
            break;
        case Shape::Thin:
            EXPECT_GE(ratio, 4.0);
            break;
        case Shape::Tileset:
            // The sheet must be exactly 576 x 360. The Tileset tests below compute pixel positions
            // from this grid of eight columns and five rows.
            EXPECT_EQ(p.w(), 8 * 72);
            EXPECT_EQ(p.h(), 5 * 72);
            break;
        case Shape::Portrait:
            EXPECT_GT(p.h(), p.w());
            break;
    }
}

// The third argument names each case after its path. GoogleTest accepts only letters, digits and
// underscores there and stops on duplicate names, so two paths must not become equal once caseName
// has replaced their other characters: a/b.png and a_b.png would clash.
INSTANTIATE_TEST_SUITE_P(World, PictureFile, testing::ValuesIn(allPictures()),
                         [](const testing::TestParamInfo<PictureCase>& i) {
                             return world_test::caseName(i.param.path);
                         });

// ---- parallax layers -----------------------------------------------------

struct LayerCase {
    std::string path;
    bool opaque;  // far layers cover everything behind them
};

// Lists the scrolling layers again, sorted by how they must treat what lies behind them. The
// opaque group holds the ten pictures marked Far in allPictures, and the other group holds the
// eleven marked Middle or Strip. The two lists are separate, so a new layer belongs in both.
std::vector<LayerCase> layers() {
    std::vector<LayerCase> v;
    for (const char* f :
         {"Map/map1/bg1.png", "Map/map2/bg1_1.png", "Map/map2/bg2_1.png", "Map/map2/bg3_1.png",
          "Map/map3/bg1_1.png", "Map/map3/bg2_1.png", "Map/map4/bg1_1.png", "Map/map4/bg2_1.png",
          "Map/map4/bg3_1.png", "Map/map4/bg4_1.png"})
        v.push_back({f, true});
    // These are drawn in front of another layer and so need see-through parts.
    for (const char* f :
         {"Map/map1/bg2.png", "Map/map2/bg1_2.png", "Map/map2/bg2_2.png", "Map/map2/bg3_2.png",
          "Map/map3/bg1_2.png", "Map/map4/bg1_2.png", "Map/map1/bg3.png", "Map/map3/bg3.png",
          "Map/map4/bg3.png", "Map/map4/bg3_3.png", "Map/map4/bg4_3.png"})
        v.push_back({f, false});
    return v;
}

// Each layer goes through both tests below, the seam check and the opacity check.
class ParallaxLayer : public testing::TestWithParam<LayerCase> {};

// Two copies sit side by side: the right edge must run on into the left.
TEST_P(ParallaxLayer, JoinsItsOwnCopyWithoutASeam) {
    Picture p(GetParam().path);
    ASSERT_TRUE(p.ok()) << p.error();
    // Sums the differences over all four channels, alpha included, so an outline that jumps at the
    // join counts as well as a colour that does.
    double diff = 0;
    // The bytes are widened to int before the subtraction, so a difference may be negative until
    // abs is taken: 3 against 250 counts as 247.
    for (int y = 0; y < p.h(); ++y)
        for (int k = 0; k < 4; ++k) diff += std::abs(p.at(0, y)[k] - p.at(p.w() - 1, y)[k]);
    // Each row gives four samples, so this is the average difference per channel on the 0 to 255
    // scale, whatever the height of the picture.
    double mean = diff / (p.h() * 4.0);
    // neighbouring columns inside the picture differ about as much
    double inner = 0;
    // Measures two touching columns at the middle as a yardstick for how much this picture
    // normally changes from one column to the next. It reads column w / 2 + 1, so the picture must
    // be at least three pixels wide.
    for (int y = 0; y < p.h(); ++y)
        for (int k = 0; k < 4; ++k) inner += std::abs(p.at(p.w() / 2, y)[k] - p.at(p.w() / 2 + 1, y)[k]);
    // The limit is three times the yardstick but never below 6. A yardstick of 4 allows 12, while
    // one of 1.5 would allow only 4.5 and is raised to 6. Without that floor, a picture that is
    // flat in the middle would need identical edges.
    EXPECT_LE(mean, std::max(6.0, 3 * inner / (p.h() * 4.0))) << "edge columns differ by " << mean;
}

// Applies one of two opposite rules, chosen by the flag in the case: no see-through pixel among
// the samples, or a top row that is entirely clear.
TEST_P(ParallaxLayer, IsOpaqueOrLetsTheLayerBehindShow) {
    Picture p(GetParam().path);
    ASSERT_TRUE(p.ok()) << p.error();
    if (GetParam().opaque) {
        // Samples every seventh pixel in both directions, which keeps large pictures quick, so a
        // hole that lies between samples is not noticed. ASSERT stops at the first hole instead of
        // printing a message for each one.
        for (int y = 0; y < p.h(); y += 7)
            for (int x = 0; x < p.w(); x += 7) ASSERT_EQ(p.alpha(x, y), 255) << "hole at " << x << "," << y;
    } else {
        int clear = 0;
        // Each comparison adds 1 or 0, so the result is the number of fully clear pixels in row 0.
        // Faint pixels do not count: an alpha of 1 already fails the row.
        for (int x = 0; x < p.w(); ++x) clear += p.alpha(x, 0) == 0;
        // Comparing the count with the width gives one message that shows how many pixels are
        // clear, rather than one message per pixel.
        EXPECT_EQ(clear, p.w()) << "the top row must be transparent";
    }
}

INSTANTIATE_TEST_SUITE_P(World, ParallaxLayer, testing::ValuesIn(layers()),
                         [](const testing::TestParamInfo<LayerCase>& i) {
                             return world_test::caseName(i.param.path);
                         });

// ---- tilesets --------------------------------------------------------------

class Tileset : public testing::TestWithParam<int> {};

// Ground tiles placed next to and under each other must join: compare the
// touching pixel columns and rows of the tiles that sit together.
TEST_P(Tileset, GroundTilesJoinTheirNeighbours) {
    // The parameter is the map number, so 2 loads Map/map2/tiles.png.
    Picture p("Map/map" + std::to_string(GetParam()) + "/tiles.png");
    ASSERT_TRUE(p.ok()) << p.error();
    // Tile edge in pixels. Tiles are numbered row by row from 0 with eight to a row, so tile t
    // starts at x = (t % 8) * T and y = (t / 8) * T. Tile 10, for example, starts at 144, 72.
    const int T = 72;
    // Returns the mean channel difference along the shared edge. For tiles 9 and 10 it compares x
    // = 143 with x = 144 over rows 72 to 143. Tile numbers must stay within 0 to 39, because at()
    // computes an address without a range check.
    auto colDiff = [&](int a, int b) {  // right column of tile a vs left column of tile b
        double d = 0;
        for (int y = 0; y < T; ++y)
            for (int k = 0; k < 4; ++k)
                d += std::abs(p.at((a % 8) * T + T - 1, (a / 8) * T + y)[k] -
                              p.at((b % 8) * T, (b / 8) * T + y)[k]);
        // An edge has 72 pixels of four channels, so the sum is divided by 288.
        return d / (T * 4);
    };
    // The same measure for a vertical join. For 9 over 12 it compares row 143 from x = 72 with row
    // 72 from x = 288, so the two tiles need not be neighbours in the sheet.
    auto rowDiff = [&](int a, int b) {  // bottom row of tile a vs top row of tile b
        double d = 0;
        for (int x = 0; x < T; ++x)
            for (int k = 0; k < 4; ++k)
                d += std::abs(p.at((a % 8) * T + x, (a / 8) * T + T - 1)[k] -
                              p.at((b % 8) * T + x, (b / 8) * T)[k]);
        return d / (T * 4);
    };
    // Order matters: {1, 2} tests the right edge of 1 against the left edge of 2, and {2, 1} tests
    // the other two edges. Listing both lets the pair alternate along the ground.
    const int sideBySide[][2] = {{0, 1},  {1, 2},   {2, 1},   {2, 3},   {8, 9}, {9, 10}, {10, 11},
                                 {8, 12}, {12, 13}, {13, 12}, {13, 11}, {4, 5}, {5, 6}};
    // Allows an average of 40 out of 255, looser than the layer seams. EXPECT keeps the loop
    // going, so one run names every pair that does not join.
    for (auto& s : sideBySide) EXPECT_LE(colDiff(s[0], s[1]), 40) << s[0] << " | " << s[1];
    // The upper tile comes first. Pairs such as {12, 12} and {15, 15} compare a tile's bottom row
    // with its own top row, so that the tile can be repeated downwards to any depth.
    const int stacked[][2] = {{1, 9}, {2, 10}, {9, 12}, {10, 13}, {12, 13}, {13, 12}, {12, 12},
                              {0, 8}, {3, 11}, {8, 8},  {11, 11}, {14, 15}, {15, 15}};
    for (auto& s : stacked) EXPECT_LE(rowDiff(s[0], s[1]), 40) << s[0] << " over " << s[1];
}

// Walkable tiles are solid under their cap; decorations leave the sky clear.
TEST_P(Tileset, SolidGroundAndTransparentDecorations) {
    Picture p("Map/map" + std::to_string(GetParam()) + "/tiles.png");
    ASSERT_TRUE(p.ok()) << p.error();
    const int T = 72;
    // Tests only the centre pixel of each tile, which lies below the cap. For tile 12 that is x =
    // 4 * 72 + 36 = 324 and y = 72 + 36 = 108.
    for (int t : {1, 2, 9, 10, 12, 13})
        EXPECT_EQ(p.alpha((t % 8) * T + T / 2, (t / 8) * T + T / 2), 255) << "tile " << t;
    // Tiles 16 to 23 form the third row. The sample is one pixel in from the tile's top left
    // corner, so the artwork may fill the rest of the tile but must leave that corner clear.
    for (int t = 16; t < 24; ++t) EXPECT_EQ(p.alpha((t % 8) * T + 1, (t / 8) * T + 1), 0) << "tile " << t;
    // Column 7 of row 4 is the last tile, 4 * 8 + 7 = 39. Its centre must be fully transparent.
    EXPECT_EQ(p.alpha(7 * T + T / 2, 4 * T + T / 2), 0) << "tile 39 is empty";
}

// One run per map; both Tileset tests appear as stage1 to stage4.
INSTANTIATE_TEST_SUITE_P(World, Tileset, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& i) {
                             return "stage" + std::to_string(i.param);
                         });

// Story pictures cover the earlier ones, so they must be fully opaque.
class StoryScene : public testing::TestWithParam<int> {};
TEST_P(StoryScene, IsOpaque) {
    Picture p("UI/UI_intro/intro_story/scene_" + std::to_string(GetParam()) + ".png");
    ASSERT_TRUE(p.ok()) << p.error();
    // A coarse scan of every fifth pixel that ends at the first one that is not fully opaque and
    // prints its position.
    for (int y = 0; y < p.h(); y += 5)
        for (int x = 0; x < p.w(); x += 5) ASSERT_EQ(p.alpha(x, y), 255) << x << "," << y;
}
// Range leaves out its end value, so this runs scenes 1 to 5.
INSTANTIATE_TEST_SUITE_P(World, StoryScene, testing::Range(1, 6), [](const testing::TestParamInfo<int>& i) {
    return "scene" + std::to_string(i.param);
});

// Pieces drawn inside another at the same scale must fit inside it.
struct FitCase {
    // Both paths are relative to the asset folder, like those in PictureCase.
    std::string inner, outer;
    int copies;  // how many sit side by side
};
class FitsInside : public testing::TestWithParam<FitCase> {};
// Compares whole picture sizes, clear margins included, and assumes that the copies touch with no
// gap between them.
TEST_P(FitsInside, InnerFits) {
    Picture in(GetParam().inner), out(GetParam().outer);
    // Both loads must be confirmed before the sizes are compared. A failed inner picture has size
    // 0 x 0, which would pass both limits below.
    ASSERT_TRUE(in.ok()) << in.error();
    ASSERT_TRUE(out.ok()) << out.error();
    // The copies sit in one row, so only the width is multiplied: ten copies of a 40 px piece need
    // an outer picture at least 400 px wide.
    EXPECT_LE(in.w() * GetParam().copies, out.w());
    EXPECT_LE(in.h(), out.h());
}
// Cases are named after the inner picture alone, so each inner picture can appear only once in
// this list. To test one against a second outer picture, the name would have to include the outer
// path as well.
INSTANTIATE_TEST_SUITE_P(
    World, FitsInside,
    testing::Values(FitCase{"UI/blood_boss.png", "UI/blood_boss_board.png", 1},
                    FitCase{"UI/UI_main_menu/UpgradeBoard/level_skill_point.png",
                            "UI/UI_main_menu/UpgradeBoard/level_skill_bar.png", 10},
                    FitCase{"UI/UI_Endgame/timeline_revive.png", "UI/UI_Endgame/btn_revive.png", 1},
                    FitCase{"UI/UI_Endgame/btn_home.png", "UI/UI_Endgame/paper_pause.png", 3},
                    FitCase{"UI/UI_Endgame/btn_back.png", "UI/UI_Endgame/paper.png", 3},
                    FitCase{"UI/UI_main_menu/QuestBoard/quest_progress_point.png",
                            "UI/UI_main_menu/QuestBoard/quest_progress_bar.png", 1}),
    [](const testing::TestParamInfo<FitCase>& i) { return world_test::caseName(i.param.inner); });

}  // namespace
