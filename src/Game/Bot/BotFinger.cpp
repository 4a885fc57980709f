#include "Game/Bot/BotFinger.h"

#include "Engine/Input/Pointers.h"

void BotFinger::Press(Engine::Pointers& pointers, Engine::Vector2 at)
{
    Release(pointers);
    pointers.QueuePress(POINTER_ID, at);
    m_down = true;
    m_position = at;
}

void BotFinger::MoveTo(Engine::Pointers& pointers, Engine::Vector2 at)
{
    pointers.QueueMove(POINTER_ID, at);
    m_position = at;
}

void BotFinger::Release(Engine::Pointers& pointers)
{
    if (!m_down)
    {
        return;
    }
    pointers.QueueRelease(POINTER_ID, m_position);
    m_down = false;
}
