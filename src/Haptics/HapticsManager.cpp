/*
 * Turns requests for vibration into calls on one platform object, which Initialise creates and
 * asks about support. AddForStartup runs Initialise right after adding the component; until then
 * triggers are dropped. Single triggers and bursts meet in Trigger, where support and the
 * persisted switch are tested, while OnFrame sends UI presses through Cantrel's haptics access.
 */
#include "Haptics/HapticsManager.h"

#include "Core/SaveData/Cantrel.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Selectable.h"

#if !defined(__ANDROID__)
#include "Haptics/HapticsDesktop.h"
#endif

#include <chrono>
#include <random>
#include <utility>

namespace VLHaptics
{

namespace
{
std::unique_ptr<HapticsBase> MakePlatformHaptics()
{
#if defined(__ANDROID__)
    return nullptr;
#else
    return std::make_unique<HapticsDesktop>();
#endif
}

// A uniform number in [0, 1) from the top 24 bits of a 32-bit draw (a float holds them all exactly).
float UnitInterval(std::minstd_rand& generator)
{
    // The mask keeps the low 24 bits, so the largest result is 16777215 / 16777216, just under 1,
    // and a pause stays shorter than its limit.
    const auto bits = static_cast<std::uint32_t>(generator()) & 0x00FFFFFFu;
    return static_cast<float>(bits) / 16777216.0f;
}
} // namespace

VLCore::HapticsService* HapticsManager::AddForStartup(Engine::SceneObject& object, Settings settings)
{
    auto& manager = object.AddComponent<HapticsManager>(std::move(settings));
    manager.Initialise();
    return &manager;
}

HapticsManager::HapticsManager(Settings settings) : m_createPlatform(std::move(settings.createPlatform)) {}

void HapticsManager::Initialise()
{
    m_haptics = m_createPlatform ? m_createPlatform() : MakePlatformHaptics();
    // The answer is kept, so a motor connected later does not change it until Initialise runs
    // again. A null platform object counts as unsupported.
    m_supported = m_haptics != nullptr && m_haptics->IsSupported();
}

bool HapticsManager::GetEnabled() const
{
    const VLCore::CoreAccess* core = VLCore::Cantrel::Core();
    // Without save data access the switch reads as on, the same default as for the key.
    return core != nullptr ? core->GetBool(HAPTIC_ENABLED_KEY, true) : true;
}

void HapticsManager::SetEnabled(bool enabled)
{
    if (VLCore::CoreAccess* core = VLCore::Cantrel::Core(); core != nullptr)
    {
        // With no save data access the new value is dropped, and GetEnabled goes on returning
        // true.
        core->SetBool(HAPTIC_ENABLED_KEY, enabled);
    }
}

void HapticsManager::Trigger(HapticType type)
{
    if (m_haptics == nullptr || !m_supported || !GetEnabled())
    {
        return;
    }
    m_haptics->Trigger(static_cast<int>(type));
}

void HapticsManager::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                                  bool useRealTime)
{
    // Bursts are not queued: a second call starts its own routine beside one still running.
    StartRoutine(BurstRoutine(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime));
}

Engine::Routine HapticsManager::BurstRoutine(int hapticBurstAmount, float timeBetweenHapticsBurst,
                                             HapticType hapticType, bool useRealTime)
{
    // A generator of its own, seeded from the clock: the pauses of a burst must not draw from the game's seeded
    // generator, or a vibration would change what a seeded run does.
    std::minstd_rand generator(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // An amount of zero or less gives no pulse. Trigger tests the switch for each pulse, so
    // switching haptics off midway silences the rest while the pauses still run.
    for (int i = 0; i < hapticBurstAmount; ++i)
    {
        Trigger(hapticType);
        // With a limit of 0.2 seconds and a draw of 0.5, the pause is 0.1 seconds.
        const double pause = static_cast<double>(timeBetweenHapticsBurst) * UnitInterval(generator);
        if (useRealTime)
        {
            co_await Engine::WaitForRealSeconds(pause);
        }
        else
        {
            co_await Engine::WaitForSeconds(pause);
        }
    }
}

void HapticsManager::OnFrame()
{
    // Pointer 0 is the mouse and the first finger alike.
    if (!GetScene().GetPointers().GetDown(0) || !GetEnabled())
    {
        return;
    }
    // The press position is not tested here; what counts is the object the event system holds as
    // selected at this moment.
    const Engine::UI::EventSystem* eventSystem = Engine::UI::EventSystem::Of(GetScene());
    const Engine::SceneObject* selected = eventSystem != nullptr ? eventSystem->SelectedObject() : nullptr;
    if (selected == nullptr || selected->GetComponent<Engine::UI::Selectable>() == nullptr ||
        selected->Tag() == DONT_TRIGGER_TAG)
    {
        return;
    }
    if (VLCore::HapticsAccess* haptics = VLCore::Cantrel::Haptics(); haptics != nullptr)
    {
        haptics->Trigger(static_cast<int>(HapticType::SELECTION));
    }
}

} // namespace VLHaptics
