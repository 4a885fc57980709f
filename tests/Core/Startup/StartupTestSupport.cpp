/*
 * Builds a playable copy of the game's framework scene for a test and drives it with simulated
 * touches. The constructor resets the shared singletons, sets the device facts and the bootstrap
 * environment, and puts a mixer on a capturing device; Build then assembles the objects and
 * activates the start-up one. The canvas and bootstrap pointers are null until Build has run, so
 * the accessors and touch helpers come after it. Singletons, device facts and environment are
 * shared by the whole process, so only one harness should be alive at a time.
 */
#include "Core/Startup/StartupTestSupport.h"

#include "Audio/AudioAutoButton.h"
#include "Audio/AudioInterface.h"
#include "Audio/AudioManager.h"
#include "Audio/AudioSoundList.h"
#include "Core/Input/CoreInputInterface.h"
#include "Core/PopUps/CoreUIInterface.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Core/Startup/CoreDebuggingInterface.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Platform/DeviceFacts.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Rectangle.h"
#include "Haptics/HapticsDesktop.h"
#include "Haptics/HapticsManager.h"

#include <gtest/gtest.h>

#include <variant>

namespace StartupTests
{

namespace
{
std::shared_ptr<const VLAudio::AudioSoundList> GameSoundList()
{
    // Loaded once: every harness plays the game's real sounds.
    static const std::shared_ptr<const VLAudio::AudioSoundList> list = [] {
        // A failed load is reported in the test that asks first; later callers get the same stored
        // result without another report.
        VLAudio::AudioSoundList::LoadResult loaded =
            VLAudio::AudioSoundList::LoadFile(std::string(SCOOPS_ASSETS_DIR) + "/audio/sounds.json", SCOOPS_ASSETS_DIR);
        EXPECT_TRUE(loaded.Ok()) << loaded.error;
        return loaded.list;
    }();
    return list;
}
} // namespace

GameHarness::GameHarness(Engine::PlayerPreferences& store, HarnessOptions options)
    : m_options(std::move(options)), m_store(store)
{
    // Comes before anything is created, so no singleton from an earlier harness is found by this
    // one's objects.
    VLCore::SceneSingletonRegistry::ResetAllForTests();
    Engine::DeviceFacts::SetSystemMemoryMegabytes(m_options.systemMemoryMegabytes);
    auto device = std::make_unique<Engine::Audio::NullAudioDevice>(Engine::Audio::NullAudioDeviceSettings{.capture = true});
    // The raw pointer must be taken before the move, after which the mixer owns the device. It
    // stays valid as long as the mixer does.
    m_device = device.get();
    m_mixer = std::make_unique<Engine::Audio::Mixer>(Engine::Audio::MixerAsset::Default(), std::move(device));
    m_scene = std::make_unique<Engine::Scene>();
    m_scene->GetPointers().SetScreenSize({540, 960});
    m_scene->System<Engine::Audio::AudioSystem>().SetMixer(m_mixer.get());

    // Copied into a local so that the lambdas hold the value and not a pointer to the harness.
    const bool motor = m_options.hapticsMotor;
    VLCore::Bootstrap::SetEnvironment({
        .store = &m_store,
        .appVersion = m_options.appVersion,
        .createAudioManager = VLAudio::AudioManager::CreateForStartup,
        .addHapticsManager =
            [motor](Engine::SceneObject& object) {
                // The inner lambda captures the clock's address by value, because the object
                // parameter is gone once this call returns. The clock itself belongs to the scene.
                const Engine::Clock* clock = &object.GetScene().GetClock();
                return VLHaptics::HapticsManager::AddForStartup(
                    object, {.createPlatform = [clock, motor] {
                        return std::make_unique<VLHaptics::HapticsDesktop>(
                            std::make_unique<Engine::RecordingHaptics>(clock, motor));
                    }});
            },
        .hasPermission = m_options.hasPermission,
        .requestPermission = m_options.requestPermission,
    });
}

GameHarness::~GameHarness()
{
    // The scene goes first because its audio system holds a plain pointer to the mixer. Resetting
    // both here, not leaving it to member destruction, also keeps the environment in place while
    // the scene's objects are torn down.
    m_scene.reset();
    m_mixer.reset();
    VLCore::Bootstrap::SetEnvironment({});
    Engine::DeviceFacts::ClearOverrides();
}

Engine::SceneObject& GameHarness::AddGameObject(const std::string& name)
{
    // Created inactive, and listed in call order, which is the order Build passes on to the
    // bootstrap.
    Engine::SceneObject& object = m_scene->CreateObject(name, nullptr, false);
    m_gameObjects.push_back(&object);
    return object;
}

void GameHarness::Build()
{
    Engine::SceneObject& canvasObject = m_scene->CreateObject("Canvas");
    m_canvas = &canvasObject.AddComponent<Engine::UI::Canvas>();
    canvasObject.AddComponent<Engine::UI::CanvasScaler>();
    canvasObject.AddComponent<VLAudio::AudioAutoButton>();

    // Inactive while it is put together, so that start-up doesn't run before all the interfaces
    // are attached.
    Engine::SceneObject& bootstrapObject = m_scene->CreateObject("Bootstrap", nullptr, false);
    auto& coreUI = bootstrapObject.AddComponent<VLCore::CoreUIInterface>(
        VLCore::CoreUIInterface::Settings{.infoPopUp = m_options.infoPopUp, .canvas = m_canvas});
    VLCore::CoreInputInterface* input =
        m_options.withInputInterface ? &bootstrapObject.AddComponent<VLCore::CoreInputInterface>() : nullptr;
    auto& saveData = bootstrapObject.AddComponent<TestSaveDataInterface>();
    auto& audio = bootstrapObject.AddComponent<VLAudio::AudioInterface>(
        VLAudio::AudioInterface::ForMixer(*m_mixer, GameSoundList()));
    auto& debugging = bootstrapObject.AddComponent<VLCore::CoreDebuggingInterface>();
    // Added last because its settings need the addresses of the other components.
    m_bootstrap = &bootstrapObject.AddComponent<VLCore::Bootstrap>(VLCore::Bootstrap::Settings{
        .coreUIInterface = &coreUI,
        .coreDebuggingInterface = &debugging,
        .inputInterface = input,
        .saveDataInterface = &saveData,
        .audioInterface = &audio,
        .sceneExecutionOrder = m_gameObjects,
    });
    bootstrapObject.SetActive(true);
}

VLAudio::AudioManager& GameHarness::Audio()
{
    // Needs a finished Build: the manager is reached through the bootstrap, and the cast relies on
    // the environment's own factory having made it.
    return *dynamic_cast<VLAudio::AudioManager*>(m_bootstrap->GetAudioManager());
}

VLHaptics::HapticsManager& GameHarness::Haptics()
{
    return *dynamic_cast<VLHaptics::HapticsManager*>(m_bootstrap->GetHapticsManager());
}

Engine::RecordingHaptics& GameHarness::HapticsRecord()
{
    auto* platform = dynamic_cast<VLHaptics::HapticsDesktop*>(Haptics().GetPlatform());
    // A reference cast throws std::bad_cast if the backend is of another type, so a wrong set-up
    // ends the test at once.
    return dynamic_cast<Engine::RecordingHaptics&>(platform->GetBackend());
}

Engine::Vector2 GameHarness::ScreenPointOf(Engine::SceneObject& element)
{
    // Layout runs first, since the frame read below would otherwise show the positions from before
    // the latest change.
    m_scene->System<Engine::UI::EventSystem>().UpdateLayout();
    const auto* rectangle = element.GetComponent<Engine::UI::Rectangle>();
    const Engine::UI::ElementFrame frame = rectangle->Frame();
    const Engine::Vector2 canvasPoint = frame.ToCanvas(frame.rect.Centre());
    return Engine::UI::Canvas::RootOf(element)->CanvasToScreenPosition(canvasPoint);
}

void GameHarness::Press(Engine::SceneObject& element)
{
    // Queued input takes effect in the step that follows. Press and Release both use pointer 0, so
    // they form one gesture.
    m_scene->GetPointers().QueuePress(0, ScreenPointOf(element));
    m_scene->StepFrame();
}

void GameHarness::Release(Engine::SceneObject& element)
{
    // The point is worked out again, so an element that moved after the press is released at its
    // new centre.
    m_scene->GetPointers().QueueRelease(0, ScreenPointOf(element));
    m_scene->StepFrame();
}

void GameHarness::Tap(Engine::SceneObject& element)
{
    Press(element);
    Release(element);
}

std::vector<std::pair<std::string, std::string>> StoreContents(const Engine::PlayerPreferences& store)
{
    std::vector<std::pair<std::string, std::string>> contents;
    for (const std::string& key : store.Keys())
    {
        const std::optional<Engine::PlayerPreferences::Value> value = store.Get(key);
        std::string text;
        if (value)
        {
            std::visit(
                [&](const auto& held) {
                    // The choice must be made at compile time, since std::to_string takes no
                    // string. An integer 7 and the string "7" both become "7", so a change of type
                    // alone doesn't show in a comparison.
                    if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::string>)
                    {
                        text = held;
                    }
                    else
                    {
                        text = std::to_string(held);
                    }
                },
                *value);
        }
        // A key without a value is still listed, with empty text.
        contents.emplace_back(key, text);
    }
    return contents;
}

} // namespace StartupTests
