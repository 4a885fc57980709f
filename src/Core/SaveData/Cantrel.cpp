/*
 * Publishes services through one process-wide object that owns three access objects, made on
 * demand by the initialisers. After Shutdown the access pointers are null again, and a later
 * initialiser starts with a fresh, empty object.
 */
#include "Core/SaveData/Cantrel.h"

namespace VLCore
{

Cantrel& Cantrel::Instance()
{
    static Cantrel instance;
    return instance;
}

void Cantrel::InitialiseCoreCantrel(SaveDataManager* saveDataManager, UseStatsManager* useStatsManager,
                                    DeviceSettingsManager* deviceSettingsManager,
                                    LocalPushNotification* localPushNotification, CoreUI* coreUI,
                                    NetworkSettingsManager* networkSettingsManager, VLInputController* inputController)
{
    Cantrel& cantrel = Instance();
    if (cantrel.m_coreAccess == nullptr)
    {
        cantrel.m_coreAccess = std::make_unique<CoreAccess>();
    }
    // Runs on every call, even when the access object already existed, so a service passed as null
    // earlier can still be filled in.
    cantrel.m_coreAccess->Initialise(saveDataManager, useStatsManager, deviceSettingsManager, localPushNotification,
                                     coreUI, networkSettingsManager, inputController);
}

void Cantrel::InitialiseAudioCantrel(AudioService* audioManager)
{
    Cantrel& cantrel = Instance();
    if (cantrel.m_audioAccess == nullptr)
    {
        cantrel.m_audioAccess = std::make_unique<AudioAccess>();
    }
    cantrel.m_audioAccess->Initialise(audioManager);
}

void Cantrel::InitialiseHapticsCantrel(HapticsService* hapticsManager)
{
    Cantrel& cantrel = Instance();
    if (cantrel.m_hapticsAccess == nullptr)
    {
        cantrel.m_hapticsAccess = std::make_unique<HapticsAccess>();
    }
    cantrel.m_hapticsAccess->Initialise(hapticsManager);
}

void Cantrel::Shutdown()
{
    Cantrel& cantrel = Instance();
    // Pointers fetched earlier from Audio(), Core() or Haptics() dangle after these resets, so
    // callers must not hold on to them past this point.
    cantrel.m_audioAccess.reset();
    cantrel.m_coreAccess.reset();
    cantrel.m_hapticsAccess.reset();
}

} // namespace VLCore
