/*
 * Turns queued pointer events into per-pointer state once a frame. BeginFrame clears the one-frame
 * marks, lets the source add events, applies the queue in order, hands that same queue to the
 * recorder and empties it; the getters read the result until the next call. An entry in m_states
 * is made by a pointer's first event and stays, so a lifted finger keeps its last position.
 */
#include "Engine/Input/Pointers.h"

namespace Engine
{

void Pointers::BeginFrame()
{
    for (PointerState& state : m_states)
    {
        state.down = false;
        state.up = false;
    }
    // The source pushes into m_queue, so it must run before the loop below, whose iterators a push
    // could invalidate.
    if (m_source)
    {
        m_source(*this);
    }
    for (const PointerEvent& event : m_queue)
    {
        PointerState& state = StateOf(event.pointerId);
        state.position = event.position;
        switch (event.kind)
        {
        case PointerEventKind::Press:
            // Only a change of state sets a mark: a second press while held just moves the
            // pointer. A press and a release in one frame leave down and up both true and held
            // false, so a quick tap is still seen.
            if (!state.held)
            {
                state.down = true;
                state.held = true;
            }
            break;
        case PointerEventKind::Release:
            if (state.held)
            {
                state.up = true;
                state.held = false;
            }
            break;
        case PointerEventKind::Move:
            break;
        }
    }
    if (m_recorder)
    {
        m_recorder(m_queue);
    }
    m_queue.clear();
}

bool Pointers::GetDown(int pointerId) const
{
    const PointerState* state = Find(pointerId);
    return state != nullptr && state->down;
}

bool Pointers::GetHeld(int pointerId) const
{
    const PointerState* state = Find(pointerId);
    return state != nullptr && state->held;
}

bool Pointers::GetUp(int pointerId) const
{
    const PointerState* state = Find(pointerId);
    return state != nullptr && state->up;
}

Vector2 Pointers::Position(int pointerId) const
{
    const PointerState* state = Find(pointerId);
    return state != nullptr ? state->position : Vector2(0.0f);
}

std::vector<PointerState> Pointers::Touches() const
{
    std::vector<PointerState> touches;
    for (const PointerState& state : m_states)
    {
        if (state.held || state.down || state.up)
        {
            touches.push_back(state);
        }
    }
    return touches;
}

int Pointers::TouchCount() const
{
    return static_cast<int>(Touches().size());
}

PointerState& Pointers::StateOf(int pointerId)
{
    for (PointerState& state : m_states)
    {
        if (state.pointerId == pointerId)
        {
            return state;
        }
    }
    // Adding an entry may move the others, so a returned reference holds only until the next call.
    m_states.push_back(PointerState{.pointerId = pointerId});
    return m_states.back();
}

const PointerState* Pointers::Find(int pointerId) const
{
    for (const PointerState& state : m_states)
    {
        if (state.pointerId == pointerId)
        {
            return &state;
        }
    }
    return nullptr;
}

} // namespace Engine
