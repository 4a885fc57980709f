// The haptics backends: the recording backend writes down each trigger with its frame and time, the rumble table
// gives the eight kinds distinct feels, and the controller backend is harmless without a controller.
#include "Engine/Platform/RecordingHaptics.h"
#include "Engine/Platform/RumbleHaptics.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using Engine::HapticType;

namespace
{

// Checks the haptics backends without needing any hardware. RecordingHaptics reads the scene's
// clock at each trigger, so stepping the scene between triggers changes the frame and time it
// stores. RumblePatternFor is checked as a table over the numbers below HAPTIC_TYPE_COUNT, and
// RumbleHaptics is driven through the same numbers with no controller attached.
TEST(RecordingHaptics, RecordsEachTriggerWithItsKindFrameAndTime)
{
    Engine::Scene scene;
    Engine::RecordingHaptics haptics(&scene.GetClock());
    EXPECT_TRUE(haptics.HasMotor());
    haptics.Trigger(HapticType::Selection);
    scene.StepFrames(3);
    haptics.Trigger(HapticType::Heavy);
    haptics.Trigger(HapticType::Heavy);

    ASSERT_EQ(haptics.Triggers().size(), 3U);
    EXPECT_EQ(haptics.Triggers()[0].type, HapticType::Selection);
    EXPECT_EQ(haptics.Triggers()[0].frame, 0);
    EXPECT_EQ(haptics.Triggers()[1].type, HapticType::Heavy);
    // The first trigger came before any step and has frame 0; these came after three steps, at
    // 3/60 = 0.05 s.
    EXPECT_EQ(haptics.Triggers()[1].frame, 3);
    EXPECT_NEAR(haptics.Triggers()[1].time, 3.0 / 60.0, 1e-9);
    EXPECT_EQ(haptics.Count(HapticType::Heavy), 2);
    EXPECT_EQ(haptics.Count(HapticType::Light), 0);

    haptics.SetHasMotor(false);
    EXPECT_FALSE(haptics.HasMotor());
    haptics.Clear();
    EXPECT_TRUE(haptics.Triggers().empty());
}

TEST(HapticType, EachKindRumblesDifferentlyAndHarderAsItMattersMore)
{
    // A set drops duplicates, so its size reaches HAPTIC_TYPE_COUNT only if no two kinds share
    // both motor strengths and the duration.
    std::set<std::tuple<int, int, unsigned>> seen;
    for (int number = 0; number < Engine::HAPTIC_TYPE_COUNT; ++number)
    {
        const Engine::RumblePattern pattern = Engine::RumblePatternFor(static_cast<HapticType>(number));
        EXPECT_GT(pattern.milliseconds, 0U) << number;
        EXPECT_GT(pattern.lowFrequency + pattern.highFrequency, 0) << number;
        seen.insert({pattern.lowFrequency, pattern.highFrequency, pattern.milliseconds});
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(Engine::HAPTIC_TYPE_COUNT)) << "no two kinds feel the same";

    // Strength is the sum of both motors times the duration, so a weaker but longer rumble can
    // outrank a short one. The product is taken as a double to keep it clear of integer overflow.
    const auto strength = [](HapticType type) {
        const Engine::RumblePattern p = Engine::RumblePatternFor(type);
        return (p.lowFrequency + p.highFrequency) * static_cast<double>(p.milliseconds);
    };
    EXPECT_LT(strength(HapticType::Selection), strength(HapticType::Light));
    EXPECT_LT(strength(HapticType::Light), strength(HapticType::Medium));
    EXPECT_LT(strength(HapticType::Medium), strength(HapticType::Heavy));
    EXPECT_LT(strength(HapticType::Warning), strength(HapticType::Fail));

    // Numbers outside the enum are accepted: the pattern falls back to Medium and the name to
    // UNKNOWN.
    EXPECT_EQ(Engine::RumblePatternFor(static_cast<HapticType>(42)), Engine::RumblePatternFor(HapticType::Medium));
    EXPECT_EQ(Engine::HapticTypeName(HapticType::Notification), "NOTIFICATION");
    EXPECT_EQ(Engine::HapticTypeName(static_cast<HapticType>(-1)), "UNKNOWN");
}

TEST(RumbleHaptics, WithoutAControllerThereIsNoMotorAndTriggersDoNothing)
{
    Engine::RumbleHaptics haptics;
    // The outcome depends on the machine, so the test is skipped where a rumbling controller is
    // plugged in.
    if (haptics.HasMotor())
    {
        GTEST_SKIP() << "a controller that rumbles is connected: " << haptics.ControllerName();
    }
    EXPECT_EQ(haptics.ControllerName(), "");
    // There is nothing to compare here; the loop passes if each trigger returns without crashing.
    for (int number = 0; number < Engine::HAPTIC_TYPE_COUNT; ++number)
    {
        haptics.Trigger(static_cast<HapticType>(number));
    }
}

} // namespace
