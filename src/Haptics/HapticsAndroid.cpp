#include "Haptics/HapticsAndroid.h"

#include "Engine/Platform/DeviceFacts.h"

namespace VLHaptics
{

HapticsAndroid::HapticsAndroid(Engine::AndroidPlayerView& playerView) : m_backend(playerView) {}

bool HapticsAndroid::IsSupported()
{
    return Engine::DeviceFacts::SystemMemoryMegabytes() >= MINIMUM_MEMORY_MEGABYTES;
}

void HapticsAndroid::Trigger(int /*type*/)
{
    // The backend reads HapticFeedbackConstants.VIRTUAL_KEY once and performs it on the view for every kind.
    m_backend.Trigger(Engine::HapticType::Selection);
}

} // namespace VLHaptics
