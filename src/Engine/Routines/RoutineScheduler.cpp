/*
 * Runs each started routine as a chain of coroutine frames in which a parent awaits a child and
 * the innermost one holds the wait that counts. Start and ResumeDue both go through Advance, which
 * resumes the chain until it reaches a wait, ends or fails. Stopping goes through Finish, which
 * only marks an entry whose coroutine is still on the call stack and leaves the destruction to
 * Advance. Start and ResumeDue drop finished entries only while m_resumeDepth is 0, because
 * callers further up the stack may still be indexing m_entries or holding an Entry.
 */
#include "Engine/Routines/RoutineScheduler.h"

#include "Engine/Base/Log.h"
#include "Engine/Time/Clock.h"

#include <algorithm>

namespace Engine
{

namespace
{
// Sums of 1/60 s frames drift below round times (15 frames give 0.24999999999999997 s): a wait of 0.25 s must
// still end in frame 15.
constexpr double TIME_TOLERANCE = 1e-9;

// Follows the child links down from the root: for A awaiting B awaiting C it returns C, whose wait
// decides when the whole chain goes on.
Routine::Handle Innermost(Routine::Handle handle)
{
    while (handle.promise().wait.kind == RoutineWaitKind::Child && handle.promise().child)
    {
        handle = handle.promise().child;
    }
    return handle;
}

void ReportError(const std::exception_ptr& error)
{
    // An exception_ptr cannot be inspected directly, so it is thrown again to sort it by type. It
    // must not be null; Advance checks that before calling.
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        Log::Error("a timed routine stopped with an error: {}", e.what());
    }
    catch (...)
    {
        Log::Error("a timed routine stopped with an unknown error");
    }
}
} // namespace

RoutineScheduler::~RoutineScheduler()
{
    StopAll();
    RemoveFinished();
}

RoutineHandle RoutineScheduler::Start(const Object& owner, Routine routine)
{
    if (!routine.IsValid())
    {
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->id = m_nextId++;
    entry->owner = owner.GetLifeline();
    entry->root = routine.Release();
    Entry& started = *entry;
    m_entries.push_back(std::move(entry));
    // Copied before Advance, because a routine that ends in its first run has its entry freed by
    // RemoveFinished below. The Entry reference itself survives nested starts: m_entries holds
    // pointers, so growing it does not move the entries.
    const RoutineHandle handle{started.id};
    Advance(started);
    if (m_resumeDepth == 0)
    {
        RemoveFinished();
    }
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
    for (auto& entry : m_entries)
    {
        if (entry->id == handle.id && !entry->finished)
        {
            Finish(*entry);
        }
    }
}

void RoutineScheduler::StopAllOf(const Object& owner)
{
    // Lifelines are compared instead of object pointers, so the match still works after the
    // owner's life has ended.
    const Lifeline* lifeline = owner.GetLifeline().get();
    for (auto& entry : m_entries)
    {
        if (entry->owner.get() == lifeline && !entry->finished)
        {
            Finish(*entry);
        }
    }
}

void RoutineScheduler::StopAll()
{
    for (auto& entry : m_entries)
    {
        if (!entry->finished)
        {
            Finish(*entry);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto& entry) { return entry->id == handle.id && !entry->finished; });
}

int RoutineScheduler::Count() const
{
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& entry) { return !entry->finished; }));
}

void RoutineScheduler::ResumeDue()
{
    ++m_resumeDepth;
    // Routines started while this runs begin at once and wait for a later frame, so only the ones present now.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        Entry& entry = *m_entries[i];
        if (entry.finished)
        {
            continue;
        }
        if (entry.owner->object == nullptr)
        {
            Finish(entry);
            continue;
        }
        if (IsDue(Innermost(entry.root).promise().wait))
        {
            Advance(entry);
        }
    }
    --m_resumeDepth;
    if (m_resumeDepth == 0)
    {
        RemoveFinished();
    }
}

bool RoutineScheduler::IsDue(const RoutineWait& wait) const
{
    // A wait begun in frame 10 is first considered in frame 11, so even a wait of zero seconds
    // takes one frame.
    if (m_clock.FrameCount() <= wait.frame)
    {
        return false;
    }
    switch (wait.kind)
    {
    case RoutineWaitKind::NextFrame:
        return true;
    case RoutineWaitKind::ScaledSeconds:
        return m_clock.TimeAsDouble() + TIME_TOLERANCE >= wait.deadline;
    case RoutineWaitKind::RealSeconds:
        return m_clock.RealTimeAsDouble() + TIME_TOLERANCE >= wait.deadline;
    case RoutineWaitKind::Until:
        return !wait.condition || wait.condition();
    case RoutineWaitKind::Child:
        return false;
    }
    return false;
}

void RoutineScheduler::Advance(Entry& entry)
{
    entry.running = true;
    ++m_resumeDepth;
    Routine::Handle current = Innermost(entry.root);
    while (!entry.finished)
    {
        current.resume();
        if (entry.finished)
        {
            break; // stopped from inside itself; the frame is destroyed below, now that it has suspended
        }
        auto& promise = current.promise();
        if (current.done())
        {
            if (promise.error)
            {
                // An error in a nested routine ends the whole chain; the awaiting parents are not
                // resumed.
                ReportError(promise.error);
                entry.finished = true;
                break;
            }
            if (current == entry.root)
            {
                entry.finished = true;
                break;
            }
            // A nested routine ended: its parent goes on at once.
            current = promise.parent;
            // The child's frame may be gone once the parent resumes, so the link is cleared first;
            // Innermost would otherwise follow it into a destroyed frame.
            current.promise().child = {};
            current.promise().wait = RoutineWait{};
            continue;
        }
        if (promise.wait.kind == RoutineWaitKind::Child)
        {
            current = promise.child; // run the awaited routine up to its first wait now
            continue;
        }
        promise.wait.frame = m_clock.FrameCount();
        if (promise.wait.kind == RoutineWaitKind::ScaledSeconds)
        {
            // Counted from the moment of suspension: at game time 2.0 a wait of 0.5 gives a
            // deadline of 2.5.
            promise.wait.deadline = m_clock.TimeAsDouble() + promise.wait.seconds;
        }
        else if (promise.wait.kind == RoutineWaitKind::RealSeconds)
        {
            promise.wait.deadline = m_clock.RealTimeAsDouble() + promise.wait.seconds;
        }
        break;
    }
    --m_resumeDepth;
    entry.running = false;
    if (entry.finished && entry.root)
    {
        entry.root.destroy(); // destroys awaited children with it: they live in the awaiting frames
        entry.root = {};
    }
}

void RoutineScheduler::Finish(Entry& entry)
{
    entry.finished = true;
    // A coroutine that stops itself is still executing, so its frame has to outlive this call.
    // Emptying the handle keeps the frame from being destroyed twice.
    if (!entry.running && entry.root)
    {
        entry.root.destroy();
        entry.root = {};
    }
}

void RoutineScheduler::RemoveFinished()
{
    std::erase_if(m_entries, [](const auto& entry) { return entry->finished && !entry->running; });
}

} // namespace Engine
