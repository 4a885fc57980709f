// A small finite-state machine for components: states are enumeration values used as indices, each with optional
// enter, update and exit actions. A requested change takes effect at the next Tick.
#pragma once

#include <functional>
#include <vector>

namespace VLGameplay
{

class StateMachine
{
public:
    using Function = std::function<void()>;

    template <typename Enum>
    explicit StateMachine(Enum nStates) : StateMachine(static_cast<int>(nStates), false)
    {
    }
    StateMachine(int nStates, bool debug);

    // Stores the state's actions; note the order: enter, update, exit. Each may be empty.
    template <typename Enum>
    void RegisterState(Enum state, Function onEnter, Function onUpdate, Function onExit)
    {
        RegisterStateIndex(static_cast<int>(state), std::move(onEnter), std::move(onUpdate), std::move(onExit));
    }
    void RegisterStateIndex(int state, Function onEnter, Function onUpdate, Function onExit);

    // Requests a change, replacing any earlier request; requesting the current state cancels a pending change.
    template <typename Enum>
    void SetState(Enum state)
    {
        SetStateIndex(static_cast<int>(state));
    }
    void SetStateIndex(int state);

    template <typename Enum>
    bool IsState(Enum state) const
    {
        return m_currentState == static_cast<int>(state);
    }
    int GetState() const { return m_currentState; }
    int GetLastState() const { return m_lastState; }
    float GetStateTime() const { return m_time; }

    // Once per frame: applies a pending change (exit, enter) and runs the current state's update.
    void Tick();
    // Ticks with an explicit frame time, for owners outside the scene clock.
    void Tick(float deltaTime);

    static void Execute(const Function& f);

private:
    void CheckIndex(int state) const;

    int m_currentState = -1;
    int m_NextState = -1;
    int m_lastState = -1;
    bool m_debug = false;
    std::vector<Function> m_onEnterFunc;
    std::vector<Function> m_onExitFunc;
    std::vector<Function> m_onUpdateFunc;
    float m_time = 0.0f;
};

} // namespace VLGameplay
