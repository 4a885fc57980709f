// Curves against hand-computed values: Hermite segments with the left key's out-tangent and the right key's
// in-tangent scaled by the interval, steps from infinite tangents, constant extrapolation, and the helpers.
#include "Engine/Animation/Curve.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Engine;

constexpr float INF = Curve::STEP_TANGENT;

// (0, 0) out 2 -> (2, 4) in -1, then a step (out-tangent infinite) to (3, 10).
Curve Sample()
{
    return Curve({{0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 4.0f, -1.0f, INF}, {3.0f, 10.0f, 0.0f, 0.0f}});
}

struct CurveCase
{
    std::string name;
    Curve curve;
    float time;
    float expected;
};

void PrintTo(const CurveCase& c, std::ostream* out)
{
    *out << c.name << " at " << c.time;
}

class CurveEvaluates : public testing::TestWithParam<CurveCase>
{
};

TEST_P(CurveEvaluates, AsHandComputed)
{
    const CurveCase& c = GetParam();
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
}

// Hermite on [0, 2] with dt = 2, m0 = 2, m1 = -1:
//   s = 0.25: h = (0.84375, 0.140625, 0.15625, -0.046875) -> 0.140625*4 + 0.15625*4 + 0.046875*2 = 1.28125
//   s = 0.5:  h = (0.5, 0.125, 0.5, -0.125)                -> 0.125*4 + 0.5*4 + 0.125*2 = 2.75
//   s = 0.75: h = (0.15625, 0.046875, 0.84375, -0.140625)  -> 0.046875*4 + 0.84375*4 + 0.140625*2 = 3.84375
INSTANTIATE_TEST_SUITE_P(
    Table, CurveEvaluates,
    testing::Values(CurveCase{"hermite", Sample(), 0.5f, 1.28125f}, CurveCase{"hermite", Sample(), 1.0f, 2.75f},
                    CurveCase{"hermite", Sample(), 1.5f, 3.84375f}, CurveCase{"on a key", Sample(), 2.0f, 4.0f},
                    CurveCase{"step by out-tangent holds left", Sample(), 2.5f, 4.0f},
                    CurveCase{"step by out-tangent holds left", Sample(), 2.999f, 4.0f},
                    CurveCase{"step lands on the right key", Sample(), 3.0f, 10.0f},
                    CurveCase{"before the first key", Sample(), -5.0f, 0.0f},
                    CurveCase{"after the last key", Sample(), 40.0f, 10.0f},
                    CurveCase{"step by in-tangent", Curve({{0, 1, 0, 0}, {1, 3, -INF, 0}}), 0.9f, 1.0f},
                    CurveCase{"empty", Curve(), 3.0f, 0.0f}, CurveCase{"one key", Curve({{5, 3, 1, 1}}), -1.0f, 3.0f},
                    CurveCase{"one key", Curve({{5, 3, 1, 1}}), 9.0f, 3.0f},
                    CurveCase{"linear", Curve::Linear(0, 1, 2, 5), 0.5f, 2.0f},
                    CurveCase{"linear", Curve::Linear(0, 1, 2, 5), 1.5f, 4.0f},
                    CurveCase{"linear holds after its end", Curve::Linear(0, 1, 2, 5), 3.0f, 5.0f},
                    CurveCase{"constant", Curve::Constant(0, 1, 7), 0.3f, 7.0f},
                    // Flat tangents: h01 alone, 0.5 at the middle and 0.15625 at a quarter.
                    CurveCase{"ease in-out", Curve::EaseInOut(0, 0, 1, 10), 0.5f, 5.0f},
                    CurveCase{"ease in-out", Curve::EaseInOut(0, 0, 1, 10), 0.25f, 1.5625f},
                    // Smooth: the inner key (1, 1) gets slope (4 - 0) / 2 = 2; the first key is flat.
                    //   s = 0.5 on [0, 1]: 0.5 * 1 + (-0.125) * 1 * 2 = 0.25
                    CurveCase{"smooth", Curve::FromPoints({{0, 0}, {1, 1}, {2, 4}}, TangentMode::Smooth), 0.5f, 0.25f},
                    CurveCase{"linear through points", Curve::FromPoints({{0, 0}, {1, 2}, {3, 0}}, TangentMode::Linear),
                              2.0f, 1.0f},
                    CurveCase{"step points", Curve::FromPoints({{0, 1}, {1, 2}}, TangentMode::Step), 0.99f, 1.0f},
                    CurveCase{"step points", Curve::FromPoints({{0, 1}, {1, 2}}, TangentMode::Step), 1.0f, 2.0f},
                    // Two keys at one time make a jump: the later key holds from that time on.
                    CurveCase{"jump", Curve({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}}), 0.999f, 0.0f},
                    CurveCase{"jump", Curve({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}}), 1.0f, 5.0f}));

TEST(Curve, KeysAddedOutOfOrderAreSortedByTime)
{
    Curve curve;
    curve.AddKey({2.0f, 4.0f, -1.0f, 0.0f});
    curve.AddKey({0.0f, 0.0f, 0.0f, 2.0f});
    EXPECT_FLOAT_EQ(curve.Keys().front().time, 0.0f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 2.75f, 1e-5f);

    const Curve unsorted({{2.0f, 4.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 2.0f}});
    EXPECT_EQ(unsorted, curve);
}

} // namespace
