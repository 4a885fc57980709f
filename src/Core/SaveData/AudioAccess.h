// The audio service behind Cantrel::Audio(): playing clips on channels, channel volumes and the music and sound
// switches, forwarded to the audio manager. Without a manager every member does nothing and gives the default.
// The manager is borrowed: the start-up sequence owns it for the whole process.
#pragma once

#include <cstdint>
#include <functional>

namespace VLAudio
{
class AudioManager;
class AudioClipReference;
class AudioSoundList;
} // namespace VLAudio

namespace VLCore
{

class AudioAccess
{
public:
    // Keeps the manager only while none is kept yet.
    void Initialise(VLAudio::AudioManager* audioManager);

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
    VLAudio::AudioSoundList* GetAudioSoundList() const;

    VLAudio::AudioManager* GetAudioManager() const { return m_audioManager; }

private:
    VLAudio::AudioManager* m_audioManager = nullptr;
};

} // namespace VLCore
