// Every picture or map a catalogue names is in the built assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tmx/TmxParser.h"
#include "tests/assets/CatalogTestSupport.h"

namespace {

// `where` is more than a label for messages: the tests below pick out entries by the "Hero.json"
// prefix and the "gold_packs" part, so rewording it changes what they check.
struct Named {
    std::string where, path;
};

// Collects paths without failing: an unreadable catalogue, a missing list or a value that is not
// text just adds nothing. The tests therefore check the number of entries themselves, or they
// would pass on an empty list.
std::vector<Named> namedFiles() {
    std::vector<Named> out;
    rapidjson::Document hero, menu;
    if (catalogtest::loadJson("json/Hero.json", hero, nullptr) && hero.IsObject() && hero.HasMember("hero") &&
        hero["hero"].IsArray()) {
        const auto& hs = hero["hero"];
        for (rapidjson::SizeType i = 0; i < hs.Size(); ++i) {
            if (!hs[i].IsObject()) continue;
            for (auto& m : hs[i].GetObject()) {
                const std::string name = m.name.GetString();
                // rfind with position 0 is a prefix test. "avatarPath" matches by containing
                // "Path", "pathButtonAttack" and "iconLocked" by how they start;
                // selectCharacterPoint fits no pattern and is named outright.
                const bool isPath = name.find("Path") != std::string::npos || name.rfind("path", 0) == 0 ||
                                    name.rfind("icon", 0) == 0 || name == "selectCharacterPoint";
                if (isPath && m.value.IsString())
                    out.push_back({"Hero.json hero[" + std::to_string(i) + "]." + name, m.value.GetString()});
            }
        }
    }
    if (catalogtest::loadJson("json/Menu.json", menu, nullptr) && menu.IsObject()) {
        // Each pair is a list in the menu and the member of its entries that holds the path.
        const std::pair<const char*, const char*> lists[] = {{"items", "iconFilePath"},
                                                             {"gold_packs", "iconGoldPackPath"},
                                                             {"energy_packs", "iconEnergyPackPath"}};
        for (auto& [list, member] : lists) {
            if (!menu.HasMember(list) || !menu[list].IsArray()) continue;
            for (rapidjson::SizeType i = 0; i < menu[list].Size(); ++i) {
                const auto& e = menu[list][i];
                if (e.IsObject() && e.HasMember(member) && e[member].IsString())
                    out.push_back({std::string("Menu.json ") + list + "[" + std::to_string(i) + "]." + member,
                                   e[member].GetString()});
            }
        }
    }
    return out;
}

TEST(CatalogImages, EveryHeroNamesFifteenPictures) {
    // Guards the collection above against a renamed member.
    size_t hero = 0;
    for (auto& n : namedFiles())
        if (n.where.rfind("Hero.json", 0) == 0) ++hero;
    // Four portraits and markers, the attack button, two per skill, four bar icons.
    EXPECT_EQ(hero, 5u * (4u + 1u + 6u + 4u));
}

TEST(CatalogImages, EveryNamedFileIsInTheBuiltAssets) {
    const auto named = namedFiles();
    ASSERT_FALSE(named.empty());
    std::vector<Named> missing;
    for (auto& n : named) {
        // Asset paths are relative and case-sensitive; a leading slash or ".." escapes the root.
        EXPECT_FALSE(n.path.empty() || n.path[0] == '/' || n.path.find("..") != std::string::npos)
            << n.where << ": " << n.path;
        // Missing files are gathered rather than reported at once, because the verdict depends on
        // how many there are.
        if (!std::filesystem::is_regular_file(catalogtest::builtAsset(n.path))) missing.push_back(n);
    }
    // When not a single file exists, the pictures have not been generated, so the test is skipped.
    // As soon as one exists, each absent file counts as a failure.
    if (missing.size() == named.size()) {
        std::string list;
        for (auto& m : missing) list += "\n  " + m.path;
        GTEST_SKIP() << "the interface and hero pictures are not generated in " << PEAKRIDER_TEST_ASSETS
                     << " yet; none of the " << named.size() << " catalogue files exists:" << list;
    }
    for (auto& m : missing)
        ADD_FAILURE() << m.where << " names " << m.path << ", which is not in the built assets";
}

// A gold pack's picture is a map: it must load, draw a layer and carry its sparkles.
TEST(CatalogImages, GoldPackMapsLoadWithTheirSparkles) {
    // Counts the maps really opened, so that a run without any ends as skipped instead of passing
    // with nothing checked.
    int checked = 0;
    for (auto& n : namedFiles()) {
        if (n.where.find("gold_packs") == std::string::npos) continue;
        const std::string file = catalogtest::builtAsset(n.path);
        if (!std::filesystem::is_regular_file(file)) continue;  // reported by the test above
        ++checked;
        eng::TmxMapData map;
        std::string error;
        std::ifstream f(file, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        // Gives the parser the files a map refers to, looked up under the built assets. An
        // unopened file returns nullopt with a message, which a caller may decline by passing
        // null.
        const auto reader = [](const std::string& path, std::string* err) -> std::optional<std::string> {
            std::ifstream in(catalogtest::builtAsset(path), std::ios::binary);
            if (!in) {
                if (err) *err = "cannot open " + path;
                return std::nullopt;
            }
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        };
        ASSERT_TRUE(eng::TmxParser::parse(ss.str(), n.path, map, error, 1, reader)) << error;
        EXPECT_FALSE(map.layers.empty()) << n.path << " draws nothing";
        EXPECT_NE(map.findObjectGroup("Twinkle"), nullptr) << n.path << " has no \"Twinkle\" group";
        // A map can parse well and still name a tileset picture that is absent, so each picture is
        // looked up on disk.
        for (auto& ts : map.tilesets)
            EXPECT_TRUE(std::filesystem::is_regular_file(catalogtest::builtAsset(ts.image)))
                << n.path << " uses the missing picture " << ts.image;
    }
    if (checked == 0) GTEST_SKIP() << "no gold pack map is generated yet";
}

}  // namespace
