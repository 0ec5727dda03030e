#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputRouter.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemImage.h"
#include "game/data/RefManager.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/boss/EnemyBoss1.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/DialogRevive.h"
#include "game/hud/Hud.h"
#include "game/hud/MyButton.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/GameScene.h"
#include "game/stage/MyLayer.h"
#include "game/stage/TutorialLayer.h"

namespace game {

namespace {

bool isTrap(int tag) {
    return tag == 122 || tag == 123 || tag == 124;
}
// Ticks between two presses of the attack key.
constexpr int kAttackEvery = 12;

}  // namespace

AutoPlayer* AutoPlayer::create(GameScene* g) {
    auto* p = new AutoPlayer();
    if (!p->init(g)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool AutoPlayer::init(GameScene* g) {
    if (!g || !eng::Node::init()) return false;
    game = g;
    boss = BossFighter(g);
    setName("autoPlayer");
    return true;
}

void AutoPlayer::onEnter() {
    eng::Node::onEnter();
    // After the gameplay layer's own update in each tick: it sees the
    // stage as it will be drawn.
    scheduleUpdate();
}

// Through the queue: the press arrives at the next tick's event step, where
// a player's would, so a recording of the run replays it exactly.
void AutoPlayer::press(eng::KeyCode key) {
    eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
    in->queueKeyPressed(key);
    in->queueKeyReleased(key);
}

void AutoPlayer::tap(const eng::Vec2& at) {
    eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
    in->queueTouchBegan(9, at);
    in->queueTouchEnded(9, at);
}

JumpPlanner AutoPlayer::planner(float heroX, Care care) const {
    const eng::Size vs = game->getVisibleSize();
    const float from = heroX - vs.width, to = heroX + 1.5f * vs.width;
    std::vector<JumpPlanner::Strip> strips;
    for (b2Body* b = game->getWorld()->GetBodyList(); b; b = b->GetNext()) {
        const b2Fixture* f = b->GetFixtureList();
        if (!f || !(f->GetFilterData().categoryBits & CAT_GROUND)) continue;
        if (f->GetShape()->GetType() != b2Shape::e_edge) continue;
        const auto* e = static_cast<const b2EdgeShape*>(f->GetShape());
        const b2Vec2 a = b->GetWorldPoint(e->m_vertex1), c = b->GetWorldPoint(e->m_vertex2);
        JumpPlanner::Strip s{PhysicsHelper::toPoints(std::min(a.x, c.x)),
                             PhysicsHelper::toPoints(std::max(a.x, c.x)), PhysicsHelper::toPoints(a.y)};
        if (s.x1 < from || s.x0 > to) continue;
        strips.push_back(s);
    }
    std::vector<JumpPlanner::Hazard> hazards;
    for (int i = 0; i < 2; ++i) {
        MyLayer* seg = care == Care::Nothing ? nullptr : game->getSegment(i);
        if (!seg) continue;
        for (BaseEnemy* e : seg->getEnemies()) {
            if (!e->isVisible() || e->getIsDie() || !e->getB2Body()) continue;
            if (care == Care::Traps && !isTrap(e->getTag())) continue;
            const eng::Rect r = e->getBoundingBox();
            const float x = r.origin.x + seg->getPositionX(), y = r.origin.y + seg->getPositionY();
            if (x + r.size.width < heroX || x > to) continue;
            // The body is narrower than the picture: the middle two thirds hurt.
            hazards.push_back({x + r.size.width / 6, x + r.size.width * 5 / 6, y, y + r.size.height * 0.8f,
                               !isTrap(e->getTag())});
        }
    }
    JumpPlanner::Physics p;
    BaseHero* hero = game->getHero();
    b2Body* body = game->heroBody();
    const float gravityScale = body ? body->GetGravityScale() : 1;
    p.gravity = PhysicsHelper::toPoints(game->getWorld()->GetGravity().y) * gravityScale;
    if (hero) {
        p.jumpSpeed = PhysicsHelper::toPoints(hero->getJumpVel());
        p.runSpeed = PhysicsHelper::toPoints(hero->getMoveVel());
        p.radius = hero->getTrueRadiusOfHero();
    }
    return JumpPlanner(std::move(strips), std::move(hazards), p);
}

JumpPlanner::Hero AutoPlayer::heroState() const {
    JumpPlanner::Hero h;
    const eng::Vec2 feet = game->heroPosition();
    h.x = feet.x;
    h.y = feet.y;
    b2Body* body = game->heroBody();
    h.vy = body ? PhysicsHelper::toPoints(body->GetLinearVelocity().y) : 0;
    if (BaseHero* hero = game->getHero()) {
        h.jumpsLeft = hero->getNumberOfJump();
        h.onGround = hero->getOnGround() && std::fabs(h.vy) < 1;
    }
    return h;
}

float AutoPlayer::nearestEnemyAhead(float reach) const {
    const float hx = game->heroPosition().x, hy = game->heroPosition().y;
    const float H = game->getVisibleSize().height;
    float best = -1;
    for (int i = 0; i < 2; ++i) {
        MyLayer* seg = game->getSegment(i);
        if (!seg) continue;
        for (BaseEnemy* e : seg->getEnemies()) {
            if (isTrap(e->getTag()) || !e->isVisible() || e->getIsDie() || !e->getB2Body()) continue;
            const float dx = e->worldX() - hx;
            if (dx < -0.1f * H || dx > reach) continue;
            if (std::fabs(e->worldY() - hy) > 0.45f * H) continue;
            if (best < 0 || dx < best) best = std::max(0.0f, dx);
        }
    }
    return best;
}

bool AutoPlayer::projectileAhead(float reach) const {
    const float hx = game->heroPosition().x;
    for (int i = 0; i < 2; ++i) {
        MyLayer* seg = game->getSegment(i);
        if (!seg) continue;
        for (eng::Node* c : seg->getChildren()) {
            if (c->getTag() != NodeTag::ENEMY_PROJECTILE || !c->isVisible()) continue;
            const float dx = c->getPositionX() + seg->getPositionX() - hx;
            if (dx > 0 && dx < reach) return true;
        }
    }
    return false;
}

bool AutoPlayer::coinWorthAJump(const JumpPlanner& plan, const JumpPlanner::Hero& state) const {
    if (!state.onGround || state.jumpsLeft < 2) return false;
    const eng::Size vs = game->getVisibleSize();
    const float reach = vs.width * kCoinReach, within = vs.height * 0.06f;
    for (eng::Node* c : game->getChildren()) {
        if (c->getTag() != NodeTag::COIN || !c->isVisible()) continue;
        const float dx = c->getPositionX() - state.x, dy = c->getPositionY() - state.y;
        // Only coins up in the air: those on the way are taken running.
        if (dx <= 0 || dx > reach || dy < vs.height * 0.12f) continue;
        if (plan.reaches(state, {0}, c->getPositionX(), c->getPositionY(), within)) return true;
    }
    return false;
}

bool AutoPlayer::eagleReady() const {
    Hud* hud = game->getHud();
    eng::MenuItemImage* call = hud ? hud->getBtnCalling() : nullptr;
    return call && call->isVisible() && call->isEnabled();
}

void AutoPlayer::useSkill() {
    Hud* hud = game->getHud();
    if (!hud) return;
    for (int n = 0; n < 3; ++n) {
        const int k = (nextSkill - 1 + n) % 3 + 1;
        MyButton* b = hud->skillButton(k);
        if (!b || !b->isVisible() || !b->hasListener() || !b->getCanTouch() || b->getIsBlocked()) continue;
        if (b->getNumberOfUseHasNotUsedYet() <= 0) continue;
        press(static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::KEY_0) + k));
        nextSkill = k % 3 + 1;
        return;
    }
}

void AutoPlayer::takeRevive() {
    auto* offer = dynamic_cast<DialogRevive*>(game->getPauseDialog());
    if (!offer) {
        offerTicks = 0;
        return;
    }
    // Past the slide-in, when its buttons answer.
    if (++offerTicks != kOfferWait) return;
    eng::MenuItem* button = offer->getVideoButton();
    if (!button && RefManager::getInstance()->getGoldExplored() >= offer->getCost())
        button = offer->getCoinButton();
    if (!button || !button->getParent()) return;
    const eng::Rect r = button->getBoundingBox();
    tap(button->getParent()->convertToWorldSpace({r.getMidX(), r.getMidY()}));
}

void AutoPlayer::update(float) {
    if (!game || !game->getWorld()) return;
    takeRevive();
    // A lesson waits for a touch: read it and go on, as a player does.
    if (TutorialLayer* lesson = game->getTutorialLayer();
        lesson && lesson->isVisible() && lesson->getWaitingForTouch()) {
        const eng::Size vs = game->getVisibleSize();
        tap({vs.width * 0.25f, vs.height * 0.5f});
        return;
    }
    if (game->isGamePaused() || game->isWon() || game->isOver()) return;
    BaseHero* hero = game->getHero();
    if (!hero || !hero->getB2Body()) return;
    Hud* hud = game->getHud();
    // Fallen into a pit with the eagle offered: take the rescue.
    if (hud && hud->getBtnCallingHintDone() && eagleReady()) {
        press(eng::KeyCode::E);
        return;
    }
    if (hero->getIsDriverEagle() || hero->getHealth() < 1) return;

    // A boss within reach: fight it as a boss is fought.
    if (EnemyBoss1* b = boss.bossInReach()) {
        boss.step(b, [this](eng::KeyCode k) { press(k); });
        return;
    }

    const eng::Size vs = game->getVisibleSize();
    const JumpPlanner::Hero state = heroState();
    const JumpPlanner plan = planner(state.x);
    // A swing cannot be cut short by a jump: none just before the ground ends.
    const bool jumpSoon = !plan.survives(state, {}, kSwingTicks);
    if (attackCooldown > 0) --attackCooldown;
    const float enemy = nearestEnemyAhead(vs.width * kSkillReach);
    const bool enemyNear = enemy >= 0;
    if (enemy >= 0) useSkill();
    if (attackCooldown == 0 && !jumpSoon &&
        ((enemy >= 0 && enemy < vs.width * kAttackReach) || projectileAhead(vs.width * kAttackReach))) {
        press(eng::KeyCode::X);
        ++attacks;
        attackCooldown = kAttackEvery;
    }

    JumpPlanner::Move move = plan.decide(state);
    // Blocked by an enemy or a trap rather than a pit: a hit is better than
    // a fall, and the eagle is kept for the pits. An enemy in the way is
    // risked before a trap.
    for (Care lesser : {Care::Traps, Care::Nothing}) {
        if (move != JumpPlanner::Move::CannotClear) break;
        const JumpPlanner::Move m = planner(state.x, lesser).decide(state);
        if (m != JumpPlanner::Move::CannotClear) move = m;
    }
    switch (move) {
        case JumpPlanner::Move::Jump:
            press(eng::KeyCode::SPACE);
            ++jumps;
            break;
        case JumpPlanner::Move::CannotClear:
            // No jump carries across: the eagle does, if there is one.
            if (eagleReady()) {
                press(eng::KeyCode::E);
            } else if (state.jumpsLeft > 0 && (!state.onGround || !plan.survives(state, {}, 2))) {
                // Nothing left but the best try: jump at the edge.
                press(eng::KeyCode::SPACE);
                ++jumps;
            }
            break;
        case JumpPlanner::Move::Wait:
            // With nothing else to do, coins up in the air are worth a safe jump.
            if (!enemyNear && coinWorthAJump(plan, state)) {
                press(eng::KeyCode::SPACE);
                ++jumps;
            }
            break;
    }
}

}  // namespace game
