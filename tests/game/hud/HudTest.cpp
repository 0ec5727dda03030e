// The heads-up display over the generated interface art and the real hero
// catalogue, on fresh profiles.
#include <gtest/gtest.h>

#include <utility>

#include "engine/render/BitmapText.h"
#include "engine/render/RadialProgress.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/hud/Hud.h"
#include "game/hud/MyButton.h"
#include "tests/support/Headless.h"

using namespace game;

namespace {

// Runs the HUD inside a headless engine and checks its buttons, hearts, quest counts and timed
// icons through the HUD's getters. A test calls open() for a hero and window size, changes the
// profile, and only then calls build(), because creating the HUD reads the profile and spends its
// items. After that it calls the HUD directly and steps frames, 60 to the second. The profile is a
// singleton shared by the test and the HUD, so quest results are read back from it.
struct HudTest : ::testing::Test {
    std::unique_ptr<testkit::Headless> h;
    RefManager* profile = nullptr;

    void open(int hero, int width = 1280, int height = 720) {
        h.reset();  // the old director goes before the new one is set up
        h = std::make_unique<testkit::Headless>(testkit::HeadlessOptions{.width = width, .height = height});
        // Both singletons are dropped on each open, since a test may open twice and the second HUD
        // would otherwise read the state left by the first.
        RefManager::destroyInstance();
        JSonHeroManager::destroyInstance();
        profile = RefManager::getInstance();
        profile->pointToCurrentHero(hero);
    }
    // Uses EXPECT because gtest's ASSERT macros only work in functions returning void. The one
    // step lets the new HUD run a frame before a test looks at it.
    Hud* build() {
        Hud* hud = Hud::create();
        EXPECT_NE(hud, nullptr);
        h->run()->addChild(hud);
        h->step();
        return hud;
    }
    // getNumberQuest takes no quest number and answers for the one last read, so readDataQuest has
    // to come first.
    int quest(int q) {
        profile->readDataQuest(q);
        return profile->getNumberQuest();
    }
    // gtest calls this before the fixture's members are destroyed, so the profile goes while the
    // engine in `h` is still alive.
    void TearDown() override { RefManager::destroyInstance(); }
};

TEST_F(HudTest, AFirstRunShowsNoControlsUntilTheTutorialAddsThem) {
    open(0);
    ASSERT_TRUE(profile->getIsFirstPlay());
    Hud* hud = build();
    EXPECT_EQ(hud->getBtnAttack(), nullptr);
    EXPECT_EQ(hud->getBtnSkill_1(), nullptr);
    EXPECT_EQ(hud->getBtnCalling(), nullptr);
    ASSERT_NE(hud->getPauseItem(), nullptr);
    // Each intro call adds its own controls, so the getters that returned null above start to
    // return buttons one group at a time.
    hud->introAttack();
    EXPECT_NE(hud->getBtnAttack(), nullptr);
    EXPECT_TRUE(hud->getBlurLayer()->isVisible());
    hud->introSkills();
    EXPECT_NE(hud->getBtnSkill_3(), nullptr);
    hud->introBird();
    ASSERT_NE(hud->getBtnCalling(), nullptr);
    // The tutorial's bird button is present but disabled.
    EXPECT_FALSE(hud->getBtnCalling()->isEnabled());
}

TEST_F(HudTest, ANormalRunSpendsOwnedItemsAndAdvancesTheirQuests) {
    open(0);
    profile->setDoneFirstPlay();
    profile->increaseNumberItemHealth();
    profile->increaseNumberItemCoolDown();
    // These are read before build(), which changes them: the health item adds one heart and the
    // cooldown item cuts 15 percent, so a 10 s skill would take 8.5 s.
    int health = profile->getCurrentHealth();
    float cd1 = profile->getCoolDownSkill_1();
    int birds = profile->getNumberItemBird();
    Hud* hud = build();
    EXPECT_EQ(static_cast<int>(hud->getListBlood().size()), health + 1);
    EXPECT_EQ(profile->getNumberItemHealth(), 0);
    EXPECT_EQ(profile->getNumberItemCoolDown(), 0);
    EXPECT_EQ(quest(1), 1);
    EXPECT_EQ(quest(2), 1);
    ASSERT_NE(hud->getBtnSkill_1(), nullptr);
    EXPECT_NEAR(hud->getBtnSkill_1()->getTimeCoolDown(), cd1 * 0.85f, 1e-4);
    EXPECT_NEAR(hud->getBtnAttack()->getTimeCoolDown(), 0.33f, 1e-6);
    // The bird button depends on owning a bird item, so the expectation follows the count taken
    // before the build.
    EXPECT_EQ(hud->getBtnCalling() != nullptr, birds > 0);
}

TEST_F(HudTest, ALockedHerosTrialGetsEverythingAndSpendsNothing) {
    open(1);
    ASSERT_TRUE(profile->getIsLockedHero()) << "CoLong starts locked";
    profile->setDoneFirstPlay();
    profile->increaseNumberItemHealth();
    int health = profile->getCurrentHealth();
    float cd[3] = {profile->getCoolDownSkill_1(), profile->getCoolDownSkill_2(),
                   profile->getCoolDownSkill_3()};
    int uses[3] = {profile->getNumberUseSkill_1(), profile->getNumberUseSkill_2(),
                   profile->getNumberUseSkill_3()};
    Hud* hud = build();
    // tryHud turns the built HUD into a trial: the extra heart appears although the health item is
    // still owned, and quest 1 stays at 0.
    hud->tryHud();
    EXPECT_EQ(static_cast<int>(hud->getListBlood().size()), health + 1);
    EXPECT_EQ(profile->getNumberItemHealth(), 1);
    EXPECT_EQ(quest(1), 0);
    for (int k = 1; k <= 3; ++k) {
        MyButton* b = hud->skillButton(k);
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(b->getTimeCoolDown(), cd[k - 1] - 10, 1e-4) << k;
        // Only skills with more than one use gain three: 2 becomes 5, while 1 stays 1.
        EXPECT_EQ(b->getNumberOfUse(), uses[k - 1] > 1 ? uses[k - 1] + 3 : uses[k - 1]) << k;
    }
    EXPECT_NE(hud->getBtnCalling(), nullptr);
    // Nine kills would pass the seven needed for quest 6, but a trial does not advance it.
    hud->updateMultiKills(9);
    EXPECT_EQ(quest(6), 0);
}

TEST_F(HudTest, NarrowScreensShrinkTheControls) {
    open(0);
    profile->setDoneFirstPlay();
    // Heights are taken as a share of the visible height, so the two window sizes can be compared.
    // This must be worked out before the second open(), which replaces the director and the
    // button.
    float wide = build()->getBtnAttack()->getBoundingBox().size.height /
                 eng::Director::getInstance()->getVisibleSize().height;
    open(0, 1024, 768);
    profile->setDoneFirstPlay();
    Hud* hud = build();
    EXPECT_TRUE(hud->getIsNarrowScreen());
    float narrow = hud->getBtnAttack()->getBoundingBox().size.height /
                   eng::Director::getInstance()->getVisibleSize().height;
    // 1280x720 is about 1.78 wide to 1 high and 1024x768 about 1.33, and the button's share of the
    // height is 1.3 times smaller on the second.
    EXPECT_NEAR(wide / narrow, 1.3f, 1e-3);
}

TEST_F(HudTest, MultiKillSkinsByCountWithRampageFromSeven) {
    open(0);
    Hud* hud = build();
    ASSERT_NE(hud->getMultiKills(), nullptr) << "textkill skeleton";
    hud->updateMultiKills(3);
    EXPECT_EQ(quest(6), 0);
    // Eight is past the rampage threshold, so the quest moves and track 0 of the skeleton must
    // have an animation playing.
    hud->updateMultiKills(8);
    EXPECT_EQ(quest(6), 1);
    ASSERT_NE(hud->getMultiKills()->getCurrent(0), nullptr);
}

TEST_F(HudTest, TheSeventhKillInARowIsTheRampageQuest) {
    open(0);
    Hud* hud = build();
    // Six and seven sit on either side of the threshold, which pins it exactly.
    hud->updateMultiKills(6);
    EXPECT_EQ(quest(6), 0);
    hud->updateMultiKills(7);
    EXPECT_EQ(quest(6), 1);
}

TEST_F(HudTest, ScreensNarrowerThanThreeToTwoAreNarrow) {
    // 1160/800 is 1.45 and counts as narrow; 1200/800 is exactly 1.5 and does not.
    for (auto [w, narrow] : {std::pair{1160, true}, std::pair{1200, false}}) {
        open(0, w, 800);
        EXPECT_EQ(build()->getIsNarrowScreen(), narrow) << w;
    }
}

TEST_F(HudTest, TheSkillIconEmptiesOverTheSkillsDurationAndThenHides) {
    open(0);
    Hud* hud = build();
    hud->runnerSkillDuration(2, 2.0f);
    ASSERT_TRUE(hud->getCoverSkill()->isVisible());
    ASSERT_NE(hud->getIcon_Skill(), nullptr);
    h->step(60);
    // The time left moves in steps of about 0.1 s, so the check allows 0.11 s, which is 5.5
    // percent of the 2 s duration on the icon.
    EXPECT_NEAR(hud->getSkillTimeLeft(), 1.0f, 0.11f);
    EXPECT_NEAR(hud->getIcon_Skill()->getPercentage(), 50, 5.5f);
    // 110 frames are about 1.83 s, so the cover still shows; 20 more make 2.17 s and it must be
    // gone.
    h->step(50);
    EXPECT_TRUE(hud->getCoverSkill()->isVisible());
    h->step(20);
    EXPECT_FALSE(hud->getCoverSkill()->isVisible());
}

TEST_F(HudTest, MagnetIconRestartsOnASecondPickUpAndHidesWhenDone) {
    open(0);
    Hud* hud = build();
    hud->runnerItemMagnet(120);  // 2 s
    EXPECT_TRUE(hud->getCoverItemMagNet()->isVisible());
    h->step(60);
    EXPECT_NEAR(hud->getMagnetTimeLeft(), 1.0f, 0.11f);
    // The second pick-up replaces the time left instead of adding to it: 180 frames give 3 s, not
    // the 4 s that 1 + 3 would make.
    hud->runnerItemMagnet(180);
    EXPECT_NEAR(hud->getMagnetTimeLeft(), 3.0f, 1e-4);
    h->step(170);
    EXPECT_TRUE(hud->getIsMagnetRunning());
    h->step(30);  // 0.1 s steps in float: the last one may land just past 3 s
    EXPECT_FALSE(hud->getIsMagnetRunning());
    EXPECT_FALSE(hud->getCoverItemMagNet()->isVisible());
}

TEST_F(HudTest, TheEagleRingHoldsOneHundredEightyDots) {
    open(0);
    profile->setDoneFirstPlay();
    Hud* hud = build();
    hud->tryHud();
    ASSERT_NE(hud->getBtnCalling(), nullptr);
    hud->moveCallBirdToCenterScreen({355, 200});
    EXPECT_EQ(hud->getCallBirdDots().size(), 180u);
    // Each call uses up one dot and returns true, so the 181st finds none and returns false.
    for (int i = 0; i < 180; ++i) ASSERT_TRUE(hud->callBirdCooldown());
    EXPECT_FALSE(hud->callBirdCooldown());
    h->step(40);
    EXPECT_TRUE(hud->getBtnCallingHintDone());
}

TEST_F(HudTest, HideAndShowTheControls) {
    open(0);
    profile->setDoneFirstPlay();
    Hud* hud = build();
    hud->hideButton();
    EXPECT_FALSE(hud->getBtnAttack()->isVisible());
    // Hiding also blocks the button, and a blocked MyButton ignores presses. showButton has to
    // undo both, or the button would be visible but dead.
    EXPECT_TRUE(hud->getBtnAttack()->getIsBlocked());
    EXPECT_FALSE(hud->getBtnSkill_2()->isVisible());
    hud->showButton();
    EXPECT_TRUE(hud->getBtnAttack()->isVisible());
    EXPECT_FALSE(hud->getBtnAttack()->getIsBlocked());
    EXPECT_TRUE(hud->getBtnSkill_2()->isVisible());
}

}  // namespace
