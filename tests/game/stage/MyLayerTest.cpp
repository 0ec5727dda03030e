// Map segments: two screen-wide windows that leapfrog along the map and are
// refilled from the spawn records with pooled enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/physics/MyPool.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace game;

namespace {

struct MyLayerTest : enemy_test::EnemyStage {};

TEST_F(MyLayerTest, EachGroupOfTheMapGetsAPoolOfFiveParkedInBothSegments) {
    start({{"toanchan_student", {{px(3), 144}}}, {"bee", {{px(3.2f), 144}}}});
    for (int i = 0; i < 2; ++i) {
        MyLayer* s = game->getSegment(i);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->getPositionX(), i * W());
        ASSERT_NE(s->getPool(130), nullptr);
        ASSERT_NE(s->getPool(121), nullptr);
        EXPECT_EQ(s->getPool(102), nullptr) << "no group, no pool";
        EXPECT_EQ(all(s, 130).size(), 5u);
        EXPECT_EQ(all(s, 121).size(), 5u);
        // Nothing lies in the first two screens: all parked.
        for (BaseEnemy* e : all(s, 130)) {
            EXPECT_FALSE(e->isVisible());
            EXPECT_TRUE(e->isPaused());
            EXPECT_EQ(e->getB2Body(), nullptr);
            EXPECT_FLOAT_EQ(e->getPositionY(), -H());
        }
    }
}

TEST_F(MyLayerTest, TheTypedEnemyListIsThePooledChildrenInTheirOrder) {
    start({{"toanchan_student", {{px(0.5f), 144}}}, {"bee", {{px(1.5f), 144}}}, {"lms_student lv2", {}}});
    for (int i = 0; i < 2; ++i) {
        MyLayer* s = game->getSegment(i);
        ASSERT_NE(s, nullptr);
        std::vector<BaseEnemy*> children;
        int projectiles = 0;
        for (eng::Node* c : s->getChildren()) {
            if (auto* e = dynamic_cast<BaseEnemy*>(c))
                children.push_back(e);
            else if (c->getTag() == NodeTag::ENEMY_PROJECTILE)
                ++projectiles;
        }
        EXPECT_EQ(s->getEnemies(), children);
        ASSERT_EQ(children.size(), 15u);
        // Pool order: the students, the bees, then the darts throwers, five each.
        EXPECT_EQ(children[0]->getTag(), 130);
        EXPECT_EQ(children[5]->getTag(), 121);
        EXPECT_EQ(children[14]->getTag(), 103);
        EXPECT_EQ(projectiles, 5) << "every thrower made its darts";
    }
}

TEST_F(MyLayerTest, RecordsFillTheWindowTheyLieInAndAnEdgeRecordBelongsToTheNext) {
    start({{"toanchan_student", {{px(0.6f), 144}, {px(1.2f), 144}, {px(1.4f), 144}}}});
    MyLayer* s0 = game->getSegment(0);
    MyLayer* s1 = game->getSegment(1);
    ASSERT_EQ(shown(s0, 130).size(), 1u);
    ASSERT_EQ(shown(s1, 130).size(), 2u);
    BaseEnemy* first = shown(s0, 130)[0];
    EXPECT_NEAR(first->getPositionX(), 0.6f * W(), 0.01f);
    EXPECT_NE(first->getB2Body(), nullptr);
    // Segment positions are local: the second window's enemies sit at x - W.
    EXPECT_NEAR(shown(s1, 130)[0]->getPositionX(), 0.2f * W(), 0.01f);

    // A window that ends exactly at a record does not take it; one that starts there does.
    const float recordX = game->getSpawnData()[0].x;
    s0->refresh();
    s0->setPositionX(recordX - W());
    game->createAgentOnLayer(s0);
    EXPECT_TRUE(shown(s0, 130).empty());
    s0->setPositionX(recordX);
    game->createAgentOnLayer(s0);
    auto placed = shown(s0, 130);
    ASSERT_EQ(placed.size(), 3u) << "0.6 W, 1.2 W and 1.4 W all lie in [0.6 W, 1.6 W)";
    EXPECT_NEAR(placed[0]->getPositionX(), 0, 0.01f);
}

TEST_F(MyLayerTest, MoreThanFiveOfAKindInOneWindowReuseThoseAlreadyPlaced) {
    enemy_test::Points seven;
    for (int i = 0; i < 7; ++i) seven.push_back({px(0.3f + 0.08f * i), 144});
    start({{"bee", seven}});
    MyLayer* s0 = game->getSegment(0);
    auto bees = shown(s0, 121);
    ASSERT_EQ(bees.size(), 5u);
    EXPECT_EQ(all(s0, 121).size(), 5u) << "no enemy is made during play";
    // The sixth and seventh records took the first two: they stand there now.
    float maxX = 0;
    for (BaseEnemy* b : bees) maxX = std::max(maxX, b->getPositionX());
    EXPECT_NEAR(maxX, (0.3f + 0.08f * 6) * W(), 0.01f);
    int bodies = 0;
    for (b2Body* b = game->getWorld()->GetBodyList(); b; b = b->GetNext())
        if (auto* n = dynamic_cast<BaseEnemy*>(PhysicsHelper::actorOf(b)); n && n->getTag() == 121) ++bodies;
    EXPECT_EQ(bodies, 5) << "a reused enemy leaves no body behind";
}

TEST_F(MyLayerTest, TheWindowLeftBehindJumpsAheadAndRefillsWithoutOldBodies) {
    start({{"toanchan_student", {{px(0.9f), 144}, {px(2.5f), 144}}}});
    MyLayer* s0 = game->getSegment(0);
    MyLayer* s1 = game->getSegment(1);
    BaseEnemy* passed = shown(s0, 130).at(0);
    // Run until the camera is one and a half screens in.
    ASSERT_TRUE(h.stepUntil([&] { return game->getSegment(0) == s1; }, 900));
    EXPECT_EQ(game->getSegment(1), s0);
    EXPECT_FLOAT_EQ(s0->getPositionX(), 2 * W());
    // The refill runs as an action outside the frame that moved it.
    h.step();
    auto refilled = shown(s0, 130);
    ASSERT_EQ(refilled.size(), 1u);
    EXPECT_NEAR(refilled[0]->getPositionX() + s0->getPositionX(), 2.5f * W(), 0.05f);
    // The student passed unkilled was parked and lost its body with the move.
    if (passed != refilled[0]) {
        EXPECT_FALSE(passed->isVisible());
        EXPECT_EQ(passed->getB2Body(), nullptr);
    }
}

TEST_F(MyLayerTest, TheWindowPastTheMapsEndGoesAndTheRunGoesOn) {
    start({{"toanchan_student", {{px(0.5f), 144}}}}, 50);
    const float mapW = game->getMapWidth();
    ASSERT_LT(mapW, 3 * W());
    eng::Node* cam = game->getCameraTarget();
    cam->setPositionX(1.5f * W());
    game->updateLayer();
    ASSERT_NE(game->getSegment(1), nullptr);
    EXPECT_FLOAT_EQ(game->getSegment(1)->getPositionX(), 2 * W());
    cam->setPositionX(2.5f * W());
    MyLayer* last = game->getSegment(0);
    game->updateLayer();
    EXPECT_NE(game->getSegment(0), last) << "the windows swapped";
    EXPECT_EQ(game->getSegment(1), nullptr) << "3 W lies past a map of " << mapW;
    // No more recycling, and the enemy update skips the missing window.
    cam->setPositionX(4 * W());
    game->updateLayer();
    game->updateEnemy();
    EXPECT_EQ(game->getSegment(1), nullptr);
    h.step(5);
}

}  // namespace
