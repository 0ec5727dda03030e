#pragma once
// Thrown darts: a projectile that keeps the rotation its thrower gave it.
#include "game/enemies/Slash.h"

namespace game {

class Darts : public Slash {
public:
    static Darts* create(const std::string& json, const std::string& atlas, float scale);

protected:
    Darts() = default;
    bool followsFlight() const override { return false; }
};

}  // namespace game
