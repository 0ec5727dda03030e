#pragma once
// A stage built from hand-made maps for the background and pick-up tests:
// the generated background pictures linked in, coin formations written by
// the test, and helpers to reach the hero and the pick-ups on the layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/RunBuilder.h"
#include "game/app/RunPreload.h"
#include "game/data/RefManager.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/Hud.h"
#include "game/stage/GameScene.h"
#include "tests/game/stage/StageFixture.h"

namespace pickup_test {

struct NamedObject {
    std::string group, name;
    float x, y;     // Tiled pixels, y down from the top
    int type = -1;  // a "type" property when >= 0
};

// The map's text with extra object groups, one per group name in order of
// first use (named objects such as "moon" and "changebg", or "item" objects
// with their "type").
inline std::string withObjects(std::string text, const std::vector<NamedObject>& objects) {
    std::vector<std::string> groups;
    for (const auto& o : objects)
        if (std::find(groups.begin(), groups.end(), o.group) == groups.end()) groups.push_back(o.group);
    std::string extra;
    int id = 900;
    for (const auto& g : groups) {
        extra += " <objectgroup name=\"" + g + "\">\n";
        for (const auto& o : objects) {
            if (o.group != g) continue;
            extra += "  <object id=\"" + std::to_string(id++) + "\"";
            if (!o.name.empty()) extra += " name=\"" + o.name + "\"";
            extra += " x=\"" + std::to_string(o.x) + "\" y=\"" + std::to_string(o.y) + "\">";
            if (o.type >= 0)
                extra += "<properties><property name=\"type\" type=\"int\" value=\"" +
                         std::to_string(o.type) + "\"/></properties>";
            extra += "<point/></object>\n";
        }
        extra += " </objectgroup>\n";
    }
    text.insert(text.rfind("</map>"), extra);
    return text;
}

// A formation map: one object group of points, offsets from its bottom-left
// corner in Tiled pixels (x right, y up).
inline std::string formation(const std::string& group, const std::vector<std::pair<float, float>>& offsets) {
    const int height = 160;
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" width=\"10\" height=\"10\" tilewidth=\"16\" tileheight=\"16\" "
        "infinite=\"0\">\n <objectgroup name=\"" +
        group + "\">\n";
    int id = 1;
    for (auto [x, y] : offsets)
        s += "  <object id=\"" + std::to_string(id++) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
             std::to_string(height - y) + "\"><point/></object>\n";
    s += " </objectgroup>\n</map>\n";
    return s;
}

// The generated background pictures of every stage, under a test's asset root.
inline void linkBackgrounds(const std::string& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int stage = 1; stage <= 4; ++stage) {
        fs::path from = fs::path(testkit::assetDir()) / "Map" / ("map" + std::to_string(stage));
        fs::path to = fs::path(root) / "Map" / ("map" + std::to_string(stage));
        fs::create_directories(to, ec);
        for (const auto& e : fs::directory_iterator(from, ec))
            if (e.path().extension() == ".png" && e.path().stem().string().rfind("bg", 0) == 0)
                fs::create_symlink(e.path(), to / e.path().filename(), ec);
    }
}

struct StageRun : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    eng::Scene* scene = nullptr;
    game::GameScene* game = nullptr;

    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }
    // Tiled pixels to stage points on the fixture's 10-row maps.
    float scale() const { return H() / 160; }

    void put(const std::string& rel, const std::string& text) {
        std::filesystem::path p = std::filesystem::path(assets.root()) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void linkBackgrounds() { pickup_test::linkBackgrounds(assets.root()); }
    // A run with no eagle at all: the first-play run brings one, and so
    // does an eagle item in the profile.
    void noEagle() {
        game::RefManager* profile = game::RefManager::getInstance();
        profile->setDoneFirstPlay();
        while (profile->getNumberItemBird() > 0) profile->decreaseNumberItemBird();
    }

    // Writes the map text and runs the stage with a HUD, one tick in.
    void start(int stage, int map, int heroId, const std::string& mapText) {
        put("Map/map" + std::to_string(stage) + "/map" + std::to_string(map) + ".tmx", mapText);
        assets.use();
        // The hero's own sheets, as the loading screen brings them.
        for (const std::string& sheet : game::RunPreload::sheetsFor(heroId))
            eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
        scene = game::RunBuilder::build(stage, map, heroId);
        game = game::RunBuilder::gameOf(scene);
        ASSERT_NE(game, nullptr) << "stage did not build";
        h.run(scene);
        h.step();
    }
    game::BaseHero* hero() const { return game ? game->getHero() : nullptr; }

    // The layer's children of one kind.
    template <class T>
    std::vector<T*> onStage() const {
        std::vector<T*> out;
        for (eng::Node* c : game->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
};

// A flat map: ground over the whole width, surface one tile above the bottom.
inline stage_test::MapSpec flatMap(int columns = 80) {
    stage_test::MapSpec m;
    m.columns = columns;
    m.ground = {{0, 144, static_cast<float>(columns * 16), 0}};
    return m;
}

}  // namespace pickup_test
