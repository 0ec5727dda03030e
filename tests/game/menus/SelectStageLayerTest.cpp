// The stage map over the main menu: which maps are open, what a tap costs
// and starts, the walk after a win, and a layout that cannot be trusted.
#include <set>

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "game/menus/SelectStageLayer.h"
#include "tests/game/menus/MenuFixture.h"

using namespace game;
using menu_test::MenuTest;
using menu_test::PatchedAssets;

namespace {

// Reaches the map through the menu as a player would. map() is null until the stage map is open,
// so the helpers that use it need openMap() or open(true) first.
struct StageMapTest : MenuTest {
    SelectStageLayer* map() const { return menu->getStageMap(); }
    // The map's button for `id`, or null.
    const SelectStageLayer::MapButton* button(int id) const {
        for (const auto& b : map()->getButtons())
            if (b.id == id) return &b;
        return nullptr;
    }
    void openMap() {
        open();
        tapButton("start");
        ASSERT_NE(map(), nullptr);
        h.step(70);  // the view's first scroll ends
    }
    void tapMap(int id) {
        const auto* b = button(id);
        ASSERT_NE(b, nullptr);
        // Brings the button into view first, as the tap goes to its centre on screen. The 30 steps
        // let that movement end. This works for locked maps too.
        map()->showItem(b->item);
        h.step(30);
        tap(b->item);
    }
    void unlock(int stage, int mapId) {
        for (int s = 1; s < stage; ++s) profile().increaseStageUnlocked();
        profile().setMapUnlocked(mapId);
    }
};

TEST_F(StageMapTest, TwelveMapsInFourStagesOpenAsTheProfileSays) {
    struct Case {
        int stage, mapId;
        std::set<int> open;
    };
    // Ids run on across the stages while mapId starts again at 1 in each. Stage 3, map 2 therefore
    // opens the 3 + 3 maps of the earlier stages and two of its own, ids 1 to 8.
    const Case cases[] = {
        {1, 1, {1}},
        {1, 3, {1, 2, 3}},
        {2, 1, {1, 2, 3, 4}},
        {3, 2, {1, 2, 3, 4, 5, 6, 7, 8}},
        {4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + "-" + std::to_string(c.mapId));
        // The old profile has to go before the store is written, so that the next one reads these
        // values when the map opens.
        freshProfile();
        store().setInt("CurrentStageUnlocked", c.stage);
        store().setInt("CurrentMapUnlocked", c.mapId);
        openMap();
        EXPECT_EQ(map()->getLayoutError(), "");
        std::set<int> open;
        // Indexed by stage number, 1 to 4; entry 0 is left out of the comparison below.
        int perStage[5] = {};
        for (const auto& b : map()->getButtons()) {
            if (b.unlocked) open.insert(b.id);
            ++perStage[b.stage];
        }
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(map()->getButtons().size(), 12u);
        EXPECT_EQ(std::vector<int>(perStage + 1, perStage + 5), (std::vector<int>{3, 3, 2, 4}));
        // The keys walk only the open maps.
        EXPECT_EQ(map()->getKeyItems().size(), c.open.size());
    }
}

TEST_F(StageMapTest, AnOpenMapChargesALifeAndStartsItsRunAfterThreeQuarterSeconds) {
    struct Case {
        int id;
        const char* run;
    };
    // Map 3 of stage 1 ends in the first boss fight.
    const Case cases[] = {{1, "play 1 1 2"}, {3, "play 1 3 2"}, {4, "play 2 1 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        exits.calls.clear();
        freshProfile();
        // The store outlives freshProfile(), so the life spent in the round before has to be put
        // back.
        store().setInt("MyLife", 5);
        store().setInt("CurrentStageUnlocked", 2);
        store().setInt("CurrentMapUnlocked", 1);
        store().setInt("LastPick", 2);
        openMap();
        EXPECT_NE(button(3)->bossOrder, 0);
        tapMap(c.id);
        EXPECT_EQ(menu->getLives(), 4);
        EXPECT_EQ(profile().getNumberOfLife(), 4);
        EXPECT_EQ(profile().getLastMapIdPlay(), c.id);
        // The life is taken at the tap and the run starts later. The menu is disabled in between,
        // so a second tap cannot charge again.
        EXPECT_FALSE(map()->getmMenu()->isEnabled());
        // 40 steps are about 0.67 s and 50 about 0.83 s, one on each side of the 0.75 s delay.
        h.step(40);
        EXPECT_TRUE(exits.calls.empty());
        h.step(10);
        EXPECT_EQ(exits.calls, std::vector<std::string>{c.run});
    }
}

TEST_F(StageMapTest, ALockedMapOrNoLifeLeftStartsNothing) {
    openMap();
    tapMap(2);  // locked on a fresh profile
    // 60 steps are a full second, longer than the delay before a run, so a run wrongly started
    // would have been recorded by now.
    h.step(60);
    EXPECT_EQ(profile().getNumberOfLife(), 5);
    EXPECT_TRUE(exits.calls.empty());

    freshProfile();
    store().setInt("MyLife", 0);
    openMap();
    tapMap(1);
    h.step(60);
    EXPECT_EQ(profile().getNumberOfLife(), 0);
    EXPECT_TRUE(exits.calls.empty());
    EXPECT_EQ(toasts(JSonHeroManager::getInstance()->getNotifyAtX(MenuLayer::kNoLifeNotice)), 1);
    // A refused tap leaves the menu usable, unlike one that starts a run.
    EXPECT_TRUE(map()->getmMenu()->isEnabled());
}

TEST_F(StageMapTest, OpenedAfterAWinTheAvatarWalksToTheNextMap) {
    struct Case {
        int last, after;
    };
    // Map 12 is the last one, so the avatar has nowhere further to go and stays there.
    for (const Case& c : {Case{1, 2}, Case{5, 6}, Case{12, 12}}) {
        SCOPED_TRACE(c.last);
        freshProfile();
        store().setInt("LastMapID", c.last);
        store().setBool("GetNewMap", true);
        open(true);
        EXPECT_EQ(profile().getLastMapIdPlay(), c.after);
        // The flag is cleared as soon as the map has opened, so the same win does not move the
        // avatar on again at the next visit.
        EXPECT_FALSE(profile().getIsGetNewMap());
        h.step(110);  // 0.5 s wait, 1.2 s walk
        const auto* to = button(c.after);
        ASSERT_NE(to, nullptr);
        ASSERT_NE(map()->getAvatar(), nullptr);
        EXPECT_NEAR(map()->getAvatar()->getPositionX(), to->position.x, 1.0f);
    }
}

TEST_F(StageMapTest, ABadLayoutIsNamedAndEveryMapCanStillBePlayed) {
    const std::string good =
        "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"32\" height=\"6\" "
        "tilewidth=\"120\" tileheight=\"120\">";
    auto point = [](int id, int stage, int mapId) {
        // x grows by 100 with the id, which keeps the buttons apart.
        return "<object id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(100 * id) +
               "\" y=\"300\"><properties><property name=\"id\" type=\"int\" value=\"" + std::to_string(id) +
               "\"/><property name=\"stage\" type=\"int\" value=\"" + std::to_string(stage) +
               "\"/><property name=\"mapId\" type=\"int\" value=\"" + std::to_string(mapId) +
               "\"/></properties><point/></object>";
    };
    struct Case {
        std::string name;
        const char* text;  // null: no file
        size_t buttons;
        const char* mentions;
    };
    // Stage 3 has two maps, so its map 7 cannot exist. Only that button is dropped and the two
    // good ones stay.
    const std::string twoGoodOneBad = good + "<objectgroup name=\"map\">" + point(1, 1, 1) + point(2, 1, 2) +
                                      point(3, 3, 7) + "</objectgroup></map>";
    const std::string noGroup = good + "</map>";
    // A layout that gives no buttons at all falls back to the full twelve; one that is partly good
    // keeps just its good buttons.
    const Case cases[] = {
        {"missing", nullptr, 12, "config_map.tmx"},
        {"not xml", "this is no map", 12, "config_map.tmx"},
        {"no group", noGroup.c_str(), 12, "no object group \"map\""},
        {"a wrong button", twoGoodOneBad.c_str(), 2, "stage 3, map 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exits.calls.clear();
        // Made before the map opens, so the layout is read from the patched root, and undone at
        // the end of each round.
        PatchedAssets assets("UI/Select_Stage/config_map.tmx", c.text);
        openMap();
        EXPECT_NE(map()->getLayoutError().find(c.mentions), std::string::npos) << map()->getLayoutError();
        EXPECT_NE(map()->getLayoutError().find(SelectStageLayer::kLayoutFile), std::string::npos);
        EXPECT_EQ(map()->getButtons().size(), c.buttons);
        tapMap(1);
        h.step(50);
        // No LastPick is stored in this test, so the run starts with hero 0.
        EXPECT_EQ(exits.calls, std::vector<std::string>{"play 1 1 0"});
        // Four rounds spend at most four of the five lives a new profile has, so the stock need
        // not be refilled.
        freshProfile();
    }
}

}  // namespace
