// The audio service behind Cantrel::Audio(): playing clips on channels, channel volumes and the music and sound
// switches, forwarded to the audio manager. Without a manager every member does nothing and gives the default.
// The manager is borrowed: the start-up sequence owns it for the whole process.
#pragma once

#include "Core/SaveData/AudioService.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace VLCore
{

class AudioAccess
{
public:
    // Keeps the manager only while none is kept yet.
    void Initialise(AudioService* audioManager);

    // Both play through the same channels (there is no separate music path). `delay` is in samples.
    void PlaySFX(const VLAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force, bool looping,
                 std::function<void()> callback, int channel, float pitch);
    void PlayMusic(const VLAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force, bool looping,
                   std::function<void()> callback, int channel, float pitch);
    void Stop(int channel);
    void PlayOneShotSFX(const VLAudio::AudioClipReference& clip, float volume, int channel, float pitch);
    void SetChannelVolume(int channel, float volume);
    void SetChannelVolumeInTime(int channel, float volume, float time);
    bool GetSFXEnabled() const;
    void SetSFXEnabled(bool enabled);
    bool GetMusicEnabled() const;
    void SetMusicEnabled(bool enabled);
    const VLAudio::AudioSoundList* GetAudioSoundList() const;
    // A sound of the manager's list by name ("ButtonNegative"), for framework code that cannot see the list's
    // members; none without a manager, a list, or that sound.
    const VLAudio::AudioClipReference* FindSound(std::string_view name) const;

    AudioService* GetAudioManager() const { return m_audioManager; }

private:
    AudioService* m_audioManager = nullptr;
};

} // namespace VLCore
