/*
 * Drives scroll views and list views with scripted touches and ticks, then checks where the inner
 * container ended up and which events were reported. ViewScene and ListScene build one widget on a
 * Stage and log its events from listeners, so a test builds the Stage first, then the scene, then
 * moves something and compares positions and logs. Positions use a y axis that grows upwards, so a
 * vertical view rests at a negative y and climbs towards 0 as it scrolls down its content. The
 * clipping tests read pixels back from the software renderer instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiStage.h"

using eng::ListView;
using eng::Ref;
using eng::ScrollView;
using eng::Vec2;
using uitest::Back;
using uitest::Stage;

namespace {

using Ev = ScrollView::EventType;

// A 200 x 100 view at (100, 100) over a taller (or wider) container.
struct ViewScene {
    // The sizes fix the travel used throughout: vertical 300 - 100 = 200 points, horizontal 600 -
    // 200 = 400. Bounce is off unless asked for, so positions stop exactly at the edges.
    ViewScene(Stage& stage, ScrollView::Direction dir, bool bounce = false) {
        view = ScrollView::create();
        view->setDirection(dir);
        view->setContentSize({200, 100});
        view->setInnerContainerSize(dir == ScrollView::Direction::Horizontal ? eng::Size(600, 100)
                                                                             : eng::Size(200, 300));
        view->setBounceEnabled(bounce);
        view->setPosition(100, 100);
        // The lambda captures this, so the scene object has to stay at the same address for as
        // long as the view can report. A copy would leave the events going to the old object.
        view->addEventListener([this](Ref* sender, Ev e) {
            EXPECT_EQ(sender, view);
            ++counts[e];
            order.push_back(e);
        });
        stage.scene->addChild(view);
    }
    // Uses find because operator[] would insert an entry and cannot be called on a const map. An
    // event that was not reported counts as 0.
    int count(Ev e) const {
        auto it = counts.find(e);
        return it == counts.end() ? 0 : it->second;
    }
    // A bare pointer: the test that takes the view out of the tree holds its own RefPtr first.
    ScrollView* view = nullptr;
    std::map<Ev, int> counts;
    // The same events as in counts, in the order they arrived, for checks on which came first.
    std::vector<Ev> order;
};

TEST(ScrollView, StartsShowingTheTopOrTheLeft) {
    Stage stage;
    ViewScene v(stage, ScrollView::Direction::Vertical);
    // The top edges line up at y = 100 - 300 = -200. Horizontally the left edges line up at x = 0.
    EXPECT_EQ(v.view->getInnerContainerPosition(), Vec2(0, -200));
    EXPECT_FLOAT_EQ(v.view->getScrolledPercentVertical(), 0);
    ViewScene h(stage, ScrollView::Direction::Horizontal);
    EXPECT_EQ(h.view->getInnerContainerPosition(), Vec2(0, 0));
    // The container is never smaller than the view.
    h.view->setInnerContainerSize({50, 50});
    // Each axis is raised on its own: 50 becomes 200 across and 50 becomes 100 up.
    EXPECT_EQ(h.view->getInnerContainerSize(), eng::Size(200, 100));
    // Children go into the container.
    eng::Node* child = eng::Node::create();
    v.view->addChild(child);
    EXPECT_EQ(child->getParent(), v.view->getInnerContainer());
}

// One jump: the percent asked for, which may lie outside 0..100, and the container position it
// must give.
struct PercentCase {
    const char* name;
    bool vertical;
    float percent;
    Vec2 position;
};
// Case names in test listings instead of raw bytes.
void PrintTo(const PercentCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollViewPercent : public ::testing::TestWithParam<PercentCase> {};

// Vertical percents raise y from -200 to 0, horizontal ones lower x from 0 to -400. So 25 gives
// -200 + 0.25 * 200 = -150 vertically, and 50 gives -0.5 * 400 = -200 horizontally.
TEST_P(ScrollViewPercent, JumpsPutTheContainerWhereThePercentSays) {
    Stage stage;
    const PercentCase& c = GetParam();
    ViewScene v(stage, c.vertical ? ScrollView::Direction::Vertical : ScrollView::Direction::Horizontal);
    if (c.vertical)
        v.view->jumpToPercentVertical(c.percent);
    else
        v.view->jumpToPercentHorizontal(c.percent);
    EXPECT_NEAR(v.view->getInnerContainerPosition().x, c.position.x, 1e-3);
    EXPECT_NEAR(v.view->getInnerContainerPosition().y, c.position.y, 1e-3);
    // The percent read back is the clamped one: 250 comes back as 100 and -20 as 0.
    const float clamped = std::clamp(c.percent, 0.0f, 100.0f);
    EXPECT_NEAR(c.vertical ? v.view->getScrolledPercentVertical() : v.view->getScrolledPercentHorizontal(),
                clamped, 1e-3);
}

// The last argument turns the case name into the test name; gtest wants these unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, ScrollViewPercent,
                         ::testing::Values(PercentCase{"VerticalTop", true, 0, {0, -200}},
                                           PercentCase{"VerticalQuarter", true, 25, {0, -150}},
                                           PercentCase{"VerticalBottom", true, 100, {0, 0}},
                                           PercentCase{"VerticalPastTheEnd", true, 250, {0, 0}},
                                           PercentCase{"HorizontalLeft", false, 0, {0, 0}},
                                           PercentCase{"HorizontalMiddle", false, 50, {-200, 0}},
                                           PercentCase{"HorizontalRight", false, 100, {-400, 0}},
                                           PercentCase{"HorizontalNegative", false, -20, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollView, TimedScrollMovesEveryTickAndEndsOnTime) {
    Stage stage;
    ViewScene v(stage, ScrollView::Direction::Horizontal);
    v.view->scrollToPercentHorizontal(100, 1.0f, true);
    EXPECT_TRUE(v.view->isAutoScrolling());
    // Thirty ticks stand for half of the one-second scroll.
    stage.tick(30);
    const float half = v.view->getInnerContainerPosition().x;
    // Eased out: more than half the way after half the time.
    EXPECT_LT(half, -200);
    EXPECT_GT(half, -400);
    // 61 ticks in all, one more than a second needs, so that a rounding remainder in the added-up
    // time cannot leave the scroll unfinished.
    stage.tick(31);
    EXPECT_NEAR(v.view->getInnerContainerPosition().x, -400, 1e-3);
    EXPECT_FALSE(v.view->isAutoScrolling());
    EXPECT_EQ(v.count(Ev::AutoscrollEnded), 1);
    EXPECT_EQ(v.count(Ev::ScrollToRight), 1);
    // About one report per tick for 60 ticks; the range leaves room for how the first and last
    // tick are counted.
    EXPECT_GE(v.count(Ev::Scrolling), 58);
    EXPECT_LE(v.count(Ev::Scrolling), 61);
}

TEST(ScrollView, LinearTimedScrollIsHalfWayAtHalfTime) {
    Stage stage;
    ViewScene v(stage, ScrollView::Direction::Vertical);
    v.view->scrollToPercentVertical(100, 0.5f, false);
    // A quarter of a second out of half a second, so 100 of the 200 points. One tick is worth
    // about 6.7 points, so a tolerance of 1 still catches a scroll that is a tick early or late.
    stage.tick(15);
    EXPECT_NEAR(v.view->getInnerContainerPosition().y, -100, 1);
}

TEST(ScrollView, DragMovesTheContainerAndReportsIt) {
    Stage stage;
    ViewScene v(stage, ScrollView::Direction::Vertical);
    // With inertia on, the release could start a scroll of its own and blur the exact numbers
    // below.
    v.view->setInertiaScrollEnabled(false);
    // Up by 50 in 10-point steps; the first one already passes the drag threshold.
    stage.swipe({200, 120}, {200, 170}, 5);
    EXPECT_NEAR(v.view->getInnerContainerPosition().y, -150, 1e-3);
    EXPECT_EQ(v.count(Ev::ScrollingBegan), 1);
    EXPECT_EQ(v.count(Ev::ScrollingEnded), 1);
    // Five moves give five reports, so the move that starts the drag also scrolls by its full 10
    // points: -200 + 50 = -150.
    EXPECT_EQ(v.count(Ev::Scrolling), 5);
    EXPECT_EQ(v.order.front(), Ev::ScrollingBegan);
    // Sideways moves do nothing to a vertical view.
    stage.swipe({200, 150}, {100, 150}, 5);
    EXPECT_NEAR(v.view->getInnerContainerPosition().x, 0, 1e-3);
}

TEST(ScrollView, SmallMovesAreNotADrag) {
    Stage stage;
    ViewScene v(stage, ScrollView::Direction::Vertical);
    // Five moves of 1 point add up to 5, which stays under the drag threshold, while the single
    // 10-point step in the test above passes it.
    stage.swipe({200, 120}, {200, 125}, 5);
    EXPECT_EQ(v.count(Ev::ScrollingBegan), 0);
    EXPECT_EQ(v.count(Ev::Scrolling), 0);
}

TEST(ScrollView, WithoutBounceTheContainerStopsAtTheEdge) {
    Stage stage;
    ViewScene v(stage, ScrollView::Direction::Vertical);
    // The finger goes down 70 points, which would pull the container below -200. A move that
    // changes nothing must not be reported as scrolling either.
    stage.swipe({200, 180}, {200, 110}, 7);  // down: already at the top
    EXPECT_NEAR(v.view->getInnerContainerPosition().y, -200, 1e-3);
    EXPECT_EQ(v.count(Ev::Scrolling), 0);
}

TEST(ScrollView, WithBounceItOverscrollsAndSpringsBack) {
    Stage stage;
    ViewScene v(stage, ScrollView::Direction::Vertical, true);
    stage.swipe({200, 180}, {200, 110}, 7);
    // swipe() does not tick after its release, so this still sees the overscrolled position before
    // the spring-back has had time to run.
    EXPECT_LT(v.view->getInnerContainerPosition().y, -200);
    EXPECT_GE(v.view->getInnerContainerPosition().y, -250);  // at most half the view past the edge
    EXPECT_EQ(v.count(Ev::BounceTop), 1);
    // Twenty ticks are enough for the return to -200, which ends as an auto-scroll and reports
    // that once.
    stage.tick(20);
    EXPECT_NEAR(v.view->getInnerContainerPosition().y, -200, 1e-3);
    EXPECT_EQ(v.count(Ev::AutoscrollEnded), 1);
}

TEST(ScrollView, AFlingKeepsGoingAfterTheRelease) {
    Stage stage;
    ViewScene v(stage, ScrollView::Direction::Horizontal);
    // 25 points to the left per tick, with inertia left at its default, so the release happens at
    // speed.
    stage.swipe({250, 150}, {150, 150}, 4);
    const float atRelease = v.view->getInnerContainerPosition().x;
    // Two seconds' worth of ticks, after which the fling must have died out or stopped at the
    // right edge, -400.
    stage.tick(120);
    EXPECT_LT(v.view->getInnerContainerPosition().x, atRelease - 10);
    EXPECT_FALSE(v.view->isAutoScrolling());
    EXPECT_GE(v.view->getInnerContainerPosition().x, -400);
}

TEST(ScrollView, TouchesOffStopsScrolling) {
    Stage stage;
    ViewScene v(stage, ScrollView::Direction::Vertical);
    v.view->setTouchEnabled(false);
    stage.swipe({200, 120}, {200, 170}, 5);
    EXPECT_NEAR(v.view->getInnerContainerPosition().y, -200, 1e-3);
    // Not even ScrollingBegan may arrive, hence the check on the whole log and not on one count.
    EXPECT_TRUE(v.order.empty());
}

// Software-rendered: a red block four times the view's area inside it.
class ScrollViewClip : public ::testing::TestWithParam<bool> {};

TEST_P(ScrollViewClip, ContentIsCutToTheView) {
    Stage stage(Back::Software);
    // Fatal on purpose: without the software renderer there are no pixels to read and the rest
    // makes no sense.
    ASSERT_TRUE(stage.softwareReady());
    ViewScene v(stage, ScrollView::Direction::Vertical);
    v.view->setClippingEnabled(GetParam());
    auto* block = eng::ColorLayer::create({255, 0, 0, 255}, 400, 300);
    block->setPosition(0, 0);  // container space: covers x 100..500, y -100..200 on screen
    v.view->addChild(block);
    // Pixels come from the last drawn frame, so the new block needs a tick before it can be seen.
    stage.tick();
    const eng::Color4B red{255, 0, 0, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(stage.pixelAt({150, 150}), red);  // inside the view
    EXPECT_EQ(stage.pixelAt({295, 195}), red);  // its top-right corner
    // The block covers both outside points, so they turn red unless clipping cuts it. This proves
    // that the black seen with clipping on comes from the clip and not from a block that is too
    // small.
    const eng::Color4B outside = GetParam() ? black : red;
    EXPECT_EQ(stage.pixelAt({400, 150}), outside);  // right of the view
    EXPECT_EQ(stage.pixelAt({150, 60}), outside);   // below the view
    // Scrolled to the bottom the block (y -100..200 -> 100..400) still fills the view.
    v.view->jumpToBottom();
    // The jump changes the position at once, but the picture follows with the next tick.
    stage.tick();
    EXPECT_EQ(stage.pixelAt({150, 150}), red);
    EXPECT_EQ(stage.pixelAt({150, 250}), outside);  // above the view
}

INSTANTIATE_TEST_SUITE_P(Clipping, ScrollViewClip, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

// A button inside the view: taps reach it, drags scroll and cancel it.
class ButtonInScrollView : public ::testing::Test {
protected:
    // The scene is made here because it needs the stage. The button goes in through the view's
    // addChild, so its position is in container space and it moves with the scrolling.
    void SetUp() override {
        v = std::make_unique<ViewScene>(stage, ScrollView::Direction::Vertical);
        button = eng::Button::create("ui/button.png");
        button->setPosition(100, 250);  // container space; on screen (200, 150) at first
        button->addTouchEventListener(
            [this](Ref*, eng::Widget::TouchEventType t) { events.push_back(int(t)); });
        v->view->addChild(button);
    }
    Stage stage;
    // On the heap and built in place, so the address captured by the listener stays the same.
    std::unique_ptr<ViewScene> v;
    eng::Button* button = nullptr;
    std::vector<int> events;
    // Kept as ints so that whole event lists can be compared and printed by gtest.
    const int began = int(eng::Widget::TouchEventType::Began),
              ended = int(eng::Widget::TouchEventType::Ended),
              canceled = int(eng::Widget::TouchEventType::Canceled);
};

TEST_F(ButtonInScrollView, TapPressesIt) {
    stage.tap({200, 150});
    EXPECT_EQ(events, (std::vector<int>{began, ended}));
    EXPECT_EQ(v->count(Ev::Scrolling), 0);
}

TEST_F(ButtonInScrollView, DragScrollsAndCancelsThePress) {
    stage.swipe({200, 150}, {200, 190}, 4);
    // No Moved in between: the first 10-point step already makes it a drag, and the view takes the
    // press away from the button. The release then adds no Ended.
    EXPECT_EQ(events, (std::vector<int>{began, canceled}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_GT(v->count(Ev::Scrolling), 0);
    // Half of the 40-point swipe is enough here; exact distances are checked in the plain drag
    // test.
    EXPECT_GT(v->view->getInnerContainerPosition().y, -200 + 20);
}

TEST_F(ButtonInScrollView, ScrolledOutOfTheViewItCannotBePressed) {
    v->view->jumpToBottom();  // the button moves up to y = 350, above the view
    // The tap lands on the button's own spot, 250 + 100 = 350, but outside the view's 100..200,
    // and that alone must block it.
    stage.tap({200, 350});
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonInScrollView, WithScrollingOffTapsStillWork) {
    v->view->setTouchEnabled(false);
    // Ten points would count as a drag if the view were listening. The release at y = 140 is still
    // on the button, which reaches from 135 to 165.
    stage.swipe({200, 150}, {200, 140}, 2);
    EXPECT_EQ(v->count(Ev::Scrolling), 0);
    // Looks at the last event alone, since Moved reports may stand before it.
    EXPECT_EQ(events.back(), ended);
}

// Five 50 x 50 items in a horizontal 200 x 100 list at (100, 100).
struct ListScene {
    explicit ListScene(Stage& stage, bool buttons = false) {
        list = ListView::create();
        list->setDirection(ScrollView::Direction::Horizontal);
        list->setContentSize({200, 100});
        list->setBounceEnabled(true);
        list->setItemsMargin(10);
        list->setPosition(100, 100);
        for (int i = 0; i < 5; ++i) {
            // The casts give both branches one type; Button* and Sprite* do not convert to each
            // other.
            eng::Node* item = buttons ? static_cast<eng::Node*>(eng::Button::create("ui/tile.png"))
                                      : static_cast<eng::Node*>(eng::Sprite::create("ui/tile.png"));
            // EXPECT and not ASSERT, because a fatal assertion returns from the function and gtest
            // does not allow that in a constructor.
            EXPECT_NE(item, nullptr);
            list->pushBackCustomItem(item);
        }
        list->addItemEventListener([this](Ref*, ListView::EventType t) {
            // The index is read from the list during the callback, so "start 2" also shows that
            // the selection was set before the report.
            events.push_back((t == ListView::EventType::OnSelectedItemStart ? "start " : "end ") +
                             std::to_string(list->getCurSelectedIndex()));
        });
        // Counts scroll view events of whatever type, so it tells that something happened but not
        // what.
        list->addEventListener([this](Ref*, ScrollView::EventType) { ++scrollEvents; });
        stage.scene->addChild(list);
    }
    ListView* list = nullptr;
    std::vector<std::string> events;
    int scrollEvents = 0;
};

TEST(ListView, LaysItsItemsOutInARow) {
    Stage stage;
    ListScene l(stage);
    // 5 x 50 + 4 x 10.
    EXPECT_EQ(l.list->getInnerContainerSize(), eng::Size(290, 100));
    for (size_t i = 0; i < 5; ++i) {
        const eng::Rect box = l.list->getItem(i)->getBoundingBox();
        // Width plus margin, 50 + 10, so item 3 starts at 180. Across, (100 - 50) / 2 = 25.
        EXPECT_FLOAT_EQ(box.getMinX(), 60.0f * i);
        EXPECT_FLOAT_EQ(box.getMinY(), 25.0f);  // centred across
    }
    l.list->removeItem(0);
    // No tick has passed since the removal: the item that moved to the front must already have its
    // new place when asked.
    EXPECT_FLOAT_EQ(l.list->getItem(0)->getBoundingBox().getMinX(), 0);
    EXPECT_EQ(l.list->getItems().size(), 4u);
}

TEST(ListView, ResizingTheViewPlacesTheItemsAgain) {
    Stage stage;
    ListScene l(stage);
    l.list->setContentSize({400, 160});
    // The items need 290 points, less than the new width, so the container grows with the view to
    // 400. Item 3 keeps x = 3 * 60 and is centred again at (160 - 50) / 2 = 55.
    EXPECT_EQ(l.list->getInnerContainerSize(), eng::Size(400, 160));
    EXPECT_FLOAT_EQ(l.list->getItem(3)->getBoundingBox().getMinY(), 55.0f);
    EXPECT_FLOAT_EQ(l.list->getItem(3)->getBoundingBox().getMinX(), 180.0f);
}

TEST(ScrollView, RemovedDuringADragItTakesNewTouchesWhenBack) {
    Stage stage;
    ViewScene v(stage, ScrollView::Direction::Vertical);
    v.view->setInertiaScrollEnabled(false);
    // Keeps the view alive between leaving the tree and being added back.
    eng::RefPtr<ScrollView> keep(v.view);
    stage.press({200, 150});
    stage.drag({200, 170});
    v.view->removeFromParentAndCleanup(true);
    // The finger lifts while the view is out of the tree. A drag still remembered from before
    // would spoil the next one.
    stage.release({200, 170});
    stage.scene->addChild(v.view);
    const float y = v.view->getInnerContainerPosition().y;
    stage.swipe({200, 120}, {200, 150}, 3);
    // Measured from wherever the first drag left it. The two drags ask for 20 + 30 of the 200
    // points of travel, so no edge cuts the distance short.
    EXPECT_NEAR(v.view->getInnerContainerPosition().y, y + 30, 1e-3);
}

class ListViewPicks : public ::testing::TestWithParam<bool> {};

// Runs with sprites and with buttons as items: buttons handle touches themselves, and the list
// must pick them all the same.
TEST_P(ListViewPicks, ATapPicksTheItemUnderIt) {
    Stage stage;
    ListScene l(stage, GetParam());
    // Item 2 spans x 120..170 in the list: 220..270 on screen.
    stage.tap({245, 150});
    EXPECT_EQ(l.events, (std::vector<std::string>{"start 2", "end 2"}));
    // Between items: nothing.
    stage.tap({215, 150});
    // x = 215 is 115 in the list, in the margin between item 1 (60..110) and item 2 (120..170).
    // The size stays at the two events of the first tap.
    EXPECT_EQ(l.events.size(), 2u);
}

TEST_P(ListViewPicks, ADragScrollsAndPicksNothing) {
    Stage stage;
    ListScene l(stage, GetParam());
    stage.swipe({245, 150}, {150, 150}, 5);
    // The start is reported at the press, before anyone can know it will be a drag. The missing
    // "end 2" is what shows that nothing was picked.
    EXPECT_EQ(l.events, (std::vector<std::string>{"start 2"}));
    EXPECT_GT(l.scrollEvents, 0);
    // The 95-point drag is longer than the 290 - 200 = 90 points of travel and bounce is on, so
    // the test checks the direction and not an exact place.
    EXPECT_LT(l.list->getInnerContainerPosition().x, 0);
}

INSTANTIATE_TEST_SUITE_P(Items, ListViewPicks, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Buttons" : "Sprites"); });

}  // namespace
