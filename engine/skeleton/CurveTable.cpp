/*
 * Turns an easing curve, a cubic Bezier from (0,0) to (1,1), into straight pieces that can be
 * looked up by x. The constructor halves the curve until each piece is close enough, then notes
 * for each of kBuckets equal steps in x where a search should begin. apply() starts there, walks
 * to the piece holding u and interpolates. Tables are immutable once built, so of() can share one
 * between equal curves.
 */
#include "engine/skeleton/CurveTable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace eng {

namespace {

struct Cubic {
    double x1, y1, x2, y2;
    // The end points 0 and 1 are built in. With p1 0, p2 1 and s 0.5 the terms are 0, 0.375 and
    // 0.125, which add up to 0.5.
    static double bez(double p1, double p2, double s) {
        double r = 1 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    }
    double x(double s) const { return bez(x1, x2, s); }
    double y(double s) const { return bez(y1, y2, s); }
};

// Worst distance, along y, between the curve and the straight piece over
// [a, b], checked at a few inner points.
double pieceError(const Cubic& c, double a, double b) {
    double xa = c.x(a), ya = c.y(a), xb = c.x(b), yb = c.y(b);
    double worst = 0;
    for (int k = 1; k < 8; ++k) {
        double s = a + (b - a) * k / 8.0;
        double xs = c.x(s), ys = c.y(s);
        double line = xb - xa > 1e-12 ? ya + (yb - ya) * (xs - xa) / (xb - xa) : ys;
        worst = std::max(worst, std::fabs(ys - line));
    }
    // A piece with no width in x jumps from ya to yb at once.
    if (xb - xa <= 1e-12) worst = std::max(worst, std::fabs(yb - ya));
    return worst;
}

// Well under what a key's value can show; keeps the pieces few.
constexpr double kTolerance = 1e-5;

// Only the right end of an accepted piece is stored, so after the initial 0 the parameters come
// out in rising order.
void split(const Cubic& c, double a, double b, int depth, std::vector<double>& out) {
    if (depth < 24 && pieceError(c, a, b) > kTolerance) {
        double m = (a + b) * 0.5;
        split(c, a, m, depth + 1, out);
        split(c, m, b, depth + 1, out);
        return;
    }
    out.push_back(b);
}

}  // namespace

CurveTable::CurveTable(float cx1, float cy1, float cx2, float cy2) {
    // With both x controls in 0..1, x never runs backwards along the curve; the y controls stay
    // free, so a curve may overshoot.
    const Cubic c{std::clamp<double>(cx1, 0, 1), cy1, std::clamp<double>(cx2, 0, 1), cy2};
    std::vector<double> params{0.0};
    constexpr int kStart = 16;
    for (int i = 0; i < kStart; ++i) split(c, double(i) / kStart, double(i + 1) / kStart, 0, params);
    xs_.reserve(params.size());
    ys_.reserve(params.size());
    float lastX = 0;
    for (double s : params) {
        // Rounding must not make x step back.
        lastX = std::max(lastX, static_cast<float>(c.x(s)));
        xs_.push_back(lastX);
        ys_.push_back(static_cast<float>(c.y(s)));
    }
    xs_.back() = 1;
    const size_t lastPiece = xs_.size() - 2;
    size_t i = 0;
    for (int k = 0; k < kBuckets; ++k) {
        float start = static_cast<float>(k) / kBuckets;
        while (i < lastPiece && xs_[i + 1] < start) ++i;
        // Capping the index costs only a longer walk in apply(), which steps forward from it.
        first_[static_cast<size_t>(k)] = static_cast<uint16_t>(std::min<size_t>(i, 0xffff));
    }
}

float CurveTable::apply(float u) const {
    // Written this way round so that NaN gives 0 as well.
    if (!(u > 0)) return 0;
    if (u >= 1) return 1;
    int k = std::min(kBuckets - 1, static_cast<int>(u * kBuckets));
    size_t i = first_[static_cast<size_t>(k)];
    const size_t lastPiece = xs_.size() - 2;
    while (i < lastPiece && xs_[i + 1] < u) ++i;
    float dx = xs_[i + 1] - xs_[i];
    float t = dx > 0 ? (u - xs_[i]) / dx : 1;
    return ys_[i] + (ys_[i + 1] - ys_[i]) * t;
}

std::shared_ptr<const CurveTable> CurveTable::of(float cx1, float cy1, float cx2, float cy2) {
    static std::mutex lock;
    static std::map<std::tuple<float, float, float, float>, std::weak_ptr<const CurveTable>> shared;
    std::lock_guard<std::mutex> hold(lock);
    // The weak pointer lets a table go with its last user; a later request finds it expired and
    // builds it again.
    auto& slot = shared[{cx1, cy1, cx2, cy2}];
    if (auto t = slot.lock()) return t;
    auto t = std::make_shared<const CurveTable>(cx1, cy1, cx2, cy2);
    slot = t;
    return t;
}

}  // namespace eng
