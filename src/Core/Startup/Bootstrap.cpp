#include "Core/Startup/Bootstrap.h"

#include "Core/Events/CoreEvents.h"
#include "Core/Input/CoreInputInterface.h"
#include "Core/Input/VLInputController.h"
#include "Core/PopUps/CoreUI.h"
#include "Core/PopUps/CoreUIInterface.h"
#include "Core/SaveData/AudioService.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/HapticsService.h"
#include "Core/SaveData/SaveDataInterface.h"
#include "Core/SaveData/SaveDataManager.h"
#include "Core/Startup/AppDelegateLoudspeaker.h"
#include "Core/Startup/CoreDebuggingInterface.h"
#include "Core/Startup/DebugLogger.h"
#include "Core/Startup/DeviceSettingsManager.h"
#include "Core/Startup/LocalPushNotification.h"
#include "Core/Startup/NetworkSettingsManager.h"
#include "Core/Startup/UseStatsManager.h"
#include "Engine/Base/Assert.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/PlayerPreferences.h"
#include "Engine/Scene/Scene.h"

#include <utility>

namespace VLCore
{

namespace
{
Bootstrap::Environment& CurrentEnvironment()
{
    static Bootstrap::Environment environment;
    return environment;
}
} // namespace

void Bootstrap::SetEnvironment(Environment environment)
{
    CurrentEnvironment() = std::move(environment);
}

const Bootstrap::Environment& Bootstrap::GetEnvironment()
{
    return CurrentEnvironment();
}

Bootstrap::Bootstrap() : Bootstrap(Settings{}) {}

Bootstrap::Bootstrap(Settings settings)
    : m_coreUIInterface(settings.coreUIInterface),
      m_coreDebuggingInterface(settings.coreDebuggingInterface),
      m_inputInterface(settings.inputInterface),
      m_saveDataInterface(settings.saveDataInterface),
      m_audioInterface(settings.audioInterface)
{
    for (Engine::SceneObject* object : settings.sceneExecutionOrder)
    {
        m_sceneExecutionOrder.emplace_back(object);
    }
}

// The services borrow one another (and the facade borrows them all): as members they go in the reverse order of
// their making, which is what that needs.
Bootstrap::~Bootstrap() = default;

// ---------------------------------------------------------------------------------------------------------------
// Creation: the start-up steps

void Bootstrap::OnCreate()
{
    if (Bootstrap* registered = s_instance.Get(); registered != nullptr && registered != this)
    {
        // A later scene brought its own: it goes, and makes nothing.
        GetScene().Destroy(GetSceneObject(), Engine::Destruction::AtEndOfFrame);
        return;
    }
    s_instance = this;
    GetSceneObject().SetSurvivesSceneLoad(true);
    m_started = true;
    RunStartupSteps();
}

void Bootstrap::RunStartupSteps()
{
    // Each line goes to the log before its step runs; an error raised in a step stops the steps after it.
    Engine::Log::Info("InitDebugger");
    InitDebugger();
    Engine::Log::Info("InitCore");
    InitCore();
    for (const char* logOnly : {"InitServer", "InitAttribution", "InitLocalisation", "InitGameSettings"})
    {
        Engine::Log::Info(logOnly);
    }
    Engine::Log::Info("InitLocalPushNotification");
    m_localPushNotification->Initialise();
    // No analytics, consent, game tuning, adverts or cross-promotion services exist in this game.
    for (const char* logOnly : {"InitAnalytics", "InitGDPR", GAME_TUNING_LINE, "InitAds", "InitCrossPromotion"})
    {
        Engine::Log::Info(logOnly);
    }
    Engine::Log::Info("InitAppDelegateLoudspeaker");
    InitAppDelegateLoudspeaker();
    Engine::Log::Info("InitMarket");
    Engine::Log::Info("InitRating");
    Engine::Log::Info("InitAudio");
    InitAudio();
    Engine::Log::Info("InitHaptics");
    InitHaptics();
    Engine::Log::Info("SetCrossLinks");
    Engine::Log::Info("InitSceneExecutionOrder");
    InitSceneExecutionOrder();
}

void Bootstrap::InitDebugger()
{
    DebugLogger::Initialise(DebugLogger::ProjectChannels());
    const CoreDebuggingInterface* debugging = m_coreDebuggingInterface.Get();
    if (debugging != nullptr && debugging->GetDebugSettings() != nullptr)
    {
        DebugLogger::ApplySettings(*debugging->GetDebugSettings());
    }
}

Engine::Transform* Bootstrap::Parent() const
{
    return GetTransform().Parent();
}

void Bootstrap::InitCore()
{
    const Environment& environment = GetEnvironment();
    SCOOPS_ASSERT(environment.store != nullptr,
                  "the program sets Bootstrap::SetEnvironment with the player-preferences store before the scene");
    Engine::Scene& scene = GetScene();

    // Save data, then the use statistics on it.
    m_saveDataManager = std::make_unique<SaveDataManager>(*environment.store);
    m_saveDataManager->Initialise(m_saveDataInterface.Get());
    DebugLogger::ApplySavedSwitches(*m_saveDataManager);
    m_useStatsManager = std::make_unique<UseStatsManager>(UseStatsManager::Settings{.appVersion = environment.appVersion});
    m_useStatsManager->Initialise(m_saveDataManager.get());

    InitAppDelegateLoudspeaker();

    Engine::SceneObject& deviceObject = scene.CreateObject("DeviceSettingsManager", Parent());
    deviceObject.SetSurvivesSceneLoad(true);
    m_deviceSettingsManager = &deviceObject.AddComponent<DeviceSettingsManager>(
        DeviceSettingsManager::Settings{.hasPermission = environment.hasPermission});
    m_deviceSettingsManager->Initialise(m_saveDataManager.get());

    m_coreUI = std::make_unique<CoreUI>(m_coreUIInterface.Get());

    if (const CoreInputInterface* inputInterface = m_inputInterface.Get(); inputInterface != nullptr)
    {
        Engine::SceneObject& inputObject = scene.CreateObject("VLInputController");
        m_inputController = &inputObject.AddComponent<VLInputController>();
        m_inputController->Initialise(*inputInterface);
        inputObject.SetSurvivesSceneLoad(true);
    }

    m_networkSettingsManager = std::make_unique<NetworkSettingsManager>(m_coreUIInterface.Get());
    m_localPushNotification = std::make_unique<LocalPushNotification>();

    Cantrel::InitialiseCoreCantrel(m_saveDataManager.get(), m_useStatsManager.get(), m_deviceSettingsManager.Get(),
                                   m_localPushNotification.get(), m_coreUI.get(), m_networkSettingsManager.get(),
                                   m_inputController.Get());
}

void Bootstrap::InitAppDelegateLoudspeaker()
{
    // Made twice by the start-up steps (in "InitCore" and in its own step): the later relay is the one kept here,
    // and a warning reaches the handler once through each.
    Engine::SceneObject& relayObject = GetScene().CreateObject("AppDelegateLoudspeaker");
    relayObject.SetSurvivesSceneLoad(true);
    m_appDelegateLoudspeaker = &relayObject.AddComponent<AppDelegateLoudspeaker>();
    m_appDelegateLoudspeaker->SetReadyForMessages();
    m_appDelegateLoudspeaker->OnMemoryWarning.Subscribe(this, &Bootstrap::HandleMemoryWarning);
}

void Bootstrap::InitAudio()
{
    const Environment& environment = GetEnvironment();
    if (!environment.createAudioManager)
    {
        Engine::Log::Warning("Bootstrap: this program has no audio service");
        return;
    }
    m_audioManager = environment.createAudioManager(m_audioInterface.Get());
    Cantrel::InitialiseAudioCantrel(m_audioManager.get());
}

void Bootstrap::InitHaptics()
{
    const Environment& environment = GetEnvironment();
    if (!environment.addHapticsManager)
    {
        Engine::Log::Warning("Bootstrap: this program has no haptics service");
        return;
    }
    Engine::SceneObject& hapticsObject = GetScene().CreateObject("Haptics", Parent());
    hapticsObject.SetSurvivesSceneLoad(true);
    m_hapticsManager = environment.addHapticsManager(hapticsObject);
    m_hapticsComponent = dynamic_cast<Engine::Component*>(m_hapticsManager);
    Cantrel::InitialiseHapticsCantrel(m_hapticsManager);
}

void Bootstrap::InitSceneExecutionOrder()
{
    for (const Engine::Ref<Engine::SceneObject>& entry : m_sceneExecutionOrder)
    {
        Engine::SceneObject* object = entry.Get();
        if (object == nullptr)
        {
            Engine::Log::Error("Bootstrap: an entry of the scene execution order is {}; it is skipped",
                               entry.IsMissing() ? "destroyed" : "not set");
            continue;
        }
        Engine::Log::Info("InitSceneExecutionOrder " + object->Name());
        // Activating runs the creation steps of the object's components at once, in this order.
        object->SetActive(true);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Before the first frame: the storage permission

void Bootstrap::OnStart()
{
    if (!m_started)
    {
        return;
    }
    Engine::PlayerPreferences& store = *GetEnvironment().store;
    if (store.GetInt(PERMISSIONS_ASKED_KEY, 0) != 0)
    {
        return;
    }
    const DeviceSettingsManager* deviceSettings = m_deviceSettingsManager.Get();
    if (deviceSettings == nullptr || deviceSettings->HasStoragePermission())
    {
        return;
    }
    // Straight into the store, outside the buckets; it reaches the disk with the next save point's flush.
    store.SetInt(PERMISSIONS_ASKED_KEY, 1);
    const Environment& environment = GetEnvironment();
    const bool granted =
        !environment.hasPermission || environment.hasPermission(DeviceSettingsManager::STORAGE_PERMISSION);
    if (!granted && environment.requestPermission)
    {
        // The answer is neither awaited nor recorded.
        environment.requestPermission(DeviceSettingsManager::STORAGE_PERMISSION);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Pause, quit, low memory

void Bootstrap::OnPause(bool paused)
{
    if (!m_started)
    {
        return;
    }
    // A service is missing only when a start-up step failed; the others still hear the pause.
    CoreEvents::SendHighPriorityPauseEvent(paused);
    if (m_useStatsManager != nullptr)
    {
        m_useStatsManager->OnPause(paused);
    }
    // Going to the background is a save point: every changed bucket is written and the store flushed.
    if (m_saveDataManager != nullptr)
    {
        m_saveDataManager->OnPause(paused);
    }
    if (m_localPushNotification != nullptr)
    {
        m_localPushNotification->OnPause(paused);
    }
    CoreEvents::SendLowPriorityPauseEvent(paused);
}

void Bootstrap::OnQuit()
{
    if (!m_started)
    {
        return;
    }
    CoreEvents::SendHighPriorityQuitEvent();
    if (m_saveDataManager != nullptr)
    {
        m_saveDataManager->OnQuit();
    }
    CoreEvents::SendLowPriorityQuitEvent();
}

void Bootstrap::HandleMemoryWarning()
{
    // Assets (clips, textures, meshes, fonts) are shared by reference and freed the moment nothing references
    // them, so there is nothing loaded left to unload; the warning is noted for whoever reads the log.
    DebugLogger::LogWarning("Core", "low-memory warning: every asset no longer referenced is already unloaded");
}

void Bootstrap::OnDestroy()
{
    BaseBehaviour::OnDestroy();
    if (!m_started)
    {
        return;
    }
    m_started = false;
    for (AppDelegateLoudspeaker* relay : GetScene().FindComponents<AppDelegateLoudspeaker>(true))
    {
        relay->OnMemoryWarning.Unsubscribe(this, &Bootstrap::HandleMemoryWarning);
    }
    // The facade borrows the services that go with this component.
    Cantrel::Shutdown();
}

} // namespace VLCore
