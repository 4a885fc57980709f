// The haptics service behind Cantrel::Haptics(): vibration pulses and the on/off switch, forwarded to the haptics
// manager. Without a manager every member does nothing and gives false. The manager is borrowed: the start-up
// sequence owns it for the whole process.
#pragma once

namespace VLHaptics
{
class HapticsManager;
}

namespace VLCore
{

class HapticsAccess
{
public:
    // Keeps the manager only while none is kept yet.
    void Initialise(VLHaptics::HapticsManager* hapticsManager);

    // `hapticType` is the number of a HapticsManager haptic type (SELECTION 0 to FAIL 7).
    void Trigger(int hapticType);
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, int hapticType, bool useRealTime);
    bool GetSupported() const;
    bool GetEnabled() const;
    void SetEnabled(bool enabled);

    VLHaptics::HapticsManager* GetHapticsManager() const { return m_hapticsManager; }

private:
    VLHaptics::HapticsManager* m_hapticsManager = nullptr;
};

} // namespace VLCore
