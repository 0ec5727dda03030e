#pragma once
// A short white message on a dark strip that fades out and removes itself.
#include <string>

#include "engine/render/TextLabel.h"

namespace eng {
class Sprite;
}

namespace game {

class CustomLayerToToast : public eng::TextLabel {
public:
    static constexpr const char* kFont = "fonts/arial.ttf";
    static constexpr const char* kStrip = "UI/toast.png";

    static CustomLayerToToast* create(const std::string& text, float duration);
    void fading(float duration);
    eng::Sprite* getBackground() const { return background; }

private:
    eng::Sprite* background = nullptr;
};

}  // namespace game
