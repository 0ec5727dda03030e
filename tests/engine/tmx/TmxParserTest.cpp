/*
 * Exercises the TMX loader by turning map text into TmxMapData and comparing tiles, objects,
 * properties and error messages with known values. Tests built on FixtureRoot mostly go through
 * loadFile and real fixture files, while the others hand XML straight to parse, with a reader
 * callback standing in for the file system where a tileset or template is needed. Good maps are
 * checked for equal results across encodings, y-up coordinates and template merging; bad ones for
 * a false return and a message that names the file. The asset root is shared global state, so
 * FixtureRoot swaps it around each test that reads fixtures.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/platform/Files.h"
#include "engine/tmx/TmxParser.h"

using eng::Props;
using eng::PropValue;
using eng::TmxMapData;
using eng::TmxParser;

namespace {

// Points the global Files instance at the fixture folder for one test. Paths such as
// "tmx/map_csv.tmx" resolve only while this is in effect, so a test that calls loadOrFail has to
// derive from this fixture.
class FixtureRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // The old root has to be read before it is replaced. TearDown puts it back even when the
        // test body stops at a failed ASSERT, so later tests in the same process see the root they
        // expect.
        saved_ = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(PEAKRIDER_SOURCE_DIR "/tests/engine/fixtures");
    }
    void TearDown() override { eng::Files::instance().setAssetRoot(saved_); }
    std::string saved_;
};

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value. The
// caller therefore gets a map back after a failed load too, and should check sizes with ASSERT
// before it indexes into the layers or tilesets. csf is the content scale factor that object
// coordinates are divided by.
TmxMapData loadOrFail(const std::string& path, float csf = 1) {
    TmxMapData map;
    std::string error;
    EXPECT_TRUE(TmxParser::loadFile(path, map, error, csf)) << error;
    return map;
}

using TmxEncodings = FixtureRoot;

// The same map saved with every layer encoding, and once with its tileset in a .tsx.
TEST_F(TmxEncodings, EveryEncodingGivesTheSameTilesAndObjects) {
    // The CSV file is the reference: its contents are checked against literals first, and the
    // other encodings are then only compared with it. A mistake in the CSV path thus shows up here
    // and not as five confusing differences below.
    const TmxMapData ref = loadOrFail("tmx/map_csv.tmx");
    ASSERT_EQ(ref.layers.size(), 2u);
    const uint32_t H = eng::kTmxFlipH, V = eng::kTmxFlipV, D = eng::kTmxFlipD;
    // Row by row for the 6 x 4 map, 24 entries, with 0 for an empty cell. Flip flags stay in the
    // high bits of the gid, so 6 | H is tile 6 mirrored, and code that wants the plain tile number
    // has to mask them off.
    const std::vector<uint32_t> ground = {1, 2, 3, 4,  0,  0,  5,         6 | H, 7 | V, 8 | D, 0, 1,
                                          0, 0, 9, 10, 11, 12, 1 | H | V, 2,     3,     4,     5, 6};
    EXPECT_EQ(ref.layers[0].gids, ground);
    EXPECT_EQ(ref.layers[1].gids[3], 9u);
    // Index 20 is row 3, column 2, counted from 0 in file order: 3 * 6 + 2.
    EXPECT_EQ(ref.layers[1].gids[20], 12u | H);
    EXPECT_FLOAT_EQ(ref.layers[1].opacity, 0.5f);

    for (const char* file : {"tmx/map_xml.tmx", "tmx/map_base64.tmx", "tmx/map_zlib.tmx", "tmx/map_gzip.tmx",
                             "tmx/map_external.tmx"}) {
        // Adds the file name to each failure message inside the loop; without it a mismatch would
        // not tell which encoding broke.
        SCOPED_TRACE(file);
        TmxMapData m = loadOrFail(file);
        ASSERT_EQ(m.layers.size(), ref.layers.size());
        for (size_t i = 0; i < m.layers.size(); ++i) EXPECT_EQ(m.layers[i].gids, ref.layers[i].gids);
        ASSERT_EQ(m.tilesets.size(), 1u);
        // Image paths come out relative to the asset root, not to the file that mentions them. The
        // embedded and the external tileset must therefore give the same string.
        EXPECT_EQ(m.tilesets[0].image, "tmx/tiles.png");
        EXPECT_EQ(m.tilesets[0].columns, 4);
        EXPECT_EQ(m.tilesets[0].tileCount, 12);
        ASSERT_EQ(m.objectGroups.size(), ref.objectGroups.size());
        for (size_t i = 0; i < m.objectGroups.size(); ++i)
            EXPECT_EQ(m.objectGroups[i].objects, ref.objectGroups[i].objects);
    }
    // Indexing the temporary map is fine here because the loop above has already asserted that
    // this file yields exactly one tileset. Only the external form is checked for a source path,
    // which is also resolved against the map's folder.
    EXPECT_EQ(loadOrFail("tmx/map_external.tmx").tilesets[0].source, "tmx/tiles.tsx");
}

TEST_F(TmxEncodings, MapSizesAndMapProperties) {
    TmxMapData m = loadOrFail("tmx/map_gzip.tmx");
    EXPECT_EQ(m.width, 6);
    EXPECT_EQ(m.height, 4);
    EXPECT_EQ(m.tileWidth, 16);
    EXPECT_EQ(m.tileHeight, 16);
    EXPECT_EQ(m.properties.getString("music"), "stage1.mp3");
    // A group without objects is still kept and can be found by name. A null result means that the
    // map has no group of that name, so callers can tell the two apart.
    ASSERT_NE(m.findObjectGroup("empty"), nullptr);
    EXPECT_TRUE(m.findObjectGroup("empty")->objects.empty());
    EXPECT_EQ(m.findObjectGroup("boss"), nullptr);
}

// One object looked up by name, the scale factor to load the map with, and the rectangle expected
// after conversion. The same object may appear in several cases with different factors.
struct ObjectCase {
    const char* name;
    float csf;
    float x, y, w, h;
};

// Combines the fixture's asset root with gtest's parameter support. WithParamInterface is used
// because TestWithParam would bring in a second ::testing::Test base.
class TmxObjects : public FixtureRoot, public ::testing::WithParamInterface<ObjectCase> {};

// Map height 4 x 16 = 64 px; y_up = 64 - y - height, then everything / csf.
TEST_P(TmxObjects, ConvertedToYUpPoints) {
    const ObjectCase& c = GetParam();
    TmxMapData m = loadOrFail("tmx/map_zlib.tmx", c.csf);
    const Props* o = m.findObjectGroup("items")->findObject(c.name);
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->getFloat("x"), c.x);
    EXPECT_FLOAT_EQ(o->getFloat("y"), c.y);
    EXPECT_FLOAT_EQ(o->getFloat("width"), c.w);
    EXPECT_FLOAT_EQ(o->getFloat("height"), c.h);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TmxObjects,
    ::testing::Values(ObjectCase{"box", 1, 16, 40, 32, 16},   // rectangle
                      ObjectCase{"box", 2, 8, 20, 16, 8},     // content scale divides
                      ObjectCase{"spot", 1, 40, 4, 0, 0},     // point keeps height 0
                      ObjectCase{"round", 1, 8, 50, 20, 10},  // ellipse as its box
                      ObjectCase{"tri", 1, 40, 24, 40, 20},   // polygon bounds
                      ObjectCase{"tile", 1, 32, 0, 16, 16},   // tile object: y is its bottom
                      ObjectCase{"tile", 1.8f, 32 / 1.8f, 0, 16 / 1.8f, 16 / 1.8f}),
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.index); });

// Attributes and custom properties of an object end up in one Props, so they can collide on a key.
// The custom property wins, and its declared type decides the PropValue type.
TEST_F(TmxEncodings, TypedPropertiesOverrideAttributes) {
    TmxMapData m = loadOrFail("tmx/map_csv.tmx");
    const auto* items = m.findObjectGroup("items");
    const Props* stage = items->findObject("stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->get("id"), PropValue::ofInt(42));  // the property, not Tiled's object id 5
    // Compares the type itself, since a getter that converts would hide an int stored as a string
    // or a float.
    EXPECT_EQ(stage->get("order").type(), PropValue::Type::Int);
    EXPECT_EQ(stage->get("speed"), PropValue::ofFloat(2.5));
    EXPECT_TRUE(stage->getBool("boss"));
    EXPECT_EQ(stage->getString("label"), "Xin chào");
    EXPECT_FLOAT_EQ(stage->getFloat("x"), 7);
    // An absent key is not created by asking for it, and the getter falls back to the default
    // passed in. A default of -1 keeps "absent" distinct from a real 0.
    EXPECT_FALSE(stage->has("boss_order"));
    EXPECT_EQ(stage->getInt("boss_order", -1), -1);

    const Props* box = items->findObject("box");
    // "box" has no property called id to override the attribute, so Tiled's own object id comes
    // through.
    EXPECT_EQ(box->getInt("id"), 1);
    EXPECT_EQ(box->get("type"), PropValue::ofInt(1));  // numeric types read as ints
    // A type that is not a number stays a string, so the same key can hold an int on one object
    // and a string on another.
    EXPECT_EQ(items->findObject("round")->getString("type"), "enemy");
}

// The merged result expected for one instance: its rectangle, its type, its gid and one chosen
// property. To check two properties of the same object, list it twice, as is done for "wide".
struct TemplateCase {
    const char* name;
    float x, y, w, h;
    PropValue type;
    // Needs 64 bits: a gid with the top flip bit set, such as 0x80000006 (2147483654), does not
    // fit a signed 32-bit int, and -1 must remain free as the marker.
    long long gid;  // -1: not a tile object
    const char* prop;
    PropValue value;
};

// gtest finds this by argument-dependent lookup, so it has to live in the same namespace as
// TemplateCase. Failures then show the object's name.
void PrintTo(const TemplateCase& c, std::ostream* os) {
    *os << c.name;
}

class TmxTemplates : public FixtureRoot, public ::testing::WithParamInterface<TemplateCase> {};

// Map height 64 px. The template gives defaults, the instance overrides them;
// coin.tx numbers its tiles from 1 in tiles.tsx, which the map loads at 5.
TEST_P(TmxTemplates, InstancesMergeOverTheirTemplate) {
    const TemplateCase& c = GetParam();
    TmxMapData m = loadOrFail("tmx/map_template.tmx");
    const Props* o = m.findObjectGroup("items")->findObject(c.name);
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->getFloat("x"), c.x);
    EXPECT_FLOAT_EQ(o->getFloat("y"), c.y);
    EXPECT_FLOAT_EQ(o->getFloat("width"), c.w);
    EXPECT_FLOAT_EQ(o->getFloat("height"), c.h);
    EXPECT_EQ(o->get("type"), c.type);
    // Absence is tested with has, because a gid of 0 or a default value would not show that the
    // key was never written.
    if (c.gid < 0)
        EXPECT_FALSE(o->has("gid"));
    else
        EXPECT_EQ(o->get("gid"), PropValue::ofInt(c.gid));
    EXPECT_EQ(o->get(c.prop), c.value);
    // The reference to the template is consumed by the merge and must not leak into the properties
    // that game code sees.
    EXPECT_FALSE(o->has("template"));
}

// For "coin" the template's tile 3 is the third tile of a set that starts at 1, so in the map it
// becomes 3 - 1 + 5 = 7, and the flag 0x40000000 is put back on top. "zone" gives y = 16 in file
// terms, 64 - 16 - 16 = 32. "dot" has no size of its own, so its y is simply 64 - 60 = 4. The
// index in the test name keeps the two "wide" cases apart.
INSTANTIATE_TEST_SUITE_P(
    Objects, TmxTemplates,
    ::testing::Values(
        // tile template: flip bit kept, tile 3 of the template is tile 7 of the map
        TemplateCase{"coin", 32, 0, 16, 16, PropValue::ofInt(80), 0x40000007, "value", PropValue::ofInt(5)},
        // the instance's own gid is already in the map's numbering
        TemplateCase{"flipped", 48, 0, 16, 16, PropValue::ofInt(80), 0x80000006, "value",
                     PropValue::ofInt(5)},
        TemplateCase{"zone", 8, 32, 32, 16, PropValue::ofString("enemy"), -1, "speed",
                     PropValue::ofFloat(2.5)},
        // instance attributes and properties win, the rest stays the template's
        TemplateCase{"wide", 0, 48, 64, 16, PropValue::ofInt(2), -1, "speed", PropValue::ofFloat(4)},
        TemplateCase{"wide", 0, 48, 64, 16, PropValue::ofInt(2), -1, "boss", PropValue::ofBool(true)},
        // the instance's own shape replaces the template's rectangle
        TemplateCase{"dot", 40, 4, 0, 0, PropValue::ofString("enemy"), -1, "boss", PropValue::ofBool(true)}),
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.index); });

// Five objects share one template, and the reader counts how often it is asked for the file. The
// count must stay at 1, and each object must still get its own attributes merged over the cached
// template.
TEST_F(FixtureRoot, TemplateIsReadOncePerMap) {
    int reads = 0;
    auto reader = [&](const std::string& path, std::string* err) -> std::optional<std::string> {
        ++reads;
        // "t.tx" in the map arrives here as "maps/t.tx", because references are joined to the
        // folder of the file that holds them. A wrong join would fall through to the error branch
        // and fail the parse.
        if (path == "maps/t.tx") return std::string("<template><object name=\"a\" width=\"4\"/></template>");
        *err = "no such file";
        return std::nullopt;
    };
    std::string xml =
        "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><objectgroup name=\"g\">";
    for (int i = 0; i < 5; ++i) xml += "<object template=\"t.tx\" x=\"" + std::to_string(i) + "\"/>";
    xml += "</objectgroup></map>";
    TmxMapData m;
    std::string error;
    ASSERT_TRUE(TmxParser::parse(xml, "maps/one.tmx", m, error, 1, reader)) << error;
    ASSERT_EQ(m.objectGroups[0].objects.size(), 5u);
    EXPECT_EQ(m.objectGroups[0].objects[4].getString("name"), "a");
    // The last object has x = 4 from its own attribute and its name from the template, so one
    // instance's values have not been written into the shared template.
    EXPECT_FLOAT_EQ(m.objectGroups[0].objects[4].getFloat("x"), 4);
    EXPECT_EQ(reads, 1);
}

// Layers are sized up together: at the cap a map still loads its layers,
// one tile more and it is refused before any layer is decoded.
TEST(TmxLimits, TilesOfAllLayersAreCapped) {
    const long long cap = TmxParser::kMaxMapTiles;
    // The widths below are fixed at 2048, so the cap must be a whole number of such rows. Two
    // layers of cap / 2048 / 2 rows then land exactly on the cap when cap / 2048 is even; a cap of
    // 4194304 would give 1024 rows each.
    ASSERT_EQ(cap % 2048, 0);
    const std::string rows = std::to_string(cap / 2048 / 2);
    // Layer "a" has no size and takes the map's, while "b" sets its own height. Neither has a
    // <data> element, which lets the error tell how far the parser got.
    auto map = [&](const std::string& secondHeight) {
        return "<map width=\"2048\" height=\"" + rows +
               "\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"a\"/><layer name=\"b\" height=\"" +
               secondHeight + "\"/></map>";
    };
    TmxMapData m;
    std::string error;
    EXPECT_FALSE(TmxParser::parse(map(rows), "maps/big.tmx", m, error, 1));
    // Complaining about missing data means that the size check was passed and decoding had begun.
    EXPECT_NE(error.find("layer 'a' has no <data>"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(TmxParser::parse(map(std::to_string(cap / 2048 / 2 + 1)), "maps/big.tmx", m, error, 1));
    // One row more in "b", and the error names "b" although "a" still has no data. The sizes are
    // therefore summed up before any layer is decoded.
    EXPECT_EQ(error,
              "maps/big.tmx: layer 'b' takes the map past " + std::to_string(cap) + " tiles in all layers");

    // Forty modest compressed layers add up the same way.
    std::string many = "<map width=\"1024\" height=\"256\" tilewidth=\"8\" tileheight=\"8\">";
    for (int i = 0; i < 40; ++i)
        many += "<layer name=\"l" + std::to_string(i) +
                "\"><data encoding=\"base64\" compression=\"zlib\">eJwDAAAAAAE=</data></layer>";
    many += "</map>";
    error.clear();
    EXPECT_FALSE(TmxParser::parse(many, "maps/many.tmx", m, error, 1));
    // "l16" is the seventeenth layer: 16 layers make 4194304 tiles and still fit, 17 make 4456448
    // and do not. A changed cap may need another layer name here.
    EXPECT_NE(error.find("layer 'l16' takes the map past"), std::string::npos) << error;
}

TEST(TmxLimits, ObjectsOfAllGroupsAreCapped) {
    // Builds two groups of the same size. At half the cap each they reach the limit together and
    // load; with one more in each, neither group is over the cap alone, so only a count kept
    // across groups can refuse the map.
    auto map = [](long long perGroup) {
        std::string body;
        for (int g = 0; g < 2; ++g) {
            body += "<objectgroup name=\"g\">";
            for (long long i = 0; i < perGroup; ++i) body += "<object/>";
            body += "</objectgroup>";
        }
        return "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">" + body + "</map>";
    };
    TmxMapData m;
    std::string error;
    EXPECT_TRUE(TmxParser::parse(map(TmxParser::kMaxMapObjects / 2), "maps/o.tmx", m, error, 1)) << error;
    EXPECT_FALSE(TmxParser::parse(map(TmxParser::kMaxMapObjects / 2 + 1), "maps/o.tmx", m, error, 1));
    EXPECT_NE(error.find("more than " + std::to_string(TmxParser::kMaxMapObjects) + " objects"),
              std::string::npos)
        << error;
}

// A document that must be refused, and a fragment of the message it should give. The field "what"
// is also used as the test name, so it must be unique and hold only letters, digits and
// underscores.
struct BadCase {
    const char* what;
    std::string xml;
    std::string expect;  // a part of the message
};

// Wraps a body in an otherwise valid map, so that the body or attrs is the only thing wrong. The
// map is 2 x 1, hence "expected 2" in the layer cases, and its tileset of 4 tiles from gid 1 makes
// 1 to 4 the valid gids. Cases that break the <map> size or the tileset itself write out their own
// XML.
std::string mapWith(const std::string& body, const std::string& attrs = "orientation=\"orthogonal\"") {
    return "<map " + attrs +
           " width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
           "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" "
           "columns=\"2\">"
           "<image source=\"t.png\" width=\"16\" height=\"16\"/></tileset>" +
           body + "</map>";
}

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

class TmxErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(TmxErrors, NameTheFileAndTheProblem) {
    const BadCase& c = GetParam();
    // An in-memory file system for the external references. A path it does not list fails with "no
    // such file", and the tests expect that text to reappear inside the parser's message.
    auto reader = [](const std::string& path, std::string* err) -> std::optional<std::string> {
        if (path == "maps/bad.tsx") return std::string("<tileset name=\"x\" tilewidth=\"8\"/>");
        if (path == "maps/notpl.tx") return std::string("<tileset/>");
        if (path == "maps/empty.tx") return std::string("<template/>");
        if (path == "maps/badx.tx") return std::string("<template><object x=\"wide\"/></template>");
        if (path == "maps/tile.tx")
            return std::string(
                "<template><tileset firstgid=\"1\" source=\"sub/x.tsx\"/><object gid=\"2\"/></template>");
        if (path == "maps/notile.tx") return std::string("<template><object gid=\"2\"/></template>");
        // This template refers to itself; the parser must refuse it and not follow the reference
        // in circles.
        if (path == "maps/nest.tx") return std::string("<template><object template=\"nest.tx\"/></template>");
        *err = "no such file";
        return std::nullopt;
    };
    TmxMapData out;
    // A marker value that a parse would overwrite. Callers can thus keep using their previous map
    // after a failed load.
    out.width = 99;
    std::string error;
    EXPECT_FALSE(TmxParser::parse(c.xml, "maps/broken.tmx", out, error, 1, reader));
    // rfind with position 0 can only match at the very start, so this checks that the message
    // begins with the map's path, even when the fault lies in a tileset or template.
    EXPECT_EQ(error.rfind("maps/broken.tmx: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    EXPECT_EQ(out.width, 99) << "a failed load must leave the output untouched";
}

// The "truncated" case cuts at 120 characters, which falls inside the <tileset> start tag, so the
// XML itself is broken. In "gid" the value 9 lies past the last valid gid, 4. "tpltileset" shows
// that a tileset path in a template is resolved from the template's folder, giving maps/sub/x.tsx.
// The huge numbers must be reported as out of range before they are converted to an integer type.
// When the wording of a message changes, the fragment here has to change with it.
INSTANTIATE_TEST_SUITE_P(
    Bad, TmxErrors,
    ::testing::Values(
        BadCase{"empty", "", "malformed XML"},
        BadCase{"truncated",
                mapWith("<layer name=\"a\"><data encoding=\"csv\">1,2</data></layer>").substr(0, 120),
                "malformed XML"},
        BadCase{"notmap", "<tileset/>", "no <map> root"},
        BadCase{"iso", mapWith("", "orientation=\"isometric\""), "orientation 'isometric'"},
        BadCase{"infinite", mapWith("", "orientation=\"orthogonal\" infinite=\"1\""), "infinite"},
        BadCase{"nowidth", "<map tilewidth=\"8\" tileheight=\"8\" height=\"1\"/>",
                "lacks the attribute 'width'"},
        BadCase{"badwidth", "<map width=\"x\" tilewidth=\"8\" tileheight=\"8\" height=\"1\"/>",
                "not an integer"},
        BadCase{"short", mapWith("<layer name=\"a\"><data encoding=\"csv\">1</data></layer>"),
                "holds 1 tiles, expected 2"},
        BadCase{"long", mapWith("<layer name=\"a\"><data encoding=\"csv\">1,1,1</data></layer>"),
                "more tiles"},
        BadCase{"csvjunk", mapWith("<layer name=\"a\"><data encoding=\"csv\">1,x</data></layer>"), "bad CSV"},
        BadCase{"gid", mapWith("<layer name=\"a\"><data encoding=\"csv\">1,9</data></layer>"),
                "past the end"},
        BadCase{"enc", mapWith("<layer name=\"a\"><data encoding=\"hex\">00</data></layer>"),
                "encoding 'hex'"},
        BadCase{
            "zstd",
            mapWith("<layer name=\"a\"><data encoding=\"base64\" compression=\"zstd\">AAAA</data></layer>"),
            "compression 'zstd'"},
        BadCase{"b64", mapWith("<layer name=\"a\"><data encoding=\"base64\">AA!A</data></layer>"),
                "invalid base64"},
        BadCase{"zlib",
                mapWith("<layer name=\"a\"><data encoding=\"base64\" "
                        "compression=\"zlib\">eJxjZGBgYARiAAA=</data></layer>"),
                "truncated zlib"},
        BadCase{"rawshort", mapWith("<layer name=\"a\"><data encoding=\"base64\">AQAAAA==</data></layer>"),
                "holds 1 tiles, expected 2"},
        BadCase{"tsx",
                "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" "
                "source=\"gone.tsx\"/></map>",
                "'maps/gone.tsx' cannot be read: no such file"},
        BadCase{"tsxbad",
                "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" "
                "source=\"bad.tsx\"/></map>",
                "maps/bad.tsx: <tileset name=\"x\"> lacks the attribute 'tileheight'"},
        BadCase{"noimage",
                "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" "
                "name=\"n\" tilewidth=\"8\" tileheight=\"8\"/></map>",
                "has no <image>"},
        BadCase{"imagelayer", mapWith("<imagelayer name=\"bg\"/>"), "<imagelayer> layers are not supported"},
        BadCase{"proptype",
                mapWith("<objectgroup name=\"g\"><object id=\"1\"><properties><property name=\"p\" "
                        "type=\"vector\" value=\"1\"/></properties></object></objectgroup>"),
                "unsupported type 'vector'"},
        BadCase{"propint",
                mapWith("<objectgroup name=\"g\"><object id=\"1\"><properties><property name=\"p\" "
                        "type=\"int\" value=\"two\"/></properties></object></objectgroup>"),
                "object 1 in group 'g': property 'p'"},
        BadCase{"objx", mapWith("<objectgroup name=\"g\"><object id=\"1\" x=\"abc\"/></objectgroup>"),
                "not a number"},
        BadCase{"hugewidth", "<map width=\"1e300\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>",
                "<map> attribute 'width' is out of range: 1e300"},
        BadCase{"hugeneg", mapWith("<objectgroup name=\"g\"><object id=\"-9e99\"/></objectgroup>"),
                "attribute 'id' is out of range: -9e99"},
        BadCase{"tplgone",
                mapWith("<objectgroup name=\"g\"><object id=\"1\" template=\"gone.tx\"/></objectgroup>"),
                "object 1 in group 'g' (template 'maps/gone.tx'): cannot be read: no such file"},
        BadCase{"tplroot",
                mapWith("<objectgroup name=\"g\"><object id=\"1\" template=\"notpl.tx\"/></objectgroup>"),
                "(template 'maps/notpl.tx'): not a template file"},
        BadCase{"tplempty",
                mapWith("<objectgroup name=\"g\"><object id=\"1\" template=\"empty.tx\"/></objectgroup>"),
                "(template 'maps/empty.tx'): holds no <object>"},
        BadCase{"tplbadx",
                mapWith("<objectgroup name=\"g\"><object id=\"1\" template=\"badx.tx\"/></objectgroup>"),
                "(template 'maps/badx.tx'): <object> attribute 'x' is not a number"},
        BadCase{"tpltileset",
                mapWith("<objectgroup name=\"g\"><object id=\"1\" template=\"tile.tx\"/></objectgroup>"),
                "(template 'maps/tile.tx'): uses the tileset 'maps/sub/x.tsx', which the map does not load"},
        BadCase{"tplnotileset",
                mapWith("<objectgroup name=\"g\"><object id=\"1\" template=\"notile.tx\"/></objectgroup>"),
                "(template 'maps/notile.tx'): has a tile object but no <tileset>"},
        BadCase{"tplnested",
                mapWith("<objectgroup name=\"g\"><object id=\"1\" template=\"nest.tx\"/></objectgroup>"),
                "a template cannot itself use a template"},
        BadCase{"poly",
                mapWith("<objectgroup name=\"g\"><object id=\"1\"><polygon points=\"1,2 3\"/></object>"
                        "</objectgroup>"),
                "bad polygon point"}),
    [](const auto& info) { return std::string(info.param.what); });

// loadFile has to put the path in front itself here, as there is no text to hand to the parser.
TEST_F(FixtureRoot, MissingFileNamesIt) {
    TmxMapData m;
    std::string error;
    EXPECT_FALSE(TmxParser::loadFile("tmx/nowhere.tmx", m, error, 1));
    EXPECT_EQ(error.rfind("tmx/nowhere.tmx: cannot read", 0), 0u) << error;
}

// The first path names a file, so its last segment is dropped before the second is appended.
// Map/map1/ plus ../shared/t.tsx then folds to Map/shared/t.tsx. A ".." with no folder left to
// cancel is kept, not dropped, so a path that leaves the root stays recognisable.
TEST(TmxPaths, JoinResolvesRelativeSegments) {
    const std::map<std::pair<std::string, std::string>, std::string> cases = {
        {{"Map/map1/map1.tmx", "tiles.png"}, "Map/map1/tiles.png"},
        {{"Map/map1/map1.tmx", "../shared/t.tsx"}, "Map/shared/t.tsx"},
        {{"map.tmx", "./a/./b.png"}, "a/b.png"},
        {{"map.tmx", "../up.png"}, "../up.png"},  // left for Files to refuse
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(eng::tmx::joinPath(in.first, in.second), want);
}

}  // namespace
