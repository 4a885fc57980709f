/*
 * Runs the current state's update on each Tick and moves between states only there: SetStateIndex
 * just records a request, and Tick applies it as exit, then enter, then update. The three action
 * tables share one index, the state number, and -1 means no state yet. A state must be requested
 * before the first Tick, which otherwise throws.
 */
#include "Gameplay/StateMachine/StateMachine.h"

#include "Engine/Base/Errors.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Scene.h"

#include <string>

namespace VLGameplay
{

StateMachine::StateMachine(int nStates, bool debug)
    : m_debug(debug), m_onEnterFunc(static_cast<size_t>(nStates)), m_onExitFunc(static_cast<size_t>(nStates)),
      m_onUpdateFunc(static_cast<size_t>(nStates))
{
}

void StateMachine::RegisterStateIndex(int state, Function onEnter, Function onUpdate, Function onExit)
{
    CheckIndex(state);
    const auto index = static_cast<size_t>(state);
    m_onEnterFunc[index] = std::move(onEnter);
    m_onUpdateFunc[index] = std::move(onUpdate);
    m_onExitFunc[index] = std::move(onExit);
}

void StateMachine::SetStateIndex(int state)
{
    // Not range-checked here: a bad state is reported by the Tick that would apply it.
    m_NextState = state;
    if (m_debug)
    {
        Engine::Log::Info("SET From {} to {}", m_currentState, state);
    }
}

void StateMachine::Tick()
{
    const Engine::Scene* scene = Engine::Scene::Current();
    Tick(scene != nullptr ? scene->GetClock().DeltaTime() : 0.0f);
}

void StateMachine::Tick(float deltaTime)
{
    m_time += deltaTime;
    if (m_NextState != m_currentState)
    {
        CheckIndex(m_NextState);
        if (m_currentState >= 0)
        {
            Execute(m_onExitFunc[static_cast<size_t>(m_currentState)]);
        }
        if (m_debug)
        {
            Engine::Log::Info("From {} to {}", m_currentState, m_NextState);
        }
        m_lastState = m_currentState;
        m_currentState = m_NextState;
        Execute(m_onEnterFunc[static_cast<size_t>(m_currentState)]);
        // Reset after the enter action, so exit and enter still read the old state's time, while
        // the first update reads 0.
        m_time = 0.0f;
    }
    CheckIndex(m_currentState);
    Execute(m_onUpdateFunc[static_cast<size_t>(m_currentState)]);
}

void StateMachine::Execute(const Function& f)
{
    if (f)
    {
        f();
    }
}

void StateMachine::CheckIndex(int state) const
{
    // The three tables have the same size, so checking against one covers them all.
    if (state < 0 || state >= static_cast<int>(m_onEnterFunc.size()))
    {
        throw Engine::OutOfRangeError("state " + std::to_string(state) + " outside 0.." +
                                      std::to_string(static_cast<int>(m_onEnterFunc.size()) - 1));
    }
}

} // namespace VLGameplay
