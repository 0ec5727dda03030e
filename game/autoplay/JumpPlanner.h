#pragma once
// Decides when a runner should jump, from what a player sees of the map:
// the ground strips ahead and their heights, and the traps on them. It
// simulates the hero's own flight (constant run speed, the world's gravity,
// the real jump speed, two jumps before landing) tick by tick, the way the
// physics world will move it, and answers whether to press jump now.
//
// Units: design points and seconds; y up. A strip holds the hero when his
// feet come down onto it from above while his centre is over it, as the
// stage's one-way ground does. Pure logic: no stage, no engine.
#include <functional>
#include <vector>

namespace game {

class JumpPlanner {
public:
    // The top of one ground strip.
    struct Strip {
        float x0, x1, y;
    };
    // Something on the way that hurts on touch: a box. A trap hurts always;
    // an enemy only a hero in the air must avoid (on the ground the sword
    // clears it first).
    struct Hazard {
        float x0, x1, y0, y1;
        bool airOnly = false;
    };
    struct Physics {
        float gravity = -1333;  // points/s² (negative: down)
        float jumpSpeed = 560;  // points/s, set at each jump
        float runSpeed = 309;   // points/s
        float radius = 12;      // the hero's circle
        float dt = 1.0f / 60;   // one tick
    };
    struct Hero {
        float x = 0, y = 0;  // feet
        float vy = 0;        // points/s
        int jumpsLeft = 2;   // 2 on the ground
        bool onGround = true;
    };
    enum class Move {
        Wait,        // nothing to press now
        Jump,        // press jump now (the first or the second)
        CannotClear  // every plan falls: call the eagle if there is one
    };

    JumpPlanner(std::vector<Strip> strips, std::vector<Hazard> hazards, Physics physics);

    Move decide(const Hero& hero) const;

    // One plan: press jump at these ticks from now (at most two presses
    // count before a landing). True when the hero is still above ground and
    // untouched by a hazard after `ticks` ticks.
    bool survives(const Hero& hero, const std::vector<int>& jumpTicks, int ticks) const;

    // Whether a plan survives and brings the hero's centre within `within`
    // points of (px, py) on the way: a coin worth a jump.
    bool reaches(const Hero& hero, const std::vector<int>& jumpTicks, float px, float py, float within) const;

    // Looks this many ticks ahead (about one and a half full double jumps).
    static constexpr int kHorizon = 150;
    // Jumps this many ticks before the latest press that would still do.
    static constexpr int kSpareTicks = 3;
    // The latest first press a plan tries.
    static constexpr int kLatestPress = 45;

private:
    // The strip under the feet at x, for a hero standing at height y.
    const Strip* standingOn(float x, float y) const;
    bool touchesHazard(float x, float y, bool inAir) const;
    // The simulation behind survives and reaches; `visit` sees the feet at
    // every tick.
    bool flight(const Hero& hero, const std::vector<int>& jumpTicks, int ticks,
                const std::function<void(float, float)>& visit) const;
    // Ticks a hero running on at his height keeps ground under him.
    int groundTicks(const Hero& hero) const;
    // Any plan whose first press is at or after `from`, within `latest`.
    bool anyPlan(const Hero& hero, int from, int latest) const;

    std::vector<Strip> strips;
    std::vector<Hazard> hazards;
    Physics p;
    float floorY = 0;  // below every strip: a hero down here has fallen
};

}  // namespace game
