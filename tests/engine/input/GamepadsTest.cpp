// Game controllers: a pad's buttons, d-pad, stick and triggers become the
// keys a mapping names; pads plugged in and out while running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Gamepads.h"
#include "engine/input/InputRouter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"
#include "tests/support/VirtualPad.h"

using namespace eng;

namespace {

struct PadTest : ::testing::Test {
    testkit::Headless h;
    Gamepads pads;
    InputRouter* router = nullptr;
    std::vector<std::string> keys;
    void SetUp() override {
        Scene* scene = h.run();
        h.step();
        router = Director::getInstance()->getInputRouter();
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this](KeyCode k, Event*) {
            keys.push_back("+" + std::to_string(static_cast<int>(k)));
        };
        l->onKeyReleased = [this](KeyCode k, Event*) {
            keys.push_back("-" + std::to_string(static_cast<int>(k)));
        };
        router->addListener(l, scene);
        pads.setMapping({{PadInput::A, KeyCode::ENTER},
                         {PadInput::B, KeyCode::BACK},
                         {PadInput::DpadDown, KeyCode::DOWN},
                         {PadInput::StickLeft, KeyCode::LEFT},
                         {PadInput::StickUp, KeyCode::UP},
                         {PadInput::RightTrigger, KeyCode::KEY_3}});
    }
    static std::string down(KeyCode k) { return "+" + std::to_string(static_cast<int>(k)); }
    static std::string up(KeyCode k) { return "-" + std::to_string(static_cast<int>(k)); }
};

// SDL 2.0.14 and later have virtual joysticks: a pad that cannot attach fails.
#define NEED_PAD(p)                       \
    ASSERT_TRUE((p).ok()) << (p).error(); \
    (p).pump();                           \
    ASSERT_EQ(pads.count(), 1u) << "the pad was not seen"

TEST_F(PadTest, ButtonsBecomeTheirKeysAndUnmappedOnesStaySilent) {
    testkit::VirtualPad pad(pads, *router);
    NEED_PAD(pad);
    struct Case {
        SDL_GameControllerButton button;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, {down(KeyCode::ENTER), up(KeyCode::ENTER)}},
        {SDL_CONTROLLER_BUTTON_B, {down(KeyCode::BACK), up(KeyCode::BACK)}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {down(KeyCode::DOWN), up(KeyCode::DOWN)}},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},
        {SDL_CONTROLLER_BUTTON_Y, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        keys.clear();
        pad.tapButton(c.button);
        EXPECT_EQ(keys, c.expected);
    }
}

TEST_F(PadTest, SticksAndTriggersPressPastTheEdgeAndReleaseWellInside) {
    testkit::VirtualPad pad(pads, *router);
    NEED_PAD(pad);
    struct Step {
        SDL_GameControllerAxis axis;
        int value;
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -Gamepads::kPressAxis / 2, {}},  // a lean is not a press
        {SDL_CONTROLLER_AXIS_LEFTX, -30000, {down(KeyCode::LEFT)}},
        {SDL_CONTROLLER_AXIS_LEFTX, -12000, {}},  // between the edges: still held
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, {up(KeyCode::LEFT)}},
        {SDL_CONTROLLER_AXIS_LEFTY, -30000, {down(KeyCode::UP)}},  // negative y is up
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, {up(KeyCode::UP)}},     // down is not mapped
        // The raw trigger runs the full range; SDL reports it as 0..32767.
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {down(KeyCode::KEY_3)}},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768, {up(KeyCode::KEY_3)}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.axis) + " " + std::to_string(s.value));
        keys.clear();
        pad.axis(s.axis, s.value);
        pad.pump();
        EXPECT_EQ(keys, s.expected);
    }
}

TEST_F(PadTest, UnpluggingReleasesWhatThePadHeldAndPluggingAgainWorks) {
    {
        testkit::VirtualPad pad(pads, *router);
        NEED_PAD(pad);
        pad.button(SDL_CONTROLLER_BUTTON_A, true);
        pad.pump();
        EXPECT_EQ(keys, (std::vector<std::string>{down(KeyCode::ENTER)}));
        keys.clear();
        pad.detach();
        pad.pump();
        EXPECT_EQ(pads.count(), 0u);
        EXPECT_EQ(keys, (std::vector<std::string>{up(KeyCode::ENTER)}));
    }
    testkit::VirtualPad again(pads, *router);
    NEED_PAD(again);
    keys.clear();
    again.tapButton(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(keys, (std::vector<std::string>{down(KeyCode::BACK), up(KeyCode::BACK)}));
}

}  // namespace
