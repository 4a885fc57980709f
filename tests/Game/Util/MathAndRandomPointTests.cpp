// Range mapping (clamped and not, including a reversed output range), the wrapping 64-bit power, and the random
// points drawn in the engine's seeded order.
#include "Engine/Base/Random.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Scene/Scene.h"
#include "Game/Util/ColliderExtension.h"
#include "Game/Util/MathHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace
{
using namespace Engine;

struct MapCase
{
    // Becomes the suffix of the generated test's name, so googletest needs it to be unique in the
    // suite and made of letters, digits or underscores.
    const char* name;
    // The rows fill these fields by position, so reordering them would silently change what each
    // case means.
    float value, inMin, inMax, outMin, outMax;
    float unclamped;
    float clamped;
};

class MapFloat : public testing::TestWithParam<MapCase>
{
};

TEST_P(MapFloat, MapsAndLimits)
{
    const MapCase& c = GetParam();
    // Both functions get the same input, so a row whose two results differ shows exactly where the
    // limits act: 15 in 0..10 mapped to 0..1 gives 1.5 unclamped and 1 clamped.
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(c.value, c.inMin, c.inMax, c.outMin, c.outMax), c.unclamped);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(c.value, c.inMin, c.inMax, c.outMin, c.outMax), c.clamped);
}

// In ShiftedInput, 3 is halfway through 2..4, so it lands halfway through -1..1, at 0. The result
// is off if either minimum is left out.
INSTANTIATE_TEST_SUITE_P(
    MathHelper, MapFloat,
    testing::Values(MapCase{"AboveTheRange", 15.0f, 0.0f, 10.0f, 0.0f, 1.0f, 1.5f, 1.0f},
                    MapCase{"BelowTheRange", -5.0f, 0.0f, 10.0f, 0.0f, 1.0f, -0.5f, 0.0f},
                    MapCase{"Inside", 2.5f, 0.0f, 10.0f, 10.0f, 20.0f, 12.5f, 12.5f},
                    MapCase{"ShiftedInput", 3.0f, 2.0f, 4.0f, -1.0f, 1.0f, 0.0f, 0.0f},
                    // outMin > outMax: the lower limit is tested first, so a result below outMin becomes outMin.
                    MapCase{"ReversedOutputRange", 5.0f, 0.0f, 10.0f, 1.0f, 0.0f, 0.5f, 1.0f}),
    [](const testing::TestParamInfo<MapCase>& param) { return std::string(param.param.name); });

struct PowerCase
{
    const char* name;
    std::int64_t a;
    // Unsigned, so there are no negative exponents, and the largest one tested is 2^64 - 1.
    std::uint64_t n;
    std::int64_t expected;
};

class LongPower : public testing::TestWithParam<PowerCase>
{
};

TEST_P(LongPower, MultipliesAndWraps)
{
    EXPECT_EQ(MathHelper::LongPower(GetParam().a, GetParam().n), GetParam().expected);
}

// 2^63 sets only the sign bit, which reads as the smallest signed value; one more doubling pushes
// that bit out and leaves 0. The last row's exponent is far too large for one multiplication per
// step to finish.
INSTANTIATE_TEST_SUITE_P(
    MathHelper, LongPower,
    testing::Values(PowerCase{"ZeroToTheZero", 0, 0, 1}, PowerCase{"AnythingToTheZero", -7, 0, 1},
                    PowerCase{"ZeroToAPower", 0, 5, 0}, PowerCase{"TwoToTheTen", 2, 10, 1024},
                    PowerCase{"NegativeOddPower", -3, 3, -27}, PowerCase{"NegativeEvenPower", -3, 4, 81},
                    PowerCase{"TwoToTheSixtyThree", 2, 63, std::numeric_limits<std::int64_t>::min()},
                    PowerCase{"TwoToTheSixtyFourWrapsToZero", 2, 64, 0},
                    // 3^41 mod 2^64, as two's complement.
                    PowerCase{"ThreeToTheFortyOneWraps", 3, 41, static_cast<std::int64_t>(0xFA2A1CF67B5FB863ull)},
                    PowerCase{"MinusOneToAHugeOddPower", -1, std::numeric_limits<std::uint64_t>::max(), -1}),
    [](const testing::TestParamInfo<PowerCase>& param) { return std::string(param.param.name); });

TEST(ColliderExtension, RandomPointInSphereUsesRadiusTimesLocalXScaleAndIgnoresTheCentre)
{
    Scene scene;
    SceneObject& object = scene.CreateObject("Spawner");
    object.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    // The three scales differ so that only x gives the expected radius, 0.5 * 2 = 1; y would give
    // 3.5 and z 4.5.
    object.GetTransform().SetLocalScale({2.0f, 7.0f, 9.0f});
    const auto& sphere = object.AddComponent<Physics::SphereCollider>(
        0.5f, Physics::ColliderSettings{.centre = Vector3(10.0f, 0.0f, 0.0f)});

    for (std::uint64_t seed = 1; seed <= 20; ++seed)
    {
        Random::Seed(seed);
        const Vector3 unit = Random::InsideUnitSphere();
        // Seeding again replays the same sequence, so the function must draw the same unit vector
        // as the line above.
        Random::Seed(seed);
        const Vector3 point = ColliderExtension::RandomPointInSphere(sphere);
        const Vector3 expected = Vector3(1.0f, 2.0f, 3.0f) + unit * 1.0f;
        EXPECT_NEAR(point.x, expected.x, 1e-5f);
        EXPECT_NEAR(point.y, expected.y, 1e-5f);
        EXPECT_NEAR(point.z, expected.z, 1e-5f);
    }
}

TEST(ColliderExtension, RandomPointInBoundsDrawsXThenYThenZ)
{
    // The ranges don't overlap, so a coordinate drawn for the wrong axis shows up.
    const AxisBox box{.min = {0.0f, 10.0f, 100.0f}, .max = {1.0f, 20.0f, 200.0f}};
    for (std::uint64_t seed = 1; seed <= 20; ++seed)
    {
        Random::Seed(seed);
        // Separate statements fix the draw order; as arguments of one call, C++ would leave their
        // evaluation order open.
        const float x = Random::Range(0.0f, 1.0f);
        const float y = Random::Range(10.0f, 20.0f);
        const float z = Random::Range(100.0f, 200.0f);
        Random::Seed(seed);
        const Vector3 point = ColliderExtension::RandomPointInBounds(box);
        EXPECT_EQ(point, Vector3(x, y, z));
    }
}

} // namespace
