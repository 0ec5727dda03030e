// The hero board: picking, trying, unlocking, hero levels and skill levels,
// what each panel shows, and the refusals.
#include <fstream>
#include <sstream>

#include "engine/render/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "game/hud/KeyFocus.h"
#include "game/menus/boards/HeroBoard.h"
#include "tests/game/menus/MenuFixture.h"

using namespace game;
using menu_test::MenuTest;
using menu_test::PatchedAssets;

namespace {

struct HeroBoardTest : MenuTest {
    // The menu opened straight on the hero board, its panels slid in.
    HeroBoard* openBoard() {
        eng::Scene* scene = eng::Scene::create();
        menu = MenuLayer::create(false, true);
        // EXPECT is used because ASSERT can't stand in a function that returns a value; the null
        // test after it does the early return.
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        menu->setExits(&exits);
        scene->addChild(menu, 0, MenuLayer::kTag);
        h.run(scene);
        h.step(60);
        // Whatever was recorded while opening is dropped, so a test counts its own taps alone.
        kit->clearCalls();
        return menu->getHeroBoard();
    }
    // Asked from the menu on each call, so a test doesn't hold on to a board across a change of
    // screen.
    HeroBoard* board() const { return menu->getHeroBoard(); }
    const HeroBar& bar() const { return board()->getBar(); }
    // Hero `hero`'s level and the purse, written before the menu reads them.
    static void setLevel(int hero, int level) { store().setInt("LevelHero_" + std::to_string(hero), level); }
    // Writes the stored keys directly, so it has to run before the board is opened; a menu that is
    // already open keeps its own figures.
    static void setPurse(int gold, int diamonds) {
        store().setInt("MyGold", gold);
        store().setInt("MyDiamond", diamonds);
    }
    int analytics(const std::string& what) const { return calls("analyticsLogEvent " + what); }
    // Every TrueType text shown under `n`.
    static void texts(const eng::Node* n, std::vector<std::string>& out) {
        // A hidden node ends the search for its whole branch, since its children aren't drawn
        // either, even if they are marked visible themselves.
        if (!n->isVisible()) return;
        if (auto* t = dynamic_cast<const eng::TextLabel*>(n)) out.push_back(t->getString());
        for (const eng::Node* c : n->getChildren()) texts(c, out);
    }
    bool showsText(const std::string& s) const {
        std::vector<std::string> all;
        texts(menu, all);
        // The label must equal the text in full; a part of a longer label doesn't count.
        return std::find(all.begin(), all.end(), s) != all.end();
    }
    static std::string tip(int n) { return JSonHeroManager::getInstance()->getTipAtX(n, 0); }
    static std::string notice(int n) { return JSonHeroManager::getInstance()->getNotifyAtX(n, 0); }
};

TEST_F(HeroBoardTest, TheHeroesButtonOpensTheBoardAndIsCounted) {
    open();
    tapButton("heroes");
    EXPECT_EQ(calls("analyticsLogEvent Button|Click|Hero|1"), 1);
    EXPECT_EQ(toasts(), 0);
    EXPECT_EQ(menu->getScreen(), MenuScreen::Heroes);
    h.step(60);
    // Slid in: the bar's icons answer where they are drawn.
    tap(bar().getIcon(1));
    EXPECT_EQ(menu->getShownHero(), 1);
}

TEST_F(HeroBoardTest, TheKeysWalkTheHeroBarAndEscapeLeaves) {
    openBoard();
    KeyFocus* keys = menu->getKeyFocus();
    EXPECT_EQ(keys->getFocused(), bar().getIcon(0));
    // The arrow moves the focus to the next icon and Enter then presses it, so a hero is shown by
    // keys alone.
    h.press(eng::KeyCode::RIGHT);
    h.press(eng::KeyCode::ENTER);
    EXPECT_EQ(menu->getShownHero(), 1);
    EXPECT_EQ(keys->getFocused(), bar().getIcon(1));  // the rebuilt bar keeps the place
    h.press(eng::KeyCode::BACK);
    EXPECT_EQ(menu->getScreen(), MenuScreen::Main);
    // Hero 1 was looked at but is still locked, so leaving falls back to the picked hero 0.
    EXPECT_EQ(menu->getShownHero(), 0);
    h.step(60);
    EXPECT_EQ(keys->getFocused(), menu->findButton("start"));
}

TEST_F(HeroBoardTest, PickingTheShownHeroOnlyClicks) {
    openBoard();
    tap(bar().getIcon(0));
    // A tap on the hero already on show changes nothing, so it isn't counted as a choice either.
    EXPECT_EQ(kit->callsStartingWith("analyticsLogEvent").size(), 0u);
    EXPECT_EQ(menu->getShownHero(), 0);
    EXPECT_EQ(menu->getPickedHero(), 0);
}

TEST_F(HeroBoardTest, ALockedHeroIsShownWithItsPriceButNotPickedAndLeavingShowsThePickedOne) {
    openBoard();
    tap(bar().getIcon(1));
    EXPECT_EQ(analytics("Hero|Click|CoLong|1"), 1);
    EXPECT_EQ(menu->getShownHero(), 1);
    EXPECT_EQ(menu->getPickedHero(), 0);
    EXPECT_EQ(profile().getSelectedHero(), 1);  // the profile describes the shown hero
    EXPECT_TRUE(bar().isUnlockButton());
    EXPECT_EQ(bar().getPriceText(), "20000");
    EXPECT_FALSE(bar().isDiamondPrice());
    EXPECT_TRUE(bar().getTryButton()->isVisible());
    // The default of -1 lets the check hold as well when nothing has been stored yet.
    EXPECT_NE(store().getInt("SelectedHero", -1), 1);  // not stored as the played hero
    // A hero priced in diamonds only shows the diamonds.
    tap(bar().getIcon(3));
    EXPECT_EQ(bar().getPriceText(), "150");
    EXPECT_TRUE(bar().isDiamondPrice());

    tapButton("back");
    EXPECT_EQ(menu->getScreen(), MenuScreen::Main);
    EXPECT_EQ(menu->getShownHero(), 0);
    // While the board was open the profile described the locked hero; leaving has to bring it back
    // to the picked one, or the game would start with a hero that isn't owned.
    EXPECT_EQ(profile().getSelectedHero(), 0);
    EXPECT_FALSE(profile().getIsLockedHero());
    EXPECT_FALSE(bar().isUnlockButton());
}

TEST_F(HeroBoardTest, UnlockRefusalsSayWhyAndChargeNothing) {
    struct Case {
        int previousLevel, gold;
        int hero;
        std::string toast;
    };
    // Each case fails one condition alone. The first has gold in plenty but level 9 where 10 is
    // needed; the second has the level but is one coin short of 20000.
    const Case cases[] = {
        {9, 1000000, 1, tip(12)},   // Duong Qua below 10, whatever the gold
        {10, 19999, 1, notice(5)},  // the level is there, the gold is not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        // The fresh profile comes first, then the level and the purse, and the board last, which
        // reads what was stored.
        freshProfile();
        setLevel(0, c.previousLevel);
        setPurse(c.gold, 0);
        openBoard();
        tap(bar().getIcon(c.hero));
        tap(bar().getActionButton());
        EXPECT_EQ(toasts(c.toast), 1);
        EXPECT_EQ(profile().getGoldExplored(), c.gold);
        EXPECT_EQ(menu->getGold(), c.gold);
        EXPECT_TRUE(profile().getIsLockedHero());
        EXPECT_EQ(menu->getPickedHero(), 0);
        EXPECT_EQ(analytics("Hero|Unlock|CoLong|1"), 0);
    }
}

TEST_F(HeroBoardTest, UnlockChargesOncePicksTheHeroAndSaysSo) {
    // Level 10 is just enough, and 25000 less the price of 20000 must leave 5000.
    setLevel(0, 10);
    setPurse(25000, 7);
    openBoard();
    tap(bar().getIcon(1));
    // The point is fixed before the first tap, because the unlock changes what the button there
    // does. The second tap must not spend any of the remaining 5000 on the new action.
    const eng::Vec2 unlock = centreOf(bar().getActionButton());
    h.tap(unlock);
    h.tap(unlock);  // the second tap of a double tap
    // This taps the button as it is now, with the message open, and the gold must still stay at
    // 5000.
    tap(bar().getActionButton());
    EXPECT_EQ(profile().getGoldExplored(), 5000);
    EXPECT_EQ(menu->getGold(), 5000);
    EXPECT_EQ(menu->getDiamonds(), 7);
    EXPECT_EQ(analytics("Hero|Unlock|CoLong|1"), 1);
    EXPECT_EQ(menu->getPickedHero(), 1);
    // Unlike a look at a locked hero, the unlock stores the hero as the one to be played.
    EXPECT_EQ(store().getInt("SelectedHero", -1), 1);
    EXPECT_FALSE(bar().isUnlockButton());
    EXPECT_TRUE(menu->isPopupOpen());
    EXPECT_TRUE(showsText(JSonMenuManager::getInstance()->readMenuText(0, HeroBoard::kUnlockedText)));
    // OK closes the message; the board answers again.
    tapButton("ok");
    h.step(30);
    EXPECT_FALSE(menu->isPopupOpen());
    EXPECT_TRUE(bar().getMenu()->isEnabled());
}

TEST_F(HeroBoardTest, HeroLevelsCostTheGrowingPriceShownOnTheButton) {
    // A base price of 1000 makes the growth easy to read.
    std::ifstream in(testkit::assetDir() + "/json/Hero.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string hero = text.str();
    const std::string from = "\"goldUpgradeLevel_0\": 400";
    // If the entry is no longer written this way in the shipped file, the test stops here; a
    // replace at a position that wasn't found would throw.
    ASSERT_NE(hero.find(from), std::string::npos);
    hero.replace(hero.find(from), from.size(), "\"goldUpgradeLevel_0\": 1000");
    PatchedAssets assets("json/Hero.json", hero.c_str());
    // The shared manager may already hold the shipped prices; it is dropped after the patch so
    // that the next use reads the patched file.
    JSonHeroManager::destroyInstance();
    // Enough for three levels with 10 left over, so the fourth purchase must be refused.
    setPurse(1000 + 1050 + 1102 + 10, 0);
    openBoard();
    int gold = profile().getGoldExplored();
    // Each price is 5 percent above the last, with fractions cut off: 1000, 1050, then 1102 from
    // 1102.5. The next one would be 1157.
    for (int price : {1000, 1050, 1102}) {
        SCOPED_TRACE(price);
        EXPECT_EQ(bar().getPriceText(), std::to_string(price));
        tap(bar().getActionButton());
        // Apart, as separate taps: a double tap buys one level.
        h.step(static_cast<int>(MenuLayer::kPurchaseSettleTicks));
        gold -= price;
        EXPECT_EQ(profile().getGoldExplored(), gold);
        EXPECT_EQ(menu->getGold(), gold);
    }
    // The hero starts at level 1, and three purchases bring it to 4.
    EXPECT_EQ(profile().getCurrentLevel(), 4);
    EXPECT_EQ(board()->getInfo().getCurrentLevelText(), "Level 4");
    EXPECT_EQ(analytics("Hero|Upgrade level: 4|DuongQua|1"), 1);
    // 1157 is more than what is left: a refusal that charges nothing.
    tap(bar().getActionButton());
    EXPECT_EQ(toasts(notice(8)), 1);
    EXPECT_EQ(profile().getGoldExplored(), 10);
    EXPECT_EQ(profile().getCurrentLevel(), 4);
}

TEST_F(HeroBoardTest, AMaxedHeroHasNoPriceAndADisabledButton) {
    // Level 50 is the top one, so there is no next price to show.
    setLevel(0, 50);
    setPurse(1000000, 0);
    openBoard();
    EXPECT_EQ(bar().getPriceText(), "");
    EXPECT_FALSE(bar().getActionButton()->isEnabled());
    EXPECT_TRUE(board()->getInfo().showsMax());
    EXPECT_EQ(board()->getInfo().getNextLevelText(), "");
    // The gold would pay for a level many times over, so nothing but the level limit can stop this
    // tap.
    tap(bar().getActionButton());
    EXPECT_EQ(profile().getGoldExplored(), 1000000);
    EXPECT_EQ(profile().getCurrentLevel(), 50);
}

TEST_F(HeroBoardTest, TheInfoBoardShowsTheNextLevelsFigures) {
    // Level 9 is chosen because the step to 10 raises the health, which an ordinary level needn't
    // do.
    setLevel(0, 9);
    openBoard();
    const HeroInfoBoard& info = board()->getInfo();
    EXPECT_EQ(info.getCurrentLevelText(), "Level 9");
    EXPECT_EQ(info.getNextLevelText(), "Level 10");
    const int hp = profile().getCurrentHealth();
    // The first argument picks the column: false for the current level, true for the next.
    EXPECT_EQ(info.getFigure(false, 0), std::to_string(hp));
    EXPECT_EQ(info.getFigure(true, 0), std::to_string(hp + 1));  // a tenth level
    EXPECT_EQ(info.getFigure(true, 1), std::to_string(profile().getBonusScore() + 1) + "%");
    EXPECT_FALSE(info.showsMax());
}

TEST_F(HeroBoardTest, SkillRowsShowUsesOrDurationAndTheMaxMark) {
    // Quach Tinh: skill 2 has two uses, skill 1 and 3 one.
    store().setBool("LockedHero_4", false);
    // The stored last pick makes the menu open on hero 4, which was unlocked just above.
    store().setInt("LastPick", 4);
    store().setInt("LevelSkill1_Hero_4", 10);
    store().setInt("LevelSkill3_Hero_4", 9);
    openBoard();
    const SkillUpgradeBoard& skills = board()->getSkills();
    const JSonMenuManager* texts = JSonMenuManager::getInstance();
    struct Case {
        int row;
        std::string label, value, price;
        bool max;
    };
    // Rows count from 0, so row 1 is skill 2, the one labelled with its uses. The prices fit 500
    // plus 200 for each level above the first: level 1 costs 500 and level 9 costs 500 + 8 * 200 =
    // 2100. Level 10 is the limit and has no price.
    const Case cases[] = {
        {0, texts->readMenuText(0, 5), "4", "", true},
        {1, texts->readMenuText(0, 6), "2", "500", false},
        {2, texts->readMenuText(0, 5), "5", "2100", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const SkillUpgradeBoard::Row& r = skills.getRow(c.row);
        EXPECT_EQ(r.stepLabel, c.label);
        EXPECT_EQ(r.stepValue, c.value);
        EXPECT_EQ(r.price, c.price);
        EXPECT_EQ(r.max, c.max);
        // A row at its limit has no button at all, so its pointer is null and must be tested
        // before use.
        EXPECT_EQ(r.button == nullptr, c.max);
    }
    EXPECT_EQ(skills.getRow(0).points, 10);
    EXPECT_EQ(skills.getRow(2).points, 9);
}

TEST_F(HeroBoardTest, ASkillLevelIsChargedOnceAndChangesTheSkill) {
    // The sum covers the 2100 for skill 2, the 500 for skill 3 and 100 that must be left at the
    // end.
    setPurse(2100 + 500 + 100, 0);
    store().setInt("LevelSkill2_Hero_0", 9);
    store().setInt("LevelSkill1_Hero_0", 2);
    openBoard();
    // Noted before any purchase, to compare with after the refused one.
    const float cooldown = profile().getCoolDownSkill_1();
    const float duration = profile().getDurationSkill_1();
    // Skill 2 from 9 to 10 for 2100; then skill 1 from 2 to 3 would cost 700
    // of the 600 left.
    tap(board()->getSkills().getRow(1).button);
    EXPECT_EQ(profile().getGoldExplored(), 600);
    EXPECT_EQ(profile().getLevelSkill_2(), 10);
    EXPECT_TRUE(board()->getSkills().getRow(1).max);
    // The event counts skills from 0, so skill 2 appears as skill 1, together with the level it
    // has reached.
    EXPECT_EQ(analytics("UpgradeSkill|DuongQua skill 1|level 10|1"), 1);
    tap(board()->getSkills().getRow(0).button);
    EXPECT_EQ(toasts(notice(2)), 1);
    EXPECT_EQ(profile().getGoldExplored(), 600);
    EXPECT_EQ(profile().getLevelSkill_1(), 2);
    // A refused purchase must leave the skill's working figures alone, not just its level and the
    // gold.
    EXPECT_FLOAT_EQ(profile().getCoolDownSkill_1(), cooldown);
    EXPECT_FLOAT_EQ(profile().getDurationSkill_1(), duration);
    // The row's price buys; a price that is no longer the level's (a button
    // of an older board) buys nothing.
    board()->buttonUpgradeSkillHandle(2, 500);
    board()->buttonUpgradeSkillHandle(2, 500);
    EXPECT_EQ(profile().getLevelSkill_3(), 2);
    EXPECT_EQ(profile().getGoldExplored(), 100);
}

TEST_F(HeroBoardTest, ALockedHerosSkillButtonsAreDisabled) {
    openBoard();
    tap(bar().getIcon(2));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The button is there but disabled, unlike in a row at its limit, where it is missing.
        ASSERT_NE(board()->getSkills().getRow(k).button, nullptr);
        EXPECT_FALSE(board()->getSkills().getRow(k).button->isEnabled());
    }
}

TEST_F(HeroBoardTest, TryingALockedHeroRunsTheTrialMapWithIt) {
    openBoard();
    tap(bar().getIcon(2));
    tap(bar().getTryButton());
    EXPECT_EQ(analytics("Hero|Try|HoangDung|1"), 1);
    // Comparing the whole list also proves that the tap started one game and no more.
    EXPECT_EQ(exits.calls, std::vector<std::string>{"play 1 0 2"});
    // Trying changes neither the lock nor the pick: the profile describes hero 2 for the trial,
    // while hero 0 stays the picked one.
    EXPECT_TRUE(profile().getIsLockedHero());
    EXPECT_EQ(profile().getSelectedHero(), 2);
    EXPECT_EQ(menu->getPickedHero(), 0);
}

TEST_F(HeroBoardTest, TheLanguageSwitchRedrawsBothBoards) {
    openBoard();
    EXPECT_EQ(board()->getInfo().getCurrentLevelText(), "Level 1");
    menu->onChangedLanguage(1);
    const JSonMenuManager* texts = JSonMenuManager::getInstance();
    // The expected words come from the same catalogue as the labels, so the test holds whatever
    // the translation says.
    EXPECT_EQ(board()->getInfo().getCurrentLevelText(), texts->readMenuText(1, 0) + "1");
    EXPECT_EQ(board()->getSkills().getRow(0).stepLabel, texts->readMenuText(1, 5));
    EXPECT_TRUE(showsText(JSonHeroManager::getInstance()->getName()));
}

TEST_F(HeroBoardTest, APercentInATranslationStaysAPlainCharacter) {
    std::ifstream in(testkit::assetDir() + "/json/Menu.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string menuJson = text.str();
    const std::string from = "\"en\": \"Level \"";
    ASSERT_NE(menuJson.find(from), std::string::npos);
    // Used as a printf format, %s would read an argument that isn't there and %n would write
    // through one. The label has to join the text as it stands.
    menuJson.replace(menuJson.find(from), from.size(), "\"en\": \"%s%n Level \"");
    PatchedAssets assets("json/Menu.json", menuJson.c_str());
    // Dropped after the patch, so the menu opened next reads the changed texts and not those
    // already loaded.
    JSonMenuManager::destroyInstance();
    openBoard();
    // Both marks come out letter for letter, with the level number added behind them.
    EXPECT_EQ(board()->getInfo().getCurrentLevelText(), "%s%n Level 1");
}

}  // namespace
