#pragma once
// A clean profile for each test: the settings store on a file in a fresh
// temporary dir (also the data dir), the small hero catalogue of the test
// fixtures as the asset root, fresh profile and catalogue instances, and the
// recording service kit.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/services/ServiceKit.h"
#include "game/services/TestServiceKit.h"
#include "tests/engine/platform/PlatformTestUtil.h"

namespace game_test {

inline std::string fixturesDir() {
    return std::string(PEAKRIDER_SOURCE_DIR) + "/tests/game/fixtures";
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        savedAssetRoot = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(fixturesDir());
        eng::Files::instance().setDataDir(tmp.path());
        storePath = tmp / "profile.sqlite";
        store().open(storePath);
        game::JSonHeroManager::destroyInstance();
        game::RefManager::destroyInstance();
        auto k = std::make_unique<game::TestServiceKit>();
        kit = k.get();
        game::ServiceKit::install(std::move(k));
    }

    void TearDown() override {
        game::RefManager::destroyInstance();
        game::JSonHeroManager::destroyInstance();
        game::ServiceKit::install(nullptr);
        for (auto point :
             {eng::SettingsStore::FaultPoint::OpenForWriting, eng::SettingsStore::FaultPoint::Write,
              eng::SettingsStore::FaultPoint::Read, eng::SettingsStore::FaultPoint::Commit})
            store().injectFault(point, 0);
        store().close();
        eng::Files::instance().setAssetRoot(savedAssetRoot);
        eng::Files::instance().setDataDir(std::string(PEAKRIDER_BINARY_DIR) + "/test-data");
        eng::Clock::reset();
    }

    static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
    static game::RefManager& profile() { return *game::RefManager::getInstance(); }

    // What a new launch sees: the store reopened, the profile read again.
    void relaunch() {
        game::RefManager::destroyInstance();
        game::JSonHeroManager::destroyInstance();
        store().close();
        store().open(storePath);
    }

    platform_test::TempDir tmp;
    std::string savedAssetRoot;
    std::string storePath;
    game::TestServiceKit* kit = nullptr;
};

}  // namespace game_test
