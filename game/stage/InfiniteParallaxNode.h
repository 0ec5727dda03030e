#pragma once
// The stage's layered background. Every picture is placed twice side by
// side; a copy that has scrolled wholly off the left edge of the screen jumps
// ahead of its twin, so the background never runs out. The back node also
// carries the vertical camera: the game layer follows its height.
#include "engine/render/Parallax.h"

namespace game {

class InfiniteParallaxNode : public eng::Parallax {
public:
    static InfiniteParallaxNode* create();

    // Moves every copy that lies wholly left of the screen (world x + width
    // strictly below 0) ahead by one screen width plus its own width.
    void updatePosition();
    // The hero climbs: the view rises to keep him H/6 above its centre.
    void up(const eng::Vec2& point);
    // The hero drops: the view follows him down to H/6 below its centre, but
    // never below the stage's bottom half (y stays above H/2).
    void down(const eng::Vec2& point);
};

}  // namespace game
