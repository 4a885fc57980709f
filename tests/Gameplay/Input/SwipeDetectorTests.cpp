// Swipes of pointer 0 in a headless scene (1/60 s frames): the four directions, the strict distance and speed
// thresholds, and the exact diagonals, which fire nothing with the default 45 degrees.
#include "Engine/Scene/Scene.h"
#include "Gameplay/Input/SwipeDetector.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Engine;
using VLGameplay::SwipeDetector;

const Vector2 START{270.0f, 480.0f};

class SwipeFixture : public testing::Test
{
protected:
    SwipeFixture()
    {
        m_scene.CreateObject("Swipes").AddComponent<SwipeDetector>(SwipeDetector::Settings{
            .onSwipeUp = [this] { m_fired += "up "; },
            .onSwipeDown = [this] { m_fired += "down "; },
            .onSwipeLeft = [this] { m_fired += "left "; },
            .onSwipeRight = [this] { m_fired += "right "; },
        });
        m_scene.StepFrame(); // the detector starts
    }

    // Presses at START, holds for `frames` frames, releases at START + offset.
    std::string Swipe(Vector2 offset, int frames)
    {
        m_fired.clear();
        m_scene.GetPointers().QueuePress(0, START);
        m_scene.StepFrame();
        m_scene.StepFrames(frames - 1);
        m_scene.GetPointers().QueueRelease(0, START + offset);
        m_scene.StepFrame();
        return m_fired;
    }

    Scene m_scene;
    std::string m_fired;
};

struct SwipeCase
{
    const char* name;
    Vector2 offset;
    int frames; // from press to release
    const char* fired;
};

class Swipes : public SwipeFixture, public testing::WithParamInterface<SwipeCase>
{
};

TEST_P(Swipes, FireTheExpectedCallback)
{
    EXPECT_EQ(Swipe(GetParam().offset, GetParam().frames), GetParam().fired);
}

INSTANTIATE_TEST_SUITE_P(
    SwipeDetector, Swipes,
    testing::Values(
        SwipeCase{"Left", {-200.0f, 0.0f}, 2, "left "}, SwipeCase{"Right", {200.0f, 0.0f}, 2, "right "},
        SwipeCase{"Up", {0.0f, 200.0f}, 2, "up "}, SwipeCase{"Down", {0.0f, -200.0f}, 2, "down "},
        // 30 degrees off the horizontal is still horizontal.
        SwipeCase{"LeftAndABitUp", {-173.2f, 100.0f}, 2, "left "},
        SwipeCase{"DownAndABitRight", {60.0f, -190.0f}, 2, "down "},
        // Distance: more than 60 pixels, strictly (60 px in one frame is 3600 px/s, fast enough).
        SwipeCase{"SixtyPixelsIsTooShort", {60.0f, 0.0f}, 1, ""},
        SwipeCase{"SixtyOnePixelsIsEnough", {61.0f, 0.0f}, 1, "right "},
        SwipeCase{"ShortAndFastUp", {0.0f, 59.0f}, 1, ""},
        // Speed: more than 1500 px/s. 150 px in 7 frames is about 1286 px/s, in 5 frames 1800 px/s.
        SwipeCase{"TooSlow", {0.0f, 150.0f}, 7, ""}, SwipeCase{"FastEnough", {0.0f, 150.0f}, 5, "up "},
        SwipeCase{"LongButSlow", {-1000.0f, 0.0f}, 60, ""},
        // Exactly 45 degrees to both axes, each way: nothing (the angle tests are strict).
        SwipeCase{"DiagonalUpRight", {150.0f, 150.0f}, 2, ""},
        SwipeCase{"DiagonalUpLeft", {-150.0f, 150.0f}, 2, ""},
        SwipeCase{"DiagonalDownLeft", {-150.0f, -150.0f}, 2, ""},
        SwipeCase{"DiagonalDownRight", {150.0f, -150.0f}, 2, ""}),
    [](const testing::TestParamInfo<SwipeCase>& param) { return std::string(param.param.name); });

TEST_F(SwipeFixture, APressAndReleaseInOneFrameFiresNothing)
{
    m_scene.GetPointers().QueuePress(0, START);
    m_scene.GetPointers().QueueRelease(0, START + Vector2(300.0f, 0.0f));
    m_scene.StepFrame();
    EXPECT_EQ(m_fired, "");
}

TEST(SwipeDetectorSettings, AWiderAngleReadsADiagonalAsHorizontal)
{
    Scene scene;
    std::string fired;
    scene.CreateObject("Swipes").AddComponent<SwipeDetector>(SwipeDetector::Settings{
        .maxAngleDiff = 50.0f,
        .onSwipeUp = [&fired] { fired += "up "; },
        .onSwipeRight = [&fired] { fired += "right "; },
    });
    scene.StepFrame();
    scene.GetPointers().QueuePress(0, START);
    scene.StepFrames(2);
    scene.GetPointers().QueueRelease(0, START + Vector2(150.0f, 150.0f));
    scene.StepFrame();
    EXPECT_EQ(fired, "right ");
}

TEST(SwipeDetectorSettings, MissingCallbacksAreSkipped)
{
    Scene scene;
    scene.CreateObject("Swipes").AddComponent<SwipeDetector>();
    scene.StepFrame();
    scene.GetPointers().QueuePress(0, START);
    scene.StepFrames(2);
    scene.GetPointers().QueueRelease(0, START + Vector2(-300.0f, 0.0f));
    EXPECT_NO_THROW(scene.StepFrame());
}

} // namespace
