// The screen policy: the design width is fixed and the height follows the
// window, so from 4:3 to 21:9 every button of the HUD and of the main menu
// (and its settings board) lies whole inside the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/MenuItem.h"
#include "game/app/AppDelegate.h"
#include "game/app/RunBuilder.h"
#include "game/data/RefManager.h"
#include "game/hud/Hud.h"
#include "game/hud/MyButton.h"
#include "game/stage/GameScene.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/game/stage/StageFixture.h"

using namespace game;

namespace {

struct ScreenCase {
    int width, height;
};
const ScreenCase kScreens[] = {{1280, 720}, {1024, 768}, {2340, 1080}, {2560, 1080}};
std::string screenName(const testing::TestParamInfo<ScreenCase>& i) {
    return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
}

// The screen as the app sets it up for a window of this size.
void useScreen(const ScreenCase& s) {
    eng::Director::getInstance()->setFrameSize(s.width, s.height);
    AppDelegate::setUpScreen();
}

bool shown(const eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Every visible button under `root` (menu items and the HUD's round buttons)
// must lie inside the screen; returns how many were checked.
int expectButtonsOnScreen(const eng::Node* root) {
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    int checked = 0;
    std::vector<const eng::Node*> todo = {root};
    while (!todo.empty()) {
        const eng::Node* n = todo.back();
        todo.pop_back();
        if (!n->isVisible()) continue;
        for (const eng::Node* c : n->getChildren()) todo.push_back(c);
        const bool button = dynamic_cast<const eng::MenuItem*>(n) || dynamic_cast<const MyButton*>(n);
        if (!button || !n->getParent() || !shown(n)) continue;
        const eng::Rect r = n->getBoundingBox();
        const eng::Vec2 lo = n->getParent()->convertToWorldSpace({r.getMinX(), r.getMinY()});
        const eng::Vec2 hi = n->getParent()->convertToWorldSpace({r.getMaxX(), r.getMaxY()});
        // A board waiting off screen to slide in is wholly outside: only a
        // button the screen cuts is wrong.
        if (hi.x <= 0.5f || lo.x >= vs.width - 0.5f || hi.y <= 0.5f || lo.y >= vs.height - 0.5f) continue;
        const std::string name = n->getName().empty() ? "button " + std::to_string(checked) : n->getName();
        EXPECT_GE(lo.x, -0.5f) << name;
        EXPECT_GE(lo.y, -0.5f) << name;
        EXPECT_LE(hi.x, vs.width + 0.5f) << name;
        EXPECT_LE(hi.y, vs.height + 0.5f) << name;
        ++checked;
    }
    return checked;
}

class HudOnScreen : public ::testing::TestWithParam<ScreenCase> {
protected:
    testkit::Headless h;
    stage_test::StageAssets assets;
};

TEST_P(HudOnScreen, EveryButtonLiesInsideTheScreen) {
    useScreen(GetParam());
    stage_test::MapSpec m;
    m.columns = 200;
    m.ground = {{0, 144, 3200, 0}};
    assets.write(1, 1, m);
    assets.use();
    RefManager::getInstance()->setDoneFirstPlay();
    eng::Scene* run = RunBuilder::build(1, 1, 0);
    GameScene* game = RunBuilder::gameOf(run);
    ASSERT_NE(game, nullptr);
    h.run(run);
    h.step(40);
    Hud* hud = game->getHud();
    ASSERT_NE(hud, nullptr);
    // Attack, three skills, the eagle and the pause, at least.
    EXPECT_GE(expectButtonsOnScreen(hud), 6);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudOnScreen, ::testing::ValuesIn(kScreens), screenName);

class MenuOnScreen : public menu_test::MenuTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MenuOnScreen, EveryButtonOfTheMenuAndItsSettingsLiesInsideTheScreen) {
    useScreen(GetParam());
    open();
    {
        SCOPED_TRACE("main menu");
        EXPECT_GE(expectButtonsOnScreen(menu), 6);
    }
    tapButton("settings");
    h.step(30);
    ASSERT_TRUE(menu->isSettingsOpen());
    {
        SCOPED_TRACE("settings board");
        EXPECT_GE(expectButtonsOnScreen(menu), 9);
    }
}

TEST_P(MenuOnScreen, EveryButtonOfTheHeroBoardAndTheShopLiesInsideTheScreen) {
    useScreen(GetParam());
    open();
    tapButton("heroes");
    h.step(60);
    ASSERT_EQ(menu->getScreen(), game::MenuScreen::Heroes);
    {
        SCOPED_TRACE("hero board");
        // Five heroes, try and the action button at least.
        EXPECT_GE(expectButtonsOnScreen(menu), 7);
    }
    menu->buttonShopHandle();
    h.step(30);
    {
        SCOPED_TRACE("shop");
        EXPECT_GE(expectButtonsOnScreen(menu), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuOnScreen, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
