// The desktop haptics backend: a game controller's rumble. It uses the first connected controller that can
// rumble, finds a newly connected one when the controller list changes (the window's event pump keeps that list
// current), and plays each haptic kind as the rumble that HapticType.h gives it. No controller: no motor.
#pragma once

#include "Engine/Platform/HapticsBackend.h"

#include <string>

namespace Engine
{

class RumbleHaptics final : public HapticsBackend
{
public:
    RumbleHaptics();
    ~RumbleHaptics() override;

    std::string_view Name() const override { return "controller rumble"; }
    bool HasMotor() const override;
    void Trigger(HapticType type) override;
    // The controller that rumbles, or "" when there is none.
    std::string ControllerName() const;

private:
    // Keeps the open controller while it is attached; otherwise looks again when the joystick count changed.
    bool FindController() const;
    void CloseController() const;

    bool m_initialised = false;
    // SDL_GameController*, kept opaque so that this header does not carry SDL's.
    mutable void* m_controller = nullptr;
    mutable int m_joystickCountSeen = -1;
};

} // namespace Engine
