// The haptics service: short vibration feedback for UI presses and for game moments (a ball landing on the
// cone). It keeps one persisted switch, "haptic_enabled", read from the save data on every use, decides once at
// start-up whether the device is capable, and passes feedback to the platform object. Every UI press on a
// selectable control gives one SELECTION pulse, unless its object is tagged DONT_TRIGGER_TAG.
//
// Created by the start-up sequence on its own scene object and reached through Cantrel's haptics access or
// Vorlen::TriggerHaptics. Unsupported devices and a switched-off service make every trigger do nothing, silently.
#pragma once

#include "Core/SaveData/HapticsService.h"
#include "Core/Singletons/BaseBehaviour.h"
#include "Haptics/HapticsBase.h"

#include <functional>
#include <memory>

namespace Engine
{
class SceneObject;
}

namespace VLHaptics
{

class HapticsManager : public VLCore::BaseBehaviour, public VLCore::HapticsService
{
public:
    enum class HapticType : int
    {
        SELECTION = 0,
        LIGHT = 1,
        MEDIUM = 2,
        HEAVY = 3,
        NOTIFICATION = 4,
        SUCCESS = 5,
        WARNING = 6,
        FAIL = 7,
    };

    static constexpr const char* HAPTIC_ENABLED_KEY = "haptic_enabled";
    static constexpr const char* DONT_TRIGGER_TAG = "DontTriggerHaptic";

    struct Settings
    {
        // Makes the platform object at Initialise. None: this platform's own (the desktop's controller rumble;
        // on Android the program hands in the player view's platform object, so none means no haptics there).
        std::function<std::unique_ptr<HapticsBase>()> createPlatform;
    };

    // What the start-up sequence calls to make the service: the manager added to `object` and initialised.
    static VLCore::HapticsService* AddForStartup(Engine::SceneObject& object, Settings settings = {});

    HapticsManager() = default;
    explicit HapticsManager(Settings settings);

    // Makes the platform object and asks it once whether the device is capable.
    void Initialise();

    // The persisted switch, read anew each time; writing it reaches the store at the next save point.
    bool GetEnabled() const override;
    void SetEnabled(bool enabled) override;
    bool GetSupported() const override { return m_supported; }

    // Nothing without a platform object, on an unsupported device, or while switched off.
    void Trigger(HapticType type);
    void Trigger(int hapticType) override { Trigger(static_cast<HapticType>(hapticType)); }
    // `hapticBurstAmount` triggers, each followed by a random pause shorter than `timeBetweenHapticsBurst`
    // seconds (real time when `useRealTime`, else scaled game time).
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType, bool useRealTime);
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, int hapticType, bool useRealTime) override
    {
        TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst, static_cast<HapticType>(hapticType), useRealTime);
    }

    HapticsBase* GetPlatform() const { return m_haptics.get(); }

    void OnFrame() override;

private:
    Engine::Routine BurstRoutine(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                                 bool useRealTime);

    std::function<std::unique_ptr<HapticsBase>()> m_createPlatform;
    std::unique_ptr<HapticsBase> m_haptics;
    bool m_supported = false;
};

} // namespace VLHaptics
