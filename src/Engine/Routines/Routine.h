// Timed routines: C++20 coroutines that a component starts and the frame loop resumes once per frame.
//
//   Engine::Routine Blink() { co_await Engine::WaitForSeconds(0.5f); ...; co_await Engine::NextFrame(); }
//   StartRoutine(Blink());
//
// A routine may wait for the next frame, scaled game time, real time, a condition, or another routine
// (`co_await OtherRoutine()`, which runs it to its end first). A wait never ends in the frame it began.
#pragma once

#include "Engine/Routines/Coroutine.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine
{

// Names a started routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle
{
    std::uint64_t id = 0;
    bool IsValid() const { return id != 0; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

enum class RoutineWaitKind
{
    NextFrame,
    ScaledSeconds,
    RealSeconds,
    Until,
    Child,
};

struct RoutineWait
{
    RoutineWaitKind kind = RoutineWaitKind::NextFrame;
    double seconds = 0.0;     // as asked by the routine
    double deadline = 0.0;    // filled in by the scheduler when the routine suspends
    std::int64_t frame = 0;   // the frame in which the wait began
    std::function<bool()> condition;
};

class Routine
{
public:
    struct promise_type
    {
        RoutineWait wait;
        Co::coroutine_handle<promise_type> parent;
        Co::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Co::coroutine_handle<promise_type>::from_promise(*this)); }
        Co::suspend_always initial_suspend() noexcept { return {}; }
        Co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = Co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            Destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool IsValid() const { return static_cast<bool>(m_handle); }
    Handle GetHandle() const { return m_handle; }
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a routine runs it (from the awaiting routine's place in the frame) until it ends.
    struct ChildAwaiter
    {
        Routine& child;
        bool await_ready() const noexcept { return !child.m_handle || child.m_handle.done(); }
        void await_suspend(Handle parent) noexcept
        {
            parent.promise().wait = RoutineWait{.kind = RoutineWaitKind::Child};
            parent.promise().child = child.m_handle;
            child.m_handle.promise().parent = parent;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() & { return ChildAwaiter{*this}; }
    ChildAwaiter operator co_await() && { return ChildAwaiter{*this}; }

private:
    void Destroy()
    {
        if (m_handle)
        {
            m_handle.destroy();
            m_handle = {};
        }
    }
    Handle m_handle;
};

namespace Detail
{
struct WaitAwaiter
{
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) { routine.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
} // namespace Detail

// Resume in the next frame.
inline Detail::WaitAwaiter NextFrame()
{
    return {RoutineWait{.kind = RoutineWaitKind::NextFrame}};
}
// Resume once this much scaled game time has passed (the time scale slows or stops it).
inline Detail::WaitAwaiter WaitForSeconds(double seconds)
{
    return {RoutineWait{.kind = RoutineWaitKind::ScaledSeconds, .seconds = seconds}};
}
// Resume once this much unscaled time has passed (wall time in a window, the fixed frame clock headless).
inline Detail::WaitAwaiter WaitForRealSeconds(double seconds)
{
    return {RoutineWait{.kind = RoutineWaitKind::RealSeconds, .seconds = seconds}};
}
// Resume in the first frame in which `condition` holds.
inline Detail::WaitAwaiter WaitUntil(std::function<bool()> condition)
{
    return {RoutineWait{.kind = RoutineWaitKind::Until, .condition = std::move(condition)}};
}

} // namespace Engine
