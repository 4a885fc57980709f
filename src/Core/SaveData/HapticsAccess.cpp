/*
 * Passes haptics calls on to the one manager kept by Initialise and tests the pointer on each
 * call, so a pulse asked for before start-up has supplied the manager is dropped, not kept for
 * later.
 */
#include "Core/SaveData/HapticsAccess.h"

namespace VLCore
{

void HapticsAccess::Initialise(HapticsService* hapticsManager)
{
    if (m_hapticsManager == nullptr)
    {
        m_hapticsManager = hapticsManager;
    }
}

void HapticsAccess::Trigger(int hapticType)
{
    if (m_hapticsManager != nullptr)
    {
        m_hapticsManager->Trigger(hapticType);
    }
}

void HapticsAccess::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, int hapticType,
                                 bool useRealTime)
{
    if (m_hapticsManager != nullptr)
    {
        m_hapticsManager->TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime);
    }
}

bool HapticsAccess::GetSupported() const
{
    // False can mean either that no manager is kept yet or that the manager itself said no.
    return m_hapticsManager != nullptr && m_hapticsManager->GetSupported();
}

bool HapticsAccess::GetEnabled() const
{
    return m_hapticsManager != nullptr && m_hapticsManager->GetEnabled();
}

void HapticsAccess::SetEnabled(bool enabled)
{
    if (m_hapticsManager != nullptr)
    {
        m_hapticsManager->SetEnabled(enabled);
    }
}

} // namespace VLCore
