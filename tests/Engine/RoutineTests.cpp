// Timed routines: scaled and real-time waits, the next frame, conditions, nested routines, stopping, and ending
// with their component.
#include "Engine/Base/Log.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
using namespace Engine;

class Host : public Component
{
};

class RoutineFixture : public testing::Test
{
protected:
    Scene m_scene;
    // The initialiser uses m_scene, so m_scene has to stay declared above this member.
    Host& m_host = m_scene.CreateObject("host").AddComponent<Host>();
    std::vector<std::int64_t> m_marks; // frame counts at which routines went on

    void Mark() { m_marks.push_back(m_scene.GetClock().FrameCount()); }
};

// The references are kept as references while the routine waits, so the marks and the clock must
// outlive it; here both belong to the fixture.
Routine WaitScaled(RoutineFixture& fixture, std::vector<std::int64_t>& marks, Clock& clock, double seconds)
{
    (void)fixture;
    marks.push_back(clock.FrameCount());
    co_await WaitForSeconds(seconds);
    marks.push_back(clock.FrameCount());
}

TEST_F(RoutineFixture, ScaledWaitEndsAtTheFirstFrameOnOrPastItsTime)
{
    Clock& clock = m_scene.GetClock();
    m_host.StartRoutine(WaitScaled(*this, m_marks, clock, 0.5));
    EXPECT_EQ(m_marks, (std::vector<std::int64_t>{0})) << "starting runs up to the first wait at once";
    m_scene.StepFrames(29);
    EXPECT_EQ(m_marks.size(), 1u);
    m_scene.StepFrame(); // 30 frames of 1/60 s = 0.5 s
    EXPECT_EQ(m_marks, (std::vector<std::int64_t>{0, 30}));
}

TEST_F(RoutineFixture, TimeScaleSlowsScaledWaitsButNotRealTimeWaits)
{
    Clock& clock = m_scene.GetClock();
    clock.SetTimeScale(0.5f);
    // A lambda routine reaches its captures through the lambda object, so the lambda is a named
    // local that is still there while the frames below run. A temporary would be gone after the
    // first wait.
    auto scaled = [&]() -> Routine {
        co_await WaitForSeconds(0.25);
        m_marks.push_back(clock.FrameCount());
    };
    auto real = [&]() -> Routine {
        co_await WaitForRealSeconds(0.25);
        // Real-time marks are negative to tell them from the scaled ones in the shared list.
        m_marks.push_back(-clock.FrameCount());
    };
    m_host.StartRoutine(scaled());
    m_host.StartRoutine(real());
    m_scene.StepFrames(40);
    // At half speed a frame of 1/60 s adds 1/120 s of scaled time, so 0.25 s takes 30 frames; in
    // real time it takes 15.
    EXPECT_EQ(m_marks, (std::vector<std::int64_t>{-15, 30}));
}

TEST_F(RoutineFixture, NextFrameConditionsAndZeroWaitsNeverEndInTheirOwnFrame)
{
    bool ready = false;
    auto routine = [&]() -> Routine {
        co_await NextFrame();
        Mark();
        co_await WaitForSeconds(0.0);
        Mark();
        co_await WaitUntil([&] { return ready; });
        Mark();
    };
    m_host.StartRoutine(routine());
    m_scene.StepFrames(5);
    // The next-frame wait ends in frame 1 and the zero wait in frame 2, not at once. The condition
    // is still false up to frame 5.
    EXPECT_EQ(m_marks, (std::vector<std::int64_t>{1, 2}));
    ready = true;
    m_scene.StepFrame();
    EXPECT_EQ(m_marks, (std::vector<std::int64_t>{1, 2, 6}));
}

TEST_F(RoutineFixture, AwaitingARoutineRunsItToItsEndFirst)
{
    auto inner = [&]() -> Routine {
        Mark();
        co_await NextFrame();
        Mark();
        co_await NextFrame();
        Mark();
    };
    auto outer = [&]() -> Routine {
        co_await inner();
        m_marks.push_back(100 + m_scene.GetClock().FrameCount());
    };
    m_host.StartRoutine(outer());
    m_scene.StepFrames(4);
    // The inner routine marks 0, 1 and 2, and the outer one goes on in the same frame 2 in which
    // the inner one ends, giving 102 rather than 103.
    EXPECT_EQ(m_marks, (std::vector<std::int64_t>{0, 1, 2, 102}));
}

TEST_F(RoutineFixture, StoppingOneAllOrTheOwnerEndsRoutines)
{
    int ticks = 0;
    auto forever = [&]() -> Routine {
        while (true)
        {
            ++ticks;
            co_await NextFrame();
        }
    };
    const RoutineHandle first = m_host.StartRoutine(forever());
    m_host.StartRoutine(forever());
    EXPECT_EQ(ticks, 2);
    m_host.StopRoutine(first);
    m_scene.StepFrame();
    // Only the second routine is left to add a tick.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(m_scene.GetRoutines().IsRunning(first));
    m_host.StopAllRoutines();
    m_scene.StepFrame();
    EXPECT_EQ(ticks, 3);

    // Starting adds the fourth tick at once. Switching the object back on does not revive the
    // routine, so the next frame leaves the count at 4.
    m_host.StartRoutine(forever());
    m_host.GetSceneObject().SetActive(false); // going inactive ends routines too
    m_host.GetSceneObject().SetActive(true);
    m_scene.StepFrame();
    EXPECT_EQ(ticks, 4);

    // The start makes 5, the frame that ends in the destruction makes 6, and the frame after it
    // adds nothing.
    m_host.StartRoutine(forever());
    m_scene.Destroy(m_host.GetSceneObject());
    m_scene.StepFrame(); // destroyed at the end of this frame; the routine still ran in it
    m_scene.StepFrame();
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(m_scene.GetRoutines().Count(), 0);
}

TEST_F(RoutineFixture, RoutineThatDestroysItsOwnerStopsSafely)
{
    auto suicidal = [&]() -> Routine {
        co_await NextFrame();
        // The owner goes while its routine is in the middle of a step. That step still runs on to
        // its next wait, so the mark below is made, but the routine is not resumed afterwards.
        m_scene.Destroy(m_host.GetSceneObject(), Destruction::Now);
        Mark();
        co_await NextFrame();
        Mark();
    };
    m_host.StartRoutine(suicidal());
    m_scene.StepFrames(3);
    EXPECT_EQ(m_marks, (std::vector<std::int64_t>{1}));
}

TEST_F(RoutineFixture, AnErrorEndsOnlyThatRoutineWithALogLine)
{
    Log::Capture capture;
    auto failing = [&]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    m_host.StartRoutine(failing());
    m_scene.StepFrames(2);
    EXPECT_TRUE(capture.Contains("a timed routine stopped with an error: boom"));
    EXPECT_EQ(m_scene.GetRoutines().Count(), 0);
}

TEST_F(RoutineFixture, InactiveObjectsCannotStartRoutines)
{
    Log::Capture capture;
    m_host.GetSceneObject().SetActive(false);
    auto never = [&]() -> Routine {
        Mark();
        co_return;
    };
    // A refused start gives an invalid handle and does not even run the part before the first
    // wait, so no mark appears.
    EXPECT_FALSE(m_host.StartRoutine(never()).IsValid());
    EXPECT_TRUE(m_marks.empty());
}

} // namespace
