// The audio service as the framework core reaches it: what AudioAccess forwards to. The audio library's manager
// implements it, so that the core, which the audio library is built on, never needs the audio library itself.
// Clip references and the sound list pass through here by reference only; the core never looks inside them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace VLAudio
{
class AudioClipReference;
class AudioSoundList;
} // namespace VLAudio

namespace VLCore
{

class AudioService
{
public:
    AudioService() = default;
    virtual ~AudioService() = default;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // `delay` is in samples at 44,100 Hz. A channel outside the list plays the clip once, outside the channels.
    virtual void Play(const VLAudio::AudioClipReference& clipRef, int channel, std::uint64_t delay, bool force,
                      bool looping, std::function<void()> callback, float pitch) = 0;
    virtual void PlayOneShot(const VLAudio::AudioClipReference& clip, int channel, float volume, float pitch) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetChannelVolumeInTime(int channel, float volume, float time) = 0;

    virtual bool GetSFXEnabled() const = 0;
    virtual void SetSFXEnabled(bool enabled) = 0;
    virtual bool GetMusicEnabled() const = 0;
    virtual void SetMusicEnabled(bool enabled) = 0;

    // None without a sound list.
    virtual const VLAudio::AudioSoundList* GetAudioSoundList() const = 0;
    // A sound of the list by its name ("ButtonNegative"): how framework code below the audio library picks a
    // sound without seeing the list's members. None without a list or for a name the list does not have.
    virtual const VLAudio::AudioClipReference* FindSound(std::string_view name) const = 0;
};

} // namespace VLCore
