#pragma once
// The main menu on a headless director with the generated assets, a fresh
// profile, the recording service kit and exits that write down where the
// menu wanted to go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItem.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/JSonQuestManager.h"
#include "game/data/RefManager.h"
#include "game/hud/CustomLayerToToast.h"
#include "game/menus/MenuExits.h"
#include "game/menus/MenuLayer.h"
#include "game/services/ServiceKit.h"
#include "game/services/TestServiceKit.h"
#include "tests/support/Headless.h"

namespace menu_test {

struct RecordingExits : game::MenuExits {
    std::vector<std::string> calls;
    void playMap(int stage, int map, int hero) override {
        calls.push_back("play " + std::to_string(stage) + " " + std::to_string(map) + " " +
                        std::to_string(hero));
    }
    void toTitle() override { calls.push_back("title"); }
    void toMenu(bool stageMap, bool heroBoard) override {
        calls.push_back(std::string("menu ") + (stageMap ? "1" : "0") + (heroBoard ? "1" : "0"));
    }
};

class MenuTest : public ::testing::Test {
protected:
    testkit::Headless h;
    game::TestServiceKit* kit = nullptr;
    RecordingExits exits;
    game::MenuLayer* menu = nullptr;

    void SetUp() override {
        game::JSonHeroManager::destroyInstance();
        game::JSonMenuManager::destroyInstance();
        game::JSonQuestManager::destroyInstance();
        game::RefManager::destroyInstance();
        auto k = std::make_unique<game::TestServiceKit>();
        kit = k.get();
        game::ServiceKit::install(std::move(k));
    }
    void TearDown() override {
        eng::Director::reset();
        game::RefManager::destroyInstance();
        game::JSonHeroManager::destroyInstance();
        game::JSonMenuManager::destroyInstance();
        game::JSonQuestManager::destroyInstance();
        game::ServiceKit::install(nullptr);
        eng::Clock::reset();
    }

    static game::RefManager& profile() { return *game::RefManager::getInstance(); }
    // What a new launch reads: the menu on screen goes first, as it works
    // on the profile.
    void freshProfile() {
        h.run(eng::Scene::create());
        h.step();
        menu = nullptr;
        game::RefManager::destroyInstance();
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }

    // The menu in a scene of its own, its bars slid in.
    game::MenuLayer* open(bool stageMap = false) {
        eng::Scene* scene = eng::Scene::create();
        menu = game::MenuLayer::create(stageMap, false);
        EXPECT_NE(menu, nullptr);
        menu->setExits(&exits);
        scene->addChild(menu, 0, game::MenuLayer::kTag);
        h.run(scene);
        h.step(30);
        return menu;
    }

    static eng::Vec2 centreOf(const eng::Node* n) {
        eng::Rect r = n->getBoundingBox();
        return n->getParent()->convertToWorldSpace({r.getMidX(), r.origin.y + r.size.height / 2});
    }
    void tap(const eng::Node* n) {
        ASSERT_NE(n, nullptr);
        h.tap(centreOf(n));
    }
    void tapButton(const std::string& name) { tap(menu->findButton(name)); }

    // Toasts on the menu now showing `text` (all of them when empty).
    int toasts(const std::string& text = "") const {
        int n = 0;
        for (eng::Node* c : menu->getChildren())
            if (auto* t = dynamic_cast<game::CustomLayerToToast*>(c))
                n += text.empty() || t->getString() == text;
        return n;
    }
    int calls(const std::string& line) const {
        int n = 0;
        for (const std::string& c : kit->calls()) n += c == line;
        return n;
    }
};

// An asset root that is the generated one except for `rel`, which holds
// `text` (or is missing when `text` is null): every other entry is a link
// into the real tree.
class PatchedAssets {
public:
    PatchedAssets(const std::string& rel, const char* text) {
        namespace fs = std::filesystem;
        const fs::path from = testkit::assetDir();
        fs::path relPath(rel);
        fs::path at = root_.path();
        fs::path src = from;
        for (auto part = relPath.begin(); part != relPath.end(); ++part) {
            const bool last = std::next(part) == relPath.end();
            for (const auto& e : fs::directory_iterator(src)) {
                if (e.path().filename() == *part) continue;
                std::error_code ec;
                fs::create_symlink(e.path(), at / e.path().filename(), ec);
            }
            if (last) {
                if (text) std::ofstream(at / *part) << text;
            } else {
                fs::create_directory(at / *part);
                at /= *part;
                src /= *part;
            }
        }
        saved_ = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(root_.path());
    }
    ~PatchedAssets() { eng::Files::instance().setAssetRoot(saved_); }

private:
    testkit::TempDir root_;
    std::string saved_;
};

}  // namespace menu_test
