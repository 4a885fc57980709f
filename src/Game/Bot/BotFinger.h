// The player bot's one finger: pointer 0, the pointer a person's finger or the mouse is. It remembers whether it is
// down and where it is, and queues each press, move and release on the scene's pointers, where the frame's input
// step applies them like any other finger's; or, given a route, hands each one to it instead (in a window: onto the
// platform's event queue, so that it comes in through the window exactly as the mouse does).
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Input/Pointers.h"

#include <functional>

class BotFinger
{
public:
    static constexpr int POINTER_ID = 0;

    using Route = std::function<void(const Engine::PointerEvent&)>;
    void SetRoute(Route route) { m_route = std::move(route); }

    // Puts the finger down at `at` (a finger that is down already is lifted where it is first).
    void Press(Engine::Pointers& pointers, Engine::Vector2 at);
    // Slides the finger, down or not, to `at`.
    void MoveTo(Engine::Pointers& pointers, Engine::Vector2 at);
    void MoveBy(Engine::Pointers& pointers, Engine::Vector2 offset) { MoveTo(pointers, m_position + offset); }
    // Lifts the finger where it is; nothing when it is up.
    void Release(Engine::Pointers& pointers);

    bool IsDown() const { return m_down; }
    Engine::Vector2 Position() const { return m_position; }

private:
    void Send(Engine::Pointers& pointers, const Engine::PointerEvent& event);

    Route m_route;
    bool m_down = false;
    Engine::Vector2 m_position{0.0f};
};
