// Animation controllers in a headless scene: clips driving transforms, the active flag and exposed fields; events
// once per pass; requests taking effect in the animation step; cross-fades; and the system's order and lifetimes.
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Engine;

// Compares axis by axis, so a failure names the axis that is off. The failure is reported at the
// line in here, not at the call.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A component with fields for clips to drive and methods for their events, each noted in a shared journal.
class Puppet : public Component
{
public:
    // The journal is borrowed and may be null, in which case nothing is noted. The tag goes in
    // front of each noted method, so several puppets can share one journal and still be told
    // apart.
    explicit Puppet(std::vector<std::string>* journal = nullptr, std::string tag = "")
        : m_journal(journal), m_tag(std::move(tag))
    {
        // Registers the address of the member under the name that curves use after "field:". The
        // six fields have six different types, so one puppet can show how a curve's float reaches
        // a float, an int, a bool, a vector, a colour and a rotation.
        ExposeField("m_alpha", &m_alpha);
        ExposeField("m_count", &m_count);
        ExposeField("m_visible", &m_visible);
        ExposeField("m_target", &m_target);
        ExposeField("m_colour", &m_colour);
        ExposeField("m_turn", &m_turn);
    }

    // Exposes `method`: notes it, then runs `then` if given.
    void Answer(const std::string& method, std::function<void()> then = {})
    {
        // The handler keeps its own copies of the name and of `then`, so the arguments may be
        // temporaries at the call.
        ExposeMethod(method,
                     [this, method, then]
                     {
                         if (m_journal != nullptr)
                         {
                             // Noted before `then` runs, because `then` may destroy this puppet,
                             // as in AHandlerThatDestroysTheObjectStopsTheRemainingEvents, and the
                             // journal pointer and tag are members of it.
                             m_journal->push_back(m_tag + method);
                         }
                         if (then)
                         {
                             then();
                         }
                     });
    }

    // The starting values matter to the tests: elements no curve drives must keep them, and a
    // cross-fade blends away from them. The alpha of 0, for example, is the start of the fade to
    // 1.
    float m_alpha = 0.0f;
    int m_count = 0;
    bool m_visible = false;
    Vector3 m_target{0.0f};
    Colour m_colour{1.0f};
    Quaternion m_turn = Maths::Identity();

private:
    std::vector<std::string>* m_journal;
    std::string m_tag;
};

// Clips are handed out as shared pointers because states hold them that way, and one clip may
// serve several controllers, as in the system test at the end.
std::shared_ptr<AnimationClip> MakeClip(std::string name, float length, bool loop = false)
{
    return std::make_shared<AnimationClip>(std::move(name), length, loop);
}

// One object with a puppet and a controller, in a scene that tests move on either by calling
// Advance on the controller or by stepping whole frames. Advance drives the controller alone with
// a time of the test's choosing; StepFrame also runs the component callbacks.
class AnimationFixture : public testing::Test
{
protected:
    AnimationFixture()
        : m_object(m_scene.CreateObject("Animated")), m_puppet(m_object.AddComponent<Puppet>(&m_journal)),
          m_controller(m_object.AddComponent<AnimationController>())
    {
    }

    // The speed belongs to the state and multiplies with the controller's own speed. The first
    // state added is the default one, which starts by itself in the first animation step if a test
    // does not call Play.
    void AddState(const std::string& name, std::shared_ptr<AnimationClip> clip, float speed = 1.0f)
    {
        m_controller.AddState({.name = name, .clip = std::move(clip), .speed = speed});
    }

    // The order of these members is needed: they are initialised from top to bottom, and the
    // object, puppet and controller are made from the scene and the journal. The three references
    // point to things the scene owns.
    Scene m_scene;
    std::vector<std::string> m_journal;
    SceneObject& m_object;
    Puppet& m_puppet;
    AnimationController& m_controller;
};

// --- Curves on properties ---------------------------------------------------------------------------------------

TEST_F(AnimationFixture, ClipDrivesTransformsActiveFlagsAndFields)
{
    SceneObject& arm = m_scene.CreateObject("Arm", &m_object.GetTransform());
    SceneObject& hand = m_scene.CreateObject("Hand", &arm.GetTransform());
    // Created inactive, which also shows that a path finds a child that is switched off; otherwise
    // no curve could switch it on.
    SceneObject& flag = m_scene.CreateObject("Flag", &m_object.GetTransform(), false);
    // A position away from zero, so that an undriven axis being overwritten with 0 would be
    // noticed.
    m_object.GetTransform().SetLocalPosition({7, 8, 9});

    auto clip = MakeClip("Move", 1.0f);
    clip->AddCurve("", "position.x", Curve::Linear(0, 0, 1, 2));
    clip->AddCurve("Arm/Hand", "rotation.y", Curve::Linear(0, 0, 1, 90));
    // The first curve holds scale.x at 1 and the second takes scale.y from 1 to 3; z has no curve.
    clip->AddCurves("Arm", "scale", {Curve::Constant(0, 1, 1), Curve::Linear(0, 1, 1, 3)});
    clip->AddCurve("Flag", "active", Curve::FromPoints({{0, 0}, {0.4f, 1}}, TangentMode::Step));
    clip->AddCurve("", "field:m_alpha", Curve::Linear(0, 0, 1, 1));
    clip->AddCurve("", "field:m_count", Curve::Linear(0, 0, 1, 10));
    clip->AddCurve("", "field:m_visible", Curve::FromPoints({{0, 0}, {0.5f, 1}}, TangentMode::Step));
    clip->AddCurve("", "field:m_target.y", Curve::Linear(0, 0, 1, -4));
    clip->AddCurve("", "field:m_colour.a", Curve::Linear(0, 1, 1, 0));
    // A rotation field is driven by Euler angles in degrees, not by the elements of the
    // quaternion.
    clip->AddCurve("", "field:m_turn.y", Curve::Linear(0, 0, 1, 90));
    AddState("Move", clip);

    m_controller.Play("Move");
    // Play leaves a request; this call starts the state and moves it on by 0.25. A quarter of the
    // way along, x is 0.25 * 2 = 0.5, the hand has turned 22.5 degrees and the arm's scale.y is 1
    // + 0.25 * 2 = 1.5.
    m_controller.Advance(0.25f);
    ExpectNear(m_object.GetTransform().LocalPosition(), {0.5f, 8, 9}); // y and z are not driven
    EXPECT_TRUE(Maths::ApproximatelyEqual(hand.GetTransform().LocalRotation(), Maths::Euler(0, 22.5f, 0)));
    ExpectNear(arm.GetTransform().LocalScale(), {1, 1.5f, 1});
    // The step curve holds 0 until its key at 0.4, so the flag is still off at 0.25.
    EXPECT_FALSE(flag.IsActiveSelf());
    EXPECT_NEAR(m_puppet.m_alpha, 0.25f, 1e-5f);
    EXPECT_EQ(m_puppet.m_count, 2); // 2.5 rounds half to even
    EXPECT_FALSE(m_puppet.m_visible);
    ExpectNear(m_puppet.m_target, {0, -1, 0});
    EXPECT_NEAR(m_puppet.m_colour.a, 0.75f, 1e-5f);
    EXPECT_NEAR(m_puppet.m_colour.r, 1.0f, 1e-6f);
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_puppet.m_turn, Maths::Euler(0, 22.5f, 0)));

    // Time is now 0.75, past the steps at 0.4 and 0.5, so both flags switch on.
    m_controller.Advance(0.5f);
    EXPECT_TRUE(flag.IsActiveSelf());
    EXPECT_TRUE(m_puppet.m_visible);
    EXPECT_NEAR(m_controller.NormalisedTime(), 0.75f, 1e-6f);

    // Past its end a clip that does not loop holds its last pose while its normalised time keeps growing.
    m_controller.Advance(1.0f);
    ExpectNear(m_object.GetTransform().LocalPosition(), {2, 8, 9});
    EXPECT_EQ(m_puppet.m_count, 10);
    EXPECT_NEAR(m_controller.NormalisedTime(), 1.75f, 1e-6f);
    EXPECT_FLOAT_EQ(m_controller.CurrentClipLength(), 1.0f);
}

TEST_F(AnimationFixture, RotationAxesNoCurveDrivesKeepTheirAngles)
{
    // Looking straight down (x = 90) the y and z turns share an axis: reading the angles back from the rotation
    // each step would move the undriven y along with z.
    m_object.GetTransform().SetLocalRotation(Maths::Euler(90, 30, 0));
    auto clip = MakeClip("Roll", 1.0f);
    clip->AddCurve("", "rotation.z", Curve::Linear(0, 0, 1, 60));
    AddState("Roll", clip);
    m_controller.Play("Roll");
    // Four steps, not one, because an error from reading the angles back would build up from step
    // to step. Each step adds 0.25 * 60 = 15 degrees of z, while x and y must stay at 90 and 30.
    for (int step = 1; step <= 4; ++step)
    {
        m_controller.Advance(0.25f);
        EXPECT_TRUE(
            Maths::ApproximatelyEqual(m_object.GetTransform().LocalRotation(), Maths::Euler(90, 30, 15.0f * step)))
            << "step " << step;
    }
}

TEST_F(AnimationFixture, CurvesOnMissingTargetsAreReportedOnceAndTheRestPlays)
{
    Log::SetEchoToStandardError(false);
    Log::Capture capture;
    auto clip = MakeClip("Broken", 1.0f);
    clip->AddCurve("Nobody", "position.x", Curve::Constant(0, 1, 5));
    clip->AddCurve("", "field:m_missing", Curve::Constant(0, 1, 5));
    clip->AddCurve("", "field:m_alpha.x", Curve::Constant(0, 1, 5)); // a float has no elements
    clip->AddCurve("", "field:m_turn.w", Curve::Constant(0, 1, 5));  // a rotation is driven by Euler x, y, z
    // The one curve with a valid target, placed last to show that the four failures before it do
    // not stop the clip.
    clip->AddCurve("", "field:m_target.z", Curve::Constant(0, 1, 5));
    AddState("Broken", clip);
    // Played twice, so that a report made on each start would give eight lines and not four.
    for (int i = 0; i < 2; ++i)
    {
        m_controller.Play("Broken");
        m_controller.Advance(0.1f);
    }
    EXPECT_EQ(m_puppet.m_target.z, 5.0f);
    // The curve on "m_alpha.x" must be dropped as a whole; falling back to the plain field would
    // have written 5 here.
    EXPECT_EQ(m_puppet.m_alpha, 0.0f);
    EXPECT_EQ(capture.Lines().size(), 4u);
    EXPECT_TRUE(capture.Contains("animation clip 'Broken' on 'Animated': no child at 'Nobody'"));
    EXPECT_TRUE(capture.Contains(
        "animation clip 'Broken' on 'Animated': no component of 'Animated' exposes a field 'm_missing'"));
    Log::SetEchoToStandardError(true);
}

// --- Events -----------------------------------------------------------------------------------------------------

std::shared_ptr<AnimationClip> EventClip(bool loop)
{
    auto clip = MakeClip("Beat", 1.0f, loop);
    // Added out of order on purpose: the clip sorts its events by time. With one at each end, the
    // End of one pass and the Start of the next fall on the same instant when looping, and End has
    // to come first.
    clip->AddEvent(0.5f, "Mid");
    clip->AddEvent(0.0f, "Start");
    clip->AddEvent(1.0f, "End");
    return clip;
}

// Adds a parameter, the length of a step, to the common fixture, which has none itself.
class EventSteps : public AnimationFixture, public testing::WithParamInterface<float>
{
};

// The same events in the same order whatever the step: small steps, quarter steps, or one step over 2.5 passes.
TEST_P(EventSteps, FireOncePerPassInTimeOrder)
{
    for (const char* method : {"Start", "Mid", "End"})
    {
        m_puppet.Answer(method);
    }
    AddState("Beat", EventClip(true));
    m_controller.Play("Beat");
    const float step = GetParam();
    // The step sizes are exact in binary, so the sum reaches 2.5 without rounding error and the
    // loop runs 160, 10 or 1 times. A step such as 0.1 could run once too often and change the
    // expected time.
    for (float elapsed = 0.0f; elapsed < 2.5f; elapsed += step)
    {
        m_controller.Advance(step);
    }
    // Two full passes of three events, then Start and Mid of the third. The last Mid lies exactly
    // at 2.5, so an event on the end of a step belongs to that step.
    const std::vector<std::string> expected{"Start", "Mid", "End", "Start", "Mid", "End", "Start", "Mid"};
    EXPECT_EQ(m_journal, expected);
    // For a looping clip too the normalised time is not wrapped: it counts passes, here two and a
    // half.
    EXPECT_FLOAT_EQ(m_controller.NormalisedTime(), 2.5f);
}

INSTANTIATE_TEST_SUITE_P(StepSizes, EventSteps, testing::Values(1.0f / 64.0f, 0.25f, 2.5f));

TEST_F(AnimationFixture, EventsOfAClipThatDoesNotLoopFireOnceEvenLongAfterItsEnd)
{
    for (const char* method : {"Start", "Mid", "End"})
    {
        m_puppet.Answer(method);
    }
    AddState("Beat", EventClip(false));
    m_controller.Play("Beat");
    // Fifteen frames reach 0.25 seconds, as the test with states A, B and C shows, so 200 frames
    // go more than three times past the end of this clip.
    m_scene.StepFrames(200);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"Start", "Mid", "End"}));

    // Starting past an event's time skips it; starting on it fires it.
    m_journal.clear();
    // The third argument is a normalised time: half of a clip one second long, which is exactly
    // where Mid lies.
    m_controller.Play("Beat", 0, 0.5f);
    m_scene.StepFrame();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"Mid"}));
}

TEST_F(AnimationFixture, EveryComponentExposingTheMethodHearsTheEvent)
{
    // Added after the fixture's puppet. The expected journal lists the two in the order they were
    // added to the object.
    Puppet& second = m_object.AddComponent<Puppet>(&m_journal, "second.");
    m_puppet.Answer("Start");
    second.Answer("Start");
    auto clip = MakeClip("Once", 1.0f);
    clip->AddEvent(0.0f, "Start");
    AddState("Once", clip);
    m_controller.Play("Once");
    m_scene.StepFrame();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"Start", "second.Start"}));
}

TEST_F(AnimationFixture, PlayFromAnEventHandlerStartsTheNextStateWithItsEvents)
{
    // A plays B at its middle; B's event at 0 plays C; C's event at 0 is heard too.
    m_puppet.Answer("GoB", [this] { m_controller.Play("B"); });
    // Set up as a chain of requests made from inside handlers, to show that each waits for the
    // next animation step and none is lost.
    m_puppet.Answer("BStart", [this] { m_controller.Play("C"); });
    m_puppet.Answer("CStart");
    auto a = MakeClip("A", 0.5f);
    a->AddEvent(0.25f, "GoB");
    auto b = MakeClip("B", 0.5f);
    b->AddEvent(0.0f, "BStart");
    auto c = MakeClip("C", 0.5f);
    c->AddEvent(0.0f, "CStart");
    AddState("A", a);
    AddState("B", b);
    AddState("C", c);

    // Fourteen frames end just short of 0.25 seconds, so the event of A has not been reached.
    m_scene.StepFrames(14);
    EXPECT_TRUE(m_journal.empty());
    m_scene.StepFrame(); // A (the default state) passes its middle
    EXPECT_EQ(m_journal, (std::vector<std::string>{"GoB"}));
    // Still A: a Play from within a handler does not switch states in the middle of the step, it
    // is taken up by the next one.
    EXPECT_EQ(m_controller.CurrentStateName(), "A");
    // Starts B and fires its event at 0 in the same step, so B is already current when its handler
    // asks for C.
    m_scene.StepFrame();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"GoB", "BStart"}));
    EXPECT_EQ(m_controller.CurrentStateName(), "B");
    m_scene.StepFrame();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"GoB", "BStart", "CStart"}));
    EXPECT_EQ(m_controller.CurrentStateName(), "C");
    // Long enough for C to run out. No clip here loops, so nothing may be heard again.
    m_scene.StepFrames(60);
    EXPECT_EQ(m_journal.size(), 3u);
}

TEST_F(AnimationFixture, AHandlerThatDestroysTheObjectStopsTheRemainingEvents)
{
    // Destroys the object at once, and with it the puppet and the controller, while that
    // controller is still handing out its events.
    m_puppet.Answer("First", [this] { m_scene.Destroy(m_object, Destruction::Now); });
    m_puppet.Answer("Second");
    auto clip = MakeClip("Doom", 1.0f);
    clip->AddEvent(0.0f, "First");
    // At the same time as First, so both are due in the same step and only the destruction can
    // keep this one from being heard. Events at equal times fire in the order they were added.
    clip->AddEvent(0.0f, "Second");
    AddState("Doom", clip);
    // After this frame the fixture's object, puppet and controller references are dangling; the
    // rest of the test may use just the scene and the journal.
    m_scene.StepFrame();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"First"}));
    // Further frames must run without reaching for the controller that is gone.
    m_scene.StepFrames(3);
}

// --- Requests and timing ----------------------------------------------------------------------------------------

// Asks for a state in OnFrame of a chosen frame and notes what the controller answers in OnFrame and OnAfterFrame.
class Asker : public Component
{
public:
    // The frame is counted from 1: OnFrame raises the counter before comparing it.
    Asker(AnimationController& controller, int frame) : m_controller(controller), m_frame(frame) {}
    void OnFrame() override
    {
        ++m_frames;
        if (m_frames == m_frame)
        {
            m_controller.Play("B", 0, 0.5f);
            // Read straight after the request, to record that the old state is still the current
            // one.
            m_nameAfterPlay = m_controller.CurrentStateName();
        }
    }
    // Runs after the animation step of the same frame, so it sees the result of the request made
    // in OnFrame. The counter is not raised here, which keeps both callbacks on the same frame
    // number.
    void OnAfterFrame() override
    {
        if (m_frames == m_frame)
        {
            m_nameAfterFrame = m_controller.CurrentStateName();
            m_timeAfterFrame = m_controller.NormalisedTime();
            m_hashAfterFrame = m_controller.CurrentStateHash();
        }
    }

    AnimationController& m_controller;
    int m_frame;
    int m_frames = 0;
    std::string m_nameAfterPlay;
    std::string m_nameAfterFrame;
    float m_timeAfterFrame = 0.0f;
    std::int32_t m_hashAfterFrame = 0;
};

TEST_F(AnimationFixture, PlayTakesEffectInTheNextAnimationStep)
{
    AddState("A", MakeClip("A", 2.0f));
    AddState("B", MakeClip("B", 2.0f));
    // Asks for B in the third frame, when A has already been started as the default state.
    const Asker& asker = m_object.AddComponent<Asker>(m_controller, 3);
    EXPECT_EQ(m_controller.CurrentStateName(), ""); // the default state waits for the first animation step
    m_scene.StepFrames(3);
    EXPECT_EQ(asker.m_nameAfterPlay, "A");
    // One frame holds the whole sequence: the request in OnFrame, the animation step that starts
    // B, then this answer in OnAfterFrame. The clip is 2 seconds long, so the frame's time adds
    // half its value to the normalised time of 0.5.
    EXPECT_EQ(asker.m_nameAfterFrame, "B");
    EXPECT_EQ(asker.m_hashAfterFrame, AnimationController::HashName("B"));
    // Started at 0.5 and advanced by that frame's time.
    EXPECT_NEAR(asker.m_timeAfterFrame, 0.5f + static_cast<float>(Clock::HEADLESS_FRAME_SECONDS) / 2.0f, 1e-5f);
}

TEST_F(AnimationFixture, DisabledControllerNeitherAdvancesNorStartsRequests)
{
    AddState("A", MakeClip("A", 1.0f));
    AddState("B", MakeClip("B", 1.0f));
    // Gets A away from time 0, so that a restart would show as well as an advance.
    m_scene.StepFrames(6);
    const float before = m_controller.NormalisedTime();
    m_controller.SetEnabled(false);
    // Asked for while disabled: the request is kept, not dropped, and the first frame after
    // enabling starts B.
    m_controller.Play("B");
    m_scene.StepFrames(10);
    EXPECT_EQ(m_controller.CurrentStateName(), "A");
    EXPECT_FLOAT_EQ(m_controller.NormalisedTime(), before);

    m_controller.SetEnabled(true);
    m_scene.StepFrame();
    EXPECT_EQ(m_controller.CurrentStateName(), "B");
}

TEST_F(AnimationFixture, SpeedsScaleTheClipTime)
{
    // The two speeds multiply: 2 for the state times 0.5 for the controller is 1, so 0.25 seconds
    // move the clip by 0.25.
    AddState("A", MakeClip("A", 1.0f), 2.0f);
    m_controller.SetSpeed(0.5f);
    m_controller.Play("A");
    m_controller.Advance(0.25f);
    EXPECT_FLOAT_EQ(m_controller.NormalisedTime(), 0.25f);
    // A negative speed acts as 0: the time stays at 0.25 and does not run back.
    m_controller.SetSpeed(-3.0f); // never backwards
    m_controller.Advance(0.25f);
    EXPECT_FLOAT_EQ(m_controller.NormalisedTime(), 0.25f);
}

TEST_F(AnimationFixture, UnknownStatesAndOtherLayersAreReportedAndIgnored)
{
    Log::SetEchoToStandardError(false);
    Log::Capture capture;
    AddState("A", MakeClip("A", 1.0f));
    m_controller.Play("A");
    m_controller.Advance(0.1f);
    m_controller.Play("Nope");
    // Names a state that exists, so the layer alone is the reason to refuse it.
    m_controller.Play("A", 1);
    m_controller.Advance(0.1f);
    EXPECT_EQ(m_controller.CurrentStateName(), "A");
    // 0.1 from each Advance. Had the second request for A been accepted, the state would have
    // restarted and stood at 0.1.
    EXPECT_NEAR(m_controller.NormalisedTime(), 0.2f, 1e-6f);
    EXPECT_TRUE(capture.Contains("animation controller on 'Animated': no state 'Nope'"));
    EXPECT_TRUE(
        capture.Contains("animation controller on 'Animated': only layer 0 plays; state 'A' on layer 1 is ignored"));
    EXPECT_TRUE(m_controller.HasState("A"));
    EXPECT_FALSE(m_controller.HasState("Nope"));
    Log::SetEchoToStandardError(true);
}

TEST(AnimationControllerHash, IsFnv1aOfTheName)
{
    // The hash of an empty name is the 32-bit FNV-1a starting value, as no byte is mixed in.
    // HashName gives a signed number, and values this large are negative in it, hence the casts.
    EXPECT_EQ(static_cast<std::uint32_t>(AnimationController::HashName("")), 0x811C9DC5u);
    EXPECT_EQ(static_cast<std::uint32_t>(AnimationController::HashName("a")), 0xE40C292Cu);
    EXPECT_NE(AnimationController::HashName("PlaceScoop"), AnimationController::HashName("ResetScoopAndCone"));
}

// --- Cross-fades ------------------------------------------------------------------------------------------------

TEST_F(AnimationFixture, CrossFadeBlendsFromThePoseWhenItStarts)
{
    auto a = MakeClip("A", 1.0f);
    a->AddCurve("", "position.x", Curve::Linear(0, 0, 1, 10));
    // Driven by A alone, to show what a fade does with a property the new state has no curve for.
    a->AddCurve("", "scale.y", Curve::Linear(0, 1, 1, 3)); // B leaves the scale alone
    auto b = MakeClip("B", 2.0f);
    b->AddCurve("", "position.x", Curve::Constant(0, 2, 20));
    b->AddCurve("", "rotation.y", Curve::Constant(0, 2, 90));
    b->AddCurve("", "field:m_alpha", Curve::Constant(0, 2, 1));
    AddState("A", a);
    AddState("B", b);

    m_controller.Play("A");
    m_controller.Advance(0.5f); // x = 5, scale.y = 2
    // The pose A has reached is the start of the blend: x = 5 and scale.y = 2. A does not play on
    // underneath.
    m_controller.CrossFade("B", 1.0f);
    m_controller.Advance(0.5f);
    EXPECT_TRUE(m_controller.IsCrossFading());
    EXPECT_EQ(m_controller.CurrentStateName(), "B");
    // 5 + 0.5 * (20 - 5) = 12.5. If A had gone on playing, it would have reached x = 10 by now and
    // the result would be 15.
    EXPECT_NEAR(m_object.GetTransform().LocalPosition().x, 12.5f, 1e-4f); // halfway from 5 to 20
    EXPECT_NEAR(m_puppet.m_alpha, 0.5f, 1e-5f);
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_object.GetTransform().LocalRotation(), Maths::Euler(0, 45, 0)));
    // B has no curve for the scale, so it stays at the 2 that A left.
    EXPECT_NEAR(m_object.GetTransform().LocalScale().y, 2.0f, 1e-5f);
    // B runs at full pace from the start of the fade: 0.5 of its 2 seconds is 0.25.
    EXPECT_NEAR(m_controller.NormalisedTime(), 0.25f, 1e-6f);

    // Completes the fade, after which the pose is that of B alone.
    m_controller.Advance(0.5f);
    EXPECT_FALSE(m_controller.IsCrossFading());
    EXPECT_NEAR(m_object.GetTransform().LocalPosition().x, 20.0f, 1e-4f);
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_object.GetTransform().LocalRotation(), Maths::Euler(0, 90, 0)));
}

// --- The system -------------------------------------------------------------------------------------------------

TEST(AnimationSystem, AdvancesControllersInCreationOrderAndNeverTouchesDestroyedOnes)
{
    Scene scene;
    std::vector<std::string> journal;
    // One clip shared by three controllers, each of which keeps its own time in it.
    auto clip = MakeClip("Ping", 1.0f);
    clip->AddEvent(0.0f, "Ping");

    // The first controller's object starts inactive: it joins the system later but keeps its place.
    SceneObject& first = scene.CreateObject("First", nullptr, false);
    SceneObject& second = scene.CreateObject("Second");
    SceneObject& third = scene.CreateObject("Third");
    for (SceneObject* object : {&first, &second, &third})
    {
        // The object's name is the tag, so the journal shows whose event was heard and in what
        // order.
        object->AddComponent<Puppet>(&journal, object->Name() + ".");
        // The single state is also the default one, so each controller starts it without a call to
        // Play.
        object->AddComponent<AnimationController>().AddState({.name = "Ping", .clip = clip});
    }
    // Destroys the third object while the system is in the middle of its pass and that object's
    // controller is the next in line. The system has to cope with its list changing under it.
    second.GetComponent<Puppet>()->Answer("Ping", [&] { scene.Destroy(third, Destruction::Now); });
    first.GetComponent<Puppet>()->Answer("Ping");
    third.GetComponent<Puppet>()->Answer("Ping");
    // Activated last, yet expected first in the journal: the order follows creation, not the
    // moment a controller joins.
    first.SetActive(true);

    scene.StepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"First.Ping", "Second.Ping"}));
    // The destroyed object's controller has left the system, so the first and second remain.
    EXPECT_EQ(scene.System<AnimationSystem>().ControllerCount(), 2);

    // Inactive objects' controllers wait.
    journal.clear();
    // The request is made before the object is switched off, and must survive the three idle
    // frames to be played once the object is active again.
    first.GetComponent<AnimationController>()->Play("Ping");
    first.SetActive(false);
    scene.StepFrames(3);
    EXPECT_TRUE(journal.empty());
    first.SetActive(true);
    scene.StepFrame();
    // Second is not heard again: its clip does not loop and its event at 0 fired in the first
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"First.Ping"}));
}

} // namespace
