#include "Core/SaveData/HapticsAccess.h"

namespace VLCore
{

void HapticsAccess::Initialise(VLHaptics::HapticsManager* hapticsManager)
{
    if (m_hapticsManager == nullptr)
    {
        m_hapticsManager = hapticsManager;
    }
}

// The haptics manager is wired in below, one call per member through m_hapticsManager; until it exists each member
// answers as a missing manager does.

void HapticsAccess::Trigger(int /*hapticType*/)
{
    // m_hapticsManager->Trigger(hapticType)
}

void HapticsAccess::TriggerBurst(int /*hapticBurstAmount*/, float /*timeBetweenHapticsBurst*/, int /*hapticType*/,
                                 bool /*useRealTime*/)
{
    // m_hapticsManager->TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime)
}

bool HapticsAccess::GetSupported() const
{
    return false; // m_hapticsManager->GetSupported()
}

bool HapticsAccess::GetEnabled() const
{
    return false; // m_hapticsManager->GetEnabled()
}

void HapticsAccess::SetEnabled(bool /*enabled*/)
{
    // m_hapticsManager->SetEnabled(enabled)
}

} // namespace VLCore
