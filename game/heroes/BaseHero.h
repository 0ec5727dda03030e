#pragma once
// The common playable hero: a skeleton actor with a circle body that runs
// and jumps, a box "sword" body kept in front of it, health and death, the
// per-run counters, the three skill timers, its overlay effects, the red
// blood screen, the two item timers and the kill-all flash. A StateMachine
// decides which of the virtual actions below plays its animation.
#include <box2d/box2d.h>

#include <list>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/physics/B2Skeleton.h"
#include "game/physics/CollisionListener.h"
#include "game/physics/Property.h"

namespace game {

class HeroStage;
class StateMachine;

// An overlay node the hero keeps one reference to, so that it stays alive
// whether or not it has been added to a parent yet.
#define HERO_NODE(Type, field, Name)      \
protected:                                \
    Type* field = nullptr;                \
                                          \
public:                                   \
    virtual Type* get##Name() const {     \
        return field;                     \
    }                                     \
    virtual void set##Name(Type* value) { \
        if (value == field) return;       \
        if (value) value->retain();       \
        if (field) field->release();      \
        field = value;                    \
    }

class BaseHero : public B2Skeleton, public CollisionListener::Hero {
public:
    // What one hero's shared steps differ in; each hero's file fills one in
    // at its top and hands it to its creation.
    struct Traits {
        // Its row of HeroKinds, for the death, hit and skill sounds; -1: none.
        int kind = -1;
        // The circle's radius is the skeleton's height over this.
        float boxDivisor = 1;
        // Half the sword box across and up, in circle radii.
        float swordHalfWidth = 1;
        float swordHalfHeight = 0.85f;
        // The kill-all flash, drawn at the hero's middle.
        const char* flashPicture = nullptr;
        // The slash overlays of a stroke on the run and of one from the air:
        // skeleton stems and the animation each plays (null: none).
        const char* slashStem = nullptr;
        const char* slashAnimation = nullptr;
        const char* slashLandStem = nullptr;
        const char* slashLandAnimation = nullptr;
        // The stroke that stands the sword box up by this angle until it
        // ends (null: none).
        const char* overheadStroke = nullptr;
        float overheadAngle = 0;
        // Each skill's own animation, if it has one: it holds the moves and
        // its end goes back to the state before.
        const char* skillAnimations[3] = {};
    };

    static BaseHero* create(const std::string& json, const std::string& atlas, float scale);
    ~BaseHero() override;

    StateMachine* getFSM() const { return fsm.get(); }

    // Targets of CoLong's radars, oldest first. Enemies reach the hero as
    // the skeleton actors they are.
    const std::list<B2Skeleton*>& getEnemiesBySkill1() const { return enemiesBySkill1; }
    const std::list<B2Skeleton*>& getEnemiesBySkill2() const { return enemiesBySkill2; }

    GAME_PROPERTY(b2Body*, swordBody, SwordBody)
    GAME_PROPERTY(float, boxHeight, BoxHeight)
    GAME_PROPERTY(float, trueRadiusOfHero, TrueRadiusOfHero)
    GAME_PROPERTY(int, maxHealth, MaxHealth)
    GAME_PROPERTY(bool, isNoDie, IsNoDie)
    GAME_PROPERTY(bool, onGround, OnGround)
    GAME_PROPERTY(int, numberOfJump, NumberOfJump)
    GAME_PROPERTY(float, jumpVel, JumpVel)
    GAME_PROPERTY(bool, noActive, NoActive)
    GAME_PROPERTY(bool, isKillAll, IsKillAll)
    HERO_NODE(eng::Sprite, bloodScreen, BloodScreen)
    HERO_NODE(eng::Sprite, blash, Blash)
    HERO_NODE(eng::SkeletonNode, slashAni, SlashAni)
    HERO_NODE(eng::SkeletonNode, slashLand, SlashLand)
    HERO_NODE(eng::SkeletonNode, activeSkill, ActiveSkill)
    HERO_NODE(eng::SkeletonNode, slashBreak, SlashBreak)
    HERO_NODE(eng::SkeletonNode, smokeJumpX2, SmokeJumpX2)
    HERO_NODE(eng::SkeletonNode, smokeLand, SmokeLand)
    HERO_NODE(eng::SkeletonNode, smokeRun, SmokeRun)
    HERO_NODE(eng::SkeletonNode, reviveMe, ReviveMe)
    HERO_NODE(eng::SkeletonNode, suctionCoin, SuctionCoin)
    GAME_PROPERTY(int, score, Score)
    GAME_PROPERTY(int, coinExplored, CoinExplored)
    GAME_PROPERTY(int, coinRatio, CoinRatio)
    GAME_PROPERTY(int, scoreRatio, ScoreRatio)
    GAME_PROPERTY(bool, isPriorInjured, IsPriorInjured)
    GAME_PROPERTY(bool, isPriorAttack, IsPriorAttack)
    GAME_PROPERTY(bool, isPriorSkill1, IsPriorSkill1)
    GAME_PROPERTY(bool, isPriorSkill2, IsPriorSkill2)
    GAME_PROPERTY(bool, isPriorSkill3, IsPriorSkill3)
    GAME_PROPERTY(int, dieHard, DieHard)
    GAME_PROPERTY(float, durationSkill1, DurationSkill1)
    GAME_PROPERTY(float, durationSkill2, DurationSkill2)
    GAME_PROPERTY(float, durationSkill3, DurationSkill3)
    GAME_PROPERTY(bool, isDoneDuration1, IsDoneDuration1)
    GAME_PROPERTY(bool, isDoneDuration2, IsDoneDuration2)
    GAME_PROPERTY(bool, isDoneDuration3, IsDoneDuration3)
    GAME_PROPERTY(int, checkDurationSkill1, CheckDurationSkill1)
    GAME_PROPERTY(int, checkDurationSkill2, CheckDurationSkill2)
    GAME_PROPERTY(int, checkDurationSkill3, CheckDurationSkill3)
    GAME_PROPERTY(bool, isDriverEagle, IsDriverEagle)
    GAME_PROPERTY(float, currentRunDis, CurrentRunDis)
    GAME_PROPERTY(float, preRunDis, PreRunDis)
    GAME_PROPERTY(bool, isInSpecialMode, IsInSpecialMode)
    // The skeleton load scale the hero was made with; effects scale from it.
    GAME_PROPERTY(float, heroScale, HeroScale)
    // The world the bodies were made in, for rebuilding them after a revive.
    GAME_PROPERTY(b2World*, world, World)

public:
    // --- actions ---------------------------------------------------------------
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void die() override;
    virtual void initSwordPhysic(b2World* world, const eng::Vec2& position);
    // Needs the parent: three effects are added to it.
    virtual void addStuff();
    // The slash overlays, in front of the hero; a hero without them has none.
    void createSlash();
    void runSlash();
    void runSlashLand();
    virtual void createPool() {}
    // The moves every hero makes alike: its animation, the smoke and the
    // sound (a hit and a death sound from the hero's row).
    virtual void idle();
    virtual void run();
    virtual void normalJump();
    virtual void doubleJump();
    virtual void landing();
    // A stroke on the run ("attack1" or "attack2") and one from the air
    // ("attack3"), each with its slash overlay.
    virtual void attackNormal();
    virtual void attackLanding();
    virtual void injured();
    virtual void revive();
    // Registers handleEnd as the skeleton's end listener.
    virtual void listener();
    // The body's place, the timers and the state machine; each hero then
    // does its own frame and ends it with move().
    virtual void updateMe(float dt);
    virtual void doCounterSkill1() {}
    virtual void doCounterSkill2() {}
    virtual void doCounterSkill3() {}
    virtual void stopSkillAction(bool, bool, bool) {}
    virtual void doDestroyBodies(b2World* world);
    // Called every frame while a boss is less than a screen ahead (heroes
    // sit beside the enemies, so they see it as the skeleton actor it is).
    virtual void updateAttackBossAsTarget(B2Skeleton*) {}

    using B2Skeleton::updateMe;

    void changeSwordCategoryBitmask(unsigned short bits);
    void activeSkillAni();
    void slashBreakAni();
    void smokeJumpX2Ani();
    void smokeLandingAni();
    void smokeRunAni();
    void reviveAni();
    void suctionAni();
    void selectEnemyBySkill1(B2Skeleton* enemy) override;
    void selectEnemyBySkill2(B2Skeleton* enemy) override;
    void deSelectEnemyBySkill1() override;
    void deSelectEnemyBySkill2() override;
    void killThemAll();
    void silence();
    void createMapItem();
    void updateMapItem();
    int getItemValue(int i) const;
    void setItemValue(int i, int v);

    // --- what the contact rules do to the hero ---------------------------------
    b2Body* getB2Body() const override { return B2Skeleton::getB2Body(); }
    int getHealth() const override { return B2Skeleton::getHealth(); }
    void landOnGround() override;
    bool canBeHurt() const override;
    void hurt(int newHealth) override;
    void addCoins(int coins) override;
    void breakProjectileAt(const eng::Vec2& at) override;

    // The run this hero stands in, or null (tests, menus).
    HeroStage* getStage() const;
    void onExit() override;

protected:
    BaseHero();
    // Loads the skeleton and sets up every value a fresh hero has.
    bool initHero(const std::string& json, const std::string& atlas, float scale);
    // The creation steps every hero shares: initHero, the circle's size and
    // the kill-all flash. Null (the hero deleted) when its files cannot be
    // read, else the hero, autoreleased.
    template <class H>
    static H* build(H* hero, const Traits& traits, const std::string& json, const std::string& atlas,
                    float scale) {
        return static_cast<H*>(buildHero(hero, traits, json, atlas, scale));
    }
    static BaseHero* buildHero(BaseHero* hero, const Traits& traits, const std::string& json,
                               const std::string& atlas, float scale);
    // A hidden picture at the hero's middle (an empty sprite when the file
    // cannot be read, after the engine's log line naming it).
    eng::Sprite* flashOnHero(const std::string& file, float scale);
    // One of the sounds in the hero's row of HeroKinds ("" without a row).
    const char* soundOf(int which) const;
    void playKindSound(int which) const;
    // The world the skills make their bodies in.
    b2World* skillWorld() const;
    // A skeleton overlay from stem.json and stem.atlas; null at no scale.
    static eng::SkeletonNode* overlay(const std::string& stem, float scale);
    static void scaleToWidth(eng::Node* n, float width);
    // Lets go of a skill object's body, if it has one.
    template <class T>
    static void dropBodyOf(T* s) {
        if (b2Body* b = s->getB2Body()) {
            b->GetWorld()->DestroyBody(b);
            s->setB2Body(nullptr);
        }
    }
    // Plays an animation on track 0 the way every action does: clear, add,
    // back to the setup pose.
    void playOnce(const std::string& name, bool loop);
    // A sword stroke: the attack sound, the sword made deadly, the slash
    // overlay of a stroke on the run or from the air, and the animation.
    void strike(const std::string& animation, bool fromAir);
    // The rules every hero's animation-end handler shares; false when the
    // name is none of theirs.
    bool handleCommonEnd(const std::string& name);
    virtual void handleEnd(const std::string& name) { handleCommonEnd(name); }
    // The revive has ended and the hero has a body again: the stage (null
    // outside a run) gives the eagle call back.
    virtual void reviveEnded(HeroStage* stage);
    b2World* worldForBodies() const;
    // The end of a hero's frame, with a body: halted, else moveOn.
    void move();
    // Dead, the hero only falls; below the screen it is left to fall. True
    // when the frame's motion ends there (vy: the body's vertical speed).
    bool halted(float vy);
    // The run speed (not on the eagle) and, unless one of the hero's own
    // animations must play out, landing or running as the motion calls for.
    void moveOn(float vy);
    // True while a skill holds the hero in its own animation: run, landing,
    // the jumps and the hurt wait, and a hurt's end goes back to nothing.
    virtual bool holdsPose() const { return false; }

    // The hero's own traits (a plain hero's are all defaults).
    const Traits* traits;
    std::unique_ptr<StateMachine> fsm;
    std::list<B2Skeleton*> enemiesBySkill1;
    std::list<B2Skeleton*> enemiesBySkill2;
    int mapItem[2] = {0, 0};
};

}  // namespace game
