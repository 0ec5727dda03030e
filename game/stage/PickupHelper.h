#pragma once
// What coins, coin bags and bullions share: the golden sparkle that plays
// when one is taken, and the magnet's pull towards the hero.
#include <box2d/box2d.h>

#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace eng {
class Node;
class SkeletonData;
class SkeletonNode;
}  // namespace eng

namespace game {

class BaseHero;

namespace PickupHelper {

// The skeleton data cached under `name`, cached at `scale` first if it is
// not yet; null (the loader names the file) when it cannot be loaded.
eng::SkeletonData* cachedSkeleton(const std::string& name, float scale);

// The sparkle skeleton every pick-up shares, and its load scale H / 3 / 291.
inline constexpr const char* kEffectSkeleton = "Effect_getgolden";
// That sparkle's data, loaded at its scale on first use (the loading
// screen asks first, so no pick-up reads its files mid-run).
eng::SkeletonData* pickupEffect();
// How long the sparkle plays before it and the actor leave the stage.
inline constexpr float kEffectSeconds = 0.5f;

// Plays `sound`, plays the sparkle's `animation` once at the actor's place in
// the actor's parent (z 4), hides the actor and, half a second later, takes
// the sparkle and the actor off the stage. Returns the sparkle, or null when
// its skeleton cannot be loaded (the actor still goes).
eng::SkeletonNode* playPickupEffect(eng::Node* actor, const std::string& sound, const std::string& animation);

// Sets the velocity of a pick-up's body so that it flies to the hero at one
// screen width per second plus the hero's own speed. `from` is the
// pick-up's position in points. Nothing happens (false) while the hero has
// no body, or when the pick-up sits exactly on the hero's body: there is no
// direction to pull in.
bool pullTowardsHero(b2Body* body, const eng::Vec2& from, BaseHero* hero, float screenWidth);

// Makes a pick-up's new body a static sensor with this filter (coins, bags
// and bullions all rest unseen until something takes them).
void makeRestingSensor(b2Body* body, uint16_t category, uint16_t mask);

// The magnet's timer runs long enough to set resting pick-ups in motion.
inline constexpr int kMagnetStartFrames = 30;

}  // namespace PickupHelper

}  // namespace game
