// What the start-up and settings tests share: the game scene's framework part built the way the program builds it
// (a root canvas that clicks on presses, the start-up object with every interface, the real mixer layout on a
// capturing null device, the real sound list, haptics on the recording backend), over a store the test gives, so
// that a second harness over the same store is the next launch of the game. Game objects for the execution order
// are added before Build.
#pragma once

#include "Core/SaveData/BucketBase.h"
#include "Core/SaveData/SaveDataInterface.h"
#include "Core/Startup/Bootstrap.h"
#include "Engine/Audio/Mixer.h"
#include "Engine/Audio/NullAudioDevice.h"
#include "Engine/Base/Maths.h"
#include "Engine/Platform/PlayerPreferences.h"
#include "Engine/Platform/RecordingHaptics.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Template.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace Engine::UI
{
class Canvas;
}
namespace VLAudio
{
class AudioManager;
}
namespace VLHaptics
{
class HapticsManager;
}

namespace StartupTests
{

// A project bucket, "BUCKET_TEST", with one value a game component reads at its creation.
class BucketTest : public VLCore::BucketBase
{
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_TEST";
    static constexpr const char* LEVEL_KEY = "test_level";

    void AddKeys(VLCore::KeyBucketTable& keyBucketDict) override
    {
        BucketBase::AddKeys(keyBucketDict);
        RegisterKey(keyBucketDict, LEVEL_KEY);
    }
    std::string GetBucketKey() const override { return std::string(BUCKET_KEY); }
};

class TestSaveDataInterface : public VLCore::SaveDataInterface
{
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<VLCore::BucketBase>>& bucketsToAdd) override
    {
        bucketsToAdd.push_back(std::make_unique<BucketTest>());
    }
};

struct HarnessOptions
{
    std::string appVersion = "1.2.3";
    int systemMemoryMegabytes = 2048;
    bool hapticsMotor = true;
    bool withInputInterface = true;
    // The core UI's information pop-up (none: the core UI shows none).
    std::shared_ptr<const Engine::Template> infoPopUp;
    // The operating system's permission query and request (none: every permission held).
    std::function<bool(std::string_view)> hasPermission;
    std::function<void(std::string_view)> requestPermission;
};

class GameHarness
{
public:
    GameHarness(Engine::PlayerPreferences& store, HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // An inactive object that joins the execution order (before Build).
    Engine::SceneObject& AddGameObject(const std::string& name);
    // Builds the canvas and the start-up object and activates it: the start-up steps run now.
    void Build();

    Engine::Scene& Scene() { return *m_scene; }
    Engine::Audio::Mixer& Mixer() { return *m_mixer; }
    Engine::Audio::NullAudioDevice& Device() { return *m_device; }
    Engine::UI::Canvas& Canvas() { return *m_canvas; }
    VLCore::Bootstrap& Bootstrap() { return *m_bootstrap; }
    VLAudio::AudioManager& Audio();
    VLHaptics::HapticsManager& Haptics();
    Engine::RecordingHaptics& HapticsRecord();

    // The screen pixel at the centre of a UI element, after laying the canvases out.
    Engine::Vector2 ScreenPointOf(Engine::SceneObject& element);
    // A press and a release on the element's centre, one frame each.
    void Tap(Engine::SceneObject& element);
    void Press(Engine::SceneObject& element);
    void Release(Engine::SceneObject& element);

private:
    HarnessOptions m_options;
    Engine::PlayerPreferences& m_store;
    Engine::Audio::NullAudioDevice* m_device = nullptr;
    std::unique_ptr<Engine::Audio::Mixer> m_mixer;
    std::unique_ptr<Engine::Scene> m_scene;
    std::vector<Engine::SceneObject*> m_gameObjects;
    Engine::UI::Canvas* m_canvas = nullptr;
    VLCore::Bootstrap* m_bootstrap = nullptr;
};

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("scoops-startup-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string String() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// The store's entries as they stand (key -> value), to compare before and after.
std::vector<std::pair<std::string, std::string>> StoreContents(const Engine::PlayerPreferences& store);

} // namespace StartupTests
