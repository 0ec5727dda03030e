// The first-play lessons of stage 1, map 1: where they start, how they stop
// the stage and wait for a touch, and how the controls come one by one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/MenuItemImage.h"
#include "game/app/RunBuilder.h"
#include "game/hud/MyButton.h"
#include "game/stage/TutorialLayer.h"
#include "tests/game/stage/OutcomeFixture.h"

using namespace game;

namespace {

// Plays the first run of stage 1, map 1 on a hand-written map and leaves the running scene, game,
// hud and hero in inherited fields, so a test calls startFirstPlay first and reads those
// afterwards.
struct OutcomeTutorial : outcome_test::OutcomeTest {
    // A long strip with lessons at these Tiled x (order, x); none when empty.
    void startFirstPlay(const std::vector<std::pair<int, float>>& lessons) {
        stage_test::MapSpec m;
        m.columns = 200;
        // The ground spans the whole strip: 200 columns of 16 pixels make 3200, so there is floor
        // well past the last lesson.
        m.ground = {{0, 144, 3200, 0}};
        std::string text = stage_test::tmx(m);
        if (!lessons.empty()) {
            std::string group = " <objectgroup name=\"tut\">\n";
            int id = 900;
            for (auto [order, x] : lessons)
                group += "  <object id=\"" + std::to_string(id++) + "\" x=\"" + std::to_string(x) +
                         "\" y=\"100\"><properties><property name=\"order\" type=\"int\" value=\"" +
                         std::to_string(order) + "\"/></properties><point/></object>\n";
            group += " </objectgroup>\n";
            // The group goes in just before the closing map tag, which keeps it inside the root
            // element and the text well-formed.
            text.insert(text.rfind("</map>"), group);
        }
        std::filesystem::create_directories(assets.root() + "/Map/map1");
        // The stream is a temporary that closes at the end of this statement, so the whole map is
        // on disk before the build below needs it.
        std::ofstream(assets.root() + "/Map/map1/map1.tmx") << text;
        assets.use();
        RefManager* p = profile();
        // An ASSERT macro returns from the function it stands in, so this helper has to be void
        // and hands its results back through fields.
        ASSERT_TRUE(p->getIsFirstPlay());
        scene = RunBuilder::build(1, 1, 0);
        game = RunBuilder::gameOf(scene);
        ASSERT_NE(game, nullptr);
        hud = game->getHud();
        h.run(scene);
        h.step();
        hero = game->getHero();
        ASSERT_NE(hero, nullptr);
    }
    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }
    // A missing layer counts as no lesson, so the check still works once the tutorial has ended
    // and the layer is gone.
    bool lessonUp() const { return game->getTutorialLayer() && game->getTutorialLayer()->isVisible(); }
    void touchLeft() { h.tap({W() / 4, H() / 2}); }
};

TEST_F(OutcomeTutorial, LessonPlacesComeFromTheMapAndOrderTwoIsIgnored) {
    startFirstPlay({{1, 100}, {2, 150}, {3, 200}, {4, 300}, {5, 400}, {9, 500}});
    ASSERT_TRUE(game->getTutorialMode());
    const float scale = game->getMapScale();
    // Orders 1, 3, 4 and 5 fill places 0 to 3. If order 2 were kept, place 1 would hold 150 and
    // not 200.
    EXPECT_FLOAT_EQ(game->getTutorialTrigger(0), 100 * scale);
    EXPECT_FLOAT_EQ(game->getTutorialTrigger(1), 200 * scale);
    EXPECT_FLOAT_EQ(game->getTutorialTrigger(2), 300 * scale);
    EXPECT_FLOAT_EQ(game->getTutorialTrigger(3), 400 * scale);
    EXPECT_FALSE(profile()->getIsFirstPlay()) << "the tutorial runs once";
}

TEST_F(OutcomeTutorial, EachLessonStopsTheStageUntilATouchAfterHalfASecond) {
    startFirstPlay({{1, 100}, {3, 200}, {4, 300}, {5, 400}});
    ASSERT_NE(game->getTutorialLayer(), nullptr);
    EXPECT_FALSE(lessonUp());
    EXPECT_EQ(hud->getBtnAttack(), nullptr) << "no controls before their lessons";
    // The jump lesson: the stage stops dimmed.
    ASSERT_TRUE(h.stepUntil([&] { return lessonUp(); }, 600));
    EXPECT_GE(hero->getPositionX(), game->getMapScale() * 100);
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(hero->isPaused());
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_FALSE(hud->getPauseItem()->isEnabled());
    const uint64_t frames = game->getFramesRun();
    touchLeft();  // too early
    EXPECT_TRUE(lessonUp());
    // At 60 steps a second these 30 steps are the half second the lesson waits. The engine steps
    // on, but the stage's own frame count must stand still.
    h.step(30);
    EXPECT_EQ(game->getFramesRun(), frames);
    EXPECT_TRUE(game->getTutorialLayer()->getWaitingForTouch());
    // Read before the dismissing touch: a jump lowers this number, so an equal value afterwards
    // shows that the lesson used the touch up.
    const int jumps = hero->getNumberOfJump();
    touchLeft();
    EXPECT_FALSE(lessonUp());
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(hero->getNumberOfJump(), jumps) << "the dismissing touch does nothing else";
    EXPECT_TRUE(hud->getPauseItem()->isEnabled());
    // Now a touch jumps.
    h.step(5);
    touchLeft();
    EXPECT_LT(hero->getNumberOfJump(), jumps);

    // The attack lesson hands out the attack button.
    ASSERT_TRUE(h.stepUntil([&] { return lessonUp(); }, 600));
    // The step does not number the lessons one by one: it is 2 here and 2 again at the skills
    // lesson, so the HUD buttons tell the two apart.
    EXPECT_EQ(game->getTutorialLayer()->getStep(), 2);
    ASSERT_NE(hud->getBtnAttack(), nullptr);
    h.step(31);
    touchLeft();
    // The skills lesson, then the eagle's, which ends the tutorial.
    ASSERT_TRUE(h.stepUntil([&] { return lessonUp(); }, 600));
    EXPECT_EQ(game->getTutorialLayer()->getStep(), 2);
    EXPECT_NE(hud->getBtnSkill_1(), nullptr);
    h.step(31);
    touchLeft();
    ASSERT_TRUE(h.stepUntil([&] { return lessonUp(); }, 600));
    EXPECT_EQ(game->getTutorialLayer()->getStep(), 4);
    h.step(31);
    touchLeft();
    EXPECT_FALSE(game->getTutorialMode());
    EXPECT_EQ(game->getTutorialLayer(), nullptr);
    EXPECT_FALSE(game->isPaused());
}

TEST_F(OutcomeTutorial, AFirstPlayOnAMapWithoutLessonsHasEveryControl) {
    startFirstPlay({});
    EXPECT_FALSE(game->getTutorialMode());
    EXPECT_EQ(game->getTutorialLayer(), nullptr);
    EXPECT_NE(hud->getBtnAttack(), nullptr);
    h.step(40);
    const int jumps = hero->getNumberOfJump();
    touchLeft();
    EXPECT_LT(hero->getNumberOfJump(), jumps);
}

TEST_F(OutcomeTutorial, ASelfPlayingRunTakesEachLessonAsRead) {
    RunBuilder::setAutoplay(true);
    startFirstPlay({{1, 100}, {3, 200}, {4, 300}, {5, 400}});
    const bool done = h.stepUntil([&] { return !game->getTutorialMode(); }, 60 * 30);
    // Autoplay is a static setting that outlives the test, so it is switched off before the
    // assertion, which would otherwise return early and leave it on.
    RunBuilder::setAutoplay(false);
    ASSERT_TRUE(done);
    EXPECT_GT(hero->getPositionX(), game->getMapScale() * 400);
}

}  // namespace
