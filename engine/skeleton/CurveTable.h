#pragma once
// A cubic easing curve sampled once into straight pieces, so easing a key
// is a table lookup instead of solving the cubic every tick.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class CurveTable {
public:
    // One table per distinct set of control points, shared by every key
    // that eases the same way. Control x values must lie in [0, 1].
    static std::shared_ptr<const CurveTable> of(float cx1, float cy1, float cx2, float cy2);
    CurveTable(float cx1, float cy1, float cx2, float cy2);

    // Eased fraction for a linear fraction u in [0, 1].
    float apply(float u) const;
    size_t pointCount() const { return xs_.size(); }

private:
    static constexpr int kBuckets = 32;
    std::vector<float> xs_, ys_;  // points along the curve, x rising
    // Per slice of u, the first piece that can hold it: the lookup walks
    // only a few pieces.
    std::array<uint16_t, kBuckets> first_{};
};

}  // namespace eng
