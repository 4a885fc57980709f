// What the audio tests share: a headless scene whose mixer has the game's layout on a capturing null device, the
// save data published through Cantrel as the start-up sequence does, an audio manager over an interface with that
// mixer and a sound list, and clips made in code (a steady level, so loudness reads straight off the output).
#pragma once

#include "Audio/AudioInterface.h"
#include "Audio/AudioManager.h"
#include "Audio/AudioSoundList.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/SaveDataManager.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioLevels.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/Mixer.h"
#include "Engine/Audio/NullAudioDevice.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/PlayerPreferences.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace AudioTests
{

// A mono clip holding `level` for `seconds` at 44,100 Hz.
inline std::shared_ptr<const Engine::Audio::AudioClip> SteadyClip(const std::string& name, float seconds,
                                                                  float level = 0.5f)
{
    const std::vector<float> samples(static_cast<size_t>(seconds * 44100.0f), level);
    return Engine::Audio::AudioClip::FromSamples(name, samples, 1, 44100);
}

class AudioFixture : public testing::Test
{
protected:
    AudioFixture()
    {
        Engine::Log::SetEchoToStandardError(false);
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        auto device =
            std::make_unique<Engine::Audio::NullAudioDevice>(Engine::Audio::NullAudioDeviceSettings{.capture = true});
        m_device = device.get();
        m_mixer = std::make_unique<Engine::Audio::Mixer>(Engine::Audio::MixerAsset::Default(), std::move(device));
        m_scene = std::make_unique<Engine::Scene>();
        m_scene->System<Engine::Audio::AudioSystem>().SetMixer(m_mixer.get());
        m_store = Engine::PlayerPreferences::InMemory();
        auto list = std::make_shared<VLAudio::AudioSoundList>();
        list->ButtonPositive = {.audioClip = SteadyClip("ButtonPositive", 0.2f), .volume = 0.9f};
        list->ButtonNegative = {.audioClip = SteadyClip("ButtonNegative", 0.2f), .volume = 0.9f};
        list->AutoButton = {.audioClip = SteadyClip("AutoButton", 0.1f), .volume = 0.6f};
        m_soundList = list;
    }
    ~AudioFixture() override
    {
        Stop();
        m_scene.reset();
        m_mixer.reset();
        Engine::Log::SetEchoToStandardError(true);
    }

    // The save data and the audio service, as the start-up sequence makes them (again: the next launch).
    void Start(std::shared_ptr<const VLAudio::AudioSoundList> soundList = nullptr)
    {
        Stop();
        m_saveData.emplace(*m_store);
        m_saveData->Initialise(nullptr);
        VLCore::Cantrel::InitialiseCoreCantrel(&*m_saveData, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        m_interface = &m_scene->CreateObject("Audio").AddComponent<VLAudio::AudioInterface>(
            VLAudio::AudioInterface::ForMixer(*m_mixer, soundList != nullptr ? soundList : m_soundList));
        m_manager.emplace();
        m_manager->Initialise(m_interface);
        VLCore::Cantrel::InitialiseAudioCantrel(&*m_manager);
    }
    void Stop()
    {
        VLCore::Cantrel::Shutdown();
        m_manager.reset();
        m_saveData.reset();
    }

    VLAudio::AudioManager& Manager() { return *m_manager; }
    Engine::Audio::AudioSource& Source(int channel) { return *m_manager->GetAudioSourceForChannel(channel); }
    std::string CurrentSnapshot() const { return m_mixer->SnapshotName(m_mixer->CurrentSnapshot()); }
    // The loudest sample rendered since `frame` of the capture.
    float PeakSince(std::int64_t frame) const { return Engine::Audio::PeakLevel(m_device->CapturedSince(frame)); }

    Engine::Audio::NullAudioDevice* m_device = nullptr;
    std::unique_ptr<Engine::Audio::Mixer> m_mixer;
    std::unique_ptr<Engine::Scene> m_scene;
    std::unique_ptr<Engine::PlayerPreferences> m_store;
    std::shared_ptr<const VLAudio::AudioSoundList> m_soundList;
    std::optional<VLCore::SaveDataManager> m_saveData;
    VLAudio::AudioInterface* m_interface = nullptr;
    std::optional<VLAudio::AudioManager> m_manager;
};

} // namespace AudioTests
