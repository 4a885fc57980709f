// The state machine: a requested change takes effect at the next Tick (exit, enter, then update), only the last
// request of a frame counts, and requesting the current state changes nothing.
#include "Gameplay/StateMachine/StateMachine.h"

#include "Engine/Base/Errors.h"
#include "Engine/Base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using VLGameplay::StateMachine;

// Records every enter, update and exit callback as text with the state's number, so that a test
// can compare the exact order of calls after a Tick. Requests only mark the wanted state, and the
// callbacks run from Tick. Tests that look at a later change first enter a state and then clear
// the record, which keeps the setup calls out of the comparison.
enum class Mood
{
    Calm,
    Busy,
    Done,
    // Not a state: its value, 3, tells the machine how many states there are.
    Count,
};

class StateMachineFixture : public testing::Test
{
protected:
    StateMachineFixture()
    {
        for (Mood mood : {Mood::Calm, Mood::Busy, Mood::Done})
        {
            // Captured by value below, because the callbacks run long after this loop variable is
            // gone.
            const std::string name = std::to_string(static_cast<int>(mood));
            m_machine.RegisterState(
                mood, [this, name] { m_calls.push_back("enter" + name); },
                [this, name] { m_calls.push_back("update" + name); },
                [this, name] { m_calls.push_back("exit" + name); });
        }
    }
    StateMachine m_machine{Mood::Count};
    std::vector<std::string> m_calls;
};

TEST_F(StateMachineFixture, FirstTickEntersThenUpdates)
{
    m_machine.SetState(Mood::Calm);
    EXPECT_EQ(m_machine.GetState(), -1) << "nothing happens before the next Tick";
    m_machine.Tick(0.1f);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"enter0", "update0"}));
    EXPECT_EQ(m_machine.GetLastState(), -1);
    // The Tick that enters a state does not count its own 0.1 s, so the next Tick brings the time
    // to exactly 0.25.
    EXPECT_EQ(m_machine.GetStateTime(), 0.0f);
    m_machine.Tick(0.25f);
    EXPECT_EQ(m_machine.GetStateTime(), 0.25f);
}

TEST_F(StateMachineFixture, OnlyTheLastRequestOfAFrameIsEntered)
{
    m_machine.SetState(Mood::Calm);
    m_machine.Tick(0.1f);
    m_calls.clear();
    m_machine.SetState(Mood::Busy);
    m_machine.SetState(Mood::Done);
    m_machine.Tick(0.1f);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"exit0", "enter2", "update2"}));
    EXPECT_TRUE(m_machine.IsState(Mood::Done));
    // The last state is 0, the one really left; the replaced request for 1 leaves no trace.
    EXPECT_EQ(m_machine.GetLastState(), 0);
}

TEST_F(StateMachineFixture, RequestingTheCurrentStateCancelsAPendingChange)
{
    m_machine.SetState(Mood::Calm);
    m_machine.Tick(0.1f);
    m_machine.Tick(0.1f);
    m_calls.clear();
    m_machine.SetState(Mood::Busy);
    m_machine.SetState(Mood::Calm);
    m_machine.Tick(0.1f);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"update0"}));
    // Three Ticks ran: the first entered at 0, and the other two added 0.1 each.
    EXPECT_FLOAT_EQ(m_machine.GetStateTime(), 0.2f) << "the time in the state is not reset";
}

TEST_F(StateMachineFixture, DebugLogsRequestsAndChangesAndBadStatesRaise)
{
    StateMachine machine(3, true);
    Engine::Log::Capture capture;
    machine.SetStateIndex(1);
    machine.Tick(0.0f);
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"SET From -1 to 1", "From -1 to 1"}));
    // The request itself is accepted; the range check comes in Tick. With three states the valid
    // indices are 0 to 2.
    machine.SetStateIndex(3);
    EXPECT_THROW(machine.Tick(0.0f), Engine::OutOfRangeError);
    StateMachine unstarted(3, false);
    // The state is still -1, which is outside the range.
    EXPECT_THROW(unstarted.Tick(0.0f), Engine::OutOfRangeError) << "a state must be set before the first Tick";
}

} // namespace
