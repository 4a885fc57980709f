#include "Engine/Platform/RumbleHaptics.h"

#include "Engine/Base/Log.h"

#include <SDL.h>

namespace Engine
{

namespace
{
SDL_GameController* AsController(void* controller)
{
    return static_cast<SDL_GameController*>(controller);
}
} // namespace

RumbleHaptics::RumbleHaptics()
{
    // Reference-counted by SDL, so the window's own initialisation and this one do not fight.
    m_initialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_initialised)
    {
        Log::Warning("Haptics: no controller rumble: {}", SDL_GetError());
    }
}

RumbleHaptics::~RumbleHaptics()
{
    CloseController();
    if (m_initialised)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void RumbleHaptics::CloseController() const
{
    if (m_controller != nullptr)
    {
        SDL_GameControllerClose(AsController(m_controller));
        m_controller = nullptr;
    }
}

bool RumbleHaptics::FindController() const
{
    if (!m_initialised)
    {
        return false;
    }
    if (m_controller != nullptr)
    {
        if (SDL_GameControllerGetAttached(AsController(m_controller)) == SDL_TRUE)
        {
            return true;
        }
        CloseController();
        m_joystickCountSeen = -1; // it went: look again at once
    }
    const int count = SDL_NumJoysticks();
    if (count == m_joystickCountSeen)
    {
        return false; // nothing changed since the last look, which found no controller that rumbles
    }
    m_joystickCountSeen = count;
    for (int i = 0; i < count; ++i)
    {
        if (SDL_IsGameController(i) != SDL_TRUE)
        {
            continue;
        }
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (controller == nullptr)
        {
            continue;
        }
        if (SDL_GameControllerHasRumble(controller) == SDL_TRUE)
        {
            m_controller = controller;
            const char* name = SDL_GameControllerName(controller);
            Log::Info("Haptics: rumble on controller '{}'", name != nullptr ? name : "unnamed");
            return true;
        }
        SDL_GameControllerClose(controller);
    }
    return false;
}

bool RumbleHaptics::HasMotor() const
{
    return FindController();
}

void RumbleHaptics::Trigger(HapticType type)
{
    if (!FindController())
    {
        return;
    }
    const RumblePattern pattern = RumblePatternFor(type);
    // A new rumble replaces one still running, so quick taps never pile up into a long buzz.
    SDL_GameControllerRumble(AsController(m_controller), pattern.lowFrequency, pattern.highFrequency,
                             pattern.milliseconds);
}

std::string RumbleHaptics::ControllerName() const
{
    if (!FindController())
    {
        return {};
    }
    const char* name = SDL_GameControllerName(AsController(m_controller));
    return name != nullptr ? name : "unnamed";
}

} // namespace Engine
