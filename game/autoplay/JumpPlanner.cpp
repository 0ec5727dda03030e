#include "game/autoplay/JumpPlanner.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// A frictionless circle rolls off a strip's end as soon as its centre is
// past it, the bigger the hero the sooner he drops: standing ends there.
constexpr float kEdgeShare = 0.0f;
// A landing is planned only this far inside a strip's ends: near an end the
// stage may or may not hold him, and a plan must not count on luck.
constexpr float kLandInset = 0.6f;
// A landing counts only while not rising faster than 1 m/s.
constexpr float kLandingRise = 32;
// Double jumps are tried at every third tick.
constexpr int kTryEvery = 3;
}  // namespace

JumpPlanner::JumpPlanner(std::vector<Strip> s, std::vector<Hazard> h, Physics physics)
    : strips(std::move(s)), hazards(std::move(h)), p(physics) {
    floorY = 0;
    bool first = true;
    for (const Strip& st : strips) {
        floorY = first ? st.y : std::min(floorY, st.y);
        first = false;
    }
    floorY -= 4 * p.radius;
}

const JumpPlanner::Strip* JumpPlanner::standingOn(float x, float y) const {
    const float edge = kEdgeShare * p.radius;
    for (const Strip& s : strips)
        if (x >= s.x0 - edge && x <= s.x1 + edge && std::fabs(y - s.y) < 0.5f) return &s;
    return nullptr;
}

bool JumpPlanner::touchesHazard(float x, float y, bool inAir) const {
    const float cx = x, cy = y + p.radius, r = p.radius;
    for (const Hazard& h : hazards) {
        if (h.airOnly && !inAir) continue;
        float nx = std::clamp(cx, h.x0, h.x1), ny = std::clamp(cy, h.y0, h.y1);
        if ((cx - nx) * (cx - nx) + (cy - ny) * (cy - ny) < r * r) return true;
    }
    return false;
}

bool JumpPlanner::survives(const Hero& start, const std::vector<int>& jumpTicks, int ticks) const {
    return flight(start, jumpTicks, ticks, nullptr);
}

bool JumpPlanner::reaches(const Hero& hero, const std::vector<int>& jumpTicks, float px, float py,
                          float within) const {
    bool near = false;
    auto visit = [&](float x, float y) {
        const float dx = x - px, dy = y + p.radius - py;
        if (dx * dx + dy * dy <= within * within) near = true;
    };
    return flight(hero, jumpTicks, kHorizon, visit) && near;
}

bool JumpPlanner::flight(const Hero& start, const std::vector<int>& jumpTicks, int ticks,
                         const std::function<void(float, float)>& visit) const {
    float x = start.x, y = start.y, vy = start.vy;
    int jumps = start.jumpsLeft;
    bool ground = start.onGround && standingOn(x, y);
    size_t next = 0;
    for (int t = 0; t < ticks; ++t) {
        while (next < jumpTicks.size() && jumpTicks[next] < t) ++next;
        if (next < jumpTicks.size() && jumpTicks[next] == t && jumps > 0) {
            --jumps;
            vy = p.jumpSpeed;
            ground = false;
            ++next;
        }
        if (ground) {
            x += p.runSpeed * p.dt;
            if (!standingOn(x, y)) ground = false;  // walked off the end
        } else {
            const float before = y;
            vy += p.gravity * p.dt;
            x += p.runSpeed * p.dt;
            y += vy * p.dt;
            if (vy <= kLandingRise) {
                const float inset = kLandInset * p.radius;
                for (const Strip& s : strips) {
                    if (x < s.x0 + inset || x > s.x1 - inset) continue;
                    if (before >= s.y - 0.5f && y <= s.y) {
                        y = s.y;
                        vy = 0;
                        ground = true;
                        jumps = 2;
                        break;
                    }
                }
            }
        }
        if (touchesHazard(x, y, !ground)) return false;
        if (y < floorY) return false;
        if (visit) visit(x, y);
    }
    return ground || y > floorY + 4 * p.radius;
}

int JumpPlanner::groundTicks(const Hero& hero) const {
    float x = hero.x;
    int t = 0;
    while (t < kHorizon && standingOn(x, hero.y)) {
        x += p.runSpeed * p.dt;
        ++t;
    }
    return t;
}

bool JumpPlanner::anyPlan(const Hero& hero, int from, int latest) const {
    for (int first = from; first <= latest; ++first) {
        if (survives(hero, {first}, kHorizon)) return true;
        if (hero.jumpsLeft < 2) continue;  // a second press needs a first
        for (int second = first + 6; second <= first + 75; second += kTryEvery)
            if (survives(hero, {first, second}, kHorizon)) return true;
    }
    return false;
}

JumpPlanner::Move JumpPlanner::decide(const Hero& hero) const {
    if (hero.jumpsLeft <= 0) return Move::Wait;
    if (survives(hero, {}, kHorizon)) return Move::Wait;
    // Jump late, it carries furthest, but from the ground while there is
    // ground, and with a few ticks to spare: a press can land on a tick
    // where the hero cannot jump.
    const int latest = hero.onGround ? std::min(kLatestPress, groundTicks(hero)) : kLatestPress;
    if (anyPlan(hero, kSpareTicks, latest)) return Move::Wait;
    if (anyPlan(hero, 0, kSpareTicks - 1)) return Move::Jump;
    // Only a press after walking off the end carries: wait for it.
    if (latest < kLatestPress && anyPlan(hero, latest + 1, kLatestPress)) return Move::Wait;
    return Move::CannotClear;
}

}  // namespace game
