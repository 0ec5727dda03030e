/*
 * Drives menus with simulated touches and checks which callbacks run, which picture is visible and
 * who gets the touch. Each test sets up a Stage, adds a menu to its scene and then sends presses,
 * drags and releases in screen coordinates; callbacks record what happened in counters. The touch
 * sequences are table-driven, while separate tests cover overlapping items, toggles, menus in a
 * scroll view and callbacks that destroy their own menu. Ticks matter in some of them, because
 * autoreleased nodes are let go and scenes replaced between frames.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiStage.h"

using eng::Menu;
using eng::MenuItemImage;
using eng::MenuItemSprite;
using eng::MenuItemToggle;
using eng::Node;
using eng::Ref;
using eng::Sprite;
using eng::Vec2;
using uitest::Stage;

namespace {

// A 60 x 30 button centred at (100, 100) in a menu at (0, 0).
struct MenuScene {
    // Both lambdas capture this, so the object must stay where it is and outlive the touches sent
    // to the stage. Create it after the Stage and do not copy it.
    explicit MenuScene(Stage& stage) {
        item = MenuItemImage::create("ui/button.png", "ui/button_pressed.png", "ui/btn_off.png",
                                     [this](Ref* sender) {
                                         ++activations;
                                         lastSender = sender;
                                     });
        EXPECT_NE(item, nullptr);
        item->setPosition(100, 100);
        menu = Menu::create(item);
        stage.scene->addChild(menu);
        // Something behind the menu that claims every touch.
        behind = eng::EventListenerTouchOneByOne::create();
        // Returning true claims the touch. behindTouches thus tells whether the menu let a press
        // through: 0 after a press the menu took, 1 after one it ignored.
        behind->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++behindTouches;
            return true;
        };
        stage.input()->addListener(behind, stage.scene);
    }
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    eng::EventListenerTouchOneByOne* behind = nullptr;
    int activations = 0;
    int behindTouches = 0;
    Ref* lastSender = nullptr;
};

TEST(Menu, ItemLooksFollowItsState) {
    Stage stage;
    MenuScene s(stage);
    Node* normal = s.item->getNormalImage();
    Node* selected = s.item->getSelectedImage();
    Node* disabled = s.item->getDisabledImage();
    // Joins the names of all visible pictures, so two showing at once give "normalselected" and
    // fail the comparison. Each check therefore also proves that the other pictures are hidden.
    auto shown = [&] {
        std::string out;
        if (normal->isVisible()) out += "normal";
        if (selected->isVisible()) out += "selected";
        if (disabled->isVisible()) out += "disabled";
        return out;
    };
    EXPECT_EQ(shown(), "normal");
    EXPECT_EQ(s.item->getContentSize(), eng::Size(60, 30));
    stage.press({100, 100});
    EXPECT_EQ(shown(), "selected");
    EXPECT_TRUE(s.item->isSelected());
    // Dragging off the item deselects it without ending the touch: moving back to (110, 95),
    // inside the box 70..130 by 85..115, selects it again.
    stage.drag({300, 300});
    EXPECT_EQ(shown(), "normal");
    stage.drag({110, 95});
    EXPECT_EQ(shown(), "selected");
    stage.release({110, 95});
    EXPECT_EQ(shown(), "normal");
    s.item->setEnabled(false);
    EXPECT_EQ(shown(), "disabled");
    s.item->setEnabled(true);
    EXPECT_EQ(shown(), "normal");
}

// With only a normal picture there is nothing to switch to, so it has to stay visible in the
// selected and disabled states, or the button would vanish.
TEST(Menu, MissingLooksFallBackToTheNormalOne) {
    Stage stage;
    MenuItemSprite* item = MenuItemSprite::create(Sprite::create("ui/button.png"), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    item->selected();
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    item->setEnabled(false);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

// A picture that is named but cannot be loaded gives no item at all, whichever slot it is in, so
// callers must check create for null.
TEST(Menu, MissingPicturesGiveNoItem) {
    Stage stage;
    EXPECT_EQ(MenuItemImage::create("ui/none.png", "ui/button.png"), nullptr);
    EXPECT_EQ(MenuItemImage::create("ui/button.png", "ui/none.png"), nullptr);
    EXPECT_EQ(MenuItemImage::create("", ""), nullptr);
    EXPECT_EQ(MenuItemSprite::create(nullptr, nullptr), nullptr);
}

// The parts of a touch that a test case can script; the test body maps each one to a call on the
// stage or its input.
enum class Step { Press, Release, Move, Cancel };
struct Touch {
    Step step;
    Vec2 at;
};

// The cases fill this by position, so the three numbers at the end of each are setup, activations
// and behindTouches. The last two are totals after the whole sequence.
struct TouchCase {
    const char* name;
    std::vector<Touch> touches;
    // What the scene does first: 0 nothing, 1 disable the item, 2 disable the
    // menu, 3 hide the item, 4 hide the menu, 5 pause the menu.
    int setup;
    int activations;
    int behindTouches;
};
// Case names in test listings instead of raw bytes.
void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuTouches : public ::testing::TestWithParam<TouchCase> {};

TEST_P(MenuTouches, ActivateOnlyOnReleaseOverTheItem) {
    Stage stage;
    MenuScene s(stage);
    switch (GetParam().setup) {
        case 1:
            s.item->setEnabled(false);
            break;
        case 2:
            s.menu->setEnabled(false);
            break;
        case 3:
            s.item->setVisible(false);
            break;
        case 4:
            s.menu->setVisible(false);
            break;
        case 5:
            s.menu->pause();
            break;
        default:
            break;
    }
    for (const Touch& t : GetParam().touches) {
        switch (t.step) {
            case Step::Press:
                stage.press(t.at);
                break;
            case Step::Move:
                stage.drag(t.at);
                break;
            case Step::Release:
                stage.release(t.at);
                break;
            case Step::Cancel:
                stage.input()->touchCancelled(0, t.at);
                break;
        }
    }
    EXPECT_EQ(s.activations, GetParam().activations);
    EXPECT_EQ(s.behindTouches, GetParam().behindTouches);
    // Holds for each sequence, including the cancelled one: no item may stay highlighted once the
    // touch has ended.
    EXPECT_FALSE(s.item->isSelected());
    // The sender is only set by the callback, so it can be compared only when an activation took
    // place.
    if (s.activations) {
        EXPECT_EQ(s.lastSender, s.item);
    }
}

// The button covers 70..130 by 85..115. kEdge is 2 units inside its top right corner, and kOff is
// clear of it.
const Vec2 kOn{100, 100}, kEdge{128, 113}, kOff{200, 200};

// The press decides who owns the touch. "PressedBesideThenOnto" goes to the listener behind and
// never activates the item, though it is released on it. "MovedOutAndReleased" activates nothing,
// but the listener behind gets nothing either, as the menu had claimed the press. With setups 1 to
// 5 the menu must not claim the press, so it reaches the listener behind.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MenuTouches,
    ::testing::Values(
        TouchCase{"Tap", {{Step::Press, kOn}, {Step::Release, kOn}}, 0, 1, 0},
        TouchCase{"TapNearTheEdge", {{Step::Press, kEdge}, {Step::Release, kEdge}}, 0, 1, 0},
        TouchCase{"TapBesideGoesBehind", {{Step::Press, kOff}, {Step::Release, kOff}}, 0, 0, 1},
        TouchCase{
            "MovedOutAndReleased", {{Step::Press, kOn}, {Step::Move, kOff}, {Step::Release, kOff}}, 0, 0, 0},
        TouchCase{"MovedOutAndBack",
                  {{Step::Press, kOn}, {Step::Move, kOff}, {Step::Move, kOn}, {Step::Release, kOn}},
                  0,
                  1,
                  0},
        TouchCase{"ReleasedOutsideWithoutMoves", {{Step::Press, kOn}, {Step::Release, kOff}}, 0, 0, 0},
        TouchCase{
            "PressedBesideThenOnto", {{Step::Press, kOff}, {Step::Move, kOn}, {Step::Release, kOn}}, 0, 0, 1},
        TouchCase{"Cancelled", {{Step::Press, kOn}, {Step::Cancel, kOn}}, 0, 0, 0},
        TouchCase{"DisabledItem", {{Step::Press, kOn}, {Step::Release, kOn}}, 1, 0, 1},
        TouchCase{"DisabledMenu", {{Step::Press, kOn}, {Step::Release, kOn}}, 2, 0, 1},
        TouchCase{"HiddenItem", {{Step::Press, kOn}, {Step::Release, kOn}}, 3, 0, 1},
        TouchCase{"HiddenMenu", {{Step::Press, kOn}, {Step::Release, kOn}}, 4, 0, 1},
        TouchCase{"PausedMenu", {{Step::Press, kOn}, {Step::Release, kOn}}, 5, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu's state matters at the release too, not just at the press. The tap after enabling it
// again shows that the interrupted touch leaves nothing behind that blocks the next one.
TEST(Menu, DisablingDuringTheTouchStopsTheActivation) {
    Stage stage;
    MenuScene s(stage);
    stage.press(kOn);
    s.menu->setEnabled(false);
    stage.release(kOn);
    EXPECT_EQ(s.activations, 0);
    s.menu->setEnabled(true);
    stage.tap(kOn);
    EXPECT_EQ(s.activations, 1);
}

// The items are 60 wide, so back covers x 70..130 and front 90..150. The tap at 110 hits both and
// must go to front, the later argument of create; the one at 80 can only hit back.
TEST(Menu, TheFrontMostOfOverlappingItemsIsHit) {
    Stage stage;
    std::vector<int> hits;
    auto* back = MenuItemImage::create("ui/button.png", "", [&](Ref*) { hits.push_back(1); });
    auto* front = MenuItemImage::create("ui/button.png", "", [&](Ref*) { hits.push_back(2); });
    back->setPosition(100, 100);
    front->setPosition(120, 100);
    Menu* menu = Menu::create(back, front);
    stage.scene->addChild(menu);
    stage.tap({110, 100});
    stage.tap({80, 100});
    EXPECT_EQ(hits, (std::vector<int>{2, 1}));
}

// The callback tears down everything that owns the menu and the item.
TEST(Menu, CallbackMayRemoveItsOwnMenu) {
    Stage stage;
    Node* owner = Node::create();
    stage.scene->addChild(owner);
    int calls = 0;
    auto* item = MenuItemImage::create("ui/button.png", "", [&](Ref* sender) {
        ++calls;
        owner->removeFromParentAndCleanup(true);  // the last reference to the menu
        // The sender is still usable during the call.
        EXPECT_FALSE(static_cast<MenuItemImage*>(sender)->isSelected());
    });
    item->setPosition(100, 100);
    owner->addChild(Menu::create(item));
    stage.tick();  // the pool lets go of the autoreleased nodes
    stage.tap(kOn);
    EXPECT_EQ(calls, 1);
    // A second tap on the same spot must do nothing, since the menu's listener has to go away
    // together with the menu.
    stage.tick();
    stage.tap(kOn);
    EXPECT_EQ(calls, 1);
}

TEST(Menu, CallbackMayReplaceTheScene) {
    Stage stage;
    int calls = 0;
    auto* item = MenuItemImage::create("ui/button.png", "", [&](Ref*) {
        ++calls;
        // Swaps the scene while the old scene's menu is still handling the touch. The ticks
        // further down give the director frames to make the change, after which the old button
        // must no longer react.
        stage.director()->replaceScene(eng::Scene::create());
    });
    item->setPosition(100, 100);
    stage.scene->addChild(Menu::create(item));
    stage.tick();
    stage.tap(kOn);
    stage.tick(2);
    stage.tap(kOn);
    EXPECT_EQ(calls, 1);
}

TEST(Menu, ToggleCyclesItsSubItemsBeforeTheCallback) {
    Stage stage;
    auto* on = MenuItemImage::create("ui/btn_on.png", "");
    auto* off = MenuItemImage::create("ui/btn_off.png", "");
    std::vector<unsigned> seen;
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); }, on,
        off);
    ASSERT_NE(toggle, nullptr);
    toggle->setPosition(100, 100);
    stage.scene->addChild(Menu::create(toggle));
    EXPECT_EQ(toggle->getSelectedItem(), on);
    // Only the sub-item being shown is a child of the toggle; the others are kept without a parent
    // until selected.
    EXPECT_EQ(on->getParent(), toggle);
    EXPECT_EQ(off->getParent(), nullptr);
    toggle->setSelectedIndex(1);  // quiet
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(toggle->getSelectedItem(), off);
    stage.tap(kOn);
    stage.tap(kOn);
    stage.tap(kOn);
    // Starting from index 1, three taps wrap around to 0, 1 and 0. The callback reads the index
    // after the step, so it sees the new state and not the one that was tapped.
    EXPECT_EQ(seen, (std::vector<unsigned>{0, 1, 0}));
    // The toggle takes its size from the sub-item on show, so its touch area follows the
    // selection.
    EXPECT_EQ(toggle->getContentSize(), eng::Size(40, 20));
    toggle->setSelectedIndex(7);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(MenuItemToggle::createWithCallback(nullptr, std::vector<eng::MenuItem*>{}), nullptr);
}

TEST(Menu, AnItemIsFoundByTag) {
    Stage stage;
    MenuScene s(stage);
    // Removed without cleanup, and no tick runs before it is added again, so the autorelease pool
    // still holds the item while it has no parent. The tap then shows that its callback survived
    // the move.
    s.menu->removeChild(s.item, false);
    s.menu->addChild(s.item, 0, 777);
    EXPECT_EQ(s.menu->getChildByTag(777), s.item);
    stage.tap(kOn);
    EXPECT_EQ(s.activations, 1);
}

// A menu of buttons inside a horizontal scroll view: taps press the
// buttons, a drag scrolls and presses nothing.
class MenuInScrollView : public ::testing::Test {
protected:
    void SetUp() override {
        view = eng::ScrollView::create();
        view->setDirection(eng::ScrollView::Direction::Horizontal);
        view->setContentSize({300, 200});
        // 900 wide in a view of 300 leaves 600 to scroll, which is what the percentages refer to.
        view->setInnerContainerSize({900, 200});
        view->setPosition(50, 50);
        item = MenuItemImage::create("ui/button.png", "", [this](Ref*) { ++activations; });
        item->setPosition(100, 100);  // inside the container
        far = MenuItemImage::create("ui/button.png", "", [this](Ref*) { ++farActivations; });
        far->setPosition(500, 100);  // beyond the view until scrolled
        Menu* menu = Menu::create(item, far);
        view->addChild(menu);
        stage.scene->addChild(view);
    }
    // Built before SetUp runs, so the stage is there when the nodes are created.
    Stage stage;
    eng::ScrollView* view = nullptr;
    MenuItemImage* item = nullptr;
    MenuItemImage* far = nullptr;
    int activations = 0, farActivations = 0;
};

TEST_F(MenuInScrollView, TapPressesTheItem) {
    stage.tap({150, 150});
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuInScrollView, DragScrollsInsteadOfPressing) {
    stage.swipe({150, 150}, {50, 150});
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(item->isSelected());
    // The container moves left with the finger. A loose bound is used instead of the full swipe of
    // 100, so the test does not fix the exact distance.
    EXPECT_LT(view->getInnerContainerPosition().x, -50);
}

TEST_F(MenuInScrollView, ItemsOutsideTheViewCannotBePressed) {
    // The far item sits at x = 550 on screen, outside the 50..350 view.
    stage.tap({550, 150});
    EXPECT_EQ(farActivations, 0);
    // 50 percent of the 600 scrollable units is 300, so far lands at 50 + 500 - 300 = 250 on
    // screen. The same item that ignored the tap while clipped must now react.
    view->jumpToPercentHorizontal(50);  // container at -300: the item at 250
    stage.tap({250, 150});
    EXPECT_EQ(farActivations, 1);
}

}  // namespace
