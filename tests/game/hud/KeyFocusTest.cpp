// The arrows walk menu items by where they stand; Enter presses the one the
// highlight is on; a modal set hides the items under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/hud/KeyFocus.h"
#include "tests/support/Headless.h"

using game::KeyFocus;

namespace {

// Builds a small menu in a headless scene, sends it key presses and checks which item has the
// focus and which callbacks ran. SetUp hands the items to KeyFocus with the first one focused.
// Each item's callback adds its name to `pressed`, so that list records the presses in order,
// while focused() gives the current name, or an empty string when nothing has the focus.
struct KeyFocusTest : ::testing::Test {
    testkit::Headless h;
    std::vector<std::string> pressed;
    std::vector<eng::MenuItem*> items;
    eng::Menu* menu = nullptr;
    KeyFocus* keys = nullptr;

    // Two rows of three, named by row and column: "a1 a2 a3" over "b1 b2 b3".
    void SetUp() override {
        eng::Scene* scene = eng::Scene::create();
        menu = eng::Menu::create();
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                // The name is captured by value below, because this local is gone by the time the
                // callback runs.
                std::string name = std::string(1, static_cast<char>('a' + row)) + std::to_string(col + 1);
                eng::MenuItem* item =
                    eng::MenuItem::create([this, name](eng::Ref*) { pressed.push_back(name); });
                item->setContentSize({40, 30});
                // The lower row stands 15 to the right (115, 235, 355 under 100, 220, 340), so up
                // and down must find the nearest item rather than an equal x.
                item->setPosition(100 + 120 * col + (row ? 15 : 0), 250 - 100 * row);
                item->setName(name);
                menu->addChild(item);
                items.push_back(item);
            }
        scene->addChild(menu);
        keys = KeyFocus::create();
        scene->addChild(keys, 10);
        h.run(scene);
        h.step();
        keys->setItems(items, 0);
    }
    std::string focused() const { return keys->getFocused() ? keys->getFocused()->getName() : ""; }
};

TEST_F(KeyFocusTest, ArrowsMoveToTheNearestItemThatWay) {
    struct Step {
        eng::KeyCode key;
        const char* to;
    };
    // At an edge the focus stays put: right from a3 and up from a2 do not wrap. Up from b2 at x
    // 235 picks a2, 15 away, over a3, 105 away.
    const Step walk[] = {
        {eng::KeyCode::RIGHT, "a2"}, {eng::KeyCode::RIGHT, "a3"}, {eng::KeyCode::RIGHT, "a3"},
        {eng::KeyCode::DOWN, "b3"},  {eng::KeyCode::LEFT, "b2"},  {eng::KeyCode::UP, "a2"},
        {eng::KeyCode::UP, "a2"},    {eng::KeyCode::LEFT, "a1"},
    };
    // The highlight stays hidden until a key is used, although a1 already has the focus.
    EXPECT_FALSE(keys->isHighlightShown());
    for (const Step& s : walk) {
        h.press(s.key);
        EXPECT_EQ(focused(), s.to);
    }
    EXPECT_TRUE(keys->isHighlightShown());
    h.press(eng::KeyCode::ENTER);
    EXPECT_EQ(pressed, std::vector<std::string>{"a1"});
}

TEST_F(KeyFocusTest, UnusableItemsAreSkippedAndAModalSetHidesTheRest) {
    items[1]->setEnabled(false);  // a2
    // Items are stored row by row, so b2 is 1 * 3 + 1 = 4. A disabled item and a hidden one are
    // both passed over.
    items[4]->setVisible(false);  // b2
    h.press(eng::KeyCode::RIGHT);
    EXPECT_EQ(focused(), "a3");
    h.press(eng::KeyCode::DOWN);
    h.press(eng::KeyCode::LEFT);
    EXPECT_EQ(focused(), "b1");

    // With b3 alone in the pushed set, left has nowhere to go. Popping the set brings back the
    // focus on b1 from before the push.
    keys->pushItems({items[5]});
    h.press(eng::KeyCode::LEFT);
    EXPECT_EQ(focused(), "b3");
    h.press(eng::KeyCode::SPACE);
    keys->popItems();
    EXPECT_EQ(focused(), "b1");

    // Disabling the whole menu leaves no usable item, so press() reports false and `pressed` still
    // holds only b3.
    menu->setEnabled(false);
    EXPECT_EQ(keys->getFocused(), nullptr);
    EXPECT_FALSE(keys->press());
    EXPECT_EQ(pressed, std::vector<std::string>{"b3"});
}

}  // namespace
