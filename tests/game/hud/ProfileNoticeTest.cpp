// The notice that progress cannot be saved, and when the start shows it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/AppDelegate.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/hud/ProfileNotice.h"
#include "tests/engine/platform/PlatformTestUtil.h"

using namespace game;
using eng::SettingsStore;

namespace {

// Each test starts and ends without the two managers, so none sees what an earlier one loaded.
// gtest runs TearDown before the fixture's members are destroyed, so the headless engine in h is
// still alive while the managers go.
class ProfileNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RefManager::destroyInstance();
        JSonHeroManager::destroyInstance();
    }
    void TearDown() override {
        // The store is one shared instance, so a fault left in place by a test that stopped early
        // would reach the next one. SQLITE_OK is the code that lifts it.
        store().injectFault(SettingsStore::FaultPoint::OpenForWriting, SQLITE_OK);
        RefManager::destroyInstance();
        JSonHeroManager::destroyInstance();
    }
    static SettingsStore& store() { return SettingsStore::instance(); }
    std::string profilePath() const { return h.dataDir() + "/" + SettingsStore::kFileName; }
    // Gives null both when no direct child has the name and when the child that has it is of
    // another type.
    static ProfileNotice* noticeOn(eng::Node* scene) {
        return dynamic_cast<ProfileNotice*>(scene->getChildByName(ProfileNotice::kName));
    }

    testkit::Headless h;
};

// How the launch finds the profile in the data dir.
struct Launch {
    // Becomes the last part of the gtest test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::function<void(SettingsStore&, const std::string& path)> open;
    const char* notice;  // "" for none
};
// gtest finds this by argument lookup, so it must stay in the namespace of Launch. Without it a
// failing case would be printed as raw bytes.
void PrintTo(const Launch& c, std::ostream* os) {
    *os << c.name;
}

class StartNotice : public ProfileNoticeTest, public ::testing::WithParamInterface<Launch> {};

TEST_P(StartNotice, TheFirstSceneShowsItOnlyWhenTheProfileCannotBeSaved) {
    // The profile is opened first, because the outcome of that open decides whether showFirstScene
    // adds a notice.
    GetParam().open(store(), profilePath());
    eng::Scene* first = eng::Scene::create();
    AppDelegate::showFirstScene(first);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), first);
    ProfileNotice* n = noticeOn(first);
    if (std::string(GetParam().notice).empty()) {
        EXPECT_EQ(n, nullptr);
        return;
    }
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getText(), GetParam().notice);
    EXPECT_EQ(n->getLocalZOrder(), ProfileNotice::kZOrder);
}

// The fault covers just this one open. Whatever the notice reports afterwards is therefore what
// the store remembered of the failed open, not a fault still in force.
void openWithFault(SettingsStore& s, const std::string& path, int code) {
    s.injectFault(SettingsStore::FaultPoint::OpenForWriting, code);
    s.open(path);
    s.injectFault(SettingsStore::FaultPoint::OpenForWriting, SQLITE_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, StartNotice,
    ::testing::Values(
        Launch{"Saving", [](SettingsStore& s, const std::string& p) { s.open(p); }, ""},
        Launch{"DamagedFileReplaced",
               [](SettingsStore& s, const std::string& p) {
                   // The store lets go of the file before its bytes are replaced underneath it.
                   s.close();
                   platform_test::writeBytes(p, "not a database at all, not even close");
                   s.open(p);
               },
               ""},
        Launch{"ReadOnly",
               [](SettingsStore& s, const std::string& p) { openWithFault(s, p, SQLITE_READONLY); },
               "Progress cannot be saved: the profile is read-only"},
        Launch{"DiskFull", [](SettingsStore& s, const std::string& p) { openWithFault(s, p, SQLITE_FULL); },
               "Progress cannot be saved: the disk is full"},
        Launch{"NewerGame",
               [](SettingsStore& s, const std::string& p) {
                   s.close();
                   sqlite3* db = nullptr;
                   sqlite3_open(p.c_str(), &db);
                   // user_version is a header number that SQLite leaves to the application. It has
                   // to stay above the version the store itself writes, or this case no longer
                   // stands for a newer game.
                   sqlite3_exec(db, "PRAGMA user_version = 9", nullptr, nullptr, nullptr);
                   sqlite3_close(db);
                   s.open(p);
               },
               "Progress cannot be saved: the profile belongs to a newer version of the game"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileNoticeTest, GoesAwayByItselfAfterAFewSeconds) {
    eng::Scene* s = h.run();
    ProfileNotice* n = ProfileNotice::create("the disk is full");
    ASSERT_NE(n, nullptr);
    s->addChild(n, ProfileNotice::kZOrder);
    // The engine is stepped at 60 ticks a second, so a notice of 4 seconds would be present after
    // tick 239 and gone after tick 240. The two steps below check both sides of that edge.
    const int ticks = static_cast<int>(ProfileNotice::kSeconds * 60);
    h.step(ticks - 1);
    EXPECT_NE(noticeOn(s), nullptr);
    h.step(1);
    EXPECT_EQ(noticeOn(s), nullptr);
}

TEST_F(ProfileNoticeTest, ATapOnTheStripRemovesItAndTheSceneStillGetsEveryTap) {
    eng::Scene* s = h.run();
    int sceneTouches = 0;
    auto* behind = eng::EventListenerTouchOneByOne::create();
    behind->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++sceneTouches;
        return true;
    };
    eng::Director::getInstance()->getInputRouter()->addListener(behind, s);
    s->addChild(ProfileNotice::create("the profile is read-only"), ProfileNotice::kZOrder);
    ASSERT_NE(noticeOn(s), nullptr);
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();

    // The centre of the screen is outside the strip, so this tap reaches the scene and leaves the
    // notice up.
    h.tap({vs.width / 2, vs.height / 2});
    EXPECT_EQ(sceneTouches, 1);
    EXPECT_NE(noticeOn(s), nullptr);

    // y grows upwards, so half the strip's height below the top edge is the middle of the strip.
    // The count going from 1 to 2 shows that the strip acts on the tap without swallowing it.
    h.tap({vs.width * 0.8f, vs.height - ProfileNotice::kHeight / 2});
    EXPECT_EQ(noticeOn(s), nullptr);
    EXPECT_EQ(sceneTouches, 2) << "the notice changes nothing the game receives";
}

}  // namespace
