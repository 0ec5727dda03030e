// The main menu: its switches, the top bar's lives, the back key, the
// buttons of the boards still to come, and the keys.
#include <algorithm>

#include "engine/platform/Audio.h"
#include "engine/ui/Menu.h"
#include "game/hud/KeyFocus.h"
#include "game/menus/SelectStageLayer.h"
#include "tests/game/menus/MenuFixture.h"

using namespace game;
using menu_test::MenuTest;

namespace {

bool musicPlaying() {
    for (const std::string& p : eng::Audio::instance().playingPaths())
        if (p == MenuLayer::kMusic) return true;
    return false;
}

TEST_F(MenuTest, SettingsSwitchesStoreSoundAndMusicAndEscapeClosesTheBoard) {
    struct Case {
        const char* button;
        const char* key;
    };
    for (const Case& c : {Case{"sound", "isSound"}, Case{"music", "isMusic"}}) {
        SCOPED_TRACE(c.button);
        open();
        tapButton("settings");
        h.step(2);
        ASSERT_TRUE(menu->isSettingsOpen());
        // The board holds the keys while it is open.
        EXPECT_EQ(menu->getKeyFocus()->getFocused(), menu->findButton("sound"));
        tapButton(c.button);
        EXPECT_FALSE(store().getBool(c.key, true));
        if (std::string(c.key) == "isMusic") {
            EXPECT_FALSE(musicPlaying());
        }
        tapButton(c.button);
        EXPECT_TRUE(store().getBool(c.key, false));
        if (std::string(c.key) == "isMusic") {
            EXPECT_TRUE(musicPlaying());
        }
        h.press(eng::KeyCode::BACK);
        EXPECT_FALSE(menu->isSettingsOpen());
        h.step(30);
        EXPECT_EQ(menu->findButton("sound"), nullptr);
        EXPECT_TRUE(KeyFocus::isUsable(menu->findButton("start")));
    }
}

TEST_F(MenuTest, TheTopBarShowsFiveHeartsAndTheLivesBeyondAsPlus) {
    struct Case {
        int lives;
        const char* extra;
    };
    for (const Case& c : {Case{7, "+2"}, Case{6, "+1"}, Case{5, ""}, Case{0, ""}}) {
        profile().setLife(c.lives);
        open();
        EXPECT_EQ(menu->getLives(), c.lives);
        EXPECT_EQ(menu->getExtraLivesText(), c.extra) << c.lives;
    }
}

TEST_F(MenuTest, BackTwiceOnTheMainScreenQuitsOnlyWithinTwoAndAHalfSeconds) {
    open();
    const std::string notice = JSonHeroManager::getInstance()->getNotifyAtX(MenuLayer::kPressAgainNotice);
    h.press(eng::KeyCode::BACK);
    EXPECT_TRUE(menu->isExitArmed());
    EXPECT_EQ(toasts(notice), 1);
    h.step(160);  // more than 2.5 s
    EXPECT_FALSE(menu->isExitArmed());
    h.press(eng::KeyCode::BACK);
    EXPECT_FALSE(eng::Director::getInstance()->isQuitRequested());
    EXPECT_EQ(toasts(notice), 1);  // the first has faded; a second shows
    h.press(eng::KeyCode::BACK);
    EXPECT_TRUE(eng::Director::getInstance()->isQuitRequested());
    EXPECT_TRUE(exits.calls.empty());
}

TEST_F(MenuTest, TheBackButtonLeadsByScreen) {
    open();
    tapButton("back");
    EXPECT_EQ(exits.calls, std::vector<std::string>{"title"});

    exits.calls.clear();
    open(true);
    EXPECT_EQ(menu->getScreen(), MenuScreen::StageMapDirect);
    tapButton("back");
    EXPECT_EQ(exits.calls, std::vector<std::string>{"menu 00"});

    exits.calls.clear();
    open();
    tapButton("start");
    ASSERT_EQ(menu->getScreen(), MenuScreen::StageMapFromStart);
    tapButton("back");
    EXPECT_EQ(menu->getScreen(), MenuScreen::Main);
    EXPECT_EQ(menu->getStageMap(), nullptr);
    EXPECT_TRUE(exits.calls.empty());
}

TEST_F(MenuTest, ButtonsOfTheBoardsStillToComeSaySoAndAreCounted) {
    struct Case {
        const char* button;
        const char* call;   // recorded by the service kit
        const char* toast;  // "" for none
    };
    const Case cases[] = {
        {"quest", "analyticsLogEvent Button|Click|Quest|1", "Quests: coming soon"},
        {"heroes", "analyticsLogEvent Button|Click|Hero|1", "Heroes: coming soon"},
        {"shop", "analyticsLogEvent Button|Click|Shop|1", "The shop: coming soon"},
        {"moreGames", "analyticsLogEvent Button|Click|MoreGame|1", "More games: coming soon"},
        {"addLife", "", "The shop (energy): coming soon"},
        {"leaderboard", "leaderboardShow Leaderboard", ""},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        kit->clearCalls();
        h.step(120);  // the last toast has gone
        tapButton(c.button);
        if (*c.call) {
            EXPECT_EQ(calls(c.call), 1);
        }
        EXPECT_EQ(toasts(), *c.toast ? 1 : 0);
        if (*c.toast) {
            EXPECT_EQ(toasts(c.toast), 1);
        }
    }
    EXPECT_EQ(menu->getScreen(), MenuScreen::Main);
}

TEST_F(MenuTest, TheKeysWalkTheButtonsAndEnterPressesOne) {
    open();
    KeyFocus* keys = menu->getKeyFocus();
    EXPECT_EQ(keys->getFocused(), menu->findButton("start"));
    EXPECT_FALSE(keys->isHighlightShown());
    h.press(eng::KeyCode::LEFT);
    EXPECT_EQ(keys->getFocused(), menu->findButton("moreGames"));
    EXPECT_TRUE(keys->isHighlightShown());
    h.press(eng::KeyCode::UP);
    EXPECT_EQ(keys->getFocused()->getParent(), menu->findButton("back")->getParent());  // the top bar
    h.press(eng::KeyCode::DOWN);
    h.press(eng::KeyCode::RIGHT);
    h.press(eng::KeyCode::RIGHT);
    EXPECT_EQ(keys->getFocused(), menu->findButton("start"));
    h.press(eng::KeyCode::ENTER);
    ASSERT_EQ(menu->getScreen(), MenuScreen::StageMapFromStart);
    // On the map the keys walk the open maps; Escape closes it.
    EXPECT_EQ(keys->getFocused()->getParent(), menu->getStageMap()->getmMenu());
    h.press(eng::KeyCode::BACK);
    EXPECT_EQ(menu->getScreen(), MenuScreen::Main);
    EXPECT_EQ(keys->getFocused(), menu->findButton("start"));
}

}  // namespace
