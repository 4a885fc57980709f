// The UI animator in a headless scene: callbacks called once when the requested state ends (and dropped when a
// later request replaces them), requests that are ignored, states tracked by hash, clip events that finish early,
// and the relative and first-position rules applied after the animation step.
#include "Core/UI/UIAnimator.h"
#include "Engine/Base/Errors.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Engine;
using VLCore::UIAnimator;
using VLCore::UIAnimState;

constexpr float FRAME = static_cast<float>(Clock::HEADLESS_FRAME_SECONDS);

class UIAnimatorFixture : public testing::Test
{
protected:
    UIAnimatorFixture()
        : m_object(m_scene.CreateObject("Panel")), m_controller(m_object.AddComponent<AnimationController>())
    {
        AddState("Idle", 10.0f, true); // the controller's default state
        AddState("Intro", 0.5f);
        AddState("Outro", 0.5f);
        AddState("Zero", 0.0f);
        AddState("Long", 2.0f);
        AddState("Slide", 0.5f).AddCurve("", "position.x", Curve::Linear(0, 0, 0.5f, 10));
        AddState("Swoop", 0.5f).AddCurve("", "position.x", Curve::Constant(0, 0.5f, 10));
        AddState("Marked", 1.0f).AddEvent(0.25f, UIAnimator::ANIMATION_FINISHED_METHOD);
    }

    AnimationClip& AddState(const std::string& name, float length, bool loop = false)
    {
        auto clip = std::make_shared<AnimationClip>(name, length, loop);
        m_controller.AddState({.name = name, .clip = clip});
        return *clip;
    }

    UIAnimator& MakeAnimator(UIAnimator::Settings settings = {})
    {
        settings.animStates = {{.animationName = "Idle"},
                               {.animationName = "Intro"},
                               {.animationName = "Outro"},
                               {.animationName = "Zero"},
                               {.animationName = "Long"},
                               {.animationName = "Slide", .isPositionRelative = true},
                               {.animationName = "Swoop", .overrideFirstPosition = true},
                               {.animationName = "Marked"}};
        return m_object.AddComponent<UIAnimator>(std::move(settings));
    }

    UIAnimator::Callback Count(int& calls)
    {
        return [&calls] { ++calls; };
    }

    Scene m_scene;
    SceneObject& m_object;
    AnimationController& m_controller;
};

// --- Finish notifications ---------------------------------------------------------------------------------------

TEST_F(UIAnimatorFixture, CallsBackOnceWhenTheRequestedStateHasPlayedOnePass)
{
    UIAnimator& animator = MakeAnimator();
    EXPECT_EQ(animator.GetAnimator(), &m_controller); // found on the same object
    int calls = 0;
    animator.PlayAnimation("Intro", Count(calls));
    EXPECT_EQ(animator.IncomingState()->animationName, "Intro");

    // Frame 1 starts the state; frame 2 sees it playing; frame 30 ends its pass; frame 31 notices.
    m_scene.StepFrames(2);
    EXPECT_EQ(animator.GetCurrentAnim(), "Intro");
    EXPECT_EQ(animator.IncomingState(), nullptr);
    EXPECT_TRUE(animator.HasAnimStarted());
    m_scene.StepFrames(28);
    EXPECT_EQ(calls, 0);
    m_scene.StepFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(animator.HasActiveAnimFinished());
    m_scene.StepFrames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(UIAnimatorFixture, ALaterRequestDropsTheEarlierCallback)
{
    UIAnimator& animator = MakeAnimator();
    int first = 0;
    int second = 0;
    animator.PlayAnimation("Intro", Count(first));
    m_scene.StepFrames(10);
    animator.PlayAnimation("Outro", Count(second));
    m_scene.StepFrames(90);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(animator.GetCurrentAnim(), "Outro");
}

TEST_F(UIAnimatorFixture, AZeroLengthStateCallsBackOnTheFirstFrameAfterItBecomesActive)
{
    UIAnimator& animator = MakeAnimator();
    int calls = 0;
    animator.PlayAnimation("Zero", Count(calls));
    m_scene.StepFrames(2);
    EXPECT_EQ(animator.GetCurrentAnim(), "Zero");
    EXPECT_EQ(calls, 0);
    m_scene.StepFrame();
    EXPECT_EQ(calls, 1);
}

TEST_F(UIAnimatorFixture, AClipEventFinishesEarlyAndTheEndCallsNothingMore)
{
    UIAnimator& animator = MakeAnimator();
    int calls = 0;
    animator.PlayAnimation("Marked", Count(calls));
    m_scene.StepFrames(16); // the event at a quarter of the clip has passed
    EXPECT_EQ(calls, 1);
    EXPECT_LT(m_controller.NormalisedTime(), 0.5f);
    EXPECT_FALSE(animator.HasPendingCallback());
    m_scene.StepFrames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(animator.HasActiveAnimFinished());
}

TEST_F(UIAnimatorFixture, TracksStatesTheControllerMovesToByItself)
{
    UIAnimator& animator = MakeAnimator();
    EXPECT_EQ(animator.GetCurrentAnim(), "");
    m_scene.StepFrames(2);
    EXPECT_EQ(animator.GetCurrentAnim(), "Idle"); // the controller's default state

    // Another state played on the controller directly ends the requested one: its callback runs, once.
    int calls = 0;
    animator.PlayAnimation("Intro", Count(calls));
    m_scene.StepFrames(5);
    m_controller.Play("Outro");
    m_scene.StepFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(animator.GetCurrentAnim(), "Outro");
    EXPECT_FALSE(animator.HasActiveAnimFinished());
    m_scene.StepFrames(60);
    EXPECT_EQ(calls, 1);
}

// --- Requests that do nothing -----------------------------------------------------------------------------------

TEST_F(UIAnimatorFixture, RequestsThatCannotPlayAreIgnoredAndNeverCallBack)
{
    UIAnimator& animator = MakeAnimator();
    int calls = 0;

    m_object.SetActive(false); // the animator's object is inactive
    animator.PlayAnimation("Intro", Count(calls));
    EXPECT_EQ(animator.IncomingState(), nullptr);
    m_object.SetActive(true);

    m_controller.SetEnabled(false); // the controller is disabled
    animator.PlayAnimation("Intro", Count(calls));
    EXPECT_EQ(animator.IncomingState(), nullptr);
    m_controller.SetEnabled(true);

    animator.PlayAnimation("NotRegistered", Count(calls));
    EXPECT_EQ(animator.IncomingState(), nullptr);

    m_scene.StepFrames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(animator.GetCurrentAnim(), "Idle");
}

TEST_F(UIAnimatorFixture, AControllerOnAnInactiveObjectIgnoresRequestsEvenWhenEnabled)
{
    UIAnimator& animator = MakeAnimator();
    SceneObject& elsewhere = m_scene.CreateObject("Elsewhere", nullptr, false);
    AnimationController& other = elsewhere.AddComponent<AnimationController>();
    other.AddState({.name = "Intro", .clip = std::make_shared<AnimationClip>("Intro", 0.5f)});
    animator.SetAnimator(&other);
    ASSERT_TRUE(other.IsEnabled());
    int calls = 0;
    animator.PlayAnimation("Intro", Count(calls));
    EXPECT_EQ(animator.IncomingState(), nullptr);
    elsewhere.SetActive(true);
    m_scene.StepFrames(60);
    EXPECT_EQ(calls, 0);
}

TEST_F(UIAnimatorFixture, CheckIsPlayingFirstLeavesAPlayingStateAndItsCallbackAlone)
{
    UIAnimator& animator = MakeAnimator();
    int first = 0;
    int ignored = 0;
    int other = 0;
    animator.PlayAnimation("Intro", Count(first));
    m_scene.StepFrame();
    animator.PlayAnimation("Intro", Count(ignored), 0.0f, true);
    m_scene.StepFrames(40);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(ignored, 0);

    animator.PlayAnimation("Outro", Count(other), 0.0f, true); // not playing: it plays
    m_scene.StepFrames(40);
    EXPECT_EQ(other, 1);
}

// --- Positions after the animation step -------------------------------------------------------------------------

TEST_F(UIAnimatorFixture, ARelativeStateAddsTheStartPositionToTheAnimatedOffset)
{
    UIAnimator& animator = MakeAnimator();
    m_object.GetTransform().SetLocalPosition({5, 1, 0});
    animator.PlayAnimation("Slide");
    EXPECT_EQ(animator.StartPosition(), Vector3(5, 1, 0));
    m_scene.StepFrames(6);
    const float offset = 10.0f * m_controller.NormalisedTime();
    EXPECT_NEAR(m_object.GetTransform().LocalPosition().x, 5.0f + offset, 1e-4f);
    EXPECT_FLOAT_EQ(m_object.GetTransform().LocalPosition().y, 1.0f); // no curve drives y: left alone

    m_scene.StepFrames(40);
    EXPECT_NEAR(m_object.GetTransform().LocalPosition().x, 15.0f, 1e-4f);
    // Neither the held pose nor a stopped controller moves it further.
    m_scene.StepFrames(30);
    EXPECT_NEAR(m_object.GetTransform().LocalPosition().x, 15.0f, 1e-4f);
    animator.StopAnimator();
    EXPECT_FALSE(m_controller.IsEnabled());
    m_scene.StepFrames(10);
    EXPECT_NEAR(m_object.GetTransform().LocalPosition().x, 15.0f, 1e-4f);
}

TEST_F(UIAnimatorFixture, OverrideFirstPositionStartsWhereTheObjectWasAndEndsOnThePose)
{
    UIAnimator& animator = MakeAnimator();
    m_object.GetTransform().SetLocalPosition({0, 2, 0});
    animator.PlayAnimation("Swoop"); // the clip holds x at 10
    m_scene.StepFrame();             // playing, but not seen as started: t = 0
    EXPECT_NEAR(m_object.GetTransform().LocalPosition().x, 0.0f, 1e-5f);
    m_scene.StepFrames(5);
    const float t = m_controller.NormalisedTime();
    EXPECT_GT(t, 0.1f);
    EXPECT_NEAR(m_object.GetTransform().LocalPosition().x, 10.0f * t, 1e-4f);
    m_scene.StepFrames(60); // t past 1 counts as 1
    EXPECT_NEAR(m_object.GetTransform().LocalPosition().x, 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m_object.GetTransform().LocalPosition().y, 2.0f);
}

// --- Enabling, disabling and the first frame --------------------------------------------------------------------

struct ResumeCase
{
    bool continueAnimationOnEnable;
    bool turnOnAnimatorOnEnable;
    // Frames of "Long" (2 s) played when the state is read after re-enabling and one frame.
    int expectedFrames;
    bool expectEnabled;
};

class UIAnimatorResume : public UIAnimatorFixture, public testing::WithParamInterface<ResumeCase>
{
};

TEST_P(UIAnimatorResume, ReEnablingPlaysTheActiveStateAgainAtTheLastReadTime)
{
    const ResumeCase& c = GetParam();
    UIAnimator& animator = MakeAnimator(
        {.continueAnimationOnEnable = c.continueAnimationOnEnable, .turnOnAnimatorOnEnable = c.turnOnAnimatorOnEnable});
    EXPECT_EQ(m_controller.IsEnabled(), c.turnOnAnimatorOnEnable); // enabling at creation sets it too
    m_controller.SetEnabled(true);
    animator.PlayAnimation("Long");
    m_scene.StepFrames(30);
    // Read in frame 30's OnFrame, before that frame's animation step.
    EXPECT_NEAR(animator.CurrentClipTime(), 29.0f * FRAME / 2.0f, 1e-5f);

    m_object.SetActive(false);
    EXPECT_FALSE(m_controller.IsEnabled());
    m_scene.StepFrames(5);
    m_object.SetActive(true);
    EXPECT_EQ(m_controller.IsEnabled(), c.expectEnabled);
    m_scene.StepFrame();
    EXPECT_NEAR(m_controller.NormalisedTime(), static_cast<float>(c.expectedFrames) * FRAME / 2.0f, 1e-5f);
    EXPECT_EQ(animator.GetCurrentAnim(), "Long");
}

// Resuming replays from frame 29's time and advances one frame; without it the controller goes on from frame 30.
// A controller left off does not advance at all.
INSTANTIATE_TEST_SUITE_P(Settings, UIAnimatorResume,
                         testing::Values(ResumeCase{true, true, 30, true}, ResumeCase{false, true, 31, true},
                                         ResumeCase{false, false, 30, false}));

TEST_F(UIAnimatorFixture, TheFirstFrameHackAppliesAPoseBeforeTheFirstFrame)
{
    UIAnimator& animator = MakeAnimator({.useFirstFrameHack = true});
    animator.PlayAnimation("Long");
    m_scene.StepFrame();
    EXPECT_NEAR(m_controller.NormalisedTime(), (UIAnimator::FIRST_FRAME_HACK_SECONDS + FRAME) / 2.0f, 1e-5f);
}

// --- The state list ---------------------------------------------------------------------------------------------

TEST_F(UIAnimatorFixture, StateListAddsOnceRenamesAndChecksItsIndex)
{
    UIAnimator& animator = m_object.AddComponent<UIAnimator>();
    animator.AddState("Intro");
    animator.AddState("Intro");
    animator.AddState("Outro");
    ASSERT_EQ(animator.GetAnimationList().size(), 2u);
    EXPECT_EQ(animator.GetAnimationList()[0].animationNameHash, UIAnimState::HASH_NOT_COMPUTED);
    EXPECT_TRUE(animator.HasAnimationStateWithName("Outro"));

    // Play once so that the hash is computed, then rename: the new name is matched, not the old hash.
    animator.PlayAnimation("Intro");
    m_scene.StepFrames(2);
    EXPECT_EQ(animator.GetAnimationList()[0].animationNameHash, AnimationController::HashName("Intro"));
    animator.ChangeAnimaState(0, "Long");
    EXPECT_EQ(animator.GetAnimationList()[0].animationNameHash, UIAnimState::HASH_NOT_COMPUTED);
    EXPECT_FALSE(animator.HasAnimationStateWithName("Intro"));
    int calls = 0;
    animator.PlayAnimation("Long", Count(calls));
    m_scene.StepFrames(2);
    EXPECT_EQ(animator.GetCurrentAnim(), "Long");

    EXPECT_THROW(animator.ChangeAnimaState(2, "X"), OutOfRangeError);
    EXPECT_THROW(animator.ChangeAnimaState(-1, "X"), OutOfRangeError);

    animator.SetAnimatorSpeed(0.5f);
    EXPECT_FLOAT_EQ(m_controller.Speed(), 0.5f);
}

} // namespace
