#pragma once
// A loading bar: a picture filled from one side by a percentage.
#include <string>

#include "engine/render/ProgressBar.h"

namespace eng {

class LoadingBar : public ProgressBar {
public:
    // Left: fills from the left edge; Right: from the right edge.
    enum class FillFrom : uint8_t { Left, Right };

    // Picture by sheet frame name or file (like Sprite::create). Null, with
    // one log line naming it, when it cannot be loaded.
    static LoadingBar* create(const std::string& picture, float percent = 0);
    bool loadTexture(const std::string& picture);
    void setPercent(float percent) { setPercentage(percent); }
    float getPercent() const { return getPercentage(); }
    void setFillFrom(FillFrom f) {
        setDirection(f == FillFrom::Left ? Direction::LeftToRight : Direction::RightToLeft);
    }
    FillFrom getFillFrom() const { return dir_ == Direction::RightToLeft ? FillFrom::Right : FillFrom::Left; }
};

}  // namespace eng
