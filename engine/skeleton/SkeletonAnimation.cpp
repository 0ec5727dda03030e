/*
 * Evaluates key-frame timelines at a given time and writes the result into a skeleton. For each
 * timeline the key at or before the time is found by binary search, the fraction towards the next
 * key is eased by that key's curve, and the values are blended. Bone results are combined with the
 * setup pose, while colours, attachments and draw order replace what was there. World matrices are
 * not touched, so the skeleton's updateWorldTransform has to follow apply.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/skeleton/Skeleton.h"

namespace eng {

Curve Curve::stepped() {
    Curve c;
    c.type_ = Stepped;
    return c;
}

// The y values are left unclamped, so a curve may overshoot its end values.
Curve Curve::bezier(float cx1, float cy1, float cx2, float cy2) {
    Curve c;
    c.type_ = Bezier;
    c.table_ = CurveTable::of(clampf(cx1, 0, 1), cy1, clampf(cx2, 0, 1), cy2);
    return c;
}

// Stepped holds 0 until u reaches 1. The table exists for Bezier curves alone, hence the two early
// returns.
float Curve::apply(float u) const {
    if (type_ == Linear) return u;
    if (type_ == Stepped) return u >= 1 ? 1.f : 0.f;
    return table_->apply(u);
}

namespace {

// Index of the last key at or before t (0 when t is before the first key).
size_t keyAt(const std::vector<float>& times, float t) {
    // upper_bound gives the first time after t and one step back is the wanted key. For times 0,
    // 0.5, 1 and t 0.5 it finds index 2, so the result is 1; of keys sharing a time, the last one
    // wins.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

// Eased fraction of the way from key i to key i + 1 at time t.
float fraction(const std::vector<float>& times, const std::vector<Curve>& curves, size_t i, float t) {
    float span = times[i + 1] - times[i];
    // Keys may share a time, and a zero span must not become a divisor.
    if (span <= 0) return 1;
    return curves[i].apply(clampf((t - times[i]) / span, 0, 1));
}

// Value pair of a two-channel timeline at t.
void sample(const std::vector<float>& times, const std::vector<float>& xs, const std::vector<float>& ys,
            const std::vector<Curve>& curves, float t, float& x, float& y) {
    size_t i = keyAt(times, t);
    if (t <= times.front() || i + 1 >= times.size()) {
        x = xs[i];
        y = ys[i];
        return;
    }
    // Key i + 1 exists here. For times 1 and 3 and t 1.5 the linear fraction is 0.25 before
    // easing. Angles blend as plain numbers, so 350 to 10 runs back through 180.
    float f = fraction(times, curves, i, t);
    x = xs[i] + (xs[i + 1] - xs[i]) * f;
    y = ys[i] + (ys[i + 1] - ys[i]) * f;
}

}  // namespace

// Timeline indices are used unchecked, so the skeleton must be built from the same data as the
// animation.
void SkeletonAnimation::apply(Skeleton& skeleton, float t) const {
    std::vector<Bone>& bones = skeleton.getBones();
    for (const BoneTimeline& tl : bones_) {
        Bone& bone = bones[static_cast<size_t>(tl.bone)];
        const BoneData& setup = bone.getData();
        float x = 0, y = 0;
        sample(tl.times, tl.xs, tl.ys, tl.curves, t, x, y);
        switch (tl.kind) {
            case BoneTimeline::Rotate:
                // Rotate and translate keys are offsets added to the setup pose, scale keys are
                // factors: a setup rotation of 30 with a key of 15 gives 45.
                bone.rotation = setup.rotation + x;
                break;
            case BoneTimeline::Translate:
                bone.x = setup.x + x;
                bone.y = setup.y + y;
                break;
            case BoneTimeline::Scale:
                bone.scaleX = setup.scaleX * x;
                bone.scaleY = setup.scaleY * y;
                break;
        }
    }

    std::vector<Slot>& slots = skeleton.getSlots();
    for (const ColorTimeline& tl : colors_) {
        size_t i = keyAt(tl.times, t);
        Color4F c = tl.colors[i];
        if (t > tl.times.front() && i + 1 < tl.times.size()) {
            float f = fraction(tl.times, tl.curves, i, t);
            const Color4F& n = tl.colors[i + 1];
            c = {c.r + (n.r - c.r) * f, c.g + (n.g - c.g) * f, c.b + (n.b - c.b) * f, c.a + (n.a - c.a) * f};
        }
        slots[static_cast<size_t>(tl.slot)].color = c;
    }

    for (const AttachmentTimeline& tl : attachments_) {
        const SlotData& setup = slots[static_cast<size_t>(tl.slot)].getData();
        int name = t < tl.times.front() ? setup.attachment : tl.names[keyAt(tl.times, t)];
        // Goes through the skeleton so that the name is resolved in its current skin.
        skeleton.setAttachment(tl.slot, name);
    }

    if (!drawOrder_.times.empty()) {
        std::vector<int>& order = skeleton.getDrawOrder();
        const std::vector<int>* keyed = nullptr;
        if (t >= drawOrder_.times.front()) keyed = &drawOrder_.orders[keyAt(drawOrder_.times, t)];
        if (keyed && !keyed->empty()) {
            order = *keyed;
        } else {
            // Setup order is simply slot 0, 1, 2 and so on.
            for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        }
    }
}

// The half-open window lets consecutive ticks join up: (0, 0.5] and (0.5, 1] deliver an event at
// 0.5 once. An event at time 0 needs a `from` below 0. The early break relies on events_ being in
// time order.
void SkeletonAnimation::collectEvents(double from, double to, std::vector<const SkeletonEvent*>& out) const {
    for (const SkeletonEvent& e : events_) {
        double t = e.time;
        if (t > to) break;
        if (t > from) out.push_back(&e);
    }
}

}  // namespace eng
