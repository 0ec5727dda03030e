#pragma once
// A small sparkle that keeps turning and pulses now and then.
#include "engine/render/Sprite.h"

namespace game {

class Twinkle : public eng::Sprite {
public:
    static constexpr const char* kPicture = "UI/twinkle.png";
    static Twinkle* create();
    void initTwinkle();
};

}  // namespace game
