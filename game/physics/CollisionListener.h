#pragma once
// The stage world's one contact listener: every gameplay consequence of two
// bodies touching is decided here, from the first fixture's category of
// each body and the actors behind the bodies' user data.
//
// Actors are told apart by category and node tag, but a tag alone never
// decides which class an actor is: each call goes through one of the small
// interfaces below, reached by a checked cast, so an actor that does not
// implement it is left alone.
#include <box2d/box2d.h>

namespace eng {
class Node;
struct Vec2;
}  // namespace eng

namespace game {

class B2Skeleton;

class CollisionListener : public b2ContactListener {
public:
    // The hero, as the rules see it.
    class Hero {
    public:
        virtual ~Hero() = default;
        virtual b2Body* getB2Body() const = 0;
        virtual float getTrueRadiusOfHero() const = 0;
        virtual int getHealth() const = 0;
        virtual bool getIsInSpecialMode() const = 0;
        // Ground under its feet: both jumps back, landing dust.
        virtual void landOnGround() = 0;
        // Whether a blow would hurt it now (not shielded, not already hurting or dead).
        virtual bool canBeHurt() const = 0;
        // A blow leaves it `newHealth`: the hurt state, the red screen, the hearts.
        virtual void hurt(int newHealth) = 0;
        // Coins taken, before the coin ratio.
        virtual void addCoins(int coins) = 0;
        // A projectile broke at `at` (layer coordinates): the spark shows there.
        virtual void breakProjectileAt(const eng::Vec2& at) = 0;
        // CoLong's radars: an enemy came into or left radar 1 or 2.
        virtual void selectEnemyBySkill1(B2Skeleton* enemy) = 0;
        virtual void selectEnemyBySkill2(B2Skeleton* enemy) = 0;
        virtual void deSelectEnemyBySkill1() = 0;
        virtual void deSelectEnemyBySkill2() = 0;
    };
    // The eagle: its descent touching ground lets the hero off.
    class Eagle {
    public:
        virtual ~Eagle() = default;
        virtual void setIsAbleToDropHero(bool value) = 0;
    };
    // The run: a skill striking the under-ground shakes its screen.
    class Stage {
    public:
        virtual ~Stage() = default;
        virtual void shakeTheScreen() = 0;
    };
    // A sword skill that sinks into the under-ground it strikes.
    class GroundBlade {
    public:
        virtual ~GroundBlade() = default;
        virtual void sinkIntoGround() = 0;
    };
    // A regular enemy or a trap, as the rules see it.
    class Enemy {
    public:
        virtual ~Enemy() = default;
        virtual void attack() = 0;
        virtual bool getIsDie() const = 0;
        virtual void setIsDie(bool value) = 0;
        virtual int getDamage() const = 0;
        virtual void hit() = 0;
    };
    // The boss: each skill contact is one hit (its die()), and touching it
    // while it is stunned makes it attack.
    class Boss {
    public:
        virtual ~Boss() = default;
        static constexpr int kStupidingStateId = 3;
        // Id of the state its machine is in (BossStupiding is 3).
        virtual int getCurrentStateId() const = 0;
        // Runs the current state's exit, which moves the boss on.
        virtual void exitCurrentState() = 0;
        virtual void die() = 0;
    };
    // A skill object that must learn it struck something.
    class Collidable {
    public:
        virtual ~Collidable() = default;
        virtual void setIsCollide(bool value) = 0;
    };
    // A skill object that explodes when it meets the under-ground.
    class Explosive {
    public:
        virtual ~Explosive() = default;
        virtual void explosion() = 0;
    };
    // A gold bullion or a coin bag. Each pays only once: picked() and
    // breakOpen() answer whether this call took or broke it.
    class Treasure {
    public:
        virtual ~Treasure() = default;
        virtual bool picked() = 0;
        // A bag struck by a skill breaks open (its die()); false once broken.
        virtual bool breakOpen() { return false; }
    };
    // An enemy projectile.
    class Projectile {
    public:
        virtual ~Projectile() = default;
        virtual void setIsDie(bool value) = 0;
    };

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // The hero of a game layer (its child tagged as the hero), or null.
    static Hero* heroOf(eng::Node* gameLayer);
};

}  // namespace game
