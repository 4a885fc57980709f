// The haptics service as the framework core reaches it: what HapticsAccess forwards to. The haptics library's
// manager implements it, so that the core, which the haptics library is built on, never needs that library.
// Haptic types are passed as their numbers (SELECTION 0 to FAIL 7).
#pragma once

namespace VLCore
{

class HapticsService
{
public:
    HapticsService() = default;
    virtual ~HapticsService() = default;
    HapticsService(const HapticsService&) = delete;
    HapticsService& operator=(const HapticsService&) = delete;

    virtual void Trigger(int hapticType) = 0;
    virtual void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, int hapticType,
                              bool useRealTime) = 0;
    virtual bool GetSupported() const = 0;
    virtual bool GetEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

} // namespace VLCore
