/*
 * Fills the framework's facades for samples run outside the game: the caller's save data, null for
 * the other core services, and a haptics object that ignores triggers and reports itself
 * unsupported.
 */
#include "samples/SandboxServices.h"

#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/HapticsService.h"

namespace Samples
{

namespace
{

class NoHaptics final : public VLCore::HapticsService
{
public:
    void Trigger(int /*hapticType*/) override {}
    void TriggerBurst(int, float, int, bool) override {}
    bool GetSupported() const override { return false; }
    bool GetEnabled() const override { return false; }
    void SetEnabled(bool) override {}
};

} // namespace

void UseSandboxServices(VLCore::SaveDataManager* saveData)
{
    // Static because its address is handed to the facade and must outlive this call.
    static NoHaptics haptics;
    VLCore::Cantrel::InitialiseCoreCantrel(saveData, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    VLCore::Cantrel::InitialiseHapticsCantrel(&haptics);
}

} // namespace Samples
