// What the haptics service needs of the platform: whether this device counts as capable of haptic feedback, and
// feedback of a given type (the number of a HapticsManager::HapticType). One class per platform implements it.
#pragma once

namespace VLHaptics
{

class HapticsBase
{
public:
    HapticsBase() = default;
    virtual ~HapticsBase() = default;
    HapticsBase(const HapticsBase&) = delete;
    HapticsBase& operator=(const HapticsBase&) = delete;

    virtual bool IsSupported() = 0;
    virtual void Trigger(int type) = 0;
};

} // namespace VLHaptics
