/*
 * Creates darts in two steps: a failed initProjectile() deletes the object and gives null.
 */
#include "game/enemies/Darts.h"

namespace game {

Darts* Darts::create(const std::string& json, const std::string& atlas, float scale) {
    auto* d = new Darts();
    if (!d->initProjectile(json, atlas, scale, "attack")) {
        delete d;
        return nullptr;
    }
    d->autorelease();
    return d;
}

}  // namespace game
