/*
 * Holds the sampled bezier easing in Curve to the result of solving the same curve by bisection.
 * Each named case sets four control values, and one parameterised test sweeps u from 0 to 1, keeps
 * the largest gap and compares it with a single tolerance. Plain tests cover the rest: equal
 * control values share one table, and linear and stepped curves give their simple results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/skeleton/CurveTable.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace eng;

namespace {

// The solver the skeleton used before it sampled its curves: bisection on
// x(s) = u, then y(s).
float solved(float cx1, float cy1, float cx2, float cy2, float u) {
    if (u <= 0) return 0;
    if (u >= 1) return 1;
    // The end values are fixed at 0 and 1, so the first Bernstein term vanishes and the last has
    // no factor.
    auto bez = [](float p1, float p2, float s) {
        float r = 1 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    float lo = 0, hi = 1, s = u;
    // Bisection needs x(s) to rise with s, which holds while cx1 and cx2 lie in 0..1, as in every
    // case below. After 24 halvings the interval is 2^-24 wide, about 6e-8, far below the 1e-4
    // tolerance.
    for (int i = 0; i < 24; ++i) {
        s = (lo + hi) * 0.5f;
        if (bez(cx1, cx2, s) < u)
            lo = s;
        else
            hi = s;
    }
    return bez(cy1, cy2, (lo + hi) * 0.5f);
}

struct CurveCase {
    // Becomes part of the test name, so it must be unique in the list and use only letters and
    // digits.
    const char* name;
    float cx1, cy1, cx2, cy2;
};

class CurveEasing : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEasing, MatchesTheExactSolver) {
    const CurveCase& c = GetParam();
    Curve curve = Curve::bezier(c.cx1, c.cy1, c.cx2, c.cy2);
    ASSERT_EQ(curve.type(), Curve::Bezier);
    float worst = 0, worstAt = 0;
    for (int k = 0; k <= 4000; ++k) {
        float u = static_cast<float>(k) / 4000;
        float d = std::fabs(curve.apply(u) - solved(c.cx1, c.cy1, c.cx2, c.cy2, u));
        if (d > worst) {
            worst = d;
            worstAt = u;
        }
    }
    EXPECT_LT(worst, 1e-4f) << "at u = " << worstAt;
    // The ends are compared exactly, unlike the sweep, and input outside 0..1 must clamp to them.
    EXPECT_EQ(curve.apply(0), 0.f);
    EXPECT_EQ(curve.apply(1), 1.f);
    EXPECT_EQ(curve.apply(-0.5f), 0.f);
    EXPECT_EQ(curve.apply(1.5f), 1.f);
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveEasing,
                         ::testing::Values(CurveCase{"EaseInOut", 0.25f, 0, 0.75f, 1},
                                           CurveCase{"EaseOut", 0.1f, 0.6f, 0.4f, 1},
                                           CurveCase{"EaseIn", 0.6f, 0, 0.9f, 0.4f},
                                           CurveCase{"Straight", 0.33f, 0.33f, 0.67f, 0.67f},
                                           CurveCase{"Overshoot", 0.3f, 1.6f, 0.7f, -0.4f},
                                           CurveCase{"SteepStart", 0.02f, 0.9f, 0.3f, 1},
                                           CurveCase{"FlatMiddle", 0.9f, 0.2f, 0.1f, 0.8f},
                                           CurveCase{"VerticalStart", 0, 1, 0.5f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveEasing, EqualCurvesShareOneTableAndStayFew) {
    auto a = CurveTable::of(0.25f, 0, 0.75f, 1);
    auto b = CurveTable::of(0.25f, 0, 0.75f, 1);
    auto c = CurveTable::of(0.1f, 0.6f, 0.4f, 1);
    // Comparing addresses, not contents, proves the sharing; a is still held when b is requested.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    // A smooth ease needs only a modest table.
    EXPECT_LT(a->pointCount(), 400u);
}

TEST(CurveEasing, LinearAndSteppedNeedNoTable) {
    Curve linear;
    EXPECT_EQ(linear.type(), Curve::Linear);
    EXPECT_FLOAT_EQ(linear.apply(0.3f), 0.3f);
    Curve stepped = Curve::stepped();
    // A stepped curve holds its start value right up to u = 1 and jumps only there.
    EXPECT_EQ(stepped.apply(0.99f), 0.f);
    EXPECT_EQ(stepped.apply(1), 1.f);
}

}  // namespace
