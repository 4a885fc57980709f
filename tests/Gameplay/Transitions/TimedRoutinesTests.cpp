// The timed-routine library in a headless scene (1/60 s frames): the shared step shape (first step when started,
// the elapsed check at the start of each step, no extra value step at the end, a zero duration), each kind of
// target, the rate-based rotation, required callbacks, and targets destroyed mid-way.
#include "Engine/Animation/Curve.h"
#include "Engine/Base/Errors.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Image.h"
#include "Gameplay/Transitions/TimedRoutines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Engine;
using VLGameplay::TimedRoutines;

// Runs each timed routine on a host component and checks its target or the values it hands out
// while the scene is stepped frame by frame. A test builds a routine, passes it to Start, and
// steps until a completion callback has changed a counter or a captured value. The first step runs
// inside Start, so checks placed directly after it already see that step's result. Extra frames
// after completion show that a callback does not repeat.
const Colour RED{1.0f, 0.0f, 0.0f, 1.0f};
const Colour BLUE{0.0f, 0.0f, 1.0f, 1.0f};

// Routines are started on a component, and this empty one serves as their owner.
class Host : public Component
{
};

class TimedRoutinesFixture : public testing::Test
{
protected:
    TimedRoutinesFixture() : m_host(m_scene.CreateObject("Host").AddComponent<Host>())
    {
        m_scene.StepFrame(); // so that the frame time is 1/60 s when routines start
    }

    // Takes over the routine and runs its first step before returning.
    void Start(Routine routine) { m_host.StartRoutine(std::move(routine)); }

    // Steps frames until `done` holds (at most `limit`); returns how many it took.
    int StepUntil(const std::function<bool()>& done, int limit = 600)
    {
        int frames = 0;
        // The condition is tested before any stepping, so the result is 0 if it already holds. The
        // limit lets a routine that never finishes fail the test's checks instead of hanging it.
        while (!done() && frames < limit)
        {
            m_scene.StepFrame();
            ++frames;
        }
        return frames;
    }

    // Must stay declared before m_host, whose initialiser creates an object in this scene.
    Scene m_scene;
    Host& m_host;
};

// Compares channel by channel with a tolerance, for colours that come out of interpolation and may
// carry rounding errors.
void ExpectColourNear(const Colour& actual, const Colour& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
    }
}

// --- Transforms --------------------------------------------------------------------------------------------------

TEST_F(TimedRoutinesFixture, MoveToEndsExactlyAtTheTargetWithOneCallback)
{
    Transform& moved = m_scene.CreateObject("Moved").GetTransform();
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    const Vector3 target{3.0f, -1.7f, 12.345f};
    int calls = 0;
    Vector3 atCallback{0.0f};
    Start(TimedRoutines::MoveTo(moved, origin, target, 1.0f, {}, [&] {
        ++calls;
        atCallback = moved.Position();
    }));
    // The first step ran at the start: one frame's worth of the way.
    EXPECT_NEAR(moved.Position().x, 3.0f / 60.0f, 1e-5f);

    // With the step made at the start this is 59 steps, so x is about 3 * 59 / 60 = 2.95 and the
    // end is not reached.
    m_scene.StepFrames(58);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(moved.Position().x, 3.0f);
    const int frames = StepUntil([&] { return calls > 0; });
    // The finish is noticed at the start of a step, after the time has run out, and the summed
    // frame times may fall just short of 1 s. Hence a few frames of slack.
    EXPECT_LE(frames, 3);
    // The callback read the position itself, so the exact target was set before the callback ran.
    EXPECT_EQ(atCallback, target);
    EXPECT_EQ(moved.Position(), target);
    m_scene.StepFrames(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimedRoutinesFixture, MoveToLocalAndScaleToSetTheirLocalValuesExactlyAtTheEnd)
{
    SceneObject& parent = m_scene.CreateObject("Parent");
    // The offset makes local and world positions differ: local x = 1 must read as world x = 11.
    parent.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    Transform& child = m_scene.CreateObject("Child", &parent.GetTransform()).GetTransform();
    int calls = 0;
    // Both routines run side by side on the same transform and share one counter, which reaches 2
    // when both are done.
    Start(TimedRoutines::MoveToLocal(child, {0, 0, 0}, {1.0f, 2.0f, 3.0f}, 0.25f, {}, [&] { ++calls; }));
    Start(TimedRoutines::ScaleTo(child, {1, 1, 1}, {2.0f, 0.5f, 3.0f}, 0.25f, Curve::EaseInOut(0, 0, 1, 1),
                                 [&] { ++calls; }));
    StepUntil([&] { return calls == 2; });
    EXPECT_EQ(child.LocalPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(child.Position(), Vector3(11.0f, 2.0f, 3.0f));
    EXPECT_EQ(child.LocalScale(), Vector3(2.0f, 0.5f, 3.0f));
}

TEST_F(TimedRoutinesFixture, ADestroyedTargetEndsTheRoutineWithoutItsCallback)
{
    SceneObject& moved = m_scene.CreateObject("Moved");
    int calls = 0;
    Start(TimedRoutines::MoveTo(moved.GetTransform(), {0, 0, 0}, {1, 0, 0}, 0.5f, {}, [&] { ++calls; }));
    m_scene.StepFrames(5);
    // The object goes at once, while the routine is only 5 frames into its 30 and still belongs to
    // the living host.
    m_scene.Destroy(moved, Destruction::Now);
    m_scene.StepFrames(60);
    EXPECT_EQ(calls, 0);
    // The routine has ended and left the scheduler, rather than waiting on for a target that is
    // gone.
    EXPECT_EQ(m_scene.GetRoutines().Count(), 0);
}

// --- Values ------------------------------------------------------------------------------------------------------

TEST_F(TimedRoutinesFixture, LerpFloatUnclampedOvershootsOnTheLastStepThenCallsBackWithTheEndValue)
{
    std::vector<float> values;
    std::vector<float> finished;
    // 0.11 s at 1/60 s a step: the seventh step starts at 0.1 s and takes elapsed to 0.1167 s.
    Start(TimedRoutines::LerpFloat(
        0.0f, 10.0f, 0.11f, [&](float value) { values.push_back(value); },
        [&](float value) { finished.push_back(value); }, {}, false));
    StepUntil([&] { return !finished.empty(); });

    ASSERT_EQ(values.size(), 7u);
    EXPECT_GT(values.back(), 10.0f);
    // The factor is 0.1167 / 0.11, about 1.06, so the last value is about 10.6.
    EXPECT_NEAR(values.back(), 10.0f * 7.0f / 60.0f / 0.11f, 1e-3f);
    EXPECT_EQ(finished, std::vector<float>{10.0f});
}

TEST_F(TimedRoutinesFixture, LerpFloatClampedStopsAtTheEndValue)
{
    std::vector<float> values;
    // A negative start marks "not finished", since the callback can only bring 10.
    float finished = -1.0f;
    Start(TimedRoutines::LerpFloat(
        0.0f, 10.0f, 0.11f, [&](float value) { values.push_back(value); }, [&](float value) { finished = value; }));
    StepUntil([&] { return finished >= 0.0f; });
    ASSERT_FALSE(values.empty());
    // The last step's factor of about 1.06 is cut to 1, which gives exactly the end value.
    EXPECT_EQ(values.back(), 10.0f);
    EXPECT_EQ(finished, 10.0f);
    for (size_t i = 1; i < values.size(); ++i)
    {
        // Strictly rising values also rule out a repeated 10 at the end.
        EXPECT_GT(values[i], values[i - 1]);
    }
}

struct ZeroDurationCase
{
    const char* name;
    bool clamp;
};

// Runs both clamp modes, because dividing by a zero duration gives no usable factor and the
// unclamped mode has no limit to hide that.
class ZeroDuration : public TimedRoutinesFixture, public testing::WithParamInterface<ZeroDurationCase>
{
};

TEST_P(ZeroDuration, MakesOneValueStepAtTheEndThenFinishes)
{
    std::vector<float> values;
    int calls = 0;
    Start(TimedRoutines::LerpFloat(
        2.0f, 4.0f, 0.0f, [&](float value) { values.push_back(value); }, [&](float) { ++calls; }, {},
        GetParam().clamp));
    EXPECT_EQ(values, std::vector<float>{4.0f}) << "at once, when started";
    EXPECT_EQ(calls, 0);
    // The elapsed check comes at the start of the next step, so completion is reported one frame
    // after the value.
    m_scene.StepFrame();
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(TimedRoutines, ZeroDuration,
                         testing::Values(ZeroDurationCase{"Clamped", true}, ZeroDurationCase{"Unclamped", false}),
                         [](const testing::TestParamInfo<ZeroDurationCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(TimedRoutinesFixture, ACurveShapesTheFactorAndTheLastValueMayMissTheEnd)
{
    // The curve ends at 0.5: the values end half-way, the callback still gets the end value.
    std::vector<Vector3> values;
    // Starts negative so that the wait below can tell when the callback has brought x = 2.
    Vector3 finished{-1.0f};
    Start(TimedRoutines::LerpVector(
        {0, 0, 0}, {2.0f, 4.0f, 6.0f}, 0.2f, [&](const Vector3& value) { values.push_back(value); },
        Curve::Linear(0.0f, 0.0f, 1.0f, 0.5f), [&](const Vector3& value) { finished = value; }));
    StepUntil([&] { return finished.x >= 0.0f; });
    ASSERT_FALSE(values.empty());
    // The clamped factor 1 goes through the curve and becomes 0.5, and half of (2, 4, 6) is (1, 2,
    // 3).
    EXPECT_EQ(values.back(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(finished, Vector3(2.0f, 4.0f, 6.0f));
}

TEST_F(TimedRoutinesFixture, LerpColourHandsOutEachStepAndTheEndColour)
{
    std::vector<Colour> values;
    Colour finished{0.0f};
    Start(TimedRoutines::LerpColour(
        RED, BLUE, 0.1f, [&](const Colour& value) { values.push_back(value); }, {},
        [&](const Colour& value) { finished = value; }));
    StepUntil([&] { return finished == BLUE; });
    // 0.1 s is six frames, but rounding in the summed time may add a seventh step.
    ASSERT_GE(values.size(), 6u);
    // The first step is already one frame in, 1/6 of the way from red to blue.
    ExpectColourNear(values.front(), RED + (BLUE - RED) * (1.0f / 6.0f));
    EXPECT_EQ(values.back(), BLUE);
}

TEST_F(TimedRoutinesFixture, RequiredCallbacksAreCheckedWhenTheRoutineIsBuilt)
{
    // Nothing is started here: the call that builds the routine throws, so a missing callback
    // shows up at the caller and not in a later frame. The completion callbacks of the Lerp calls
    // are optional and are left out below.
    EXPECT_THROW(TimedRoutines::Delay(1.0f, {}), NullReferenceError);
    EXPECT_THROW(TimedRoutines::DelayRealTime(1.0f, {}), NullReferenceError);
    EXPECT_THROW(TimedRoutines::LerpFloat(0.0f, 1.0f, 1.0f, {}), NullReferenceError);
    EXPECT_THROW(TimedRoutines::LerpVector({}, {}, 1.0f, {}), NullReferenceError);
    EXPECT_THROW(TimedRoutines::LerpColour({}, {}, 1.0f, {}), NullReferenceError);
    EXPECT_THROW(TimedRoutines::LerpMaterialColour(nullptr, RED, BLUE, 1.0f), NullReferenceError);
}

// --- Waits -------------------------------------------------------------------------------------------------------

TEST_F(TimedRoutinesFixture, DelaysWaitScaledOrRealTime)
{
    int scaled = 0;
    int real = 0;
    // Each frame still lasts 1/60 s in real time but adds only 1/120 s of game time.
    m_scene.GetClock().SetTimeScale(0.5f);
    Start(TimedRoutines::Delay(0.5f, [&] { ++scaled; }));
    Start(TimedRoutines::DelayRealTime(0.5f, [&] { ++real; }));
    const int realFrames = StepUntil([&] { return real > 0; });
    // 0.5 s of real time is 30 frames; one frame either way allows for rounding.
    EXPECT_NEAR(realFrames, 30, 1);
    EXPECT_EQ(scaled, 0) << "half speed: half the game time has passed";
    const int scaledFrames = StepUntil([&] { return scaled > 0; });
    // The second wait continues where the first stopped, so the sum counts from the start: 0.5 s
    // at half speed takes 60 frames.
    EXPECT_NEAR(realFrames + scaledFrames, 60, 1);
    m_scene.StepFrames(60);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(real, 1);
}

// --- Colours of things -------------------------------------------------------------------------------------------

TEST_F(TimedRoutinesFixture, LerpImageColourEndsAtTheLastInterpolatedColour)
{
    UI::Image& image = m_scene.CreateObject("Image").AddComponent<UI::Image>();
    int calls = 0;
    Start(TimedRoutines::LerpImageColour(image, RED, BLUE, 0.3f, {}, [&] { ++calls; }));
    StepUntil([&] { return calls > 0; });
    EXPECT_EQ(image.GetColour(), BLUE) << "clamped, no curve: exactly the end colour";

    // Unclamped, the last step overshoots and the image stays there.
    calls = 0;
    Start(TimedRoutines::LerpImageColour(image, RED, BLUE, 0.11f, {}, [&] { ++calls; }, false));
    StepUntil([&] { return calls > 0; });
    // Seven steps are made, as in the float test, giving a factor of about 1.06. Blue ends near
    // 1.06 and red near -0.06, because the colour is not limited either.
    const float t = (7.0f / 60.0f) / 0.11f;
    ExpectColourNear(image.GetColour(), RED + (BLUE - RED) * t, 1e-4f);
    EXPECT_GT(image.GetColour().b, 1.0f);

    // A curve that does not end at 1 leaves it short of the end colour.
    calls = 0;
    Start(TimedRoutines::LerpImageColour(image, RED, BLUE, 0.2f, Curve::Linear(0, 0, 1, 0.5f), [&] { ++calls; }));
    StepUntil([&] { return calls > 0; });
    // The curve ends at 0.5, so the image stays midway between red and blue.
    ExpectColourNear(image.GetColour(), {0.5f, 0.0f, 0.5f, 1.0f});
}

TEST_F(TimedRoutinesFixture, LerpAlphaKeepsTheCurrentColourAndChangesOnlyAlpha)
{
    UI::Image& image = m_scene.CreateObject("Image").AddComponent<UI::Image>(
        UI::ImageSettings{.colour = {0.2f, 0.4f, 0.6f, 0.9f}});
    int calls = 0;
    // Alpha starts from the 1.0 given here, not from the image's own 0.9.
    Start(TimedRoutines::LerpAlpha(image, 1.0f, 0.0f, 0.2f, {}, [&] { ++calls; }));
    // One of twelve steps has been made, so alpha is about 0.92.
    EXPECT_LT(image.GetColour().a, 1.0f);
    StepUntil([&] { return calls > 0; });
    EXPECT_EQ(image.GetColour(), Colour(0.2f, 0.4f, 0.6f, 0.0f));
}

// Each kind of coloured thing, clamped: ends at the end colour and calls back once.
struct ColourTargetCase
{
    const char* name;
    // Builds the routine on a fresh object and returns how to read the colour afterwards.
    std::function<std::function<Colour()>(Scene&, std::function<void()>, Routine&)> make;
};

// Runs one shared test body for every kind of target; each case supplies its own setup and its own
// way to read the colour.
class ColourTargets : public TimedRoutinesFixture, public testing::WithParamInterface<ColourTargetCase>
{
};

TEST_P(ColourTargets, EndAtTheEndColourAndCallBackOnce)
{
    int calls = 0;
    Routine routine;
    // Only builds: the routine is handed back through the reference and does not run until Start.
    // The returned reader is kept for after the finish.
    const std::function<Colour()> read = GetParam().make(m_scene, [&] { ++calls; }, routine);
    Start(std::move(routine));
    StepUntil([&] { return calls > 0; });
    ExpectColourNear(read(), BLUE);
    m_scene.StepFrames(10);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    TimedRoutines, ColourTargets,
    testing::Values(
        ColourTargetCase{"Sprite",
                         [](Scene& scene, std::function<void()> done, Routine& routine) -> std::function<Colour()> {
                             auto& sprite = scene.CreateObject("Sprite").AddComponent<SpriteRenderer>();
                             routine = TimedRoutines::LerpSpriteColour(sprite, RED, BLUE, 0.2f, {}, std::move(done));
                             // Reads through the sprite's material, so the check covers the colour
                             // that ends up there. Holding a reference is enough because the scene
                             // owns the sprite and outlives the reader.
                             return [&sprite] { return sprite.Material()->GetColour(); };
                         }},
        ColourTargetCase{"Material",
                         [](Scene&, std::function<void()> done, Routine& routine) -> std::function<Colour()> {
                             auto material = std::make_shared<Material>("Lit");
                             routine = TimedRoutines::LerpMaterialColour(material, RED, BLUE, 0.2f, {}, std::move(done));
                             // The reader shares ownership, which keeps the material alive after
                             // this function returns.
                             return [material] { return material->GetColour(); };
                         }},
        ColourTargetCase{"RendererOwnInstance",
                         [](Scene& scene, std::function<void()> done, Routine& routine) -> std::function<Colour()> {
                             auto& renderer = scene.CreateObject("Mesh").AddComponent<MeshRenderer>();
                             auto shared = std::make_shared<Material>("Lit");
                             shared->SetColour(RED);
                             // The renderer gets the red material as a shared one, while the
                             // routine must colour only the renderer's own instance.
                             renderer.SetSharedMaterial(shared);
                             routine = TimedRoutines::LerpRendererColour(renderer, RED, BLUE, 0.2f, {}, std::move(done));
                             return [&renderer, shared] {
                                 // The shared material is left alone.
                                 EXPECT_EQ(shared->GetColour(), RED);
                                 return renderer.Material()->GetColour();
                             };
                         }},
        ColourTargetCase{"SpriteAlpha",
                         [](Scene& scene, std::function<void()> done, Routine& routine) -> std::function<Colour()> {
                             auto& sprite = scene.CreateObject("Sprite").AddComponent<SpriteRenderer>();
                             // The alpha cases start with blue's red, green and blue channels
                             // already in place, so reaching alpha 1 gives exactly the end colour
                             // the shared test expects.
                             sprite.SetColour({0.0f, 0.0f, 1.0f, 0.0f});
                             routine = TimedRoutines::LerpAlpha(sprite, 0.0f, 1.0f, 0.2f, {}, std::move(done));
                             return [&sprite] { return sprite.GetColour(); };
                         }},
        ColourTargetCase{"RendererAlpha",
                         [](Scene& scene, std::function<void()> done, Routine& routine) -> std::function<Colour()> {
                             auto& renderer = scene.CreateObject("Mesh").AddComponent<MeshRenderer>();
                             // Changes the renderer's own instance, the same one that is read back
                             // at the end.
                             renderer.Material()->SetColour({0.0f, 0.0f, 1.0f, 0.25f});
                             routine = TimedRoutines::LerpAlpha(renderer, 0.25f, 1.0f, 0.2f, {}, std::move(done));
                             return [&renderer] { return renderer.Material()->GetColour(); };
                         }},
        ColourTargetCase{"MaterialAlpha",
                         [](Scene&, std::function<void()> done, Routine& routine) -> std::function<Colour()> {
                             auto material = std::make_shared<Material>("Lit");
                             // Start alpha and the routine's first argument agree, so the blend
                             // begins without a jump.
                             material->SetColour({0.0f, 0.0f, 1.0f, 0.5f});
                             routine = TimedRoutines::LerpAlpha(material, 0.5f, 1.0f, 0.2f, {}, std::move(done));
                             return [material] { return material->GetColour(); };
                         }}),
    [](const testing::TestParamInfo<ColourTargetCase>& param) { return std::string(param.param.name); });

TEST_F(TimedRoutinesFixture, LerpSkinnedMeshMaterialBlendsTheInstanceTowardTheEndMaterial)
{
    auto& renderer = m_scene.CreateObject("Mesh").AddComponent<MeshRenderer>();
    renderer.Material()->SetColour(RED);
    renderer.Material()->SetFloat("_Glossiness", 0.0f);
    auto endMat = std::make_shared<Material>("Lit");
    endMat->SetColour(BLUE);
    endMat->SetFloat("_Glossiness", 1.0f);

    std::vector<float> gloss;
    std::shared_ptr<Material> finished;
    Start(TimedRoutines::LerpSkinnedMeshMaterial(
        renderer, endMat, 0.1f,
        [&](const std::shared_ptr<Material>& instance) {
            // The same instance is blended in place at every step; no new material is swapped in.
            EXPECT_EQ(instance, renderer.Material());
            gloss.push_back(instance->GetFloat("_Glossiness"));
        },
        {}, [&](const std::shared_ptr<Material>& value) { finished = value; }));
    StepUntil([&] { return finished != nullptr; });
    // The completion callback receives the end material that was passed in, not the renderer's
    // instance.
    EXPECT_EQ(finished, endMat);
    ASSERT_GE(gloss.size(), 2u);
    // Each step starts from where the last one left the instance: 1/6 of the way, then 2/6 of what is left...
    EXPECT_NEAR(gloss[0], 1.0f / 6.0f, 1e-4f);
    // 1/6 plus 2/6 of the remaining 5/6 is about 0.444. Blending from the original start would
    // give only 0.333.
    EXPECT_NEAR(gloss[1], 1.0f / 6.0f + (1.0f - 1.0f / 6.0f) * (2.0f / 6.0f), 1e-4f);
    // The last step has factor 1, which lands on the end colour whatever the earlier steps left
    // behind.
    EXPECT_EQ(renderer.Material()->GetColour(), BLUE);
    EXPECT_EQ(endMat->GetColour(), BLUE);
}

// --- Rotations ---------------------------------------------------------------------------------------------------

TEST_F(TimedRoutinesFixture, RotateRunsAtItsRateAndEndsExactlyAtTheTarget)
{
    Transform& turned = m_scene.CreateObject("Turned").GetTransform();
    int calls = 0;
    // The third argument is a rate: t grows by 2 per second, or 1/30 per frame, so the turn takes
    // half a second.
    Start(TimedRoutines::Rotate(turned, {0.0f, 90.0f, 0.0f}, 2.0f, {}, [&] { ++calls; }));
    EXPECT_TRUE(Maths::ApproximatelyEqual(turned.Rotation(), Maths::Identity())) << "the first step is at t = 0";
    m_scene.StepFrames(15); // t = 0.5
    // Half of the 90 degree turn.
    EXPECT_NEAR(Maths::Angle(turned.Rotation(), Maths::Identity()), 45.0f, 0.1f);
    // t reaches 1 after 30 frames in all.
    m_scene.StepFrames(14);
    // 29 frames have passed, so t is about 29/30 and the routine is still running.
    EXPECT_EQ(calls, 0);
    const int frames = StepUntil([&] { return calls > 0; });
    EXPECT_LE(frames, 2);
    EXPECT_TRUE(Maths::ApproximatelyEqual(turned.Rotation(), Maths::Euler(0.0f, 90.0f, 0.0f)));
    m_scene.StepFrames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimedRoutinesFixture, RotateOverTimeEndsAtTheLastInterpolatedRotation)
{
    Transform& turned = m_scene.CreateObject("Turned").GetTransform();
    int calls = 0;
    // Here the third argument is a duration, unlike in Rotate: 0.25 s is 15 frames.
    Start(TimedRoutines::RotateOverTime(turned, {0.0f, 0.0f, 90.0f}, 0.25f, {}, [&] { ++calls; }));
    StepUntil([&] { return calls > 0; });
    // No separate end value is set, but the clamped last step has factor 1 and so reaches the
    // target.
    EXPECT_TRUE(Maths::ApproximatelyEqual(turned.Rotation(), Maths::Euler(0.0f, 0.0f, 90.0f)));

    // With a curve that stops half-way the rotation stays half-way.
    calls = 0;
    // The first run left the transform at 90 degrees; starting again from identity makes half-way
    // measure 45.
    turned.SetRotation(Maths::Identity());
    Start(TimedRoutines::RotateOverTime(turned, {0.0f, 0.0f, 90.0f}, 0.25f, Curve::Linear(0, 0, 1, 0.5f),
                                        [&] { ++calls; }));
    StepUntil([&] { return calls > 0; });
    EXPECT_NEAR(Maths::Angle(turned.Rotation(), Maths::Identity()), 45.0f, 0.1f);
}

} // namespace
