// Owns the running timed routines of a scene and resumes the due ones once per frame, in the order they started.
#pragma once

#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Object.h"

#include <memory>
#include <vector>

namespace Engine
{

class Clock;

class RoutineScheduler
{
public:
    explicit RoutineScheduler(const Clock& clock) : m_clock(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts `routine` for `owner` and runs it at once up to its first wait. The routine ends with its owner.
    RoutineHandle Start(const Object& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Object& owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    int Count() const;

    // Resumes every routine whose wait is over (frame step: routines).
    void ResumeDue();

private:
    struct Entry
    {
        std::uint64_t id = 0;
        std::shared_ptr<Lifeline> owner;
        Routine::Handle root;
        bool running = false;
        bool finished = false;
    };

    void Advance(Entry& entry);
    bool IsDue(const RoutineWait& wait) const;
    void Finish(Entry& entry);
    void RemoveFinished();

    const Clock& m_clock;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::uint64_t m_nextId = 1;
    int m_resumeDepth = 0;
};

} // namespace Engine
