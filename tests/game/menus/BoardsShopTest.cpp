// The item board, the shop, the quest board and the daily reward on a real
// menu: what each row shows, what a tap buys or claims, and that refusals
// and second taps charge nothing.
#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "engine/render/BitmapText.h"
#include "engine/ui/Button.h"
#include "game/data/JSonQuestManager.h"
#include "game/menus/boards/DailyRewardBoard.h"
#include "game/menus/boards/ItemBoard.h"
#include "game/menus/boards/QuestBoard.h"
#include "game/menus/boards/ShopBoard.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/LoopbackHttpServer.h"

using namespace game;
using menu_test::MenuTest;
using menu_test::PatchedAssets;

namespace {

// The fixture sets the purse through the profile's own calls and taps through world coordinates,
// so a purchase takes the path of a real touch. The menu itself is opened by each test, after the
// profile is prepared.
struct BoardsTest : MenuTest {
    // Takes away the whole balance and then adds n, so the purse ends at exactly n whatever it
    // held before.
    static void setGold(int n) {
        profile().setDownGold(profile().getGoldExplored());
        profile().setUpGoldExplored(n);
    }
    static void setDiamonds(int n) {
        profile().setDownDiamond(profile().getDiamond());
        profile().setUpDiamond(n);
    }
    // The tap goes to the middle of the node's own box, turned into world space, wherever its
    // parents stand. It doesn't ask whether the node is visible, so a test can also tap the place
    // of a hidden button. A failed ASSERT leaves this helper but not the calling test.
    void tapWidget(const eng::Node* n) {
        ASSERT_NE(n, nullptr);
        const eng::Size s = n->getContentSize();
        h.tap(n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    std::string notice(int n) const { return JSonHeroManager::getInstance()->getNotifyAtX(n, 0); }
    // Ticks in real time until `done` holds (a hang guard, not a speed check).
    bool waitFor(const std::function<bool()>& done) {
        // A steady clock keeps the limit right even if the system time is changed during the run.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < limit) {
            // The step comes before the check, so at least one tick has run when this returns
            // true.
            h.step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Running out of time is reported by the return value alone; a caller has to assert it, or
        // the test goes on with a menu that isn't ready.
        return false;
    }
};

// A quest catalogue of `quests` entries, all 5/100/3/2, and seven daily
// rewards with day 4 a "diamond" of 5.
std::string questFile(int quests) {
    std::ostringstream o;
    o << "{\"quests\": [";
    // The comma is written before each entry but the first, which keeps the array valid JSON for
    // one quest as well as for fourteen.
    for (int q = 0; q < quests; ++q)
        o << (q ? "," : "") << "{\"questName\": {\"en\": \"Q" << q << "\", \"vi\": \"Q" << q
          << "\"}, \"questDescription\": {\"en\": \"d\", \"vi\": \"d\"}, \"completeRequest\": 5, "
             "\"goldReward\": 100, \"diamondReward\": 0, \"stepRequest\": 3, \"limitRequest\": 2}";
    o << "], \"daily_reward\": [{\"type\": \"gold\", \"number\": 300}, {\"type\": \"play_turn\", \"number\": "
         "3},"
         "{\"type\": \"gold\", \"number\": 600}, {\"type\": \"diamond\", \"number\": 5},"
         "{\"type\": \"item_bird\", \"number\": 2}, {\"type\": \"gold\", \"number\": 900},"
         "{\"type\": \"diamond\", \"number\": 10}]}";
    return o.str();
}

TEST_F(BoardsTest, BuyingTheHealthItemWithExactlyItsPriceShowsTheBadgeAndTheMaxMark) {
    // The item has to be read first: getItemPrice takes no index and answers for the entry that
    // was read.
    JSonMenuManager::getInstance()->readItem(0, 0);
    const int price = JSonMenuManager::getInstance()->getItemPrice();
    // With a price of zero the checks on the charge below would pass without proving anything.
    ASSERT_GT(price, 0);
    // The purse holds the price and not one coin more, the edge at which a purchase must still go
    // through.
    setGold(price);
    open();
    const ItemBoard::Row& health = menu->getItemBoard()->row(0);
    ASSERT_TRUE(health.buy->isVisible());
    EXPECT_FALSE(health.badge->isVisible());
    tapWidget(health.buy);
    h.step();
    // The balance is kept in two places, the profile and the figure the menu shows, and both have
    // to fall to zero.
    EXPECT_EQ(profile().getGoldExplored(), 0);
    EXPECT_EQ(menu->getGold(), 0);
    EXPECT_EQ(profile().getNumberItemHealth(), 1);
    EXPECT_TRUE(health.badge->isVisible());
    EXPECT_EQ(health.count->getString(), "1");
    EXPECT_TRUE(health.maxMark->isVisible());
    EXPECT_FALSE(health.buy->isVisible());
    EXPECT_FALSE(health.price->isVisible());
    EXPECT_EQ(calls("analyticsLogEvent Item|buy|health|1"), 1);
    // A second tap where the button was buys nothing more.
    setGold(price);
    // The purse is full again, so a second sale couldn't fail for lack of gold. The hidden button
    // still gives its old position, and a tap there must leave both the count at 1 and the gold
    // untouched.
    tapWidget(health.buy);
    EXPECT_EQ(profile().getNumberItemHealth(), 1);
    EXPECT_EQ(profile().getGoldExplored(), price);
}

TEST_F(BoardsTest, ItemRowsOfAFreshProfileAndTheRefusalForLackOfGold) {
    setGold(0);
    open();
    ItemBoard* board = menu->getItemBoard();
    // The profile starts with one eagle call.
    EXPECT_TRUE(board->row(1).badge->isVisible());
    EXPECT_EQ(board->row(1).count->getString(), "1");
    EXPECT_TRUE(board->row(1).maxMark->isVisible());
    EXPECT_FALSE(board->row(1).buy->isVisible());
    // Row 1 is left out because the eagle call already owned puts it at its limit; the other four
    // start empty and on sale.
    for (int i : {0, 2, 3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(board->row(i).buy->isVisible());
        EXPECT_FALSE(board->row(i).badge->isVisible());
    }
    // The handler is called directly, so the refusal is checked in the purchase itself and doesn't
    // depend on where the button lies.
    board->buttonBuyItemHandle(0);
    EXPECT_EQ(toasts(notice(ItemBoard::kNotEnoughGoldNotice)), 1);
    EXPECT_EQ(profile().getNumberItemHealth(), 0);
}

TEST_F(BoardsTest, TheShopOpensOnTheTabOfItsButtonAndReopensOnTheLastTab) {
    open();
    ShopBoard* shop = menu->getShopBoard();
    // Calls recorded while the menu opened are dropped, so the counts below belong to the taps of
    // this test.
    kit->clearCalls();
    tapButton("addLife");
    ASSERT_TRUE(shop->isOpen());
    EXPECT_EQ(shop->getShopTab(), ShopBoard::kEnergyTab);
    JSonMenuManager* catalogue = JSonMenuManager::getInstance();
    EXPECT_EQ(static_cast<int>(shop->getList()->getItems().size()), catalogue->getNumberEnergyPack());
    // The ticks give the board time to settle before its close button is tapped at its drawn
    // position.
    h.step(30);
    tapWidget(shop->findButton("close"));
    h.step(30);
    EXPECT_FALSE(shop->isOpen());
    tapButton("shop");
    EXPECT_EQ(calls("analyticsLogEvent Button|Click|Shop|1"), 1);
    ASSERT_TRUE(shop->isOpen());
    // This button names no tab of its own: the shop comes back on the energy tab, the one shown
    // when it was closed.
    EXPECT_EQ(shop->getShopTab(), ShopBoard::kEnergyTab);
    h.step(30);
    tapWidget(shop->findButton("gold"));
    EXPECT_EQ(shop->getShopTab(), ShopBoard::kGoldTab);
    EXPECT_EQ(static_cast<int>(shop->getList()->getItems().size()), catalogue->getNumberGoldPack());
    // The back button closes the shop first.
    menu->buttonBackHandle();
    EXPECT_FALSE(shop->isOpen());
    // Back was used up by the shop, so the menu must not have asked to leave as well.
    EXPECT_TRUE(exits.calls.empty());
}

TEST_F(BoardsTest, APackIsPaidOnceAndRefusedWhenTheDiamondsDroppedBeforeTheConfirmation) {
    JSonMenuManager* catalogue = JSonMenuManager::getInstance();
    catalogue->readGoldPack(0);
    const int price = catalogue->getCoinPackDiamondPrice(), packGold = catalogue->getCoinPackNumberGold();
    ASSERT_GT(price, 0);
    struct Case {
        const char* name;
        int diamonds;
        int dropBeforeOk;
        int okTaps;
        bool paid;
    };
    // In the first case there are diamonds for two packs, so a double charge would show: 2 * price
    // - price leaves one price. In the second the purse starts at the price and loses 1 while the
    // dialog is open, so OK finds price - 1 and must refuse.
    const Case cases[] = {
        {"double tap", 2 * price, 0, 2, true},
        {"dropped", price, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both purses are set again for each case, because the profile carries over from the case
        // before.
        setDiamonds(c.diamonds);
        setGold(0);
        open();
        ShopBoard* shop = menu->getShopBoard();
        tapButton("addGold");
        h.step(30);
        tapWidget(shop->getList()->getItem(0));
        h.step();
        ASSERT_TRUE(shop->isConfirmOpen());
        // The drop comes after the dialog has opened, so a check made at opening can't be enough;
        // the balance has to be looked at again on OK.
        profile().setDownDiamond(c.dropBeforeOk);
        eng::Button* ok = shop->findButton("ok");
        ASSERT_NE(ok, nullptr);
        // The point is worked out before the first tap, since that tap closes the dialog and the
        // second must still land on the same spot.
        const eng::Vec2 at =
            ok->convertToWorldSpace({ok->getContentSize().width / 2, ok->getContentSize().height / 2});
        for (int t = 0; t < c.okTaps; ++t) h.tap(at);
        h.step();
        EXPECT_FALSE(shop->isConfirmOpen());
        // What must remain: the start, less the drop, less the price if the pack was sold. For the
        // refused case this is price - 1.
        const int left = c.diamonds - c.dropBeforeOk - (c.paid ? price : 0);
        EXPECT_EQ(profile().getDiamond(), left);
        EXPECT_EQ(profile().getGoldExplored(), c.paid ? packGold : 0);
        // (A second tap may land on the list under the closed dialog: it
        // charges nothing.)
        if (c.paid) {
            EXPECT_EQ(menu->getDiamonds(), left);
            EXPECT_EQ(menu->getGold(), packGold);
            EXPECT_EQ(calls("analyticsLogEvent Coin|Buy|Pack 1|1"), 1);
        } else {
            EXPECT_EQ(toasts(notice(ShopBoard::kNotEnoughDiamondsNotice)), 1);
        }
    }
}

TEST_F(BoardsTest, AQuestPaysAtEachGrowingTargetThenShowsItsCompletedMark) {
    PatchedAssets assets("json/Quest.json", questFile(1).c_str());
    // A progress of 20 passes both targets at once, 5 and then 15, so the second claim needs no
    // further play.
    profile().setUpNumberQuest(0, 20);
    setGold(0);
    open();
    QuestBoard* board = menu->getQuestBoard();
    struct Step {
        QuestBoard::RowState state;
        int reward, shown, target, goldAfterClaim;
    };
    // The target and the reward both triple after the first claim: 5 becomes 15 and 100 becomes
    // 300, so the gold goes from 0 to 100 to 400. The limit of 2 ends the quest there. The shown
    // progress stops at the target: 5 and 15, though 20 is stored.
    const Step steps[] = {
        {QuestBoard::RowState::Claimable, 100, 5, 5, 100},
        {QuestBoard::RowState::Claimable, 300, 15, 15, 400},
        {QuestBoard::RowState::Completed, 0, 0, 0, 400},
    };
    for (const Step& s : steps) {
        // The row is fetched again on each pass, because a claim makes the board rebuild its rows
        // and an older reference would no longer describe them.
        const QuestBoard::Row& row = board->rows().at(0);
        ASSERT_EQ(row.state, s.state);
        // The badge on the menu follows the row: lit while a reward waits, dark once the quest is
        // completed.
        EXPECT_EQ(menu->getQuestBadge()->isVisible(), s.state == QuestBoard::RowState::Claimable);
        if (s.state == QuestBoard::RowState::Completed) {
            EXPECT_NE(row.completed, nullptr);
            break;
        }
        EXPECT_EQ(row.reward, s.reward);
        EXPECT_EQ(row.shown, s.shown);
        EXPECT_EQ(row.target, s.target);
        board->buttonRewardQuest(0);
        board->buttonRewardQuest(0);  // a second tap before the rebuild pays nothing
        // The ticks let the board rebuild, which the next pass relies on when it reads the new
        // target.
        h.step(2);
        EXPECT_EQ(profile().getGoldExplored(), s.goldAfterClaim);
        EXPECT_EQ(menu->getGold(), s.goldAfterClaim);
    }
}

TEST_F(BoardsTest, TheQuestListScrollsToTheClaimableRowAndNotAtAllWithFourQuestsOrFewer) {
    struct Case {
        int quests, claimableRow;
        float percent;
    };
    // The figures fit the row divided by the quests beyond four, capped at 100: row 5 of 14 gives
    // 5 / 10, or 50, while row 5 of 6 gives 5 / 2 and stops at 100. With four quests or fewer the
    // target stays 0, even for the last row.
    const Case cases[] = {{1, 0, 0}, {3, 2, 0}, {4, 3, 0}, {14, 5, 50}, {6, 5, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quests);
        // The quest manager is a single shared instance; it is dropped so that the next use reads
        // the catalogue patched for this case.
        JSonQuestManager::destroyInstance();
        PatchedAssets assets("json/Quest.json", questFile(c.quests).c_str());
        game::RefManager::destroyInstance();
        freshProfile();
        // Progress 5 equals the first target of 5, the least that makes a row claimable; the other
        // rows have none.
        profile().setUpNumberQuest(c.claimableRow, 5);
        open();
        EXPECT_FLOAT_EQ(menu->getQuestBoard()->getScrollTarget(), c.percent);
        EXPECT_EQ(menu->getQuestBoard()->rows().at(static_cast<size_t>(c.claimableRow)).state,
                  QuestBoard::RowState::Claimable);
    }
}

// The day comes from the menu's date request.
struct DailyTest : BoardsTest {
    void openWithDate(int status) {
        // The server and its address have to be in place before open(), because the menu sends its
        // date request as it opens.
        server = std::make_unique<testkit::LoopbackHttpServer>(
            testkit::LoopbackHttpServer::answer(status, "Mon, 01 Feb 2027 00:15:00 GMT"));
        NetworkDate::setUrl(server->url("/date"));
        open();
        // The answer comes over a real socket, so a fixed number of ticks wouldn't do; the wait
        // ends when the menu no longer has a request pending, whether it got a date or not.
        ASSERT_TRUE(waitFor([&] { return !menu->isDatePending(); }));
        h.step();
    }
    // Kept in the fixture so that the server outlives openWithDate and is there for the rest of
    // the test; a second call replaces it.
    std::unique_ptr<testkit::LoopbackHttpServer> server;
};

TEST_F(DailyTest, ANewDayBlinksTheNextTileAndItsClaimPaysOnce) {
    PatchedAssets assets("json/Quest.json", questFile(1).c_str());
    // Three days already claimed put the counter at 3, which is also the zero-based index of the
    // next tile: day 4, the 5 diamonds.
    for (int i = 0; i < 3; ++i) profile().increaseDailyRewardCounter();
    setDiamonds(0);
    openWithDate(200);
    DailyRewardBoard* daily = menu->getDailyRewardBoard();
    ASSERT_TRUE(daily->isShown());
    // The day is recorded as soon as the board is shown, before anything is claimed.
    EXPECT_EQ(profile().getLastDailyRewardTime(), menu->getNetworkDay());
    EXPECT_FALSE(profile().getDailyRewardAvailable());
    EXPECT_EQ(profile().getFreeCoin(), 1);
    ASSERT_NE(daily->getBlinking(), nullptr);
    EXPECT_EQ(daily->getBlinking()->getParent(), daily->getTile(3));
    h.step(30);
    tapWidget(daily->getClaimButton());
    // Called directly, so it reaches the handler even if the button no longer answers. Paid twice,
    // the purse would hold 10 and the counter would stand at 5.
    daily->buttonDailyRewardHandle();  // a second tap
    h.step(60);
    EXPECT_EQ(profile().getDiamond(), 5);
    EXPECT_EQ(menu->getDiamonds(), 5);
    EXPECT_EQ(profile().getDailyRewardCounter(), 4);
    ASSERT_NE(daily->getReceiptButton(), nullptr);
    tapWidget(daily->getReceiptButton());
    h.step(30);
    EXPECT_FALSE(daily->isShown());
    // The same day again offers nothing.
    EXPECT_FALSE(daily->initDailyRewardBoard(menu->getNetworkDay()));
}

TEST_F(DailyTest, NoNetworkDateOrASeventhDayDoneShowsNoBoard) {
    struct Case {
        const char* name;
        int status;
        int counter;
    };
    // Both answers carry the same date text; with status 404 it must not be taken. In the second
    // case the date is good, but a counter of 7 means that the series is finished.
    const Case cases[] = {{"no date", 404, 0}, {"series over", 200, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshProfile();
        for (int i = profile().getDailyRewardCounter(); i < c.counter; ++i)
            profile().increaseDailyRewardCounter();
        profile().decreaseFreeCoin();
        // The values are noted just before opening, so the checks compare with what the profile
        // really held and not with assumed starting figures.
        const int64_t last = profile().getLastDailyRewardTime();
        const int freeCoin = profile().getFreeCoin();
        openWithDate(c.status);
        EXPECT_FALSE(menu->getDailyRewardBoard()->isShown());
        EXPECT_EQ(profile().getLastDailyRewardTime(), last);
        EXPECT_EQ(profile().getFreeCoin(), freeCoin);
        EXPECT_EQ(profile().getDailyRewardCounter(), c.counter);
    }
}

}  // namespace

namespace {

TEST_F(BoardsTest, TheQuestButtonOpensTheQuestBoardAndBackClosesIt) {
    open();
    kit->clearCalls();
    tapButton("quest");
    EXPECT_EQ(calls("analyticsLogEvent Button|Click|Quest|1"), 1);
    EXPECT_EQ(menu->getScreen(), MenuScreen::Quests);
    // Opening the board is a plain change of screen and must raise no notice.
    EXPECT_EQ(toasts(), 0);
    h.step(60);
    tapButton("back");
    EXPECT_EQ(menu->getScreen(), MenuScreen::Main);
    h.step(60);
    // Back led from the quest board to the main screen, and must not have counted as leaving the
    // game too.
    EXPECT_TRUE(exits.calls.empty());
}

}  // namespace
