/*
 * Forwards feedback to the one backend that the constructor guarantees, so the other methods use
 * it without a null check.
 */
#include "Haptics/HapticsDesktop.h"

#include "Engine/Platform/DeviceFacts.h"
#include "Engine/Platform/RumbleHaptics.h"

namespace VLHaptics
{

HapticsDesktop::HapticsDesktop(std::unique_ptr<Engine::HapticsBackend> backend)
    : m_backend(backend != nullptr ? std::move(backend) : std::make_unique<Engine::RumbleHaptics>())
{
}

bool HapticsDesktop::IsSupported()
{
    // Below 1024 MB the memory test already fails and the motor is not queried.
    return Engine::DeviceFacts::SystemMemoryMegabytes() >= MINIMUM_MEMORY_MEGABYTES && m_backend->HasMotor();
}

void HapticsDesktop::Trigger(int type)
{
    m_backend->Trigger(static_cast<Engine::HapticType>(type));
}

} // namespace VLHaptics
