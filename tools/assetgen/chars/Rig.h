#pragma once
// Rig templates shared by the character generators.
//
// Humanoid: a right-facing figure about 100 nominal units tall, bones
//   root > hip > torso > head, torso > armB/armB2/handB and armF/armF2/handF
//   (back and front arm: upper, lower, hand), handF > weapon, handB > weapon2,
//   hip > legB/legB2/footB and legF/legF2/footF.
// Every part picture is painted from a HumanStyle (palette, proportions,
// hair, clothing, weapon), so one template gives every hero, soldier and boss.
// The motion library (humanMotion) writes key-posed animations on those bones:
// idle, run, landing, jump, somersault, hurt, death, revive, swings, throws.
// Enemies are built the same way and mirrored (mirrorX) to face left.
//
// Small creatures and objects (eagle, bee nest, traps, effects) are built with
// the FX helpers: painters for glows, rings, sparks, puffs, slashes and bolts,
// and simple bone/slot/attachment shortcuts.
#include <string>

#include "tools/assetgen/common/Skeleton.h"

namespace assetgen {

enum class Hair { Topknot, Long, Ponytail, Elder, Helmet, Bald, FurHat, TaoistCap, Bun };
enum class Weapon {
    None,
    HeavySword,
    Sword,
    Saber,
    Staff,
    Needles,
    Flute,
    Spear,
    Whip,
    Bow,
    Fan,
    Pestle,
    Wheel,
    Whisk,
    Darts
};

struct HumanStyle {
    std::string prefix;  // region names "prefix/part"
    Color skin = Color::hex(0xf2c7a0), hair = Color::hex(0x2a2226), robe = Color::hex(0x3050a0),
          trim = Color::hex(0xe0c060), pants = Color::hex(0x30303a), boots = Color::hex(0x40302a),
          belt = Color::hex(0x902828), metal = Color::hex(0xc8d0dc), accent = Color::hex(0xd04040);
    double headR = 12.5, torsoLen = 27, torsoW = 21, upperArm = 14, lowerArm = 13, thigh = 17, shin = 17,
           limbW = 7.5, footLen = 10;
    Hair hairStyle = Hair::Topknot;
    bool beard = false, robeSkirt = true, armor = false, female = false, cape = false;
    Weapon weapon = Weapon::Sword, weapon2 = Weapon::None;
    double weaponLen = 44, weaponAngle = 60;  // world angle in the setup pose
    bool fists = false;                       // big wrapped fists (brawler)
    bool shield = false;                      // round shield on the back arm, worn in front
    bool quiver = false;
    bool headband = false;  // cloth band with trailing tails
};

// Builds bones, slots, parts and the default skin (setup pose standing).
Skeleton buildHumanoid(const HumanStyle& st);

// Motion library. Each writes one animation named `name`.
namespace motion {
void idle(Skeleton& s, const std::string& name, double dur = 1.2, double amount = 1);
void stance(Skeleton& s, const std::string& name, double dur = 0.8);  // bouncing guard, loop
void run(Skeleton& s, const std::string& name, double dur = 0.48);
void landing(Skeleton& s, const std::string& name);
void jump(Skeleton& s, const std::string& name);
void flip(Skeleton& s, const std::string& name, double dur = 0.5);  // somersault
void hurt(Skeleton& s, const std::string& name, double dur = 0.5, bool red = true);
void die(Skeleton& s, const std::string& name, double dur = 1.0, bool fade = false, double hipY = 38);
void revive(Skeleton& s, const std::string& name, double dur = 1.0, double hipY = 38);
void slash(Skeleton& s, const std::string& name, double dur = 0.4);      // horizontal swing
void chop(Skeleton& s, const std::string& name, double dur = 0.45);      // overhead
void spinSlash(Skeleton& s, const std::string& name, double dur = 0.5);  // airborne spin
void thrust(Skeleton& s, const std::string& name, double dur = 0.55);    // lunge
void throwing(Skeleton& s, const std::string& name, double dur = 0.5, double release = 0.22);
void punch(Skeleton& s, const std::string& name, double dur = 0.6);
void summon(Skeleton& s, const std::string& name, double dur = 0.7);                // arms up, slam
void whirl(Skeleton& s, const std::string& name, double dur = 0.4);                 // looping spin
void alert(Skeleton& s, const std::string& name, double dur = 0.6);                 // waiting: raise weapon
void shoot(Skeleton& s, const std::string& name, double aimDeg, double dur = 0.7);  // bow
void ride(Skeleton& s, const std::string& name);                                    // seated pose (1 key)
void appear(Skeleton& s, const std::string& name, double dur = 0.8);                // menu entrance
void hover(Skeleton& s, const std::string& name, double dur = 1.2);                 // boss float
}  // namespace motion

// FX painters (y-up, centred).
namespace fx {
PartPainter glowDisc(Color inner, Color outer);
PartPainter ring(Color c, double thicknessFrac, bool soft = true);
PartPainter spark(Color c, int points = 4);
PartPainter puff(Color c, unsigned seed);
PartPainter slashArc(Color core, Color edge, double spanDeg = 150);  // crescent opening left
PartPainter bolt(Color core, Color glow, unsigned seed, bool vertical = true);
PartPainter flame(Color core, Color outer);
PartPainter disc(Color fill, Color outline);
PartPainter banner(const std::string& text, Color fill, Color outline);
// Adds a slot on `bone` showing part `path` (created from painter) of w × h at (x, y).
void sprite(Skeleton& s, const std::string& slot, const std::string& bone, const std::string& path, double w,
            double h, PartPainter p, double x = 0, double y = 0, double rot = 0, bool additive = false,
            bool visible = true);
}  // namespace fx

}  // namespace assetgen
