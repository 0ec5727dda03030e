#pragma once
// The list of every skeleton the game loads, with what the game asks of it.
// Each entry becomes one generator ("skeleton:STEM") and one figure on the
// contact sheet.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/assetgen/chars/Rig.h"

namespace assetgen {

struct Product {
    std::string stem;          // path without extension, e.g. "Animation/DuongQua/DuongQua"
    std::string group;         // hero, enemy, boss, mount, object, effect, menu
    double pointsPerUnit = 1;  // design points per skeleton unit at H = 400
    std::function<Skeleton()> build;
    SkeletonRequirements req;
    std::string action;     // animation shown on the contact sheet
    double actionAt = 0.5;  // at this fraction of its duration
    std::string sheetSkin;  // skin shown there (empty: default)
    bool soft = false;      // soft glows and gradients: half the pixel density
};

// Group lists, one per source file.
void addHeroes(std::vector<Product>& out);
void addEnemies(std::vector<Product>& out);
void addBosses(std::vector<Product>& out);
void addEffects(std::vector<Product>& out);
void addMenu(std::vector<Product>& out);

const std::vector<Product>& products();

// Hero looks, shared by the hero skeletons, the eagle riders and the menu previews.
HumanStyle heroStyle(int hero);
extern const char* const kHeroNames[5];
Skeleton heroSkeleton(int hero);  // before fitting (nominal units)

// fitHeight, then the box centred on the origin (projectiles and spinning things).
void fitCentred(Skeleton& s, double height, const std::string& skin = "default");

// Pixels per skeleton unit for pictures of a skeleton shown at pointsPerUnit.
double pictureDensity(const Product& p, const Skeleton& built);
inline double densityFor(double pointsPerUnit) {
    return std::clamp(pointsPerUnit * 2.4, 0.02, 3.0);
}

}  // namespace assetgen
