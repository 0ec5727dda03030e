// Tiled maps of the interface and the coin formations, loaded through the
// engine's TMX loader: the object groups and names the game looks up, and
// pictures that match the maps drawn over them.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/tmx/TmxParser.h"
#include "tests/assets/WorldAssetUtil.h"

namespace {

using world_test::assetPath;
using world_test::Picture;

// Points the process-wide file lookup at the test assets for the length of one test, so relative
// paths such as "UI/UI_config.tmx" resolve there. A derived suite that overrides SetUp must still
// call this one before it loads a map.
class UiMap : public testing::Test {
protected:
    void SetUp() override {
        // The old root has to be read before it is overwritten, since TearDown restores it from
        // this copy.
        saved_ = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(PEAKRIDER_TEST_ASSETS);
    }
    // Googletest runs this even after a fatal assertion in the test body, so a failing map does
    // not leave the wrong root behind for later tests.
    void TearDown() override { eng::Files::instance().setAssetRoot(saved_); }
    // Objects in map pixels (content scale 1), y up from the bottom.
    eng::TmxMapData load(const std::string& rel) {
        eng::TmxMapData m;
        std::string error;
        // An ASSERT cannot be used in a function that returns a value. A failed load therefore
        // marks the test as failed but still hands back the map as the parser left it, and callers
        // check for missing groups or tilesets themselves.
        EXPECT_TRUE(eng::TmxParser::loadFile(rel, m, error, 1)) << error;
        return m;
    }
    std::string saved_;
};

TEST_F(UiMap, HudLayoutHoldsTheFiveNamedSpotsAndThreeIcons) {
    auto m = load("UI/UI_config.tmx");
    // Tiles times tile size gives map pixels, the same unit as the object positions compared with
    // W and H below.
    double W = m.width * m.tileWidth, H = m.height * m.tileHeight;
    EXPECT_NEAR(W / H, 16.0 / 9.0, 0.01);
    for (const char* g : {"avatar", "money_board", "score_board", "distance_bar", "btn_special"}) {
        const auto* group = m.findObjectGroup(g);
        // Both checks are fatal because the lookups after the loop follow these pointers without
        // testing them again.
        ASSERT_NE(group, nullptr) << g;
        ASSERT_NE(group->findObject(g), nullptr) << "group " << g << " needs an object named so";
    }
    const auto* special = m.findObjectGroup("btn_special")->findObject("btn_special");
    EXPECT_GT(special->getFloat("x"), W / 2) << "the eagle button must stay out of the left-half jump zone";
    const auto* avatar = m.findObjectGroup("avatar")->findObject("avatar");
    EXPECT_GT(avatar->getFloat("y"), H / 2) << "the portrait sits at the top";
    const auto* icons = m.findObjectGroup("icon");
    ASSERT_NE(icons, nullptr);
    std::set<int> orders;
    for (auto& o : icons->objects) orders.insert(o.getInt("order"));
    // Comparing sets ignores the sequence of the objects in the file; a missing number or one
    // outside 1 to 3 fails.
    EXPECT_EQ(orders, (std::set<int>{1, 2, 3}));
}

// A map whose drawn content is one picture cut into tiles.
void expectPictureMap(const eng::TmxMapData& m) {
    // These two guards protect the accesses to element 0 further down.
    ASSERT_FALSE(m.layers.empty());
    ASSERT_EQ(m.tilesets.size(), 1u);
    const auto& ts = m.tilesets[0];
    Picture pic(ts.image);
    ASSERT_TRUE(pic.ok()) << pic.error();
    // The picture must agree with two sizes: the one its tileset declares and the one the grid
    // spans. A grid of 10 by 5 tiles of 72 pixels, for example, needs a picture of exactly 720 by
    // 360.
    EXPECT_EQ(pic.w(), ts.imageWidth);
    EXPECT_EQ(pic.h(), ts.imageHeight);
    EXPECT_EQ(pic.w(), m.width * m.tileWidth);
    EXPECT_EQ(pic.h(), m.height * m.tileHeight);
    const auto& layer = m.layers[0];
    ASSERT_EQ(layer.gids.size(), static_cast<size_t>(m.width * m.height));
    // TMX keeps 0 for an empty cell, so the first tile is 1. Counting up without a gap means the
    // picture is neither shuffled nor holed: a map 3 tiles wide reads 1, 2, 3 and then 4, 5, 6.
    // The fatal check stops at the first wrong tile instead of reporting the whole remainder.
    for (size_t i = 0; i < layer.gids.size(); ++i) ASSERT_EQ(layer.gids[i], i + 1) << "tile " << i;
}

// Asks for at least three sparkle points, none outside the map; a point exactly on an edge passes.
void expectTwinkles(const eng::TmxMapData& m) {
    const auto* tw = m.findObjectGroup("Twinkle");
    ASSERT_NE(tw, nullptr);
    EXPECT_GE(tw->objects.size(), 3u);
    for (auto& o : tw->objects) {
        EXPECT_GE(o.getFloat("x"), 0);
        EXPECT_LE(o.getFloat("x"), m.width * m.tileWidth);
        EXPECT_GE(o.getFloat("y"), 0);
        EXPECT_LE(o.getFloat("y"), m.height * m.tileHeight);
    }
}

TEST_F(UiMap, GameNameIsAPictureWithSparkles) {
    auto m = load("UI/UI_intro/config_gamename.tmx");
    expectPictureMap(m);
    expectTwinkles(m);
}

// The parameter is the pack number that ends the file name. WithParamInterface is used because
// UiMap already brings in the testing::Test base.
class GoldPack : public UiMap, public testing::WithParamInterface<int> {};
TEST_P(GoldPack, IsAPictureWithSparkles) {
    auto m = load("UI/UI_main_menu/ShopBoard/gold_pack_" + std::to_string(GetParam()) + ".tmx");
    expectPictureMap(m);
    expectTwinkles(m);
}
// Range leaves out its upper end, so this runs packs 1 to 4.
INSTANTIATE_TEST_SUITE_P(Ui, GoldPack, testing::Range(1, 5), [](const testing::TestParamInfo<int>& i) {
    return "pack" + std::to_string(i.param);
});

TEST_F(UiMap, StageMapHasTwelveButtonsOnItsPath) {
    auto m = load("UI/Select_Stage/config_map.tmx");
    expectPictureMap(m);
    double W = m.width * m.tileWidth, H = m.height * m.tileHeight;
    // Three 16:9 screens side by side at full height make a ratio of about 5.33.
    EXPECT_GE(W / H, 3 * 16.0 / 9.0) << "the map scrolls over several screens";
    const auto* g = m.findObjectGroup("map");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->objects.size(), 12u);
    // Both tables are indexed by button id, with an unused 0 in front. Button 7, for example, must
    // open stage 3, map 1.
    const int stage[13] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4};
    const int mapId[13] = {0, 1, 2, 3, 1, 2, 3, 1, 2, 1, 2, 3, 4};
    std::set<int> ids, bosses;
    Picture pic(m.tilesets[0].image);
    ASSERT_TRUE(pic.ok()) << pic.error();
    for (auto& o : g->objects) {
        int id = o.getInt("id");
        // The range check is fatal and comes first because the id indexes the 13-entry tables
        // below.
        ASSERT_GE(id, 1);
        ASSERT_LE(id, 12);
        ids.insert(id);
        EXPECT_EQ(o.getInt("stage"), stage[id]) << "button " << id;
        EXPECT_EQ(o.getInt("mapId"), mapId[id]) << "button " << id;
        // The property is optional on a button, but the buttons together must supply 1, 2 and 3,
        // as the last check of the test demands.
        if (o.has("boss_order")) {
            int b = o.getInt("boss_order");
            EXPECT_TRUE(b >= 1 && b <= 3) << b;
            bosses.insert(b);
        }
        // the button stands on the drawn path (sand colour)
        int px = static_cast<int>(o.getFloat("x")), py = static_cast<int>(H - o.getFloat("y"));
        // Object y grows upward while picture rows grow downward, hence the H - y: with H at 720,
        // a y of 100 lands on row 620. A y of 0 gives row H, one past the last, and is stopped
        // here before the pixel is read.
        ASSERT_TRUE(px >= 0 && px < pic.w() && py >= 0 && py < pic.h()) << "button " << id;
        const uint8_t* c = pic.at(px, py);
        // One pixel under the button's centre is compared channel by channel: red must be at least
        // 200, green at least 176 and blue between 110 and 210.
        EXPECT_NEAR(c[0], 0xf0, 40) << "button " << id << " is off the path";
        EXPECT_NEAR(c[1], 0xd8, 40) << "button " << id << " is off the path";
        EXPECT_NEAR(c[2], 0xa0, 50) << "button " << id << " is off the path";
    }
    // There are twelve objects with ids from 1 to 12, so twelve different ids mean that none is
    // missing or repeated.
    EXPECT_EQ(ids.size(), 12u);
    EXPECT_EQ(bosses, (std::set<int>{1, 2, 3}));
}

// A map file under Map/ and the object group in it that holds the coins. The group also becomes
// the test's name suffix, so it must be unique and made of letters, digits or underscores.
struct FormationCase {
    std::string file, group;
};

class UiFormation : public UiMap, public testing::WithParamInterface<FormationCase> {};

// Offsets from the anchor, in stage-map pixels: coins are 0.75 tile tall,
// so they keep about a tile apart; none hangs below or left of the anchor.
TEST_P(UiFormation, CoinsSitApartAboveTheAnchor) {
    auto m = load("Map/" + GetParam().file);
    EXPECT_EQ(m.tileHeight, 72) << "same tiles as the stage maps";
    const auto* g = m.findObjectGroup(GetParam().group);
    ASSERT_NE(g, nullptr) << GetParam().group;
    ASSERT_GE(g->objects.size(), 5u);
    // Starts far above any real gap so that the first pair replaces it.
    double minGap = 1e9;
    for (size_t i = 0; i < g->objects.size(); ++i) {
        const auto& a = g->objects[i];
        EXPECT_GE(a.getFloat("x"), 0);
        EXPECT_GE(a.getFloat("y"), 0);
        // Starting at i + 1 measures each pair once and never a coin against itself; five coins
        // give ten distances.
        for (size_t j = i + 1; j < g->objects.size(); ++j) {
            const auto& b = g->objects[j];
            minGap = std::min(minGap, static_cast<double>(std::hypot(a.getFloat("x") - b.getFloat("x"),
                                                                     a.getFloat("y") - b.getFloat("y"))));
        }
    }
    // With 72-pixel tiles the limit is 64.8 pixels, which leaves roughly 11 between coins 54
    // pixels tall.
    EXPECT_GE(minGap, 0.9 * m.tileHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, UiFormation,
    testing::Values(FormationCase{"tim.tmx", "tim"}, FormationCase{"straight.tmx", "straight"},
                    FormationCase{"parapol.tmx", "parapol"}, FormationCase{"square.tmx", "square"},
                    FormationCase{"zigzag.tmx", "zigzag"}, FormationCase{"zigzag2.tmx", "zigzag2"},
                    FormationCase{"circle.tmx", "circle"}),
    [](const testing::TestParamInfo<FormationCase>& i) { return i.param.group; });

// ---- sprite sheets ---------------------------------------------------------

struct SheetCase {
    // Path below the asset root; the texture is looked up in the same folder.
    std::string plist;
    // Names that must be present. Further frames on the sheet are allowed.
    std::vector<std::string> frames;
    // Whether the untrimmed size of a frame must be as wide as it is high.
    bool squareFrames;
};

class SpriteSheet : public testing::TestWithParam<SheetCase> {};

// A plist dict is a flat run of elements in which a key is followed by its value, so the test
// steps from key to key and reads the sibling after it. It finds the frames and metadata dicts,
// opens the texture that the metadata names, and then checks the frames against that texture's
// size.
TEST_P(SpriteSheet, NamesEveryFrameInsideItsTexture) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(assetPath(GetParam().plist).c_str())) << GetParam().plist;
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames, meta;
    for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key")) {
        if (std::string(k.text().get()) == "frames") frames = k.next_sibling("dict");
        if (std::string(k.text().get()) == "metadata") meta = k.next_sibling("dict");
    }
    // A pugixml node that was never assigned converts to false, so this catches a missing section.
    ASSERT_TRUE(frames && meta);
    std::string texture;
    for (pugi::xml_node k = meta.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == "textureFileName") texture = k.next_sibling().text().get();
    // Keeps the trailing slash: "item/coin.plist" gives "item/". Without a slash, rfind returns
    // npos, adding 1 wraps to 0, and the folder is empty.
    std::string dir = GetParam().plist.substr(0, GetParam().plist.rfind('/') + 1);
    Picture tex(dir + texture);
    ASSERT_TRUE(tex.ok()) << tex.error();
    std::set<std::string> seen;
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        std::string name = k.text().get();
        seen.insert(name);
        pugi::xml_node d = k.next_sibling("dict");
        for (pugi::xml_node fk = d.child("key"); fk; fk = fk.next_sibling("key")) {
            const std::string key = fk.text().get();
            int x, y, w, h;
            if (key == "frame") {
                // The rectangle is stored as text, such as "{{2,2},{60,64}}". Fewer than four
                // numbers read is fatal, because the sums below need them all.
                ASSERT_EQ(std::sscanf(fk.next_sibling().text().get(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4)
                    << name;
                // A frame may end flush with the texture's edge, so equality passes.
                EXPECT_LE(x + w, tex.w()) << name;
                EXPECT_LE(y + h, tex.h()) << name;
            }
            // The cell, not the trimmed rect kept on the sheet.
            if (key == "sourceSize" && GetParam().squareFrames) {
                ASSERT_EQ(std::sscanf(fk.next_sibling().text().get(), "{%d,%d}", &w, &h), 2) << name;
                EXPECT_EQ(w, h) << name;
            }
        }
    }
    for (auto& f : GetParam().frames) EXPECT_TRUE(seen.count(f)) << GetParam().plist << " lacks " << f;
}

INSTANTIATE_TEST_SUITE_P(
    Ui, SpriteSheet,
    testing::Values(SheetCase{"item/coin.plist",
                              {"coin_01.png", "coin_02.png", "coin_03.png", "coin_04.png", "coin_05.png",
                               "coin_06.png", "coin_07.png", "coin_08.png"},
                              true},
                    SheetCase{"Map/bg.plist", {"cloud.png", "light.png", "moon.png"}, false}),
    [](const testing::TestParamInfo<SheetCase>& i) { return world_test::caseName(i.param.plist); });

}  // namespace

// ---- catalogue pictures ----------------------------------------------------

namespace {

// Walks the JSON depth first and appends strings that end in one of three extensions. Object keys
// are not looked at, repeated paths stay repeated, and numbers, booleans and nulls are passed
// over. The comparison is case-sensitive, and a bare ".png" is too short to count.
void collectPaths(const rapidjson::Value& v, std::vector<std::string>& out) {
    if (v.IsString()) {
        std::string s = v.GetString();
        for (const char* ext : {".png", ".jpg", ".tmx"})
            if (s.size() > 4 && s.compare(s.size() - 4, 4, ext) == 0) out.push_back(s);
    } else if (v.IsArray()) {
        for (auto& e : v.GetArray()) collectPaths(e, out);
    } else if (v.IsObject()) {
        for (auto& m : v.GetObject()) collectPaths(m.value, out);
    }
}

// Needs the UiMap root because pictures and maps are named by paths relative to it; the parameter
// is the catalogue file.
class CataloguePictures : public UiMap, public testing::WithParamInterface<std::string> {};

// Every picture or map a catalogue names is one this set provides.
TEST_P(CataloguePictures, EveryNamedPictureLoads) {
    std::ifstream in(assetPath(GetParam()), std::ios::binary);
    // A catalogue that cannot be opened skips the test rather than failing it.
    if (!in) GTEST_SKIP() << GetParam() << " is not in this build";
    std::ostringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_FALSE(doc.HasParseError()) << GetParam();
    std::vector<std::string> paths;
    collectPaths(doc, paths);
    for (auto& p : paths) {
        // The extension picks the loader: maps go through the TMX parser and must have a tileset,
        // while the rest must open as pictures.
        if (p.size() > 4 && p.compare(p.size() - 4, 4, ".tmx") == 0) {
            auto m = load(p);
            EXPECT_FALSE(m.tilesets.empty()) << p << " draws nothing";
        } else {
            Picture pic(p);
            EXPECT_TRUE(pic.ok()) << GetParam() << " names " << pic.error();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ui, CataloguePictures, testing::Values("json/Hero.json", "json/Menu.json"),
                         [](const testing::TestParamInfo<std::string>& i) {
                             return world_test::caseName(i.param);
                         });

}  // namespace
