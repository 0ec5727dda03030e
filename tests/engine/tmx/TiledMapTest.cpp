#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/tmx/TiledMap.h"
#include "engine/tmx/TmxParser.h"
#include "tests/engine/ui/UiStage.h"

using eng::Color4B;
using eng::TiledMap;
using eng::TmxMapData;
using eng::Vec2;
using uitest::Back;
using uitest::Stage;

namespace {

// An orthogonal map of w x h tiles of 16 px on the fixture tileset, CSV rows
// filled by `gid(column, row)`.
template <class Fn>
std::string mapXml(int w, int h, Fn gid, const std::string& image = "tiles.png", int imageW = 64,
                   int imageH = 48) {
    std::string s =
        "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
        std::to_string(w) + "\" height=\"" + std::to_string(h) +
        "\" tilewidth=\"16\" tileheight=\"16\">\n<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
        "tileheight=\"16\" columns=\"" +
        std::to_string(imageW / 16) + "\" tilecount=\"" + std::to_string((imageW / 16) * (imageH / 16)) +
        "\"><image source=\"" + image + "\" width=\"" + std::to_string(imageW) + "\" height=\"" +
        std::to_string(imageH) + "\"/></tileset>\n<layer name=\"ground\" width=\"" + std::to_string(w) +
        "\" height=\"" + std::to_string(h) + "\"><data encoding=\"csv\">\n";
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            s += std::to_string(gid(c, r));
            if (r != h - 1 || c != w - 1) s += ",";
        }
    s += "</data></layer>\n<objectgroup name=\"spots\"><object name=\"a\" x=\"32\" y=\"16\" width=\"16\" "
         "height=\"16\"/>"
         "</objectgroup>\n</map>\n";
    return s;
}

TiledMap* mapFromXml(const std::string& xml, float csf = 1) {
    TmxMapData data;
    std::string error;
    EXPECT_TRUE(eng::TmxParser::parse(xml, "tmx/generated.tmx", data, error, csf)) << error;
    return TiledMap::createWithData(std::move(data));
}

TEST(TiledMap, SizesArePointsAndTheContentIsTheWholeMap) {
    Stage stage;
    TiledMap* map = TiledMap::create("tmx/map_csv.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), eng::Size(6, 4));
    EXPECT_EQ(map->getTileSize(), eng::Size(16, 16));
    EXPECT_EQ(map->getContentSize(), eng::Size(96, 64));
    EXPECT_EQ(map->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(map->getProperties().getString("music"), "stage1.mp3");

    // With 2 pixels per point every size halves, objects included.
    TmxMapData data;
    std::string error;
    ASSERT_TRUE(eng::TmxParser::loadFile("tmx/map_csv.tmx", data, error, 2)) << error;
    TiledMap* half = TiledMap::createWithData(std::move(data));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getTileSize(), eng::Size(8, 8));
    EXPECT_EQ(half->getContentSize(), eng::Size(48, 32));
    const eng::Props* box = half->getObjectGroup("items")->getObject("box");
    ASSERT_NE(box, nullptr);
    // y-up from the map bottom: (64 - 8 - 16) / 2.
    EXPECT_FLOAT_EQ(box->getFloat("y"), 20);
    EXPECT_FLOAT_EQ(box->getFloat("x"), 8);
}

TEST(TiledMap, ObjectGroupsAreReadByNameAndAbsentOnesAreNull) {
    Stage stage;
    TiledMap* map = TiledMap::create("tmx/map_external.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getObjectGroup("boss"), nullptr);
    const eng::TiledObjectGroup* items = map->getObjectGroup("items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->getGroupName(), "items");
    EXPECT_EQ(items->getObjects().size(), 6u);
    const eng::Props* st = items->getObject("stage");
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->getInt("id"), 42);  // the custom property wins over the object id
    EXPECT_TRUE(st->has("order"));
    EXPECT_FALSE(st->has("boss_order"));
    EXPECT_NE(map->getObjectGroup("empty"), nullptr);
    EXPECT_TRUE(map->getObjectGroup("empty")->getObjects().empty());
    EXPECT_NE(map->getLayer("deco"), nullptr);
    EXPECT_EQ(map->getLayer("sky"), nullptr);
}

TEST(TiledMap, EveryEncodingDrawsTheSameQuads) {
    Stage stage;
    auto drawn = [&](const std::string& file) {
        TiledMap* map = TiledMap::create(file);
        EXPECT_NE(map, nullptr) << file;
        if (!map) return std::vector<std::vector<float>>{};
        stage.scene->removeAllChildren();
        stage.scene->addChild(map);
        stage.tick();
        std::vector<std::vector<float>> out;
        for (const auto& b : stage.recorder.batches) {
            std::vector<float> f;
            for (const auto& v : b.vertices) f.insert(f.end(), {v.x, v.y, v.u, v.v, float(v.color.a)});
            out.push_back(f);
        }
        return out;
    };
    const auto ref = drawn("tmx/map_csv.tmx");
    // One quad per non-empty tile: 19 on the ground, 2 on the half-transparent deco layer (drawn last).
    ASSERT_EQ(ref.size(), 21u);
    EXPECT_EQ(ref.back()[4], 128.0f);
    EXPECT_EQ(ref.front()[4], 255.0f);
    for (const char* f : {"tmx/map_xml.tmx", "tmx/map_base64.tmx", "tmx/map_zlib.tmx", "tmx/map_gzip.tmx",
                          "tmx/map_external.tmx"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(drawn(f), ref);
    }
}

// Tile corners sit on whole output pixels (1.8 per point here).
constexpr float kPixel = 0.56f;

// Rows run from the top of the file to the top of the screen, and each quad
// shows its own tile of the tileset picture.
TEST(TiledMap, TilesLandInTheirCellsWithTheirPictures) {
    Stage stage;
    TiledMap* map = TiledMap::create("tmx/map_csv.tmx");
    ASSERT_NE(map, nullptr);
    map->setLayerVisible("deco", false);
    stage.scene->addChild(map);
    stage.tick();
    // Quad corners: bottom-left, bottom-right, top-right, top-left.
    auto quadAt = [&](float x, float y) -> const eng::Vertex* {
        for (const auto& b : stage.recorder.batches)
            for (size_t i = 0; i + 3 < b.vertices.size(); i += 4)
                if (std::abs(b.vertices[i].x - x) < kPixel && std::abs(b.vertices[i].y - y) < kPixel)
                    return &b.vertices[i];
        return nullptr;
    };
    // Column 2 of file row 2 holds gid 9: the first tile of the picture's third row.
    const eng::Vertex* q = quadAt(32, 16);
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(q[0].u, 0);
    EXPECT_FLOAT_EQ(q[0].v, 1);
    EXPECT_FLOAT_EQ(q[2].u, 0.25f);
    EXPECT_FLOAT_EQ(q[2].v, 2.0f / 3);
    EXPECT_NEAR(q[2].x, 48, kPixel);
    EXPECT_NEAR(q[2].y, 32, kPixel);
    // File row 0, column 3 holds gid 4 and sits in the top row of the screen.
    q = quadAt(48, 48);
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(q[0].u, 0.75f);
    EXPECT_FLOAT_EQ(q[0].v, 1.0f / 3);
    // Empty cells draw nothing.
    EXPECT_EQ(quadAt(64, 48), nullptr);
}

struct ViewCase {
    const char* name;
    Vec2 position;
    float scale;
    int quads;
};
// Case names in test listings instead of raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

class TiledMapCulling : public ::testing::TestWithParam<ViewCase> {};

// 400 x 10 tiles of 16 points: 6400 x 160, far wider than the 711-point screen.
TEST_P(TiledMapCulling, DrawsOnlyTheTilesInView) {
    Stage stage;
    TiledMap* map = mapFromXml(mapXml(400, 10, [](int c, int r) { return 1 + (c + r) % 12; }));
    ASSERT_NE(map, nullptr);
    map->setPosition(GetParam().position);
    map->setScale(GetParam().scale);
    stage.scene->addChild(map);
    stage.tick();
    EXPECT_EQ(map->getLastDrawnTiles(), GetParam().quads);
    EXPECT_EQ(stage.recorder.quads(), GetParam().quads);
    // Every drawn quad touches the screen.
    for (const auto& b : stage.recorder.batches)
        for (size_t i = 0; i < b.vertices.size(); i += 4) {
            float x0 = b.vertices[i].x, x1 = b.vertices[i + 2].x;
            EXPECT_LT(std::min(x0, x1), 711.0f + 0.01f);
            EXPECT_GT(std::max(x0, x1), -0.01f);
        }
}

INSTANTIATE_TEST_SUITE_P(Views, TiledMapCulling,
                         ::testing::Values(
                             // Columns 0..44 (the 45th starts at 704 < 711), all ten rows.
                             ViewCase{"AtOrigin", {0, 0}, 1, 45 * 10},
                             // x from 1000 to 1711: columns 62..106.
                             ViewCase{"ScrolledAlong", {-1000, 0}, 1, 45 * 10},
                             // Raised so that only the two bottom rows (y 0..32 -> 368..400) show.
                             ViewCase{"MostlyAboveTheTop", {0, 368}, 1, 45 * 2},
                             // Scaled by 2: 32-point tiles, columns 0..22, rows 0..9 (320 high).
                             ViewCase{"Scaled", {0, 0}, 2, 23 * 10},
                             // Entirely to the left of the screen.
                             ViewCase{"OffScreen", {-7000, 0}, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Quadrant colours of the one-tile picture, top-left, top-right,
// bottom-left, bottom-right.
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

struct FlipCase {
    const char* name;
    uint32_t flags;
    Color4B tl, tr, bl, br;
};
// Case names in test listings instead of raw bytes.
void PrintTo(const FlipCase& c, std::ostream* os) {
    *os << c.name;
}

class TiledMapFlips : public ::testing::TestWithParam<FlipCase> {};

TEST_P(TiledMapFlips, FlippedTilesShowTheTurnedPicture) {
    Stage stage(Back::Software);
    ASSERT_TRUE(stage.softwareReady());
    // A 16 x 16 tile made of four coloured quadrants, registered under the
    // tileset's picture name so the map picks it up.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    auto fill = [&](int x, int y, Color4B c) {
        SDL_Rect r{x, y, 8, 8};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    };
    fill(0, 0, kRed);
    fill(8, 0, kGreen);
    fill(0, 8, kBlue);
    fill(8, 8, kWhite);
    ASSERT_NE(eng::TextureCache::instance().addSurface("tmx/quadrants.png", s), nullptr);

    const uint32_t gid = 1u | GetParam().flags;
    TiledMap* map = mapFromXml(mapXml(
        1, 1, [&](int, int) { return gid; }, "quadrants.png", 16, 16));
    ASSERT_NE(map, nullptr);
    map->setScale(10);  // one 160-point tile
    stage.scene->addChild(map);
    stage.tick();
    EXPECT_EQ(stage.pixelAt({40, 120}), GetParam().tl);
    EXPECT_EQ(stage.pixelAt({120, 120}), GetParam().tr);
    EXPECT_EQ(stage.pixelAt({40, 40}), GetParam().bl);
    EXPECT_EQ(stage.pixelAt({120, 40}), GetParam().br);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, TiledMapFlips,
    ::testing::Values(FlipCase{"None", 0, kRed, kGreen, kBlue, kWhite},
                      FlipCase{"Horizontal", eng::kTmxFlipH, kGreen, kRed, kWhite, kBlue},
                      FlipCase{"Vertical", eng::kTmxFlipV, kBlue, kWhite, kRed, kGreen},
                      FlipCase{"Diagonal", eng::kTmxFlipD, kRed, kBlue, kGreen, kWhite},
                      FlipCase{"Both", eng::kTmxFlipH | eng::kTmxFlipV, kWhite, kBlue, kGreen, kRed},
                      // Tiled's "rotate clockwise".
                      FlipCase{"Rotated90", eng::kTmxFlipD | eng::kTmxFlipH, kBlue, kRed, kWhite, kGreen}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlacementCase {
    const char* name;
    float scale;
    Vec2 position;
};
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class TiledMapSeams : public ::testing::TestWithParam<PlacementCase> {};

// At odd scales and positions the tiles still meet without gaps: no pixel
// inside the map shows the black background.
TEST_P(TiledMapSeams, TilesMeetWithoutGaps) {
    Stage stage(Back::Software);
    ASSERT_TRUE(stage.softwareReady());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 200, 200, 255));
    ASSERT_NE(eng::TextureCache::instance().addSurface("tmx/plain.png", s), nullptr);
    TiledMap* map = mapFromXml(mapXml(
        40, 20, [](int, int) { return 1; }, "plain.png", 16, 16));
    ASSERT_NE(map, nullptr);
    map->setScale(GetParam().scale);
    map->setPosition(GetParam().position);
    stage.scene->addChild(map);
    stage.tick();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(stage.renderer()->readPixels(px, w, h));
    const eng::Rect box = map->getBoundingBox();
    const float k = w / stage.director()->getVisibleSize().width;
    // The map's pixels, less one at each border, within the screen.
    const int x0 = std::max(0, int(std::ceil(box.getMinX() * k)) + 1);
    const int x1 = std::min(w - 1, int(std::floor(box.getMaxX() * k)) - 1);
    const int y0 = std::max(0, h - int(std::floor(box.getMaxY() * k)) + 1);
    const int y1 = std::min(h - 1, h - int(std::ceil(box.getMinY() * k)) - 1);
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    int gaps = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (px[(size_t(y) * w + x) * 4] < 100) ++gaps;
    EXPECT_EQ(gaps, 0);
}

INSTANTIATE_TEST_SUITE_P(Placements, TiledMapSeams,
                         ::testing::Values(PlacementCase{"OddScale", 1.37f, {13.3f, 7.7f}},
                                           PlacementCase{"Shrunk", 0.83f, {-21.1f, 3.9f}},
                                           PlacementCase{"GrownPastTheEdges", 2.11f, {-100.4f, -20.3f}},
                                           PlacementCase{"UnscaledOffGrid", 1.0f, {0.3f, 0.6f}},
                                           PlacementCase{"Large", 3.33f, {5.55f, 1.11f}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadMapCase {
    const char* name;
    const char* file;     // written into the fixtures' tmx folder when content is set
    const char* content;  // null: the file does not exist
    const char* reason;   // part of the error text
};
// Case names in test listings instead of raw bytes.
void PrintTo(const BadMapCase& c, std::ostream* os) {
    *os << c.name;
}

class TiledMapBadFiles : public ::testing::TestWithParam<BadMapCase> {};

TEST_P(TiledMapBadFiles, GiveNullAndAnErrorNamingTheFile) {
    Stage stage;
    const BadMapCase& c = GetParam();
    std::string error;
    TiledMap* map = nullptr;
    if (c.content) {
        TmxMapData data;
        if (eng::TmxParser::parse(c.content, c.file, data, error, 1))
            map = TiledMap::createWithData(std::move(data), &error);
    } else {
        map = TiledMap::create(c.file, &error);
    }
    EXPECT_EQ(map, nullptr);
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, TiledMapBadFiles,
    ::testing::Values(
        BadMapCase{"Missing", "tmx/nothing_here.tmx", nullptr, "cannot read"},
        BadMapCase{
            "Truncated", "tmx/cut.tmx",
            "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
            "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" columns=\"4\">",
            ""},
        BadMapCase{
            "MissingPicture", "tmx/nopic.tmx",
            "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
            "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" columns=\"1\" "
            "tilecount=\"1\">"
            "<image source=\"absent.png\" width=\"16\" height=\"16\"/></tileset>"
            "<layer name=\"l\" width=\"1\" height=\"1\"><data encoding=\"csv\">1</data></layer></map>",
            "absent.png"},
        BadMapCase{"Isometric", "tmx/iso.tmx",
                   "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"16\" "
                   "tileheight=\"16\"></map>",
                   "isometric"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a tile count (nor the picture's height) nothing bounds a gid when
// the map loads; one many rows below the picture must not wrap round into it.
TEST(TiledMap, TilesFarBelowThePictureDrawNothing) {
    Stage stage;
    const std::string xml =
        "<map width=\"3\" height=\"1\" tilewidth=\"16\" tileheight=\"16\"><tileset firstgid=\"1\" "
        "name=\"t\" tilewidth=\"16\" tileheight=\"16\" columns=\"1\"><image source=\"tiles.png\" "
        "width=\"64\"/></tileset><layer name=\"l\"><data encoding=\"csv\">1,3," +
        std::to_string(eng::kTmxGidMask) + "</data></layer></map>";
    TiledMap* map = mapFromXml(xml);
    ASSERT_NE(map, nullptr);
    stage.scene->addChild(map);
    stage.tick();
    EXPECT_EQ(map->getLastDrawnTiles(), 2);
    for (const auto& b : stage.recorder.batches)
        for (const auto& v : b.vertices) {
            EXPECT_GE(v.v, 0.0f);
            EXPECT_LE(v.v, 1.0f);
        }
}

TEST(TiledMap, ChildrenRideOnTheMapAndHiddenMapsDrawNothing) {
    Stage stage;
    TiledMap* map = TiledMap::create("tmx/map_csv.tmx");
    ASSERT_NE(map, nullptr);
    stage.scene->addChild(map);
    map->setVisible(false);
    stage.tick();
    EXPECT_EQ(stage.recorder.quads(), 0);
    map->setVisible(true);
    map->setLayerVisible("deco", false);
    stage.tick();
    EXPECT_EQ(map->getLastDrawnTiles(), 19);  // the ground layer's non-empty tiles
}

}  // namespace
