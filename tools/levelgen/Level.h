#pragma once
// A level description: parsed from a short text file, checked against the
// hero's jump reach and the enemy pools, and written out as a TMX map.
#include <map>
#include <string>
#include <vector>

namespace levelgen {

// A walkable strip, in tile columns [x0, x1) with its surface h tiles above the map bottom.
struct Strip {
    double x0 = 0, x1 = 0;
    int h = 2;
    bool platform = false;
};

// One object of an object group, in tiles, y up from the map bottom.
struct Thing {
    std::string group;
    double x = 0, y = 0;
    std::string name;                 // the object's name attribute
    std::string type;                 // the object's type attribute
    std::map<std::string, int> ints;  // integer custom properties
    int line = 0;                     // description line, for messages
};

struct Level {
    enum class Kind { Stage, Arena, Formation };
    Kind kind = Kind::Stage;
    std::string source;  // the description file
    int stage = 0, map = 0;
    std::string formation;  // formation name (its group and file stem)
    int width = 0;          // columns
    int rows = 10;
    std::vector<Strip> strips;
    std::vector<Thing> things;

    // "Map/map1/map1.tmx", "Map/map1/mapboss.tmx", "Map/parapol.tmx".
    std::string outputPath() const;
    bool isBossMap() const;
};

// Parses a description; on failure returns false with "file:line: problem" lines in errors.
bool parseLevel(const std::string& file, const std::string& text, Level& out,
                std::vector<std::string>& errors);

// Coin offsets (tiles) of each formation, by the stage-map group that anchors it.
using FormationShapes = std::map<std::string, std::vector<std::pair<double, double>>>;
FormationShapes formationShapes(const std::vector<Level>& levels);

// Design checks: ground from x = 0, pits within reach, pool limits, objects
// on surfaces, coins of neighbouring formations apart.
std::vector<std::string> checkLevel(const Level& level, const FormationShapes& shapes = {});

// The widest pit (tiles) the hero clears with a double jump, landing dh tiles higher.
double pitReach(double dh);

// The enemy groups, in the order the game creates their pools.
const std::vector<std::string>& enemyGroups();

}  // namespace levelgen
