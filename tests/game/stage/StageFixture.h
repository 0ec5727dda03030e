/*
 * Turns a MapSpec into Tiled XML and stores it in a temporary asset root that otherwise links to
 * the generated assets. A test builds a StageAssets, writes its maps and then calls use(), which
 * switches the shared Files root and preloads the sprite sheets from there. The Headless
 * constructor sets that root as well, so use() has to come after it. The directory is deleted with
 * the StageAssets object, which must therefore outlive any reading from it.
 */
#pragma once
// A private asset root with small hand-made stage maps, so stage tests do
// not depend on the level design of the real maps.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "game/app/AppDelegate.h"
#include "game/data/RefManager.h"
#include "tests/support/Headless.h"

namespace stage_test {

struct Rect {
    float x, y, w, h;  // Tiled pixels, y down from the top
};

struct MapSpec {
    // The defaults give a map of 640 by 160 pixels, so the default boss point (600, 140) lies 40
    // pixels from the right edge and 20 above the bottom.
    int columns = 40, rows = 10, tile = 16;
    std::vector<Rect> ground;                                                          // "ground" rectangles
    std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>> points;  // group -> points
    bool boss = false;  // adds "boss" and "coming_boss"
    float comingBossX = 0;
    float bossX = 600, bossY = 140;
};

inline std::string tmx(const MapSpec& m) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
         std::to_string(m.columns) + "\" height=\"" + std::to_string(m.rows) + "\" tilewidth=\"" +
         std::to_string(m.tile) + "\" tileheight=\"" + std::to_string(m.tile) + "\" infinite=\"0\">\n";
    // The image path is relative to the map file: Map/map1/map2.tmx reaches Map/tiles.png, which
    // StageAssets copies there. The 64x48 image holds 4 by 3 tiles of 16 pixels, hence the
    // tilecount of 12.
    s += " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"12\" "
         "columns=\"4\">\n"
         "  <image source=\"../tiles.png\" width=\"64\" height=\"48\"/>\n </tileset>\n";
    s += " <layer name=\"tiles\" width=\"" + std::to_string(m.columns) + "\" height=\"" +
         std::to_string(m.rows) + "\"><data encoding=\"csv\">\n";
    for (int r = 0; r < m.rows; ++r) {
        for (int c = 0; c < m.columns; ++c) {
            // Tile number 0 is an empty cell and 1 is the first tile of the set, so the bottom row
            // alone is filled.
            s += (r == m.rows - 1 ? "1" : "0");
            // Commas separate cells across row ends too, with none after the very last: the
            // default 400 cells get 399.
            if (r != m.rows - 1 || c != m.columns - 1) s += ",";
        }
        s += "\n";
    }
    s += "</data></layer>\n";
    // One counter runs through the groups below, so object ids stay unique in the whole map.
    int id = 1;
    s += " <objectgroup name=\"ground\">\n";
    for (const Rect& g : m.ground)
        s += "  <object id=\"" + std::to_string(id++) + "\" x=\"" + std::to_string(g.x) + "\" y=\"" +
             std::to_string(g.y) + "\" width=\"" + std::to_string(g.w) + "\" height=\"" +
             std::to_string(g.h) + "\"/>\n";
    s += " </objectgroup>\n";
    for (const auto& [group, pts] : m.points) {
        s += " <objectgroup name=\"" + group + "\">\n";
        for (auto [x, y] : pts)
            s += "  <object id=\"" + std::to_string(id++) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                 std::to_string(y) + "\"><point/></object>\n";
        s += " </objectgroup>\n";
    }
    if (m.boss) {
        s += " <objectgroup name=\"boss\"><object id=\"" + std::to_string(id++) + "\" x=\"" +
             std::to_string(m.bossX) + "\" y=\"" + std::to_string(m.bossY) +
             "\"><point/></object></objectgroup>\n";
        s += " <objectgroup name=\"coming_boss\"><object id=\"" + std::to_string(id++) +
             "\" name=\"coming_boss\" x=\"" + std::to_string(m.comingBossX) +
             "\" y=\"100\"><point/></object></objectgroup>\n";
    }
    s += "</map>\n";
    return s;
}

// Writes maps under a temporary asset root and points the game at it.
class StageAssets {
public:
    StageAssets() {
        namespace fs = std::filesystem;
        // The profile singleton re-reads the fresh store of this test.
        game::RefManager::destroyInstance();
        // The Map folder already exists here, because dir_ is built before this constructor's body
        // runs.
        fs::copy_file(testkit::sourcePath("engine/fixtures/tmx/tiles.png"), dir_ / "Map/tiles.png", ec_);
        // Everything but the maps comes from the generated assets.
        for (const auto& entry : fs::directory_iterator(testkit::assetDir(), ec_)) {
            std::string name = entry.path().filename().string();
            // Map stays a real folder with just its two bg files linked. Linking it whole would
            // show the real maps and send the test's writes into the generated assets.
            if (name == "Map") {
                for (const char* sheet : {"bg.plist", "bg.png"})
                    fs::create_symlink(entry.path() / sheet, fs::path(dir_.path()) / "Map" / sheet, ec_);
                continue;
            }
            if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), dir_ / name, ec_);
            else
                fs::create_symlink(entry.path(), dir_ / name, ec_);
        }
    }
    void write(int stage, int map, const MapSpec& spec) {
        put("Map/map" + std::to_string(stage) + "/map" + std::to_string(map) + ".tmx", tmx(spec));
    }
    void writeArena(int stage, const MapSpec& spec) {
        put("Map/map" + std::to_string(stage) + "/mapboss.tmx", tmx(spec));
    }
    // Points the game at this root and loads the shared sheets, as start-up does.
    void use() const {
        // The root is switched first so that the sheets load through this directory's links.
        eng::Files::instance().setAssetRoot(dir_.path());
        game::AppDelegate::preloadSheets();
    }
    const std::string& root() const { return dir_.path(); }

private:
    void put(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir_ / rel).parent_path());
        std::ofstream(dir_ / rel) << text;
    }
    struct Dir : testkit::TempDir {
        Dir() { std::filesystem::create_directories(path() + "/Map"); }
    } dir_;
    std::error_code ec_;
};

}  // namespace stage_test
