// Where haptic feedback goes on this platform: a game controller's rumble, a phone's vibration, or a record that
// tests read. The haptics service decides whether to give feedback at all (its switch, whether the device counts
// as capable); a backend only answers whether there is a motor and carries out what it is asked.
#pragma once

#include "Engine/Platform/HapticType.h"

#include <string_view>

namespace Engine
{

class HapticsBackend
{
public:
    HapticsBackend() = default;
    virtual ~HapticsBackend() = default;
    HapticsBackend(const HapticsBackend&) = delete;
    HapticsBackend& operator=(const HapticsBackend&) = delete;

    virtual std::string_view Name() const = 0;
    // A motor is there to drive now (a controller can come and go).
    virtual bool HasMotor() const = 0;
    // Feedback of this kind, at once; nothing without a motor.
    virtual void Trigger(HapticType type) = 0;
};

} // namespace Engine
