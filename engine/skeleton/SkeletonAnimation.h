#pragma once
// One named animation of a skeleton: key-frame timelines over bones and
// slots, draw-order changes and events. Immutable once read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/CurveTable.h"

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

// How a key eases towards the next one. A cubic is sampled when it is
// made (the skeleton loads), so easing in the tick is a table lookup.
class Curve {
public:
    enum Type : uint8_t { Linear, Stepped, Bezier };
    Curve() = default;
    static Curve stepped();
    // Control x values are clamped to [0, 1] so the curve stays a function of time.
    static Curve bezier(float cx1, float cy1, float cx2, float cy2);

    Type type() const { return type_; }
    // Eased fraction for a linear fraction u in [0, 1].
    float apply(float u) const;

private:
    Type type_ = Linear;
    std::shared_ptr<const CurveTable> table_;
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
