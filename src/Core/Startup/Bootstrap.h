// The start-up component: the first thing that runs in the game scene. At its creation it makes the framework's
// services in a fixed order (the debug logger, save data and use statistics, the application-delegate relay,
// device settings, the core UI, the input filter, network settings, local notifications, audio, haptics),
// publishes them through Cantrel, and then activates the scene objects of its execution order one by one, so that
// every game component starts with its persisted data, sound, vibration, input filtering and the core UI there.
// It relays the application's pause, quit and low-memory notifications to the services and to CoreEvents.
//
// What comes from the scene (the editor's interfaces and the execution order) is in Settings; what comes from the
// program (the player-preferences store, the version, how to make the audio and haptics services, which live in
// libraries built on this one, and the permission query) is the Environment, set before the scene is built.
//
// One Bootstrap lives for the whole process: a second one destroys its own scene object at the end of the frame
// and makes nothing. Every object it makes survives scene loads.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Engine/Scene/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class PlayerPreferences;
class SceneObject;
} // namespace Engine

namespace VLCore
{

class AppDelegateLoudspeaker;
class AudioService;
class CoreDebuggingInterface;
class CoreInputInterface;
class CoreUI;
class CoreUIInterface;
class DeviceSettingsManager;
class HapticsService;
class LocalPushNotification;
class NetworkSettingsManager;
class SaveDataInterface;
class SaveDataManager;
class UseStatsManager;
class VLInputController;

class Bootstrap : public BaseBehaviour
{
public:
    // Editor data.
    struct Settings
    {
        CoreUIInterface* coreUIInterface = nullptr;
        CoreDebuggingInterface* coreDebuggingInterface = nullptr;
        // May be none: then there is no input controller and every filtered touch query answers false.
        CoreInputInterface* inputInterface = nullptr;
        SaveDataInterface* saveDataInterface = nullptr;
        // The audio library's AudioInterface, handed as it is to Environment::createAudioManager.
        Engine::Component* audioInterface = nullptr;
        // Inactive scene objects, activated in this order once every service exists.
        std::vector<Engine::SceneObject*> sceneExecutionOrder;
    };

    // From the program, set before the scene is built.
    struct Environment
    {
        // Borrowed: the store outlives the scene. Required.
        Engine::PlayerPreferences* store = nullptr;
        // The program's version, kept by the use statistics.
        std::string appVersion = "0.0.0";
        // Makes the audio service and initialises it with the scene's audio interface (step "InitAudio").
        // None: the program has no audio service.
        std::function<std::unique_ptr<AudioService>(Engine::Component* audioInterface)> createAudioManager;
        // Adds the haptics service to its new scene object and initialises it (step "InitHaptics"). None: the
        // program has no haptics service.
        std::function<HapticsService*(Engine::SceneObject& hapticsObject)> addHapticsManager;
        // The operating system's permission query and request. None: every permission is held (the desktop), so
        // nothing is ever requested.
        std::function<bool(std::string_view permission)> hasPermission;
        std::function<void(std::string_view permission)> requestPermission;
    };

    // The store entry, outside the buckets, that records that the storage permission was asked for.
    static constexpr const char* PERMISSIONS_ASKED_KEY = "permissions_asked";
    // The log line before the step that would tune the game from a server; this game has none.
    static constexpr const char* GAME_TUNING_LINE = "InitGameTuning";

    static void SetEnvironment(Environment environment);
    static const Environment& GetEnvironment();

    // The one live Bootstrap, or none.
    static Bootstrap* Instance() { return s_instance.Get(); }

    Bootstrap();
    explicit Bootstrap(Settings settings);
    ~Bootstrap() override;

    void OnCreate() override;
    // The storage-permission step: asked for at most once per installation, and never while held.
    void OnStart() override;
    void OnPause(bool paused) override;
    void OnQuit() override;
    void OnDestroy() override;

    // The services, for the program and its tests; none before the start-up steps made them.
    SaveDataManager* GetSaveDataManager() const { return m_saveDataManager.get(); }
    UseStatsManager* GetUseStatsManager() const { return m_useStatsManager.get(); }
    AppDelegateLoudspeaker* GetAppDelegateLoudspeaker() const { return m_appDelegateLoudspeaker.Get(); }
    DeviceSettingsManager* GetDeviceSettingsManager() const { return m_deviceSettingsManager.Get(); }
    CoreUI* GetCoreUI() const { return m_coreUI.get(); }
    VLInputController* GetInputController() const { return m_inputController.Get(); }
    NetworkSettingsManager* GetNetworkSettingsManager() const { return m_networkSettingsManager.get(); }
    AudioService* GetAudioManager() const { return m_audioManager.get(); }
    HapticsService* GetHapticsManager() const { return m_hapticsComponent ? m_hapticsManager : nullptr; }

private:
    void RunStartupSteps();
    void InitDebugger();
    void InitCore();
    void InitAppDelegateLoudspeaker();
    void InitAudio();
    void InitHaptics();
    void InitSceneExecutionOrder();
    void HandleMemoryWarning();
    Engine::Transform* Parent() const;

    static inline Engine::Ref<Bootstrap> s_instance;

    Engine::Ref<CoreUIInterface> m_coreUIInterface;
    Engine::Ref<CoreDebuggingInterface> m_coreDebuggingInterface;
    Engine::Ref<CoreInputInterface> m_inputInterface;
    Engine::Ref<SaveDataInterface> m_saveDataInterface;
    Engine::Ref<Engine::Component> m_audioInterface;
    std::vector<Engine::Ref<Engine::SceneObject>> m_sceneExecutionOrder;

    std::unique_ptr<SaveDataManager> m_saveDataManager;
    std::unique_ptr<UseStatsManager> m_useStatsManager;
    Engine::Ref<AppDelegateLoudspeaker> m_appDelegateLoudspeaker;
    Engine::Ref<DeviceSettingsManager> m_deviceSettingsManager;
    std::unique_ptr<LocalPushNotification> m_localPushNotification;
    std::unique_ptr<CoreUI> m_coreUI;
    Engine::Ref<VLInputController> m_inputController;
    std::unique_ptr<NetworkSettingsManager> m_networkSettingsManager;
    std::unique_ptr<AudioService> m_audioManager;
    // A component on the "Haptics" object, which owns it: the Ref tells whether it is still there.
    HapticsService* m_hapticsManager = nullptr;
    Engine::Ref<Engine::Component> m_hapticsComponent;

    // Set once the start-up steps ran on this, the registered instance: only then does it relay and publish.
    bool m_started = false;
};

} // namespace VLCore
