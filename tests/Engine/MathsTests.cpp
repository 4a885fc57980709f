// The maths conventions against hand-computed values: Euler order z, x, y in degrees, a left-handed world with +z
// forward, spherical interpolation, look rotation and rounding half to even.
#include "Engine/Base/Maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace Engine;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct EulerCase
{
    Vector3 degrees;
    Vector3 input;
    Vector3 expected;
};

class EulerRotatesVectors : public testing::TestWithParam<EulerCase>
{
};

TEST_P(EulerRotatesVectors, AsHandComputed)
{
    const EulerCase& c = GetParam();
    ExpectNear(Maths::Euler(c.degrees) * c.input, c.expected);
}

// Left-handed, y up: turning 90 degrees about y takes forward (+z) to the right (+x); about x takes forward down;
// about z takes right to up.
INSTANTIATE_TEST_SUITE_P(
    Conventions, EulerRotatesVectors,
    testing::Values(EulerCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}}, EulerCase{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                    EulerCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}}, EulerCase{{0, -180, 0}, {0, 0, 1}, {0, 0, -1}},
                    // z first, then x, then y: (1,0,0) -z90-> (0,1,0) -x90-> (0,0,1) -y90-> (1,0,0)
                    EulerCase{{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
                    // (0,0,1) -z90-> (0,0,1) -x90-> (0,-1,0) -y90-> (0,-1,0)
                    EulerCase{{90, 90, 90}, {0, 0, 1}, {0, -1, 0}},
                    // (0,1,0) -z0-> -x45-> (0, cos45, sin45) -y90-> (sin45, cos45, 0)
                    EulerCase{{45, 90, 0}, {0, 1, 0}, {std::sqrt(0.5f), std::sqrt(0.5f), 0}}));

TEST(Maths, EulerRoundTripsThroughToEuler)
{
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 180}, {30, 0, 300}, {89, 10, 20}, {271, 45, 45}};
    for (const Vector3& degrees : cases)
    {
        const Quaternion q = Maths::Euler(degrees);
        EXPECT_TRUE(Maths::ApproximatelyEqual(Maths::Euler(Maths::ToEuler(q)), q)) << degrees.x << " " << degrees.y;
    }
    ExpectNear(Maths::ToEuler(Maths::Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
    ExpectNear(Maths::ToEuler(Maths::Euler(0, -90, 0)), {0, 270, 0}, 1e-3f);
}

TEST(Maths, LookRotationPointsForwardAlongTheTarget)
{
    ExpectNear(Maths::LookRotation({1, 0, 0}) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(Maths::LookRotation({1, 0, 0}) * Vector3(0, 1, 0), {0, 1, 0});
    // Looking along +x with y up, the camera's right (+x local) is world -z in a left-handed world.
    ExpectNear(Maths::LookRotation({1, 0, 0}) * Vector3(1, 0, 0), {0, 0, -1});
    // Straight down still gives a valid rotation.
    ExpectNear(Maths::LookRotation({0, -1, 0}) * Vector3(0, 0, 1), {0, -1, 0});
    EXPECT_TRUE(Maths::ApproximatelyEqual(Maths::LookRotation({0, 0, 0}), Maths::Identity()));
}

TEST(Maths, SlerpTakesTheShorterArcAndClamps)
{
    const Quaternion a = Maths::Euler(0, 0, 0);
    const Quaternion b = Maths::Euler(0, 90, 0);
    EXPECT_TRUE(Maths::ApproximatelyEqual(Maths::Slerp(a, b, 0.5f), Maths::Euler(0, 45, 0)));
    EXPECT_TRUE(Maths::ApproximatelyEqual(Maths::Slerp(a, -b, 0.5f), Maths::Euler(0, 45, 0)));
    EXPECT_TRUE(Maths::ApproximatelyEqual(Maths::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(Maths::ApproximatelyEqual(Maths::Slerp(a, b, -1.0f), a));
    EXPECT_NEAR(Maths::Angle(a, b), 90.0f, 1e-3f);
}

TEST(Maths, RoundsHalfToEven)
{
    const std::pair<float, float> cases[] = {{0.5f, 0.0f},  {1.5f, 2.0f},   {2.5f, 2.0f},  {3.5f, 4.0f},
                                             {-0.5f, 0.0f}, {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4f, 2.0f},
                                             {2.6f, 3.0f},  {-2.6f, -3.0f}, {7.0f, 7.0f}};
    for (const auto& [value, expected] : cases)
    {
        EXPECT_EQ(Maths::RoundHalfToEven(value), expected) << value;
    }
    EXPECT_EQ(Maths::RoundToIntHalfToEven(12.5f), 12);
}

TEST(Maths, SmallHelpers)
{
    EXPECT_EQ(Maths::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Maths::Clamp(-3, 0, 10), 0);
    EXPECT_EQ(Maths::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(Maths::MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
    EXPECT_EQ(Maths::MoveTowards(0.0f, -1.0f, 0.25f), -0.25f);
    ExpectNear(Maths::MoveTowards(Vector3(0), Vector3(3, 4, 0), 1.0f), {0.6f, 0.8f, 0});
    EXPECT_EQ(Maths::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Maths::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_TRUE(Maths::ApproximatelyEqual(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Maths::ApproximatelyEqual(1.0f, 1.001f));
    EXPECT_TRUE(Maths::ApproximatelyEqual(1e6f, 1e6f + 1.0f));
    EXPECT_EQ(Maths::ColourDistanceSquared({1, 0, 0, 1}, {0, 0, 0, 0}), 1.0f);
}

} // namespace
