// The audio service: one channel per group of the editor's mixer (channel number = group index: 0 master,
// 1 music, 2 sound effects), the persisted music and sound-effects switches, applied by switching the mixer to
// one of four snapshots, and the sound list. Created by the start-up sequence and reached through Cantrel's audio
// access or Vorlen; every sound the framework plays goes to channel 2.
//
// It owns no scene object: its channel objects belong to the scene and survive scene loads.
#pragma once

#include "Audio/AudioChannel.h"
#include "Core/SaveData/AudioService.h"
#include "Engine/Scene/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine
{
class Component;
}
namespace Engine::Audio
{
class AudioSource;
}

namespace VLAudio
{

class AudioInterface;

class AudioManager final : public VLCore::AudioService
{
public:
    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    // Persisted values of the "Audio" bucket.
    static constexpr const char* MUSIC_ENABLED_KEY = "MUSIC_ENABLED";
    static constexpr const char* SFX_ENABLED_KEY = "SFX_ENABLED";

    // "{0} Channel ({1})": the group's name and the channel number.
    static constexpr const char* CHANNEL_OBJECT_NAME = "{0} Channel ({1})";

    // What the start-up sequence calls to make the service: a manager initialised with the scene's audio
    // interface (none, or a component that is not one: a manager without channels).
    static std::unique_ptr<VLCore::AudioService> CreateForStartup(Engine::Component* audioInterface);

    AudioManager() = default;

    // Keeps the delegate; without one there are no channels. Makes one channel object per mixer group, reads the
    // two switches from the save data and applies their snapshot. The scene's audio system plays on the
    // delegate's mixer from then on.
    void Initialise(AudioInterface* del);

    bool GetMusicEnabled() const override { return m_musicEnabled; }
    // Sets the switch, re-applies the snapshot and stores both switches (at the next save point).
    void SetMusicEnabled(bool enabled) override;
    bool GetSFXEnabled() const override { return m_sfxEnabled; }
    void SetSFXEnabled(bool enabled) override;
    const AudioSoundList* GetAudioSoundList() const override;
    const AudioClipReference* FindSound(std::string_view name) const override;

    // A channel from 0 to the last plays through AudioChannel::Play; any other number plays the clip once,
    // outside the channels (no volume factor, no pitch, no callback).
    void Play(const AudioClipReference& clipRef, int channel, std::uint64_t delay, bool force, bool looping,
              std::function<void()> callback, float pitch) override;
    void PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch) override;
    // An invalid channel number is ignored.
    void Stop(int channel) override;
    // An invalid channel number raises Engine::OutOfRangeError for these.
    void SetLooping(int channel, bool looping);
    AudioChannel& GetChannel(int channel) const;
    Engine::Audio::AudioSource* GetAudioSourceForChannel(int channel) const;
    void PauseChannel(int channel, float time);
    void UnpauseChannel(int channel, float time);
    // The channel's source volume, at once (time <= 0) or in a straight line over `time` seconds on the routine
    // helper. Only the current volume changes: the next Play sets it again from the clip and the base volume.
    void SetChannelVolumeInTime(int channel, float volume, float time) override;

    int ChannelCount() const { return static_cast<int>(m_channels.size()); }

    // Advert hooks (nothing in the game shows adverts): silence everything, or go back to the switches' snapshot.
    void MuteForAds();
    void HandleAdStartedShow() { MuteForAds(); }
    void HandleAdShown(std::string_view /*text*/) { UpdateChannels(); }
    void HandleAdFailedShow() { UpdateChannels(); }

private:
    bool IsValidChannel(int channel) const { return channel >= 0 && channel < ChannelCount(); }
    void PopulateChannels(AudioInterface& del);
    // Switches the mixer, at once, to the snapshot of the two switches.
    void UpdateChannels();
    void SaveAudioSettings();
    void PlayOutsideChannels(const AudioClipReference& clipRef) const;

    Engine::Ref<AudioInterface> m_delegate;
    std::vector<Engine::Ref<AudioChannel>> m_channels;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
};

} // namespace VLAudio
