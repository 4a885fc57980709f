// The haptics service behind Cantrel::Haptics(): vibration pulses and the on/off switch, forwarded to the haptics
// manager. Without a manager every member does nothing and gives false. The manager is borrowed: the start-up
// sequence owns it for the whole process.
#pragma once

#include "Core/SaveData/HapticsService.h"

namespace VLCore
{

class HapticsAccess
{
public:
    // Keeps the manager only while none is kept yet.
    void Initialise(HapticsService* hapticsManager);

    // `hapticType` is the number of a HapticsManager haptic type (SELECTION 0 to FAIL 7).
    void Trigger(int hapticType);
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, int hapticType, bool useRealTime);
    bool GetSupported() const;
    bool GetEnabled() const;
    void SetEnabled(bool enabled);

    HapticsService* GetHapticsManager() const { return m_hapticsManager; }

private:
    HapticsService* m_hapticsManager = nullptr;
};

} // namespace VLCore
