// The jump planner on hand-made ground: when it jumps, how far it carries,
// what it cannot clear, and what it keeps away from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/autoplay/JumpPlanner.h"

using game::JumpPlanner;

namespace {

// The hero at 711 x 400: the stage's own figures for DuongQua.
JumpPlanner::Physics physics() {
    JumpPlanner::Physics p;
    p.gravity = -400.0f * 10 / 3;
    p.jumpSpeed = 560;
    p.runSpeed = 711.0f / 2.3f;
    p.radius = 12;
    return p;
}

JumpPlanner::Hero standingAt(float x, float y = 80) {
    JumpPlanner::Hero h;
    h.x = x;
    h.y = y;
    return h;
}

TEST(JumpPlanner, RunsOnWhileTheGroundGoesOn) {
    JumpPlanner planner({{0, 5000, 80}}, {}, physics());
    EXPECT_EQ(planner.decide(standingAt(100)), JumpPlanner::Move::Wait);
    EXPECT_TRUE(planner.survives(standingAt(100), {}, JumpPlanner::kHorizon));
}

TEST(JumpPlanner, JumpsLateAtAPitAndClearsIt) {
    // A pit from 1000 to 1150: a single jump carries about 260 points.
    JumpPlanner planner({{0, 1000, 80}, {1150, 3000, 80}}, {}, physics());
    EXPECT_EQ(planner.decide(standingAt(600)), JumpPlanner::Move::Wait) << "still far from the edge";
    EXPECT_FALSE(planner.survives(standingAt(900), {}, JumpPlanner::kHorizon)) << "running on falls";
    // Stepped as the world moves him (off the edge he starts to fall; a
    // first jump may still be pressed in the air), it presses once near the
    // edge, and that press lands.
    const JumpPlanner::Physics p = physics();
    JumpPlanner::Hero h = standingAt(850);
    int pressedAt = -1;
    for (int t = 0; t < 60 && pressedAt < 0; ++t) {
        if (planner.decide(h) == JumpPlanner::Move::Jump) {
            pressedAt = t;
            break;
        }
        h.x += p.runSpeed * p.dt;
        if (h.x > 1000 + 0.4f * p.radius) {
            h.onGround = false;
            h.vy += p.gravity * p.dt;
            h.y += h.vy * p.dt;
        }
    }
    ASSERT_GE(pressedAt, 0);
    EXPECT_NEAR(h.x, 1000, 40) << "late, so it carries furthest";
    EXPECT_TRUE(planner.survives(h, {0}, JumpPlanner::kHorizon));
}

struct GapCase {
    const char* name;
    float gap;
    bool clears;
};
class JumpPlannerGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(JumpPlannerGap, DoubleJumpsWhatTheRealReachAllowsAndNoMore) {
    const GapCase& c = GetParam();
    JumpPlanner planner({{0, 1000, 80}, {1000 + c.gap, 4000, 80}}, {}, physics());
    // The widest plan from the edge: jump there, jump again at the top.
    JumpPlanner::Hero h = standingAt(1000);
    bool any = false;
    for (int second = 6; second < 80 && !any; ++second)
        any = planner.survives(h, {0, second}, JumpPlanner::kHorizon);
    EXPECT_EQ(any, c.clears);
    EXPECT_EQ(planner.decide(standingAt(1000)) != JumpPlanner::Move::CannotClear, c.clears);
}

// Two jumps carry about 2 x 0.84 s x 309 points/s at these figures.
INSTANTIATE_TEST_SUITE_P(Gaps, JumpPlannerGap,
                         ::testing::Values(GapCase{"narrow", 100, true}, GapCase{"single", 240, true},
                                           GapCase{"doubleNeeded", 400, true},
                                           GapCase{"edgeOfReach", 470, true},
                                           GapCase{"beyondReach", 700, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JumpPlanner, ClimbsOntoHigherGroundOnlyWhenItCanRiseAboveIt) {
    // No gap: the lower strip ends where a higher one begins.
    JumpPlanner reachable({{0, 1000, 80}, {1000, 3000, 180}}, {}, physics());
    EXPECT_NE(reachable.decide(standingAt(1000)), JumpPlanner::Move::CannotClear);
    JumpPlanner tooHigh({{0, 1000, 80}, {1000, 3000, 80 + 900}}, {}, physics());
    EXPECT_EQ(tooHigh.decide(standingAt(1000)), JumpPlanner::Move::CannotClear);
}

TEST(JumpPlanner, JumpsOverATrapButRunsIntoAnEnemyOnTheGround) {
    const JumpPlanner::Hazard trap{1000, 1030, 80, 110, false};
    JumpPlanner withTrap({{0, 4000, 80}}, {trap}, physics());
    EXPECT_FALSE(withTrap.survives(standingAt(900), {}, JumpPlanner::kHorizon)) << "running on hits it";
    EXPECT_NE(withTrap.decide(standingAt(900)), JumpPlanner::Move::CannotClear);
    // An enemy is for the sword on the ground; only a flight must avoid it.
    const JumpPlanner::Hazard enemy{1000, 1030, 80, 140, true};
    JumpPlanner withEnemy({{0, 4000, 80}}, {enemy}, physics());
    EXPECT_TRUE(withEnemy.survives(standingAt(900), {}, JumpPlanner::kHorizon));
    EXPECT_FALSE(withEnemy.survives(standingAt(960), {0}, 10)) << "a jump into it hurts";
}

TEST(JumpPlanner, WithNoJumpLeftItWaits) {
    JumpPlanner planner({{0, 1000, 80}}, {}, physics());
    JumpPlanner::Hero h = standingAt(1100, 200);
    h.onGround = false;
    h.jumpsLeft = 0;
    EXPECT_EQ(planner.decide(h), JumpPlanner::Move::Wait);
}

}  // namespace
