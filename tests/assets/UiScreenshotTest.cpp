// Headless screenshots of screens laid out the way the game places these
// pictures: the title, a running stage with its tiles and HUD, the pause and
// result dialogs, the stage map and the loading doors. They are written to
// <build>/screenshots/ for a person to look at; the checks make sure every
// piece loaded and landed where its layout puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/render/BitmapText.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/tmx/TmxParser.h"
#include "tests/support/Headless.h"

namespace {

using eng::Vec2;

// Creates the folder on first use; when it already exists the call changes nothing.
std::string shotPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(PEAKRIDER_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Runs an empty scene without a window and offers helpers to fill it. A test places its pieces,
// lets shoot draw and save them, and may then read pixels back with at. Sizes are taken as
// fractions of vs_, so the layouts carry over to another view size of the same shape.
class Screenshot : public testing::Test {
protected:
    Screenshot() : h_({true, 1280, 720, 1}) {}
    void SetUp() override {
        scene_ = eng::Scene::create();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use scene_
        // without checking it.
        ASSERT_NE(scene_, nullptr);
        h_.run(scene_);
        // Read once the scene is running; the tests take W and H from here.
        vs_ = eng::Director::getInstance()->getVisibleSize();
    }
    // A sprite of `file` scaled by `scale`, anchored at `anchor`, at `pos`.
    eng::Sprite* put(eng::Node* parent, const std::string& file, Vec2 pos, Vec2 anchor, float sx, float sy,
                     int z = 0) {
        eng::Sprite* s = eng::Sprite::create(file);
        EXPECT_NE(s, nullptr) << file;
        // A missing picture is recorded as a failure and returned as null. Tests that go on to use
        // the sprite must check it, while decorations may ignore the result.
        if (!s) return nullptr;
        s->setAnchorPoint(anchor);
        s->setPosition(pos);
        s->setScale(sx, sy);
        // Position and scale are in the parent's space, so a piece put on a dialog moves and
        // scales with that dialog.
        parent->addChild(s, z);
        return s;
    }
    // Scales evenly to the wanted width, so the height follows: a picture 200 wide asked to be 50
    // gets a scale of 0.25. The width is in the parent's units.
    eng::Sprite* putWidth(eng::Node* parent, const std::string& file, Vec2 pos, Vec2 anchor, float width,
                          int z = 0) {
        eng::Sprite* s = put(parent, file, pos, anchor, 1, 1, z);
        if (s) s->setScale(width / s->getContentSize().width);
        return s;
    }
    // Same as putWidth, but the height is given and the width follows.
    eng::Sprite* putHeight(eng::Node* parent, const std::string& file, Vec2 pos, Vec2 anchor, float height,
                           int z = 0) {
        eng::Sprite* s = put(parent, file, pos, anchor, 1, 1, z);
        if (s) s->setScale(height / s->getContentSize().height);
        return s;
    }
    // Places bitmap-font text; like put, it records a failure and returns null when the font
    // cannot be created.
    eng::BitmapText* label(eng::Node* parent, const std::string& font, const std::string& text, Vec2 pos,
                           Vec2 anchor, float size, int z = 0) {
        eng::BitmapText* t = eng::BitmapText::create(font, text);
        EXPECT_NE(t, nullptr) << font;
        if (!t) return nullptr;
        t->setFontSize(size);
        t->setAnchorPoint(anchor);
        t->setPosition(pos);
        parent->addChild(t, z);
        return t;
    }
    void shoot(const std::string& name) {
        // Pieces added since the last step must be drawn before the picture is saved, and before a
        // test reads pixels from it.
        h_.step(2);
        ASSERT_TRUE(h_.savePng(shotPath(name))) << name;
    }
    // Reads what was drawn last, so call it after h_.step or shoot, not straight after adding a
    // sprite.
    eng::Color4B at(Vec2 p) { return h_.pixelAt(p); }

    // Built in the constructor and therefore ready before SetUp creates the scene.
    testkit::Headless h_;
    eng::Scene* scene_ = nullptr;
    eng::Size vs_;
};

TEST_F(Screenshot, TitleScreen) {
    float W = vs_.width, H = vs_.height;
    eng::Sprite* bg = put(scene_, "UI/UI_intro/background.jpg", {W / 2, H / 2}, {0.5f, 0.5f}, 1, 1);
    ASSERT_NE(bg, nullptr);
    // The larger ratio makes the picture cover the view and lets the surplus run off the edges. A
    // 1000 by 1000 picture on 1280 by 720 takes 1.28, not 0.72.
    bg->setScale(std::max(W / bg->getContentSize().width, H / bg->getContentSize().height));
    eng::Sprite* heroes =
        put(scene_, "UI/UI_intro/character_startmenu.png", {W / 2, H / 2}, {1, 0.5f}, 1, 1, 1);
    ASSERT_NE(heroes, nullptr);
    // The smaller ratio keeps the picture inside both limits. Anchored by its right edge at
    // mid-screen, it reaches left to 0.05 W at the furthest.
    heroes->setScale(
        std::min(0.45f * W / heroes->getContentSize().width, 0.9f * H / heroes->getContentSize().height));

    eng::TmxMapData logo;
    std::string error;
    ASSERT_TRUE(eng::TmxParser::loadFile("UI/UI_intro/config_gamename.tmx", logo, error)) << error;
    // The logo hangs from its top edge at 0.85 H. At no more than 0.45 H tall, it ends at 0.4 H or
    // higher, above the foot of the play button at 0.15 H.
    eng::Sprite* name = put(scene_, logo.tilesets.at(0).image, {0.75f * W, 0.85f * H}, {0.5f, 1}, 1, 1, 2);
    ASSERT_NE(name, nullptr);
    eng::Size ls = name->getContentSize();
    name->setScale(std::min(0.45f * W / ls.width, 0.45f * H / ls.height));
    const auto* twinkles = logo.findObjectGroup("Twinkle");
    ASSERT_NE(twinkles, nullptr);
    // Sparkles are children of the logo, so the map's coordinates apply directly and follow the
    // logo's scale.
    for (auto& o : twinkles->objects) {
        eng::Sprite* t =
            put(name, "UI/twinkle.png", {o.getFloat("x"), o.getFloat("y")}, {0.5f, 0.5f}, 1, 1, 1);
        ASSERT_NE(t, nullptr);
        // Measured in the logo's own units: a sparkle is 0.4 of the logo's height whatever scale
        // the logo was given.
        t->setScale(0.4f * ls.height / t->getContentSize().height);
    }
    putWidth(scene_, "UI/UI_intro/btn_play.png", {0.75f * W, 0.15f * H}, {0.5f, 0}, 0.3f * W, 3);
    for (const char* f : {"UI/UI_intro/feather1.plist", "UI/UI_intro/feather2.plist"}) {
        eng::Particles* p = eng::Particles::create(f);
        ASSERT_NE(p, nullptr) << f;
        p->setPosition({0.5f * W, H});
        scene_->addChild(p, 4);
    }
    // Gives the feather emitters time to spread before the picture is taken.
    h_.step(300);
    shoot("title.png");
    // The button stands on 0.15 H and is 0.3 W wide. The sample is taken on its centre line, 0.05
    // W up, which is a sixth of its width.
    eng::Color4B play = at({0.75f * W, 0.15f * H + 0.05f * W});
    EXPECT_GT(play.g, play.b) << "the green play button is where the title puts it";
}

// Far, middle and near layers of stage 1 with a run of its tiles and the
// HUD from the layout map.
TEST_F(Screenshot, StageWithTilesAndHud) {
    float W = vs_.width, H = vs_.height;
    // Two copies one screen apart close the gap that the leftward shift would leave: the far layer
    // spans -0.3 W to 1.7 W and the middle one -0.5 W to 1.5 W.
    for (int k = 0; k < 2; ++k) {
        put(scene_, "Map/map1/bg1.png", {k * W - 0.3f * W, H / 2}, {0, 0.5f}, 1, 1, 0);
        // The middle layer stands where a full 1.2-W-tall layer would end.
        put(scene_, "Map/map1/bg2.png", {k * W - 0.5f * W, H / 2 - 0.6f * W}, {0, 0}, 1, 1, 1);
    }
    // Must run before the tiles are added. At this point the scene holds just the backgrounds, and
    // a later pass would blow each tile up to screen width.
    for (auto* n : scene_->getChildren()) n->setScale(W / n->getContentSize().width);

    eng::Texture* tiles = eng::TextureCache::instance().get("Map/map1/tiles.png");
    ASSERT_NE(tiles, nullptr);
    float tilePts = H / 10;  // ten rows fill the screen
    float csf = eng::Director::getInstance()->getContentScaleFactor();
    // Cuts one cell out of the sheet, which has eight per row, and places it by column and by row
    // from the bottom. Index 12 is column 4 of the second row.
    auto tile = [&](int index, int col, int rowFromBottom) {
        eng::Sprite* s = eng::Sprite::createWithTexture(tiles);
        ASSERT_NE(s, nullptr);
        // Sheet cells are 72 pixels but texture rectangles are given in points, hence the
        // division: a content scale of 2 makes a cell 36 points.
        float tp = 72 / csf;
        s->setTextureRect(eng::Rect((index % 8) * tp, (index / 8) * tp, tp, tp));
        s->setAnchorPoint({0, 0});
        s->setScale(tilePts / tp);
        s->setPosition({col * tilePts, rowFromBottom * tilePts});
        scene_->addChild(s, 3);
    };
    // The extra column covers the remainder: 1280 / 72 is 17.8, so 17 columns would stop at 1224
    // and the 18th reaches past the edge.
    int cols = static_cast<int>(W / tilePts) + 1;
    for (int c = 0; c < cols; ++c) {
        if (c == 8 || c == 9) continue;  // a pit
        // Columns 7 and 10 border the pit and take edge tiles, while the others alternate between
        // two middle tiles. The fill is the cell right below the top on the sheet, index plus 8:
        // column 5 uses 2 over 10, column 7 uses 3 over 11.
        int top = c == 7 ? 3 : c == 10 ? 0 : 1 + c % 2;
        int fill = c == 7 ? 11 : c == 10 ? 8 : 9 + c % 2;
        tile(top, c, 2);
        tile(fill, c, 1);
        tile(c == 7 ? 11 : c == 10 ? 8 : 12, c, 0);
    }
    // A three-tile platform in row 5, starting over the pit's second column.
    tile(4, 9, 5);
    tile(5, 10, 5);
    tile(6, 11, 5);
    // Single tiles in row 3 stand directly on the ground, whose top is row 2.
    tile(16, 2, 3);
    tile(18, 4, 3);
    tile(21, 12, 3);
    // Builds a block of two by two from neighbouring cells: 24 and 25 in row 4, with 32 and 33
    // below them in row 3, at columns 5 and 6.
    for (int k = 0; k < 4; ++k) tile((k < 2 ? 24 : 32) + k % 2, 5 + k % 2, 4 - k / 2);
    // The ground is drawn and sampled now, before the near layer and the HUD can cover it. The
    // point is the centre of column 3 in the fill row.
    h_.step(2);
    eng::Color4B ground = at({3.5f * tilePts, 1.5f * tilePts});
    EXPECT_EQ(ground.a, 255);
    EXPECT_GT(ground.r, ground.b) << "earth fill under the grass";
    for (int k = 0; k < 2; ++k) {
        eng::Sprite* n = put(scene_, "Map/map1/bg3.png", {k * W, 0}, {0, 0}, 1, 1, 4);
        ASSERT_NE(n, nullptr);
        float s = W / n->getContentSize().width;
        // The near layer keeps the full screen width but is pressed to 70 percent of its even
        // height, so it hides less of the stage.
        n->setScale(s, 0.7f * s);
    }

    eng::TmxMapData hud;
    std::string error;
    ASSERT_TRUE(eng::TmxParser::loadFile("UI/UI_config.tmx", hud, error, 1)) << error;
    // Map pixels to view units, per axis: a map 1920 wide shown on 1280 has its x values
    // multiplied by two thirds.
    float sx = W / (hud.width * hud.tileWidth), sy = H / (hud.height * hud.tileHeight);
    // Expects a group and an object in it that share the name g, and follows both pointers
    // directly, so call it just for names the layout map holds.
    auto spot = [&](const char* g) {
        const auto* o = hud.findObjectGroup(g)->findObject(g);
        return Vec2(o->getFloat("x") * sx, o->getFloat("y") * sy);
    };
    // Stays in the size formulas below so that they show where another screen shape would enter.
    float a = 1;  // aspect factor on 16:9
    Vec2 av = spot("avatar");
    eng::Sprite* portrait =
        putHeight(scene_, "UI/UI_info_ingame/avatar_DuongQua.png", av, {0.5f, 0.5f}, H / (4.7f * a), 10);
    ASSERT_NE(portrait, nullptr);
    // The content size ignores scaling, so the width on screen needs the scale factor.
    float pw = portrait->getContentSize().width * portrait->getScaleX();
    Vec2 bloodAt(av.x + 0.2f * pw, av.y - 0.1f * pw);
    // Drawn at depth 9, under the portrait at 10. The board starts 0.2 of a portrait width right
    // of its centre, so the first 0.3 lies behind the portrait's box.
    eng::Sprite* blood = putWidth(scene_, "UI/UI_info_ingame/blood_board.png", bloodAt, {0, 0}, 0.25f * W, 9);
    ASSERT_NE(blood, nullptr);
    eng::Size bb = blood->getContentSize();
    const int segments = 4;
    // A segment takes a quarter of 0.7018 of the board's width, about 0.175, starting at 1/11.
    // Drawing three of the four leaves the last place empty.
    for (int i = 0; i < segments - 1; ++i) {  // one heart segment lost
        eng::Sprite* seg =
            put(blood, "UI/UI_info_ingame/blood.png",
                {bb.width / 11 + i * bb.width * 0.7018f / segments, 0.295f * bb.height}, {0, 0}, 1, 1);
        ASSERT_NE(seg, nullptr);
        // Width and height are scaled separately so that the segment fills its slot whatever the
        // picture's proportions.
        seg->setScale(bb.width * 0.7018f / segments / seg->getContentSize().width,
                      0.33f * bb.height / seg->getContentSize().height);
    }
    // Takes x from the layout map but y from the blood board, which puts the boards on one
    // baseline.
    eng::Sprite* coins = putHeight(scene_, "UI/UI_info_ingame/money_board.png",
                                   {spot("money_board").x, bloodAt.y}, {0, 0}, H / 10, 10);
    ASSERT_NE(coins, nullptr);
    float cw = coins->getContentSize().width * coins->getScaleX(), ch = H / 10;
    eng::Sprite* score = putHeight(scene_, "UI/UI_info_ingame/score_board.png",
                                   {spot("score_board").x, bloodAt.y}, {0, 0}, H / 9, 10);
    ASSERT_NE(score, nullptr);
    // With a at 1 this is 0.6 / 0.85, about 0.71 of the coin board's height.
    float fs = ch * 0.6f / (a - 0.15f);
    // The text starts 1.35 board widths from the board's left edge, so it clears the board by 0.35
    // of its width.
    label(scene_, "fonts/font_coin-export.fnt", "12500",
          {spot("money_board").x + 1.35f * cw, bloodAt.y + 0.25f * ch}, {0, 0}, fs, 10);
    label(scene_, "fonts/font_diamond-export.fnt", "482000",
          {spot("score_board").x + 1.15f * score->getContentSize().width * score->getScaleX(),
           bloodAt.y + 0.25f * ch},
          {0, 0}, fs, 10);
    putHeight(scene_, "UI/btn_pause.png", {W - 0.05f * W, av.y}, {0.5f, 0.5f}, H / 9, 10);
    putWidth(scene_, "UI/UI_info_ingame/distance.png", {0.4f * W, spot("distance_bar").y}, {0, 0.5f},
             0.5f * W, 10);
    // The bar runs from 0.4 W to 0.9 W, so the marker at 0.5 W shows a fifth of the way done.
    // Depth 11 keeps it above the bar.
    putWidth(scene_, "UI/UI_info_ingame/point_DuongQua.png", {0.5f * W, spot("distance_bar").y}, {0.5f, 0.5f},
             H / 8, 11);
    Vec2 atk(0.88f * W, 0.2f * H);
    putHeight(scene_, "UI/Btn_attack/attack_1b.png", atk, {0.5f, 0.5f}, H / 3.7f, 10);
    // Slightly smaller than the button beneath it, so the button's rim stays visible.
    putHeight(scene_, "UI/Btn_attack/attack_DuongQua.png", atk, {0.5f, 0.5f}, 0.925f * H / 3.7f, 11);
    for (int k = 0; k < 3; ++k) {
        // Steps from 180 degrees through 135 to 90, which lays the three skills on a quarter
        // circle from the left of the attack button to its top. The radius is 0.15 W on both axes,
        // so the arc stays round.
        float ang = 3.1416f * (1 - 0.25f * k);
        putHeight(scene_, "UI/Btn_skill/DuongQua_skill" + std::to_string(k + 1) + ".png",
                  {atk.x + 0.15f * W * std::cos(ang), atk.y + 0.15f * W * std::sin(ang)}, {0.5f, 0.5f}, H / 7,
                  10);
    }
    putHeight(scene_, "UI/Btn_skill/btn_callbird.png", spot("btn_special"), {0.5f, 0.5f}, H / 7, 10);
    shoot("stage1_hud.png");
}

TEST_F(Screenshot, PauseDialog) {
    float W = vs_.width, H = vs_.height;
    eng::Sprite* bg = put(scene_, "Map/map3/bg1_1.png", {0, H / 2}, {0, 0.5f}, 1, 1);
    ASSERT_NE(bg, nullptr);
    bg->setScale(W / bg->getContentSize().width);
    eng::Sprite* paper =
        putWidth(scene_, "UI/UI_Endgame/paper_pause.png", {W / 2, H / 2}, {0.5f, 0.5f}, W / 2, 5);
    ASSERT_NE(paper, nullptr);
    eng::Size ps = paper->getContentSize();
    // Both states of a switch share one spot; depth 1 draws the "on" picture over the "off" one.
    for (float x : {0.25f, 0.63f}) {
        put(paper, "UI/UI_main_menu/SettingBoard/btn_off.png", {x * ps.width, 0.7f * ps.height}, {0.5f, 0.5f},
            1, 1);
        put(paper, "UI/UI_main_menu/SettingBoard/btn_on.png", {x * ps.width, 0.7f * ps.height}, {0.5f, 0.5f},
            1, 1, 1);
    }
    put(paper, "UI/UI_Endgame/btn_home.png", {ps.width / 3, ps.height / 3}, {0.5f, 0.5f}, 1, 1);
    put(paper, "UI/UI_Endgame/btn_resume.png", {2 * ps.width / 3, ps.height / 3}, {0.5f, 0.5f}, 1, 1);
    shoot("dialog_pause.png");
    // Turns the button's place on the paper into view coordinates. The paper is W / 2 wide and
    // centred, so its left edge is at W / 4 and two thirds along is 7 W / 12, or about 747 of
    // 1280. Its height follows the picture's proportions, and the button is a third of that above
    // the lower edge. Changing the paper's size or place means changing this too.
    eng::Color4B resume = at({W / 2 - W / 4 + 2 * (W / 2) / 3,
                              H / 2 - W / 4 * ps.height / ps.width + (W / 2) * ps.height / ps.width / 3});
    EXPECT_GT(resume.g, resume.r) << "the green resume button sits at (2pw/3, ph/3)";
}

TEST_F(Screenshot, StageClearDialog) {
    float W = vs_.width, H = vs_.height;
    eng::Sprite* bg = put(scene_, "Map/map4/bg1_1.png", {0, H / 2}, {0, 0.5f}, 1, 1);
    ASSERT_NE(bg, nullptr);
    bg->setScale(W / bg->getContentSize().width);
    eng::Sprite* paper =
        putWidth(scene_, "UI/UI_Endgame/paper.png", {W / 2, 0.4f * H}, {0.5f, 0.5f}, W / 1.8f, 5);
    ASSERT_NE(paper, nullptr);
    // The banner borrows the paper's scale, so the two pictures keep their relative sizes although
    // neither is the other's child.
    float s = paper->getScaleX();
    eng::Sprite* banner = put(scene_, "UI/UI_Endgame/background_ending.png", {W / 2, 2 * H / 3 - 0.1f * H},
                              {0.5f, 0.1f}, s, s, 6);
    ASSERT_NE(banner, nullptr);
    eng::Size bs = banner->getContentSize();
    put(banner, "UI/UI_Endgame/stage_clear.png", {bs.width / 2, bs.height / 2}, {0.5f, 0.5f}, 1, 1);
    eng::Size ps = paper->getContentSize();
    // A y of 0 is the paper's lower edge. The centred buttons straddle it, half on the paper and
    // half below, at 0.3, 0.5 and 0.7 of its width.
    eng::Sprite* back = put(paper, "UI/UI_Endgame/btn_back.png", {0.3f * ps.width, 0}, {0.5f, 0.5f}, 1, 1);
    ASSERT_NE(back, nullptr);
    // Figures are sized from the button's unscaled height because both live in the paper's units.
    float fig = 0.55f * back->getContentSize().height;
    label(paper, "fonts/font_coin-export.fnt", "1250", {0.5f * ps.width, 0.67f * ps.height}, {0, 0.5f}, fig);
    label(paper, "fonts/font_diamond-export.fnt", "48200", {0.5f * ps.width, 0.52f * ps.height}, {0, 0.5f},
          fig);
    label(paper, "fonts/font_coin-export.fnt", "+125", {0.55f * ps.width, 0.33f * ps.height}, {0, 0.5f}, fig);
    label(paper, "fonts/font_diamond-export.fnt", "+4820", {0.55f * ps.width, 0.22f * ps.height}, {0, 0.5f},
          fig);
    put(paper, "UI/UI_Endgame/btn_facebook.png", {0.5f * ps.width, 0}, {0.5f, 0.5f}, 1, 1);
    put(paper, "UI/UI_Endgame/btn_next.png", {0.7f * ps.width, 0}, {0.5f, 0.5f}, 1, 1);
    shoot("dialog_stage_clear.png");
}

TEST_F(Screenshot, MainMenuWithBarsAndShop) {
    float W = vs_.width, H = vs_.height;
    eng::Sprite* bg = put(scene_, "UI/UI_main_menu/bg_1.png", {W / 2, H / 2}, {0.5f, 0.5f}, 1, 1);
    ASSERT_NE(bg, nullptr);
    bg->setScale(std::max(W / bg->getContentSize().width, H / bg->getContentSize().height));
    // Height of the top bar. Its pieces are centred at H - barH / 2 and stay a little smaller than
    // the bar.
    float barH = 0.1f * H;
    putHeight(scene_, "UI/UI_main_menu/TopMenu/btn_back.png", {0.05f * W, H - barH / 2}, {0.5f, 0.5f},
              barH * 0.9f, 5);
    eng::Sprite* lives = putHeight(scene_, "UI/UI_main_menu/TopMenu/frame_life.png",
                                   {0.12f * W, H - barH / 2}, {0, 0.5f}, barH * 0.8f, 5);
    ASSERT_NE(lives, nullptr);
    // Offsets are in the frame's own units: the first icon is at about 22 and the others follow 31
    // apart, so the fifth is near 147.
    for (int i = 0; i < 5; ++i)
        put(lives, "UI/UI_main_menu/TopMenu/icon_life.png",
            {40.0f / 1.8f + i * 56 / 1.8f, lives->getContentSize().height / 2}, {0.5f, 0.5f}, 0.7f, 0.7f);
    putHeight(scene_, "UI/UI_main_menu/TopMenu/frame_money.png", {0.5f * W, H - barH / 2}, {0, 0.5f},
              barH * 0.8f, 5);
    putHeight(scene_, "UI/UI_main_menu/TopMenu/frame_diamond.png", {0.75f * W, H - barH / 2}, {0, 0.5f},
              barH * 0.8f, 5);
    eng::Sprite* shop =
        put(scene_, "UI/UI_main_menu/ShopBoard/board_shop.png", {W / 2, 0.47f * H}, {0.5f, 0.5f}, 1, 1, 6);
    ASSERT_NE(shop, nullptr);
    // The board is stretched to 0.72 W by 0.64 H, not scaled evenly, and its tabs and packs
    // inherit that stretch.
    shop->setScale(0.9f * W / shop->getContentSize().width * 0.8f,
                   0.8f * H / shop->getContentSize().height * 0.8f);
    eng::Size ss = shop->getContentSize();
    put(shop, "UI/UI_main_menu/ShopBoard/tab_gold_on.png", {0.3f * ss.width, 0.82f * ss.height}, {0.5f, 0.5f},
        1, 1);
    put(shop, "UI/UI_main_menu/ShopBoard/tab_energy_off.png", {0.7f * ss.width, 0.82f * ss.height},
        {0.5f, 0.5f}, 1, 1);
    for (int i = 0; i < 4; ++i) {
        // The four columns are centred at 0.16, 0.385, 0.61 and 0.835 of the board's width.
        float x = (0.16f + i * 0.225f) * ss.width;
        eng::TmxMapData pack;
        std::string error;
        ASSERT_TRUE(eng::TmxParser::loadFile(
            "UI/UI_main_menu/ShopBoard/gold_pack_" + std::to_string(i + 1) + ".tmx", pack, error))
            << error;
        // The picture's path comes from the pack's map, so replacing the image there needs no
        // change here.
        put(shop, pack.tilesets.at(0).image, {x, 0.45f * ss.height}, {0.5f, 0.5f}, 1, 1);
        put(shop, "UI/UI_main_menu/ShopBoard/btn_price.png", {x, 0.18f * ss.height}, {0.5f, 0.5f}, 1, 1);
    }
    const char* bottom[] = {"btn_quest",     "btn_heroes",  "btn_shop",      "btn_leaderboard",
                            "btn_free_coin", "btn_setting", "btn_more_games"};
    // The count must match the array above. Centres run from 0.06 W to 0.63 W, leaving the right
    // side to the start button at 0.88 W.
    for (int i = 0; i < 7; ++i)
        putHeight(scene_, std::string("UI/UI_main_menu/BottomMenu/") + bottom[i] + ".png",
                  {0.06f * W + i * 0.095f * W, 0.09f * H}, {0.5f, 0.5f}, 0.15f * H, 7);
    putHeight(scene_, "UI/UI_main_menu/BottomMenu/btn_start.png", {0.88f * W, 0.1f * H}, {0.5f, 0.5f},
              0.18f * H, 7);
    shoot("menu_shop.png");
}

TEST_F(Screenshot, StageMapAndLoading) {
    float W = vs_.width, H = vs_.height;
    eng::TmxMapData m;
    std::string error;
    ASSERT_TRUE(eng::TmxParser::loadFile("UI/Select_Stage/config_map.tmx", m, error, 1)) << error;
    eng::Sprite* map = put(scene_, m.tilesets.at(0).image, {0, 0}, {0, 0}, 1, 1);
    ASSERT_NE(map, nullptr);
    // The map fills the view's height; its surplus width runs off the right edge, as on an
    // unscrolled map.
    float s = H / map->getContentSize().height;
    map->setScale(s);
    // Comes to H divided by the map's height in pixels. A map 1080 pixels tall on a view of 720
    // gives two thirds, whatever units the sprite's content size uses.
    float px = s * map->getContentSize().height / (m.height * m.tileHeight);  // points per map pixel
    for (auto& o : m.findObjectGroup("map")->objects) {
        Vec2 p(o.getFloat("x") * px, o.getFloat("y") * px);
        // Buttons whose centre is off the screen are left out.
        if (p.x > W) continue;
        // Shows a player who has got as far as button 2: the first two are lit, and the second
        // also gets the glow beneath it and the hero above.
        eng::Sprite* b = putWidth(
            scene_, o.getInt("id") <= 2 ? "UI/Select_Stage/level_on.png" : "UI/Select_Stage/level_off.png", p,
            {0.5f, 0.5f}, H / 9, 2);
        ASSERT_NE(b, nullptr);
        if (o.getInt("id") == 2) putWidth(scene_, "UI/Select_Stage/effect_lv.png", p, {0.5f, 0.5f}, W / 5, 1);
        // H / 18 is half a button's width, so the boss picture starts right of and below the
        // button's centre. Its scale follows the button's.
        if (o.has("boss_order"))
            put(scene_, "UI/Select_Stage/boss_TTK_off.png", {p.x + H / 18, p.y - H / 18}, {0, 0},
                b->getScaleX() * 1.5f, b->getScaleX() * 1.5f, 3);
        if (o.getInt("id") == 2)
            putHeight(scene_, "UI/Select_Stage/ava_CoLong.png", {p.x, p.y + H / 18}, {0.5f, 0}, 0.125f * H,
                      4);
    }
    // Saves the map first; the doors are then added to the same scene and drawn over it for the
    // second picture.
    shoot("stage_map.png");

    // the loading doors closing over it
    for (int side = 0; side < 2; ++side) {
        eng::Sprite* d = put(scene_, "UI/Loading/door.png", {side ? W : 0.0f, 0}, {0, 0}, 1, 1, 10);
        ASSERT_NE(d, nullptr);
        float dsx = 0.5f * W / d->getContentSize().width, dsy = H / d->getContentSize().height;
        // A negative x scale mirrors the door about its left anchor. Placed at W, the right door
        // therefore extends back to the middle and meets the left one.
        d->setScale(side ? -dsx : dsx, dsy);
    }
    putWidth(scene_, "UI/Loading/text_loading.png", {0.25f * W, 0.6f * H}, {0.5f, 0.5f}, 0.3f * W, 11);
    eng::Sprite* board =
        putWidth(scene_, "UI/Loading/board_time.png", {0.04f * W, 0.14f * H}, {0, 0.5f}, 0.55f * W, 11);
    ASSERT_NE(board, nullptr);
    eng::Size bsz = board->getContentSize();
    eng::Sprite* fill =
        put(board, "UI/Loading/time.png", {0.02f * bsz.width, bsz.height / 2}, {0, 0.5f}, 1, 1);
    ASSERT_NE(fill, nullptr);
    // The full bar would be 0.96 of the board's width, starting 0.02 in. The factor 0.6 shows it
    // 60 percent loaded, or 0.576 of the board.
    fill->setScale(0.96f * bsz.width / fill->getContentSize().width * 0.6f,
                   0.6f * bsz.height / fill->getContentSize().height);
    // Anchored by its lower right corner to the corner of the view, and drawn above the doors and
    // the bar.
    putHeight(scene_, "UI/Loading/hero_HoangDung.png", {W, 0}, {1, 0}, 0.98f * H, 12);
    shoot("loading.png");
}

}  // namespace
