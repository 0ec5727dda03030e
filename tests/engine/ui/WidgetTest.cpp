/*
 * Tests buttons, check boxes and radio groups by touching them on a Stage and comparing the events
 * they report with the expected list. ButtonScene logs touch events, clicks and touches that fall
 * through to a listener behind the button into one vector, so the order between them is tested
 * too. The button sequences are a table of setups and finger paths; the remaining tests look at
 * pictures, missing files, removal from a callback and group selection.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/RadioButton.h"
#include "engine/ui/RadioButtonGroup.h"
#include "tests/engine/ui/UiStage.h"

using eng::Button;
using eng::CheckBox;
using eng::RadioButton;
using eng::RadioButtonGroup;
using eng::Ref;
using eng::Vec2;
using eng::Widget;
using uitest::Stage;

namespace {

// Text makes a failed comparison readable. The final return covers values outside the four cases.
std::string name(Widget::TouchEventType t) {
    switch (t) {
        case Widget::TouchEventType::Began:
            return "began";
        case Widget::TouchEventType::Moved:
            return "moved";
        case Widget::TouchEventType::Ended:
            return "ended";
        case Widget::TouchEventType::Canceled:
            return "canceled";
    }
    return "?";
}

// A 60 x 30 button centred at (100, 100), with a listener behind it.
struct ButtonScene {
    // The listeners capture this, so the scene has to stay in place while the button or the
    // listener behind it can still be called.
    explicit ButtonScene(Stage& stage) {
        button = Button::create("ui/button.png", "ui/button_pressed.png", "ui/btn_off.png");
        EXPECT_NE(button, nullptr);
        button->setPosition(100, 100);
        button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType t) {
            EXPECT_EQ(sender, button);
            events.push_back(name(t));
        });
        button->addClickEventListener([this](Ref*) { events.push_back("click"); });
        stage.scene->addChild(button);
        behind = eng::EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            events.push_back("behind");
            // Returning false gives up the touch, so this listener logs the press and hears
            // nothing of the moves or the release.
            return false;
        };
        // Tied to the scene, the button's parent, so the button is asked first. "behind" in the
        // log means that the button let the press through.
        stage.input()->addListener(behind, stage.scene);
    }
    Button* button = nullptr;
    eng::EventListenerTouchOneByOne* behind = nullptr;
    std::vector<std::string> events;
};

enum class Setup { None, Disabled, TouchOff, Hidden, NoSwallow };

struct ButtonCase {
    const char* name;
    Setup setup;
    // Must not be empty, since the first point is pressed and the last released. Two points mean
    // no move at all.
    std::vector<Vec2> path;  // press, moves, release
    std::vector<std::string> events;
};
// Case names in test listings instead of raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonTouches : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonTouches, ReportTheirTouchEvents) {
    Stage stage;
    ButtonScene s(stage);
    switch (GetParam().setup) {
        case Setup::Disabled:
            s.button->setEnabled(false);
            break;
        case Setup::TouchOff:
            s.button->setTouchEnabled(false);
            break;
        case Setup::Hidden:
            s.button->setVisible(false);
            break;
        case Setup::NoSwallow:
            s.button->setSwallowTouches(false);
            break;
        case Setup::None:
            break;
    }
    const auto& path = GetParam().path;
    stage.press(path.front());
    // Skips the first and the last point: a path of three drags to index 1 alone.
    for (size_t i = 1; i + 1 < path.size(); ++i) stage.drag(path[i]);
    stage.release(path.back());
    EXPECT_EQ(s.events, GetParam().events);
    // Whatever the path or the setup, the button must not stay pressed once the finger is up.
    EXPECT_FALSE(s.button->isHighlighted());
}

// The button covers x 70..130 and y 85..115, so kOn is its centre and kOff is well outside.
const Vec2 kOn{100, 100}, kOff{300, 300};

// A release off the button ends in "canceled" with no click. A disabled, untouchable or hidden
// button leaves the press to the listener behind. Without swallowing both hear it, the button
// first, and the click still follows.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ButtonTouches,
    ::testing::Values(
        ButtonCase{"Tap", Setup::None, {kOn, kOn}, {"began", "ended", "click"}},
        ButtonCase{"MovedAndReleasedOn",
                   Setup::None,
                   {kOn, {110, 105}, {110, 105}},
                   {"began", "moved", "ended", "click"}},
        ButtonCase{"ReleasedOff", Setup::None, {kOn, kOff, kOff}, {"began", "moved", "canceled"}},
        ButtonCase{"PressedOff", Setup::None, {kOff, kOff}, {"behind"}},
        ButtonCase{"Disabled", Setup::Disabled, {kOn, kOn}, {"behind"}},
        ButtonCase{"TouchesOff", Setup::TouchOff, {kOn, kOn}, {"behind"}},
        ButtonCase{"Hidden", Setup::Hidden, {kOn, kOn}, {"behind"}},
        ButtonCase{"NotSwallowing", Setup::NoSwallow, {kOn, kOn}, {"began", "behind", "ended", "click"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Button, ShowsThePressedAndDisabledPictures) {
    Stage stage;
    ButtonScene s(stage);
    // Joins the names of all visible pictures, so two shown at once would read "normalpressed" and
    // fail the comparison.
    auto shown = [&] {
        std::string out;
        if (s.button->getRendererNormal()->isVisible()) out += "normal";
        if (s.button->getRendererClicked()->isVisible()) out += "pressed";
        if (s.button->getRendererDisabled()->isVisible()) out += "disabled";
        return out;
    };
    EXPECT_EQ(shown(), "normal");
    // No size was set, so it comes from the picture.
    EXPECT_EQ(s.button->getContentSize(), eng::Size(60, 30));
    stage.press(kOn);
    EXPECT_EQ(shown(), "pressed");
    // The finger stays down here: sliding off shows the normal picture, and sliding back on shows
    // the pressed one again.
    stage.drag(kOff);
    EXPECT_EQ(shown(), "normal");
    stage.drag(kOn);
    EXPECT_EQ(shown(), "pressed");
    stage.release(kOn);
    EXPECT_EQ(shown(), "normal");
    s.button->setEnabled(false);
    EXPECT_EQ(shown(), "disabled");
}

TEST(Button, WithoutPicturesIsATouchAreaOfItsSize) {
    Stage stage;
    Button* b = Button::create();
    b->setContentSize({711, 400});
    // With its lower left corner at the origin the button covers the whole stage. Anchored at its
    // middle it would end at about (355, 200) and miss the second tap.
    b->setAnchorPoint({0, 0});
    int taps = 0;
    b->addClickEventListener([&](Ref*) { ++taps; });
    stage.scene->addChild(b);
    stage.tap({5, 5});
    stage.tap({700, 390});
    EXPECT_EQ(taps, 2);
}

TEST(Button, MissingPictureGivesNoButton) {
    Stage stage;
    EXPECT_EQ(Button::create("ui/none.png"), nullptr);
    // One missing picture is enough, even when the normal one loads.
    EXPECT_EQ(Button::create("ui/button.png", "ui/none.png"), nullptr);
}

// The callback takes the button's parent out of the scene while the button is still handling the
// release. The touch must finish without trouble, and the second tap must find nothing.
TEST(Button, CallbackMayRemoveTheButton) {
    Stage stage;
    eng::Node* owner = eng::Node::create();
    stage.scene->addChild(owner);
    Button* b = Button::create("ui/button.png");
    b->setPosition(100, 100);
    int calls = 0;
    b->addTouchEventListener([&](Ref*, Widget::TouchEventType t) {
        // Began arrives here as well; without this check the owner would be gone before the
        // release.
        if (t != Widget::TouchEventType::Ended) return;
        ++calls;
        owner->removeFromParentAndCleanup(true);
    });
    owner->addChild(b);
    // A frame passes before the first tap, and another after the removal, so the second tap meets
    // a settled scene.
    stage.tick();
    stage.tap(kOn);
    stage.tick();
    stage.tap(kOn);
    EXPECT_EQ(calls, 1);
}

TEST(CheckBox, TapFlipsItAndReportsTheNewState) {
    Stage stage;
    CheckBox* box = CheckBox::create("ui/btn_off.png", "ui/btn_on.png");
    ASSERT_NE(box, nullptr);
    box->setPosition(100, 100);
    std::vector<int> events;
    box->addEventListener([&](Ref*, CheckBox::EventType t) { events.push_back(static_cast<int>(t)); });
    stage.scene->addChild(box);
    // Setting the state from code changes the picture but reports nothing; reports come from taps.
    box->setSelected(true);  // quiet
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    stage.tap(kOn);
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->getRendererFrontCross()->isVisible());
    EXPECT_TRUE(box->getRendererBackground()->isVisible());
    stage.tap(kOn);
    EXPECT_TRUE(box->isSelected());
    stage.press(kOn);
    // Pressed on and released off, so the box stays selected and the list below holds the two real
    // taps.
    stage.release(kOff);                          // not a tap
    EXPECT_EQ(events, (std::vector<int>{1, 0}));  // 1 = switched off, 0 = on
    EXPECT_EQ(CheckBox::create("ui/btn_off.png", "ui/none.png"), nullptr);
}

class RadioGroup : public ::testing::Test {
protected:
    // The buttons are children of the scene, not of the group, which learns of them through
    // addRadioButton. They sit at x = 100 and x = 200.
    void SetUp() override {
        group = RadioButtonGroup::create();
        stage.scene->addChild(group);
        for (int i = 0; i < 2; ++i) {
            RadioButton* r = RadioButton::create("ui/btn_off.png", "ui/btn_on.png");
            ASSERT_NE(r, nullptr);
            r->setPosition(100 + 100 * i, 100);
            stage.scene->addChild(r);
            group->addRadioButton(r);
            buttons.push_back(r);
        }
        // Added after the buttons, so the selection the first one got on joining is not in changes
        // and the tests start from an empty list.
        group->addEventListener([this](RadioButton* b, int index, RadioButtonGroup::EventType) {
            // The index and the button in a report must name the same entry.
            EXPECT_EQ(group->getRadioButtonByIndex(index), b);
            changes.push_back(index);
        });
    }
    Stage stage;
    RadioButtonGroup* group = nullptr;
    std::vector<RadioButton*> buttons;
    std::vector<int> changes;
};

TEST_F(RadioGroup, TheFirstButtonStartsSelected) {
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_FALSE(buttons[1]->isSelected());
    EXPECT_EQ(buttons[1]->getGroup(), group);
}

TEST_F(RadioGroup, TappingAnotherButtonMovesTheSelection) {
    stage.tap({200, 100});
    EXPECT_EQ(group->getSelectedButtonIndex(), 1);
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_TRUE(buttons[1]->isSelected());
    stage.tap({200, 100});  // already selected: nothing
    stage.tap({100, 100});
    // Three taps, two reports: the second tap hit the button that was already selected.
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
}

TEST_F(RadioGroup, ProgrammaticSelection) {
    group->setSelectedButtonWithoutEvent(1);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(buttons[1]->isSelected());
    EXPECT_FALSE(buttons[0]->isSelected());
    // Unlike the call above, this one reports, because the selection really moves from 1 to 0.
    group->setSelectedButton(0);
    group->setSelectedButton(0);  // no change, no report
    // The group has two buttons, so index 5 must leave both the selection and the list as they
    // are.
    group->setSelectedButton(5);  // no such button
    EXPECT_EQ(changes, (std::vector<int>{0}));
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
}

TEST_F(RadioGroup, RemovingTheSelectedButtonSelectsAnother) {
    group->removeRadioButton(buttons[0]);
    EXPECT_EQ(group->getNumberOfRadioButtons(), 1);
    EXPECT_EQ(buttons[0]->getGroup(), nullptr);
    // The index is 0 as before but names another button: the old number 1 moved up when the first
    // one left.
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    EXPECT_TRUE(buttons[1]->isSelected());
}

}  // namespace
