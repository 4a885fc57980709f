// The service facade: the one place where the framework's services are published once the start-up sequence has
// made them. Core() holds save data and the core periphery, Audio() the audio service, Haptics() the haptics
// service; each is nullptr until the start-up sequence initialised it. Game code goes through Vorlen instead.
#pragma once

#include "Core/SaveData/AudioAccess.h"
#include "Core/SaveData/CoreAccess.h"
#include "Core/SaveData/HapticsAccess.h"

#include <memory>

namespace VLCore
{

class Cantrel
{
public:
    using CoreAccess = VLCore::CoreAccess;
    using AudioAccess = VLCore::AudioAccess;
    using HapticsAccess = VLCore::HapticsAccess;

    // The one instance, made on first use.
    static Cantrel& Instance();

    static CoreAccess* Core() { return Instance().m_coreAccess.get(); }
    static AudioAccess* Audio() { return Instance().m_audioAccess.get(); }
    static HapticsAccess* Haptics() { return Instance().m_hapticsAccess.get(); }

    // Each creates its access object when there is none yet and hands it the services; an access object keeps a
    // service only while its own field is empty, so a second call changes nothing already set.
    static void InitialiseCoreCantrel(SaveDataManager* saveDataManager, UseStatsManager* useStatsManager,
                                      DeviceSettingsManager* deviceSettingsManager,
                                      LocalPushNotification* localPushNotification, CoreUI* coreUI,
                                      NetworkSettingsManager* networkSettingsManager,
                                      VLInputController* inputController);
    // The audio and haptics managers come from their own libraries, built on this one; the facade knows them by
    // the service interfaces they implement.
    static void InitialiseAudioCantrel(AudioService* audioManager);
    static void InitialiseHapticsCantrel(HapticsService* hapticsManager);

    // Forgets every access object, before the services they borrow go (the start-up component's end, tests).
    static void Shutdown();

private:
    Cantrel() = default;

    std::unique_ptr<AudioAccess> m_audioAccess;
    std::unique_ptr<CoreAccess> m_coreAccess;
    std::unique_ptr<HapticsAccess> m_hapticsAccess;
};

} // namespace VLCore
