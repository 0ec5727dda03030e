// The main menu: its switches, the language, the top bar's lives, the back
// key, the buttons of the boards still to come, and the keys.
#include <algorithm>

#include "engine/platform/Audio.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemToggle.h"
#include "game/hud/KeyFocus.h"
#include "game/menus/SelectStageLayer.h"
#include "tests/game/menus/MenuFixture.h"

using namespace game;
using menu_test::MenuTest;
using menu_test::PatchedAssets;

namespace {

bool musicPlaying() {
    for (const std::string& p : eng::Audio::instance().playingPaths())
        if (p == MenuLayer::kMusic) return true;
    return false;
}

// Each switch is tapped off and on again, so a round ends with the setting as it began and the
// next round starts with sound and music on.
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
        // The default passed to getBool is the opposite of the expected value, here and after the
        // second tap. A switch that stored nothing would therefore fail instead of passing on the
        // default.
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
        // The board counts as closed at once, but its nodes need some frames to go. That is why
        // the buttons are looked up only after 30 more steps.
        EXPECT_FALSE(menu->isSettingsOpen());
        h.step(30);
        EXPECT_EQ(menu->findButton("sound"), nullptr);
        EXPECT_TRUE(KeyFocus::isUsable(menu->findButton("start")));
    }
}

// The TrueType texts on screen under `n`.
void collectTexts(const eng::Node* n, std::vector<const eng::TextLabel*>& out) {
    // A hidden node ends the search for its whole subtree, so a visible label under a hidden
    // parent is not counted as shown.
    if (!n->isVisible()) return;
    if (auto* t = dynamic_cast<const eng::TextLabel*>(n)) out.push_back(t);
    for (const eng::Node* c : n->getChildren()) collectTexts(c, out);
}

// Judges the language by the texts the labels really draw, not just by what the menu reports. The
// label list is collected anew on each call, because a switch of language may replace the labels.
struct MenuLanguageTest : MenuTest {
    std::vector<std::string> shown() const {
        std::vector<const eng::TextLabel*> labels;
        collectTexts(menu, labels);
        std::vector<std::string> out;
        for (const eng::TextLabel* l : labels) {
            // Reading the texts also checks the font: a letter without a glyph, such as an
            // accented Vietnamese one, fails any test that calls this.
            EXPECT_TRUE(l->getMissingGlyphs().empty()) << l->getString();
            out.push_back(l->getString());
        }
        return out;
    }
    // Compares whole label strings, so a word inside a longer text does not count and leading
    // spaces matter, as in " Sound".
    bool showsAll(const std::vector<std::string>& words) const {
        std::vector<std::string> s = shown();
        for (const std::string& w : words)
            if (std::find(s.begin(), s.end(), w) == s.end()) return false;
        return true;
    }
    // Not the opposite of showsAll(): one word left over from the old language is enough to make
    // this false, while showsAll() would be false as soon as one was gone.
    bool showsNone(const std::vector<std::string>& words) const {
        std::vector<std::string> s = shown();
        for (const std::string& w : words)
            if (std::find(s.begin(), s.end(), w) != s.end()) return false;
        return true;
    }
    // Which radio button is chosen: 0 English, 1 Vietnamese, -1 not one.
    int chosenLanguage() const {
        auto* en = dynamic_cast<eng::MenuItemToggle*>(menu->findButton("english"));
        auto* vi = dynamic_cast<eng::MenuItemToggle*>(menu->findButton("vietnamese"));
        // The chosen button has index 1 and the other 0. Equal indexes mean that both or neither
        // are chosen, which is reported as -1, as is a missing button.
        if (!en || !vi || en->getSelectedIndex() == vi->getSelectedIndex()) return -1;
        return en->getSelectedIndex() == 1 ? 0 : 1;
    }
    void openSettings() {
        tapButton("settings");
        h.step(2);
        ASSERT_TRUE(menu->isSettingsOpen());
    }
};

TEST_F(MenuLanguageTest, TheSwitchRedrawsTheTextsAtOnceAndTheProfileKeepsIt) {
    // The item board's first item names itself in the language chosen.
    JSonMenuManager::getInstance()->readItem(0, 0);
    // The name belongs to the item read last, so it has to be copied out before the next
    // readItem(). The first argument is the language, the second the item.
    const std::string itemEn = JSonMenuManager::getInstance()->getItemName();
    JSonMenuManager::getInstance()->readItem(1, 0);
    const std::string itemVi = JSonMenuManager::getInstance()->getItemName();
    // Equal names would make the later checks contradict each other, since showsAll() of one list
    // and showsNone() of the other could not both hold.
    ASSERT_NE(itemEn, itemVi);
    const std::vector<std::string> english = {"English", "Vietnamese", itemEn};
    const std::vector<std::string> vietnamese = {"Tiếng Anh", "Tiếng Việt", itemVi};
    const std::string noticeEn =
        JSonHeroManager::getInstance()->getNotifyAtX(MenuLayer::kPressAgainNotice, 0);
    const std::string noticeVi =
        JSonHeroManager::getInstance()->getNotifyAtX(MenuLayer::kPressAgainNotice, 1);
    ASSERT_NE(noticeEn, noticeVi);

    open();
    ASSERT_EQ(menu->getLanguage(), 0);
    openSettings();
    EXPECT_EQ(chosenLanguage(), 0);
    EXPECT_TRUE(showsAll(english));
    EXPECT_TRUE(showsAll({" Sound", " Music"}));

    tapButton("vietnamese");
    EXPECT_EQ(profile().getLanguage(), 1);
    EXPECT_EQ(menu->getLanguage(), 1);
    EXPECT_EQ(chosenLanguage(), 1);
    EXPECT_TRUE(showsAll(vietnamese));
    EXPECT_TRUE(showsNone(english));
    // Tapping the chosen one again changes nothing.
    tapButton("vietnamese");
    EXPECT_EQ(chosenLanguage(), 1);
    EXPECT_EQ(profile().getLanguage(), 1);

    // The notices and the menu's own messages follow.
    h.press(eng::KeyCode::BACK);
    h.step(30);
    // The first press closed the settings board. This one reaches the main screen, where it arms
    // the exit and shows the notice.
    h.press(eng::KeyCode::BACK);
    EXPECT_EQ(toasts(noticeVi), 1);
    // Waits until the notice has gone and the exit is no longer armed.
    h.step(160);
    tapButton("moreGames");
    EXPECT_EQ(toasts("Trò chơi khác: sắp ra mắt"), 1);

    // A new launch reads the choice back.
    freshProfile();
    open();
    EXPECT_EQ(menu->getLanguage(), 1);
    EXPECT_TRUE(showsAll({itemVi}));
    openSettings();
    EXPECT_EQ(chosenLanguage(), 1);
    EXPECT_TRUE(showsAll(vietnamese));
    tapButton("english");
    EXPECT_EQ(profile().getLanguage(), 0);
    EXPECT_TRUE(showsAll(english));
    EXPECT_TRUE(showsNone(vietnamese));
    freshProfile();
    EXPECT_EQ(profile().getLanguage(), 0);
}

TEST_F(MenuLanguageTest, WithoutTheCatalogueTheLanguagesStillHaveTheirNames) {
    PatchedAssets assets("json/Menu.json", "{}");
    // Dropped after the assets are patched, so that the next getInstance() loads the empty
    // catalogue and not a copy read earlier.
    JSonMenuManager::destroyInstance();
    open();
    openSettings();
    EXPECT_TRUE(showsAll({"English", "Vietnamese"}));
    tapButton("vietnamese");
    EXPECT_TRUE(showsAll({"Tiếng Anh", "Tiếng Việt"}));
    freshProfile();
    // Drops the manager that read the empty catalogue, so it does not outlive the patch.
    JSonMenuManager::destroyInstance();
}

TEST_F(MenuTest, TheTopBarShowsFiveHeartsAndTheLivesBeyondAsPlus) {
    struct Case {
        int lives;
        const char* extra;
    };
    // Only the part above five is written out: 7 lives give "+2", while 5 and 0 give an empty
    // text. The stock is set before open(), so it is what the new menu reads.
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
    // At 60 steps a second, 160 steps are about 2.67 s.
    h.step(160);  // more than 2.5 s
    EXPECT_FALSE(menu->isExitArmed());
    // With the time run out, this press counts as a first one again: it arms the exit and shows
    // the notice but does not quit. The next press follows at once and does.
    h.press(eng::KeyCode::BACK);
    EXPECT_FALSE(eng::Director::getInstance()->isQuitRequested());
    EXPECT_EQ(toasts(notice), 1);  // the first has faded; a second shows
    h.press(eng::KeyCode::BACK);
    EXPECT_TRUE(eng::Director::getInstance()->isQuitRequested());
    // Quitting goes through the director, so no exit is recorded.
    EXPECT_TRUE(exits.calls.empty());
}

TEST_F(MenuTest, TheBackButtonLeadsByScreen) {
    open();
    tapButton("back");
    EXPECT_EQ(exits.calls, std::vector<std::string>{"title"});

    // `exits` is shared by all the menus opened in this test, so each part clears it before its
    // own check.
    exits.calls.clear();
    open(true);
    EXPECT_EQ(menu->getScreen(), MenuScreen::StageMapDirect);
    tapButton("back");
    // The two digits are the stage map and hero board flags, so this asks for a plain main menu.
    EXPECT_EQ(exits.calls, std::vector<std::string>{"menu 00"});

    exits.calls.clear();
    open();
    tapButton("start");
    ASSERT_EQ(menu->getScreen(), MenuScreen::StageMapFromStart);
    tapButton("back");
    // A map opened from the start button closes inside the same menu, so no exit is called.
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
        {"moreGames", "analyticsLogEvent Button|Click|MoreGame|1", "More games: coming soon"},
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
        // Without a text toasts() counts every toast, so an unexpected message fails here too.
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
    // The start button has the focus from the beginning, but the highlight stays hidden until a
    // key is used.
    EXPECT_FALSE(keys->isHighlightShown());
    h.press(eng::KeyCode::LEFT);
    EXPECT_EQ(keys->getFocused(), menu->findButton("moreGames"));
    EXPECT_TRUE(keys->isHighlightShown());
    h.press(eng::KeyCode::UP);
    EXPECT_EQ(keys->getFocused()->getParent(), menu->findButton("back")->getParent());  // the top bar
    // Down again, past the item board's buy buttons between the bars, and
    // right to the start button.
    eng::Node* bottom = menu->findButton("start")->getParent();
    // The limit of eight presses keeps a focus that never arrives from hanging the test; the check
    // after the loop then fails instead.
    for (int i = 0; i < 8 && keys->getFocused()->getParent() != bottom; ++i) h.press(eng::KeyCode::DOWN);
    ASSERT_EQ(keys->getFocused()->getParent(), bottom);
    for (int i = 0; i < 8 && keys->getFocused() != menu->findButton("start"); ++i)
        h.press(eng::KeyCode::RIGHT);
    EXPECT_EQ(keys->getFocused(), menu->findButton("start"));
    h.press(eng::KeyCode::ENTER);
    ASSERT_EQ(menu->getScreen(), MenuScreen::StageMapFromStart);
    // On the map the keys walk the open maps; Escape closes it.
    EXPECT_EQ(keys->getFocused()->getParent(), menu->getStageMap()->getmMenu());
    h.press(eng::KeyCode::BACK);
    EXPECT_EQ(menu->getScreen(), MenuScreen::Main);
    // Closing the map gives the focus back to the button that opened it.
    EXPECT_EQ(keys->getFocused(), menu->findButton("start"));
}

}  // namespace
