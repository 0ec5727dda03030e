#pragma once
// One named animation of a skeleton: key-frame timelines over bones and
// slots, draw-order changes and events. Immutable once read.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Skeleton;

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// An event key: the declared event with the values this key gives it.
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    const std::string& name() const { return data->name; }
};

// How a key eases towards the next one.
struct Curve {
    enum Type : uint8_t { Linear, Stepped, Bezier };
    Type type = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Eased fraction for a linear fraction u in [0, 1].
    float apply(float u) const;
};

struct BoneTimeline {
    enum Kind : uint8_t { Rotate, Translate, Scale };
    Kind kind = Rotate;
    int bone = 0;
    std::vector<float> times, xs, ys;  // rotate keeps its angles in xs
    std::vector<Curve> curves;
};

struct ColorTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<Color4F> colors;
    std::vector<Curve> curves;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<int> names;  // attachment-name ids; -1 hides the slot
};

struct DrawOrderTimeline {
    std::vector<float> times;
    std::vector<std::vector<int>> orders;  // slot indices back to front; empty: setup order
};

class SkeletonAnimation {
public:
    const std::string& getName() const { return name_; }
    float getDuration() const { return duration_; }

    // Poses the skeleton at animation time t (in 0..duration): only the bones
    // and slots this animation keys are touched. Bone and colour timelines
    // hold their first key before it and their last key after it; an
    // attachment timeline shows the setup attachment before its first key,
    // and draw order is the setup order before the first draw-order key.
    void apply(Skeleton& skeleton, float t) const;
    // Appends the events whose time lies in (from, to].
    void collectEvents(double from, double to, std::vector<const SkeletonEvent*>& out) const;
    const std::vector<SkeletonEvent>& getEvents() const { return events_; }

private:
    friend class SkeletonJson;
    std::string name_;
    float duration_ = 0;
    std::vector<BoneTimeline> bones_;
    std::vector<ColorTimeline> colors_;
    std::vector<AttachmentTimeline> attachments_;
    DrawOrderTimeline drawOrder_;
    std::vector<SkeletonEvent> events_;  // in time order
};

}  // namespace eng
