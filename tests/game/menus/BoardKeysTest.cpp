// The boards by keys and by quick taps: the arrows reach every button of
// the open board and Enter presses it, Escape backs out of the modal first,
// nothing under the shop's or the daily reward's backdrop answers, a double
// tap pays once, a purchase the profile cannot keep is said on screen, and
// the hint that leads to the hero board after the second map.
#include <sqlite3.h>

#include <functional>
#include <set>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "game/data/Economy.h"
#include "game/data/JSonQuestManager.h"
#include "game/hud/KeyFocus.h"
#include "game/hud/KeyTarget.h"
#include "game/hud/ProfileNotice.h"
#include "game/menus/SelectStageLayer.h"
#include "game/menus/boards/DailyRewardBoard.h"
#include "game/menus/boards/HeroBoard.h"
#include "game/menus/boards/ItemBoard.h"
#include "game/menus/boards/QuestBoard.h"
#include "game/menus/boards/ShopBoard.h"
#include "tests/game/menus/MenuFixture.h"

using namespace game;
using menu_test::MenuTest;

namespace {

// Helpers shared by the tests below. openMenu replaces `menu`, so a board or button taken from an
// earlier menu must not be used after it; the case tables hold lambdas that look their nodes up
// when called, for the same reason.
struct BoardKeysTest : MenuTest {
    // The menu on the main screen, or straight on the hero board.
    void openMenu(bool heroBoard) {
        eng::Scene* scene = eng::Scene::create();
        menu = MenuLayer::create(false, heroBoard);
        ASSERT_NE(menu, nullptr);
        menu->setExits(&exits);
        scene->addChild(menu, 0, MenuLayer::kTag);
        h.run(scene);
        // One second of ticks lets the screen settle before a test reads positions or focus.
        h.step(60);
    }
    KeyFocus* keys() const { return menu->getKeyFocus(); }
    // What a focused item stands for: the control a key target rides on.
    static const eng::Node* control(const eng::MenuItem* i) {
        // A KeyTarget is a child of the control it stands for, so its parent is the control. A
        // plain menu item is its own control.
        if (auto* t = dynamic_cast<const KeyTarget*>(i)) return t->getParent();
        return i;
    }
    // The way back from control(): finds the key target among the direct children of a control.
    // Gives null for a null node or for one that carries no target, and callers assert on that.
    static eng::MenuItem* keyOn(const eng::Node* n) {
        if (!n) return nullptr;
        for (eng::Node* c : n->getChildren())
            if (auto* t = dynamic_cast<KeyTarget*>(c)) return t;
        return nullptr;
    }
    // Every control the arrow keys reach from the focus.
    std::set<const eng::Node*> reachable() {
        // Searches outwards from the focused item, trying the four arrows on every item found.
        // With nothing focused both lists stay empty and so does the result.
        std::set<eng::MenuItem*> seen;
        std::vector<eng::MenuItem*> todo;
        if (eng::MenuItem* f = keys()->getFocused()) {
            seen.insert(f);
            todo.push_back(f);
        }
        while (!todo.empty()) {
            eng::MenuItem* at = todo.back();
            todo.pop_back();
            for (eng::KeyCode k :
                 {eng::KeyCode::LEFT, eng::KeyCode::RIGHT, eng::KeyCode::UP, eng::KeyCode::DOWN}) {
                // The previous arrow may have moved the focus, so it is put back before each
                // press. Otherwise the four keys would be tried as one path instead of from the
                // same item.
                keys()->setFocused(at);
                h.press(k);
                eng::MenuItem* to = keys()->getFocused();
                // insert reports true only the first time an item is met, so each one is expanded
                // once and the walk ends even though the arrows lead round in circles.
                if (to && seen.insert(to).second) todo.push_back(to);
            }
        }
        std::set<const eng::Node*> out;
        // Tests compare controls, not the key targets riding on them, so the items are translated
        // before they are returned.
        for (eng::MenuItem* i : seen) out.insert(control(i));
        return out;
    }
    // Works only for controls that carry a KeyTarget. A failed assertion leaves this helper but
    // not the test that called it, so the caller's later checks still run.
    void focusAndEnter(const eng::Node* n) {
        eng::MenuItem* key = keyOn(n);
        ASSERT_NE(key, nullptr);
        keys()->setFocused(key);
        // Read back before Enter is sent, so that the key cannot press some other item that kept
        // the focus.
        ASSERT_EQ(keys()->getFocused(), key);
        h.press(eng::KeyCode::ENTER);
    }
    // The centre in world coordinates, which is what the tap helpers take.
    static eng::Vec2 middle(const eng::Node* n) {
        const eng::Size s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Two taps at `at`, `gap` ticks apart (0: both in one frame).
    void doubleTap(eng::Vec2 at, int gap) {
        h.touchDown(at);
        h.touchUp(at);
        // With a gap of 0 both taps are delivered before any tick runs, so the button gets no
        // frame in which to disable itself or close its board.
        if (gap > 0) h.step(gap);
        h.touchDown(at);
        h.touchUp(at);
        h.step();
    }
    // Quest 0 far past its targets; hero 0 high enough to unlock hero 1.
    static void seedProfile(int gold, int diamonds) {
        // The checks below count from these numbers: item 0 starts at none owned, hero 0 at level
        // 10, its first skill at level 1 and the reward counters at 0. A change here has to be
        // carried into the sums of the double tap test.
        store().setInt("MyGold", gold);
        store().setInt("MyDiamond", diamonds);
        store().setInt("NumberOfItemHealth", 0);
        store().setInt("LevelHero_0", 10);
        store().setInt("LevelHero_1", 1);
        store().setBool("LockedHero_1", true);
        store().setInt("LevelSkill1_Hero_0", 1);
        store().setInt("RewardedQuest_0", 0);
        store().setInt("NumberQuest_0", 100000);
        store().setInt("DailyRewardCounter", 0);
        store().setBool("DailyRewardAvailable", false);
        store().setInt64("LastDailyRewardTime", 0);
    }
};

TEST_F(BoardKeysTest, TheArrowsReachEveryButtonOfTheOpenBoard) {
    struct Case {
        const char* name;
        bool heroBoard;
        std::function<void()> show;
        // The controls the keys must reach, and whether they are all (a modal board).
        std::function<std::vector<const eng::Node*>()> wanted;
        bool modal;
    };
    // Each case opens its board and then lists the controls the arrows must reach. The lambdas
    // capture only `this`, since the menu they ask is created later, inside the loop.
    const Case cases[] = {
        {"items", false, [] {},
         [this] {
             std::vector<const eng::Node*> w{menu->findButton("start"), menu->findButton("back")};
             for (int i : {0, 2, 3, 4}) w.push_back(menu->getItemBoard()->row(i).buy);
             return w;
         },
         false},
        {"skills", true, [] {},
         [this] {
             std::vector<const eng::Node*> w{menu->getHeroBoard()->getBar().getActionButton()};
             for (int k = 0; k < 3; ++k) w.push_back(menu->getHeroBoard()->getSkills().getRow(k).button);
             return w;
         },
         false},
        {"quests", false,
         [this] {
             tapButton("quest");
             h.step(60);
         },
         [this] {
             std::vector<const eng::Node*> w{menu->findButton("back")};
             // A row may have no claim button, and such rows are left out of what the keys must
             // reach.
             for (const QuestBoard::Row& r : menu->getQuestBoard()->rows())
                 if (r.claim) w.push_back(r.claim);
             return w;
         },
         false},
        {"shop", false,
         [this] {
             tapButton("addGold");
             h.step(30);
         },
         [this] {
             ShopBoard* shop = menu->getShopBoard();
             std::vector<const eng::Node*> w{shop->findButton("gold"), shop->findButton("energy"),
                                             shop->findButton("close")};
             // The pack entries are asked from the list itself, so the expected number follows the
             // catalogue.
             for (eng::Node* e : shop->getList()->getItems()) w.push_back(e);
             return w;
         },
         true},
        {"confirmation", false,
         [this] {
             tapButton("addGold");
             h.step(30);
             // Entering the first pack brings up the confirmation. From then on only its two
             // buttons may be reachable, not the shop entries behind it.
             focusAndEnter(menu->getShopBoard()->getList()->getItem(0));
             h.step();
         },
         [this] {
             ShopBoard* shop = menu->getShopBoard();
             return std::vector<const eng::Node*>{shop->findButton("ok"), shop->findButton("cancel")};
         },
         true},
        {"daily", false,
         [this] {
             menu->openBoard("daily");
             h.step(30);
         },
         [this] { return std::vector<const eng::Node*>{menu->getDailyRewardBoard()->getClaimButton()}; },
         true},
        {"daily receipt", false,
         [this] {
             menu->openBoard("daily");
             h.step(30);
             focusAndEnter(menu->getDailyRewardBoard()->getClaimButton());
             // The grant comes 0.8 s after the claim, which is 48 ticks, so 60 ticks are enough
             // for the receipt to be up.
             h.step(60);
         },
         [this] { return std::vector<const eng::Node*>{menu->getDailyRewardBoard()->getReceiptButton()}; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own profile and menu. Seeding comes before openMenu so that the
        // boards are built from the seeded numbers.
        freshProfile();
        seedProfile(100000, 1000);
        openMenu(c.heroBoard);
        c.show();
        // Asked only after show(), because the shop, the confirmation and the receipt have their
        // controls in place only once they are open.
        const std::vector<const eng::Node*> wanted = c.wanted();
        const std::set<const eng::Node*> got = reachable();
        for (const eng::Node* w : wanted) {
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(got.count(w), 1u) << "a wanted control is out of the keys' reach";
        }
        if (c.modal) {
            // All wanted controls were found above, so equal sizes mean equal sets. For the
            // confirmation, 2 are wanted; if an arrow could also reach a shop entry, the walk
            // would return 3.
            EXPECT_EQ(got.size(), wanted.size()) << "the keys reach past the board";
        }
    }
}

TEST_F(BoardKeysTest, EnterPressesAsATapAndEscapeClosesTheModalFirst) {
    seedProfile(100000, 1000);
    openMenu(false);
    // An item bought by the keys.
    focusAndEnter(menu->getItemBoard()->row(0).buy);
    EXPECT_EQ(profile().getNumberItemHealth(), 1);
    // A gold pack: the entry asks, OK pays.
    JSonMenuManager* catalogue = JSonMenuManager::getInstance();
    // Selects the pack that the price getter then answers for, so it must come first.
    catalogue->readGoldPack(0);
    const int price = catalogue->getCoinPackDiamondPrice();
    tapButton("addGold");
    h.step(30);
    ShopBoard* shop = menu->getShopBoard();
    focusAndEnter(shop->getList()->getItem(0));
    ASSERT_TRUE(shop->isConfirmOpen());
    focusAndEnter(shop->findButton("ok"));
    EXPECT_FALSE(shop->isConfirmOpen());
    EXPECT_EQ(profile().getDiamond(), 1000 - price);
    // Escape: the confirmation, then the shop, then nothing is left to close
    // but the screen's own back.
    h.step(30);
    // The same pack is asked for again but not confirmed, so the diamonds checked further down
    // must still be short by one price, not two.
    focusAndEnter(shop->getList()->getItem(0));
    ASSERT_TRUE(shop->isConfirmOpen());
    h.press(eng::KeyCode::BACK);
    EXPECT_FALSE(shop->isConfirmOpen());
    EXPECT_TRUE(shop->isOpen());
    h.press(eng::KeyCode::BACK);
    EXPECT_FALSE(shop->isOpen());
    EXPECT_EQ(profile().getDiamond(), 1000 - price);
    // Two presses of the back key closed two layers, and neither was passed on to the screen as a
    // wish to leave it.
    EXPECT_TRUE(exits.calls.empty());
    // Back on the main screen the keys walk its buttons again.
    h.step(30);
    // A depth of 1 means the levels pushed for the shop and its confirmation are gone and only the
    // screen's own is left.
    EXPECT_EQ(keys()->depth(), 1u);
    EXPECT_NE(keys()->getFocused(), nullptr);

    // The daily board: Escape does not throw the day's tile away; after the
    // claim it dismisses the receipt.
    menu->openBoard("daily");
    h.step(30);
    DailyRewardBoard* daily = menu->getDailyRewardBoard();
    ASSERT_TRUE(daily->isShown());
    // Before the claim the back key must leave both the board and the counter as they were; only
    // after the claim does the same key close the board.
    h.press(eng::KeyCode::BACK);
    EXPECT_TRUE(daily->isShown());
    EXPECT_EQ(profile().getDailyRewardCounter(), 0);
    focusAndEnter(daily->getClaimButton());
    // Waits past the 0.8 s delay of the grant, so the counter has moved and the receipt is there
    // to be dismissed.
    h.step(60);
    EXPECT_EQ(profile().getDailyRewardCounter(), 1);
    h.press(eng::KeyCode::BACK);
    h.step(30);
    EXPECT_FALSE(daily->isShown());
}

TEST_F(BoardKeysTest, NothingUnderTheShopOrTheDailyBoardAnswersATap) {
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<bool()> stillOpen;
    };
    const Case cases[] = {
        {"shop",
         [this] {
             tapButton("addGold");
             h.step(30);
         },
         [this] {
             // The tab is checked too, because a tap that changed it would leave the shop open and
             // go unnoticed.
             return menu->getShopBoard()->isOpen() &&
                    menu->getShopBoard()->getShopTab() == ShopBoard::kGoldTab;
         }},
        {"daily",
         [this] {
             menu->openBoard("daily");
             h.step(30);
         },
         [this] { return menu->getDailyRewardBoard()->isShown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshProfile();
        seedProfile(0, 0);
        openMenu(false);
        // Where the bars' buttons are, before the backdrop covers them.
        std::vector<eng::Vec2> under;
        for (const char* b : {"back", "addLife", "addGold", "start", "settings", "quest"})
            under.push_back(centreOf(menu->findButton(b)));
        under.push_back(middle(menu->getItemBoard()->row(0).buy));
        c.show();
        ASSERT_TRUE(c.stillOpen());
        for (eng::Vec2 at : under) h.tap(at);
        h.step(30);
        EXPECT_TRUE(c.stillOpen());
        // A tap that got through would show in one of these: another screen, an open settings
        // board, a recorded exit or an item bought.
        EXPECT_EQ(menu->getScreen(), MenuScreen::Main);
        EXPECT_FALSE(menu->isSettingsOpen());
        EXPECT_TRUE(exits.calls.empty());
        EXPECT_EQ(profile().getNumberItemHealth(), 0);
    }
}

TEST_F(BoardKeysTest, ADoubleTapOnAnyPurchaseButtonPaysOrChargesOnce) {
    struct Case {
        const char* name;
        bool heroBoard;
        // Opens what holds the button and says where it is.
        std::function<eng::Vec2()> button;
        // The count the purchase moves, expected to move by one.
        std::function<int()> count;
    };
    // Each case names a button and a count that reads 0 before the purchase and 1 after it. The
    // count is taken from the profile, so it shows what was really paid or granted rather than
    // what the board displays.
    const Case cases[] = {
        {"item", false, [this] { return middle(menu->getItemBoard()->row(0).buy); },
         [] { return profile().getNumberItemHealth(); }},
        {"shop OK", false,
         [this] {
             tapButton("addGold");
             h.step(30);
             h.tap(middle(menu->getShopBoard()->getList()->getItem(0)));
             h.step();
             // The position is looked up only after the confirmation has opened. The second tap
             // goes to the same spot, even if the first one has already closed the confirmation.
             return middle(menu->getShopBoard()->findButton("ok"));
         },
         [] {
             JSonMenuManager::getInstance()->readGoldPack(0);
             // Turns diamonds spent into packs bought, from the 1000 seeded. At a price of 50, one
             // purchase leaves 950 and gives 50 / 50 = 1, while two leave 900 and give 2.
             return (1000 - profile().getDiamond()) /
                    JSonMenuManager::getInstance()->getCoinPackDiamondPrice();
         }},
        {"quest claim", false,
         [this] {
             tapButton("quest");
             h.step(60);
             return middle(menu->getQuestBoard()->rows().at(0).claim);
         },
         [] {
             // Loads quest 0 first, since the getter has no argument and answers for the quest
             // last read.
             profile().readDataQuest(0);
             return profile().getRewardedQuestTimes();
         }},
        {"daily claim", false,
         [this] {
             menu->openBoard("daily");
             h.step(30);
             return middle(menu->getDailyRewardBoard()->getClaimButton());
         },
         [this] {
             h.step(60);  // the grant comes 0.8 s after the claim
             return profile().getDailyRewardCounter();
         }},
        {"unlock", true,
         [this] {
             tap(menu->getHeroBoard()->getBar().getIcon(1));
             return centreOf(menu->getHeroBoard()->getBar().getActionButton());
         },
         [] {
             // Chooses the hero that the getters after it speak of, so it must come before them.
             profile().pointToCurrentHero(1);
             const int unlocked = profile().getIsLockedHero() ? 0 : 1;
             return unlocked;
         }},
        {"level", true, [this] { return centreOf(menu->getHeroBoard()->getBar().getActionButton()); },
         [] {
             profile().pointToCurrentHero(0);
             // Hero 0 is seeded at level 10: one purchase makes it 11 and the count 1, while a
             // double charge would make it 12 and the count 2.
             return profile().getCurrentLevel() - 10;
         }},
        {"skill", true, [this] { return middle(menu->getHeroBoard()->getSkills().getRow(0).button); },
         [] {
             profile().pointToCurrentHero(0);
             return profile().getLevelSkill_1() - 1;
         }},
    };
    for (const Case& c : cases)
        for (int gap : {0, 6}) {  // in one frame, and 0.1 s apart
            SCOPED_TRACE(std::string(c.name) + " gap " + std::to_string(gap));
            freshProfile();
            seedProfile(100000, 1000);
            openMenu(c.heroBoard);
            // Has to follow openMenu, as it may open boards on the new menu. It is called once, so
            // both taps share one position.
            const eng::Vec2 at = c.button();
            doubleTap(at, gap);
            h.step(2);
            EXPECT_EQ(c.count(), 1);
            // Taps far enough apart are two purchases where a second one can be
            // made (an item is sold one at a time, a day's tile once).
        }
}

TEST_F(BoardKeysTest, APurchaseTheProfileCannotKeepIsSaidOnScreen) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "commit fails" : "saved");
        freshProfile();
        seedProfile(100000, 0);
        openMenu(false);
        // Set only after the profile is seeded and the menu is open, so the commit that fails is
        // the one made by the purchase.
        if (fails) store().injectFault(eng::SettingsStore::FaultPoint::Commit, SQLITE_IOERR);
        h.tap(middle(menu->getItemBoard()->row(0).buy));
        // Lifted before the checks, so that it reaches neither them nor the next test.
        store().injectFault(eng::SettingsStore::FaultPoint::Commit, SQLITE_OK);
        // The item is owned in both runs: a failed commit does not take the purchase back in the
        // running game, which is why the player has to be told.
        EXPECT_EQ(profile().getNumberItemHealth(), 1);
        auto* notice = dynamic_cast<ProfileNotice*>(menu->getChildByName(ProfileNotice::kName));
        // One comparison serves both runs: the notice must be there when the commit failed and
        // absent when it was saved.
        EXPECT_EQ(notice != nullptr, fails);
        if (notice) {
            EXPECT_EQ(notice->getText(), ProfileNotice::textFor(profile().unsavedReason()));
        }
    }
}

TEST_F(BoardKeysTest, TheSecondMapOpenShowsTheHeroBoardHintOnce) {
    const std::string hint = JSonMenuManager::getInstance()->readMenuText(0, MenuLayer::kUpgradeHintText);
    // An empty text would mean the hint was not found in the menu texts, and the cases below would
    // then have nothing to show.
    ASSERT_FALSE(hint.empty());
    struct Case {
        const char* name;
        int mapUnlocked;
        bool seen;
        bool shown;
    };
    const Case cases[] = {
        {"first map only", 1, false, false},
        {"second map open", 2, false, true},
        {"already seen", 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshProfile();
        // The store is written after the fresh profile and before the menu opens, because the
        // choice to show the hint is already made when open() returns.
        store().setInt("CurrentMapUnlocked", c.mapUnlocked);
        store().setBool("MenuTutorialUpgrade", c.seen);
        // The recorder is shared by all cases, so a call left from the one before would upset the
        // count of exits.
        exits.calls.clear();
        open(true);
        EXPECT_EQ(menu->isPopupOpen(), c.shown);
        ASSERT_NE(menu->getStageMap(), nullptr);
        // While the hint is up the stage map's own menu is switched off, so a tap cannot start a
        // stage behind it; without a hint it must be on.
        EXPECT_EQ(menu->getStageMap()->getmMenu()->isEnabled(), !c.shown);
        if (!c.shown) continue;
        // OK leads to the hero board, and the hint is not shown again.
        tapButton("ok");
        ASSERT_EQ(exits.calls.size(), 1u);
        EXPECT_EQ(exits.calls[0], "menu 01");
        EXPECT_TRUE(profile().getMenuTutorialUpgrade());
    }
    // The back key dismisses it as seen and gives the map back.
    freshProfile();
    store().setInt("CurrentMapUnlocked", 2);
    store().setBool("MenuTutorialUpgrade", false);
    exits.calls.clear();
    open(true);
    ASSERT_TRUE(menu->isPopupOpen());
    // Unlike OK, the back key leaves no exit behind: the hint closes, counts as seen, and the
    // map's menu is switched on again.
    h.press(eng::KeyCode::BACK);
    h.step(30);
    EXPECT_FALSE(menu->isPopupOpen());
    EXPECT_TRUE(profile().getMenuTutorialUpgrade());
    EXPECT_TRUE(menu->getStageMap()->getmMenu()->isEnabled());
    EXPECT_TRUE(exits.calls.empty());
}

}  // namespace
