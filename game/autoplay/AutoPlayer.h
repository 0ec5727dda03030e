#pragma once
// The self-playing player. It watches a run the way a player watches the
// screen (the ground strips ahead and their heights, pits, enemies, traps,
// projectiles, the HUD's buttons and lessons) and plays it only by pressing
// what a player presses: the game's keys and touches, through the input
// router. Nothing it does reaches into the stage's rules, so every run it
// plays could be played by hand, recorded and replayed.
//
// It lives in the run's scene beside the gameplay layer and decides once per
// tick, after the stage has moved.
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "game/autoplay/BossFighter.h"
#include "game/autoplay/JumpPlanner.h"

namespace game {

class GameScene;

class AutoPlayer : public eng::Node {
public:
    // A player for the run whose gameplay layer is `game` (kept weakly: the
    // player is a sibling in the same scene and goes with it).
    static AutoPlayer* create(GameScene* game);

    void onEnter() override;
    void update(float dt) override;

    // Jumps and sword swings pressed so far.
    int getJumps() const { return jumps; }
    int getAttacks() const { return attacks; }

    // Attack when an enemy or a projectile is this share of the screen ahead.
    static constexpr float kAttackReach = 0.24f;
    // Fire a skill when an enemy is this share of the screen ahead.
    static constexpr float kSkillReach = 0.55f;
    // A sword swing lasts about this long, and the hero cannot jump during it.
    static constexpr int kSwingTicks = 40;
    // Coins are jumped for within this share of the screen ahead.
    static constexpr float kCoinReach = 0.35f;
    // Ticks a revive offer is left to slide in before the player answers it.
    static constexpr int kOfferWait = 36;

private:
    AutoPlayer() = default;
    bool init(GameScene* g);

    // What a plan keeps away from, most careful first.
    enum class Care { TrapsAndEnemies, Traps, Nothing };
    // The plan's view of the ground and what it must keep away from within
    // a screen and a half.
    JumpPlanner planner(float heroX, Care care = Care::TrapsAndEnemies) const;
    JumpPlanner::Hero heroState() const;
    // The nearest enemy (not a trap) and projectile ahead, as distances in
    // points; a negative value when there is none in reach.
    float nearestEnemyAhead(float reach) const;
    bool projectileAhead(float reach) const;

    void press(eng::KeyCode key);
    void tap(const eng::Vec2& at);
    bool eagleReady() const;
    // A coin up in the air ahead that a jump from here takes safely.
    bool coinWorthAJump(const JumpPlanner& plan, const JumpPlanner::Hero& state) const;
    void useSkill();
    // A revive offer on screen: the video while there is one, else gold
    // when the profile has enough, once the dialog answers.
    void takeRevive();

    GameScene* game = nullptr;
    int jumps = 0, attacks = 0;
    int nextSkill = 1;
    int attackCooldown = 0;
    int offerTicks = 0;  // how long a revive offer has been on screen
    BossFighter boss{nullptr};
};

}  // namespace game
