// Pointer input of one frame: for each pointer (the mouse, each finger, an injected finger) whether it went down
// this frame, is held, or went up this frame, and where it is in pixels (origin bottom-left, y up).
// Platforms, bots, replays and tests queue events; the frame loop applies them at the start of the next frame.
#pragma once

#include "Engine/Base/Maths.h"

#include <functional>
#include <vector>

namespace Engine
{

enum class PointerEventKind
{
    Press,
    Move,
    Release,
};

struct PointerEvent
{
    PointerEventKind kind = PointerEventKind::Move;
    int pointerId = 0;
    Vector2 position{0.0f};
};

struct PointerState
{
    int pointerId = 0;
    Vector2 position{0.0f};
    bool down = false; // went down this frame
    bool held = false;
    bool up = false; // went up this frame
};

class Pointers
{
public:
    void Queue(const PointerEvent& event) { m_queue.push_back(event); }
    void QueuePress(int pointerId, Vector2 position) { Queue({PointerEventKind::Press, pointerId, position}); }
    void QueueMove(int pointerId, Vector2 position) { Queue({PointerEventKind::Move, pointerId, position}); }
    void QueueRelease(int pointerId, Vector2 position) { Queue({PointerEventKind::Release, pointerId, position}); }

    // Called at the start of each frame, before the queue is applied: a bot or a replay adds this frame's events.
    using Source = std::function<void(Pointers&)>;
    void SetSource(Source source) { m_source = std::move(source); }
    // Called with every frame's applied events (possibly none), for recording.
    using Recorder = std::function<void(const std::vector<PointerEvent>&)>;
    void SetRecorder(Recorder recorder) { m_recorder = std::move(recorder); }

    // Frame step 1: clears last frame's down/up marks and applies the queued events in order.
    void BeginFrame();

    bool GetDown(int pointerId) const;
    bool GetHeld(int pointerId) const;
    bool GetUp(int pointerId) const;
    // Last known position of the pointer (the mouse keeps one while no button is down).
    Vector2 Position(int pointerId = 0) const;
    // Every pointer that is held or went up or down this frame.
    std::vector<PointerState> Touches() const;
    int TouchCount() const;

    // The size of the screen the positions refer to, in pixels.
    Vector2Int ScreenSize() const { return m_screenSize; }
    void SetScreenSize(Vector2Int size) { m_screenSize = size; }

private:
    PointerState& StateOf(int pointerId);
    const PointerState* Find(int pointerId) const;

    std::vector<PointerState> m_states;
    std::vector<PointerEvent> m_queue;
    Source m_source;
    Recorder m_recorder;
    Vector2Int m_screenSize{540, 960};
};

} // namespace Engine
