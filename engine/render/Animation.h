#pragma once
// A list of sprite frames shown one after another with a fixed delay.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefVector.h"
#include "engine/render/SpriteFrameCache.h"

namespace eng {

class Animation : public Ref {
public:
    // loops: how many times Animate plays the list (at least 1).
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    // Frames by name from the sheet cache, in order. Null (one log line
    // naming the missing frame) when any of them is not loaded.
    static Animation* createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                           unsigned loops = 1);
    // printf-style name pattern with one integer, e.g. "coin_0%d.png", first..last.
    static Animation* createWithFrameNamePattern(const std::string& pattern, int first, int last,
                                                 float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture of a file as one frame; false when it cannot load.
    bool addSpriteFrameWithFile(const std::string& file);

    const RefVector<SpriteFrame>& getFrames() const { return frames_; }
    size_t getFrameCount() const { return frames_.size(); }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float d) { delay_ = d > 0 ? d : 0; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned n) { loops_ = n ? n : 1; }
    // One pass through the frames.
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
    Animation() = default;
    RefVector<SpriteFrame> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
};

}  // namespace eng
