/*
 * Turns the bot's finger actions into pointer events, all under one pointer id, and keeps the down
 * state and last position in step with what was sent.
 */
#include "Game/Bot/BotFinger.h"

#include "Engine/Input/Pointers.h"

void BotFinger::Press(Engine::Pointers& pointers, Engine::Vector2 at)
{
    Release(pointers);
    Send(pointers, {Engine::PointerEventKind::Press, POINTER_ID, at});
    m_down = true;
    m_position = at;
}

void BotFinger::MoveTo(Engine::Pointers& pointers, Engine::Vector2 at)
{
    Send(pointers, {Engine::PointerEventKind::Move, POINTER_ID, at});
    m_position = at;
}

void BotFinger::Release(Engine::Pointers& pointers)
{
    // BallScooper lets go without asking first, so a repeated lift must send no event.
    if (!m_down)
    {
        return;
    }
    Send(pointers, {Engine::PointerEventKind::Release, POINTER_ID, m_position});
    m_down = false;
}

void BotFinger::Send(Engine::Pointers& pointers, const Engine::PointerEvent& event)
{
    if (m_route)
    {
        m_route(event);
        return;
    }
    pointers.Queue(event);
}
