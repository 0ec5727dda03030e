#pragma once
// The five heroes in one table: their files and every way the run treats
// them differently. The stage asks this table and never branches on a hero
// number. A new hero is its own file pair plus one row here.
namespace game {

class BaseHero;

struct HeroKind {
    // Class name; also the eagle's skin for this rider.
    const char* className;
    const char* json;
    const char* atlas;
    // Height of the skeleton's setup pose in pixels: the hero is drawn a
    // fifth of the visible height tall.
    float height;
    // Death, hurt and the three skills, in this order.
    enum Sound { kDie, kHit, kSkill1, kSkill2, kSkill3 };
    const char* sounds[5];
    // The stage builds the map's under-ground strips, which his skills strike ...
    bool underGround;
    // ... raised by this share of the visible height.
    float underGroundLift;
    // The eagle carries this hero at this many times its run speed.
    float eagleSpeed;
    // Which skills stop when the hero falls out of the world.
    bool fallStops[3];
    // The quest the run's score feeds, or -1.
    int scoreQuest;
    // Frames of magnet from the player's item at the start, and from a
    // magnet picked up on the map.
    int ownedMagnetFrames;
    int pickedMagnetFrames;
    // Builds the hero at a skeleton load scale (autoreleased), or null when
    // its files cannot be read (the run then cannot be built).
    BaseHero* (*make)(const HeroKind& kind, float scale);
};

namespace HeroKinds {
inline constexpr int kCount = 5;
// The row of a hero index; any other index reads as the first hero.
const HeroKind& of(int heroId);
}  // namespace HeroKinds

}  // namespace game
