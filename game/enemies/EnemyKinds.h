#pragma once
// The regular enemy kinds, one row each: everything the pools, the map
// segments and the stage need to know about a kind lives in its row.
// Adding a kind: its own class file pair (with its kTag) and one row here.
#include <string>
#include <utility>
#include <vector>

namespace eng {
class TiledMap;
}

namespace game {

class BaseEnemy;

struct EnemyKind {
    // Which builder gives the enemy its body.
    enum class Shape { Circle, Box };
    // How the stage stands a pooled enemy on the map.
    struct Placement {
        float heightFactor;  // the body stands this many bounding-box heights above the map point
        const char* first;   // the animation it starts with, on track 0
        bool loop;           // whether `first` loops
        Shape shape;         // initCirclePhysic or initBoxPhysic
        bool makeMask;       // makeMask() after the body; kinds whose builder sets its own filter say no
        bool pauseAfter;     // stays paused on its first frame (the spring traps wake themselves)
    };

    int tag;                                          // node tag and pool kind: the class's kTag
    const char* group;                                // the map's object group of this kind
    const char* className;                            // for logs and docs
    const char* skeletonStem;                         // the skeleton's JSON and atlas share it
    float (*loadScale)(float visibleHeight);          // the skeleton load scale for a visible height
    BaseEnemy* (*create)(const std::string&, float);  // the class's create(stem, scale); null on failure
    Placement placement;
    std::vector<const char*> bossMapSounds;  // what a boss map with this group preloads
    std::vector<const char*> plays;  // every sound the class plays (attack, death), inherited ones too
};

namespace EnemyKinds {
// Every kind, in pool order (the order of a segment's pools and of the reading of spawn groups).
const std::vector<EnemyKind>& all();
// The row of a tag, or null for a tag with no kind.
const EnemyKind* find(int tag);
// The enemy spawn groups (map group name, tag) in reading order.
std::vector<std::pair<const char*, int>> spawnGroups();
// The sounds a boss map preloads for its enemies: those of the first kind,
// among the kinds that have any, whose group the map has; none otherwise.
const std::vector<const char*>& bossMapSounds(const eng::TiledMap& map);
// Every sound the enemies of `map` can play, so a run preloads them all.
std::vector<const char*> soundsOnMap(const eng::TiledMap& map);
}  // namespace EnemyKinds

}  // namespace game
