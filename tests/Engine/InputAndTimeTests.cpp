// Pointer state per frame, the clocks, the random generator and log capture.
#include "Engine/Base/Log.h"
#include "Engine/Base/Random.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace Engine;

// Tests the engine's per-frame services. Pointer events are queued first and read back after a
// scene step, either directly or through the source and recorder hooks. The clock is driven by
// beginning a frame and then taking physics steps until none is left, alone at first and then
// inside a scene. The random generator and the log's echo are shared by the whole process, so
// those tests seed before drawing and switch the echo back on.
TEST(Pointers, DownHeldAndUpLastOneFrame)
{
    Scene scene;
    Pointers& pointers = scene.GetPointers();
    pointers.QueuePress(0, {10, 20});
    scene.StepFrame();
    EXPECT_TRUE(pointers.GetDown(0));
    EXPECT_TRUE(pointers.GetHeld(0));
    EXPECT_EQ(pointers.Position(0), Vector2(10, 20));
    pointers.QueueMove(0, {30, 40});
    scene.StepFrame();
    EXPECT_FALSE(pointers.GetDown(0));
    EXPECT_TRUE(pointers.GetHeld(0));
    EXPECT_EQ(pointers.Position(0), Vector2(30, 40));
    pointers.QueueRelease(0, {30, 40});
    scene.StepFrame();
    EXPECT_TRUE(pointers.GetUp(0));
    EXPECT_FALSE(pointers.GetHeld(0));
    // A step with nothing queued is what ends the one-frame up state.
    scene.StepFrame();
    EXPECT_FALSE(pointers.GetUp(0));
    EXPECT_EQ(pointers.Position(0), Vector2(30, 40)) << "the last position stays known";
    EXPECT_EQ(pointers.TouchCount(), 0);
}

TEST(Pointers, TapWithinOneFrameIsBothDownAndUpAndSourceAndRecorderSeeIt)
{
    Scene scene;
    Pointers& pointers = scene.GetPointers();
    int frames = 0;
    std::vector<PointerEvent> recorded;
    pointers.SetSource([&](Pointers& p) {
        // The old value is compared, so this is true in the second call. The tap thus falls in the
        // last of the two steps, and its down and up states are still there to be read.
        if (frames++ == 1)
        {
            p.QueuePress(1, {5, 5});
            p.QueueRelease(1, {5, 5});
        }
    });
    pointers.SetRecorder([&](const std::vector<PointerEvent>& events) {
        recorded.insert(recorded.end(), events.begin(), events.end());
    });
    scene.StepFrames(2);
    EXPECT_TRUE(pointers.GetDown(1));
    EXPECT_TRUE(pointers.GetUp(1));
    EXPECT_FALSE(pointers.GetHeld(1));
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].kind, PointerEventKind::Press);
}

TEST(Clock, ScalesTimeAndTakesFixedPhysicsSteps)
{
    Clock clock;
    clock.SetFixedStep(1.0f / 60.0f);
    int steps = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        clock.BeginFrame(Clock::HEADLESS_FRAME_SECONDS);
        // A frame can owe no steps, one or several, so the clock is asked until it says no.
        while (clock.TakePhysicsStep())
        {
            ++steps;
        }
    }
    EXPECT_EQ(steps, 60) << "a 1/60 s step under 1/60 s frames gives exactly one step per frame";
    EXPECT_NEAR(clock.Time(), 1.0f, 1e-5f);
    clock.SetTimeScale(0.0f);
    clock.BeginFrame(0.25);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_FALSE(clock.TakePhysicsStep()) << "frozen time takes no physics steps";
    // 60 frames of 1/60 s plus the frozen 0.25 s: real time ignores the time scale.
    EXPECT_NEAR(clock.RealTime(), 1.25f, 1e-5f);
    clock.SetTimeScale(1.0f);
    clock.BeginFrame(5.0);
    EXPECT_NEAR(clock.DeltaTime(), static_cast<float>(Clock::MAXIMUM_FRAME_SECONDS), 1e-6f) << "a stall is capped";
    clock.SetTargetFrameRate(60);
    EXPECT_EQ(clock.TargetFrameRate(), 60);
}

TEST(Clock, DeltaTimeIsTheFixedStepInsidePhysicsSteps)
{
    Scene scene;
    class Probe : public Component
    {
    public:
        // Starts at a value no clock delta takes here, so a callback that never runs fails the
        // test.
        float m_physicsDelta = -1.0f;
        float m_frameDelta = -1.0f;
        void OnPhysicsStep() override { m_physicsDelta = GetScene().GetClock().DeltaTime(); }
        void OnFrame() override { m_frameDelta = GetScene().GetClock().DeltaTime(); }
    };
    // Unlike the frame length of 1/60 s, about 0.0167, so the two deltas can't be mistaken for
    // each other.
    scene.GetClock().SetFixedStep(0.02f);
    Probe& probe = scene.CreateObject("probe").AddComponent<Probe>();
    // Three frames add up to 0.05 s, room for two steps of 0.02, while a single frame is shorter
    // than one step.
    scene.StepFrames(3);
    EXPECT_FLOAT_EQ(probe.m_physicsDelta, 0.02f);
    EXPECT_FLOAT_EQ(probe.m_frameDelta, 1.0f / 60.0f);
}

TEST(Random, SeedRepeatsTheSequenceAndRangesHoldTheirBounds)
{
    Random::Seed(7);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 16; ++i)
    {
        first.push_back(Random::NextUInt());
    }
    // The same seed must restart the sequence from its beginning, not carry on from the 16 values
    // already drawn.
    Random::Seed(7);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(Random::NextUInt(), first[static_cast<size_t>(i)]);
    }
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        const int value = Random::Range(3, 7);
        ASSERT_GE(value, 3);
        ASSERT_LT(value, 7) << "the upper bound is exclusive";
        seen.insert(value);
        const float unit = Random::Value();
        ASSERT_GE(unit, 0.0f);
        // The float range includes its upper bound, unlike the integer range above.
        ASSERT_LE(unit, 1.0f);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
    }
    // The values are 3, 4, 5 and 6. With 2000 draws, missing one by chance is practically
    // impossible.
    EXPECT_EQ(seen.size(), 4u);
    // Equal bounds leave no value below the upper one, so the lower bound is returned.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(-3, -2), -3);
}

TEST(Log, CapturesLinesWithTheirLevels)
{
    Log::SetEchoToStandardError(false);
    Log::Capture capture;
    Log::Info("StartGame");
    Log::Warning("careful {}", 1);
    Log::Error("broken");
    // Switched back on before the checks, since a failing ASSERT would leave the test at once.
    Log::SetEchoToStandardError(true);
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"StartGame", "careful 1", "broken"}));
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.IndexOf("broken"), 2);
    EXPECT_EQ(capture.IndexOf("StartGame", 1), -1);
}

} // namespace
