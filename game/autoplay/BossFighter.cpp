#include "game/autoplay/BossFighter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/enemies/BaseEnemy.h"
#include "game/enemies/boss/EnemyBoss1.h"
#include "game/enemies/boss/SlashBoss.h"
#include "game/enemies/boss/StateBoss.h"
#include "game/heroes/AttackNormal.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/Dead.h"
#include "game/heroes/Injuring.h"
#include "game/heroes/Revive.h"
#include "game/heroes/StateMachine.h"
#include "game/hud/Hud.h"
#include "game/hud/MyButton.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/GameScene.h"
#include "game/stage/MyLayer.h"

namespace game {

namespace {

// An axis-aligned box in stage points.
struct Box {
    float l = 0, r = 0, b = 0, t = 0;
    Box shifted(float dx, float dy) const { return {l + dx, r + dx, b + dy, t + dy}; }
};

bool overlaps(const Box& a, const Box& b) {
    return a.l < b.r && b.l < a.r && a.b < b.t && b.b < a.t;
}

bool circleTouches(float cx, float cy, float radius, const Box& box) {
    const float nx = std::clamp(cx, box.l, box.r), ny = std::clamp(cy, box.b, box.t);
    return (cx - nx) * (cx - nx) + (cy - ny) * (cy - ny) < radius * radius;
}

// The union of a body's fixtures, in points.
bool extentOf(b2Body* body, Box& out) {
    bool any = false;
    for (b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        b2AABB a;
        f->GetShape()->ComputeAABB(&a, body->GetTransform(), 0);
        Box b{PhysicsHelper::toPoints(a.lowerBound.x), PhysicsHelper::toPoints(a.upperBound.x),
              PhysicsHelper::toPoints(a.lowerBound.y), PhysicsHelper::toPoints(a.upperBound.y)};
        if (!any) {
            out = b;
            any = true;
        } else {
            out = {std::min(out.l, b.l), std::max(out.r, b.r), std::min(out.b, b.b), std::max(out.t, b.t)};
        }
    }
    return any;
}

// Something on the way that would hurt the hero (or, for a stunned boss,
// that must not be touched).
struct Threat {
    Box box;
    float vx = 0, vy = 0;    // points per second
    bool breakable = false;  // the sword takes it out (an enemy it kills, a visible slash)
    int hitsToKill = 1;
};

// Kinds the sword kills before they can touch the hero; the others (traps,
// shield soldiers) are jumped.
bool swordKills(int tag) {
    switch (tag) {
        case 120:
        case 121:
        case 130:
        case 131:
        case 132:
        case 133:
        case 134:
            return true;
        default:
            return false;
    }
}

constexpr int kHorizon = 60;  // frames looked ahead
constexpr float kFrame = 1.0f / 60;

// Whether feet following this flight (centre `from`, velocity in points per
// second, falling under `gravity`) come down on the top of a ground strip
// before they drop below `floor`.
bool landsOnGround(b2World* world, eng::Vec2 from, float radius, float vx, float vy, float gravity,
                   float floor) {
    struct Probe : b2RayCastCallback {
        bool hit = false;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& normal, float fraction) override {
            if (!(f->GetFilterData().categoryBits & CAT_GROUND) || normal.y < 0.5f) return -1;
            hit = true;
            return fraction;
        }
    };
    eng::Vec2 feet(from.x, from.y - radius);
    for (int i = 0; i < 180 && feet.y > floor; ++i) {
        const eng::Vec2 next(feet.x + vx * kFrame, feet.y + vy * kFrame);
        vy -= gravity * kFrame;
        if (next.y < feet.y) {
            Probe probe;
            world->RayCast(&probe, PhysicsHelper::toMetres(feet), PhysicsHelper::toMetres(next));
            if (probe.hit) return true;
        }
        feet = next;
    }
    return false;
}

}  // namespace

EnemyBoss1* BossFighter::bossInReach() const {
    auto* boss = dynamic_cast<EnemyBoss1*>(game->getChildByTag(NodeTag::BOSS));
    if (!boss || boss->getIsDie() || !game->getHero()) return nullptr;
    const float ahead = boss->getPositionX() - game->heroPosition().x;
    return ahead < 1.5f * game->getVisibleSize().width ? boss : nullptr;
}

bool BossFighter::groundBelow(float x) const {
    struct Probe : b2RayCastCallback {
        bool hit = false;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float) override {
            if (f->GetFilterData().categoryBits & CAT_GROUND) {
                hit = true;
                return 0;
            }
            return -1;
        }
    } probe;
    const float H = game->getVisibleSize().height;
    const float top = game->heroPosition().y + H;
    game->getWorld()->RayCast(&probe, PhysicsHelper::toMetres(eng::Vec2(x, top)),
                              PhysicsHelper::toMetres(eng::Vec2(x, -H)));
    return probe.hit;
}

void BossFighter::decide(EnemyBoss1* boss) {
    BaseHero* hero = game->getHero();
    Hud* hud = game->getHud();
    b2Body* b = hero ? hero->getB2Body() : nullptr;
    if (!b || !hud || !boss) return;
    b2World* world = game->getWorld();
    const eng::Size vs = game->getVisibleSize();
    const float W = vs.width, H = vs.height;
    const float speed = PhysicsHelper::toPoints(hero->getMoveVel());
    const float radius = hero->getTrueRadiusOfHero();
    const int used = 2 - hero->getNumberOfJump();
    const eng::Vec2 p = game->heroPosition();
    const float vy = b->GetLinearVelocity().y;
    const bool standing = std::fabs(vy) < 0.05f && used == 0;
    auto hop = [&] { want(eng::KeyCode::SPACE); };
    // Pits first: jump when the ground ends a little ahead, again on the
    // way down if there is still no ground under the landing spot.
    if (standing && !groundBelow(p.x + speed * 0.12f + radius)) {
        hop();
        return;
    }
    const float gravityPts = H * 10.0f / 3.0f;
    const eng::Vec2 centre = PhysicsHelper::toPoints(b->GetPosition());
    if (!standing && used <= 1 && vy < 0.3f &&
        !landsOnGround(world, centre, radius, speed, PhysicsHelper::toPoints(vy), gravityPts, -H)) {
        hop();
        return;
    }
    // --- what is on the way ---------------------------------------------------------
    const eng::Vec2 c0 = PhysicsHelper::toPoints(b->GetPosition());
    const float jumpSpeed = PhysicsHelper::toPoints(hero->getJumpVel());
    const float gravity = H * 10.0f / 3.0f;
    std::vector<Threat> threats;
    auto add = [&](b2Body* body, bool breakable, int hits) {
        Threat t;
        if (!extentOf(body, t.box)) return;
        if (t.box.r < c0.x - radius || t.box.l > c0.x + W) return;  // behind, or far off
        const b2Vec2 v = body->GetLinearVelocity();
        t.vx = PhysicsHelper::toPoints(v.x);
        t.vy = PhysicsHelper::toPoints(v.y);
        t.breakable = breakable;
        t.hitsToKill = hits;
        threats.push_back(t);
    };
    for (int i = 0; i < 2; ++i) {
        MyLayer* seg = game->getSegment(i);
        if (!seg) continue;
        for (eng::Node* n : seg->getChildren()) {
            if (!n->isVisible()) continue;
            const int tag = n->getTag();
            if (tag == NodeTag::ENEMY_PROJECTILE) {
                if (auto* s = dynamic_cast<B2Skeleton*>(n)) add(s->getB2Body(), true, 1);
            } else if (tag >= 120 && tag <= 137) {
                auto* e = dynamic_cast<BaseEnemy*>(n);
                if (e && !e->getIsDie())
                    add(e->getB2Body(), swordKills(tag), tag == 133 || tag == 134 ? 2 : 1);
            }
        }
    }
    {
        // Its slashes (a hidden one is its blow: it cannot be broken), and the
        // boss itself while it is stunned: touching it makes it strike.
        for (SlashBoss* s : boss->getSlashPool())
            if (s->getB2Body()) add(s->getB2Body(), s->isVisible(), 1);
        if (boss->getCurrentStateId() == StateBoss::kStupiding) add(boss->getB2Body(), false, 1);
    }

    // The hero's path over the next frames: running, or jumping after `delay`.
    auto heroAt = [&](int frame, int delay, bool jumping, float& x, float& y) {
        const float t = frame * kFrame;
        x = c0.x + speed * t;
        y = c0.y;
        if (!standing) {
            y = c0.y + vy * 32 * t - 0.5f * gravity * t * t;
            y = std::max(y, c0.y - H);  // it lands somewhere; the pit rule sees to where
        } else if (jumping && frame > delay) {
            const float u = (frame - delay) * kFrame;
            y = std::max(c0.y, c0.y + jumpSpeed * u - 0.5f * gravity * u * u);
        }
    };
    // First frame the hero touches a threat, or -1.
    auto firstTouch = [&](int delay, bool jumping, bool breakablesToo) {
        for (int f = 0; f <= kHorizon; ++f) {
            float x, y;
            heroAt(f, delay, jumping, x, y);
            for (const Threat& th : threats) {
                if (th.breakable && !breakablesToo) continue;
                if (circleTouches(x, y, radius, th.box.shifted(th.vx * f * kFrame, th.vy * f * kFrame)))
                    return f;
            }
        }
        return -1;
    };
    // The sword swings in front of the body (hero x + 1.2 r to + 3.2 r).
    auto swordBox = [&](int frame) {
        float x, y;
        heroAt(frame, 0, false, x, y);
        return Box{x + 1.2f * radius, x + 3.2f * radius, y - 0.85f * radius, y + 0.85f * radius};
    };

    State* st = hero->getFSM()->getCurrentState();
    const bool busy = st == AttackNormal::getInstance() || st == Injuring::getInstance() ||
                      st == Dead::getInstance() || st == Revive::getInstance();

    // Breakables the sword reaches before they reach the hero: strike them;
    // those it does not reach are dodged with the rest.
    bool strike = false;
    for (Threat& th : threats) {
        if (!th.breakable) continue;
        int body = -1, sword = -1;
        for (int f = 0; f <= kHorizon && body < 0; ++f) {
            const Box moved = th.box.shifted(th.vx * f * kFrame, th.vy * f * kFrame);
            float x, y;
            heroAt(f, 0, false, x, y);
            if (sword < 0 && overlaps(swordBox(f), moved)) sword = f;
            if (circleTouches(x, y, radius, moved)) body = f;
        }
        if (body < 0 && sword < 0) continue;
        if (sword >= 0 && (body < 0 || sword <= body)) {
            // A press now swings from the frame after next: as late as that
            // allows, so that the swing also covers what follows.
            if (sword <= 3) strike = true;
        } else {
            th.breakable = false;  // dodge it instead
        }
    }

    // Jump over what the sword cannot take out, at the middle of the window
    // of take-off frames that clear it and land on ground.
    if (standing && !busy) {
        const int touch = firstTouch(0, false, false);
        int first = -1, last = -1;
        if (touch >= 0) {
            for (int k = 0; k <= std::min(touch, 40); ++k) {
                const eng::Vec2 takeOff(c0.x + speed * k * kFrame, c0.y);
                const bool safe = firstTouch(k, true, true) < 0 &&
                                  landsOnGround(world, takeOff, radius, speed, jumpSpeed, gravity, -H);
                if (safe && first < 0) first = k;
                if (safe) last = k;
                if (!safe && first >= 0) break;
            }
        }
        const long long now = static_cast<long long>(game->getFramesRun());
        if (first < 0) {
            jumpAt = -1;
        } else {
            // Keep the take-off chosen when the window opened while it still clears.
            if (jumpAt < now + first || jumpAt > now + last) jumpAt = now + (first + last) / 2;
            if (jumpAt <= now) {
                jumpAt = -1;
                hop();
                return;
            }
            if (jumpAt - now < 28) strike = false;  // keep free for the jump
        }
    }

    // The boss: strike it whenever it can be hurt and the blow reaches it:
    // the sword while it is stunned in front, the sword waves of skill 1
    // while it flies low ahead.
    const int bossState = boss ? boss->getCurrentStateId() : -1;
    const float bossAhead = boss ? boss->getPositionX() - p.x : 0;
    const bool bossMortal = boss && !boss->getIsImmortal();
    const bool waves = !hero->getIsDoneDuration1();
    if (bossMortal && (bossState == StateBoss::kStupiding || bossState == StateBoss::kFixingStupid) &&
        bossAhead < 0.3f * W)
        strike = true;
    if (bossState == StateBoss::kAttacking1) strike = false;  // immortal: keep the sword for when it turns
    if (bossMortal && waves && bossAhead > 0 && bossAhead < 0.8f * W && boss->getPositionY() < p.y + 0.3f * H)
        strike = true;
    // A swing would keep the hero from taking off at the next pit.
    if (standing && !groundBelow(p.x + radius + speed * 0.55f)) strike = false;
    // A press during a swing is lost and the button then cools down.
    MyButton* attack = hud->getBtnAttack();
    const bool canSwing = attack && attack->getCanTouch() && !attack->getIsActive() && !busy;
    if (strike && canSwing) want(eng::KeyCode::X);

    // Skills. On the boss, each where it reaches: the waves (1) as a dive
    // begins, the palms (3) and the sword rain (2) while it flies ahead. On
    // the way there, when it is crowded with what the sword cannot clear.
    auto useSkill = [&](int k) {
        MyButton* s = hud->skillButton(k);
        if (!s || !s->isVisible() || !s->getCanTouch() || s->getIsBlocked() || s->getIsActive()) return false;
        want(static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::KEY_0) + k));
        return true;
    };
    if (boss && bossAhead < 1.5f * W) {
        if (!bossMortal || bossAhead < 0) return;
        if (bossState == StateBoss::kStupiding && useSkill(1)) return;
        if ((bossState == StateBoss::kIdling || bossState == StateBoss::kFixingStupid) && bossAhead < W &&
            useSkill(3))
            return;
        if (bossAhead > 0.3f * W && bossAhead < 0.7f * W) useSkill(2);
        return;
    }
    int hard = 0;
    for (const Threat& th : threats)
        if (!th.breakable && th.box.l - c0.x < 0.6f * W && th.box.l > c0.x) ++hard;
    if (hard >= 2) {
        for (int k : {1, 3, 2})
            if (useSkill(k)) break;
    }
}

}  // namespace game
