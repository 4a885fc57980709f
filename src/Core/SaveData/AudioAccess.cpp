/*
 * Passes audio calls to one manager, testing the pointer before each use, so callers may run
 * before start-up has supplied it. Music and effects end in the same Play call, and both volume
 * setters in the same timed call.
 */
#include "Core/SaveData/AudioAccess.h"

#include <utility>

namespace VLCore
{

void AudioAccess::Initialise(AudioService* audioManager)
{
    // The first non-null manager wins. Passing null leaves the field empty, so a later call can
    // still fill it.
    if (m_audioManager == nullptr)
    {
        m_audioManager = audioManager;
    }
}

void AudioAccess::PlaySFX(const VLAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force, bool looping,
                          std::function<void()> callback, int channel, float pitch)
{
    // Without a manager the callback is destroyed uncalled, so a caller must not wait on it.
    if (m_audioManager != nullptr)
    {
        // The service takes the channel second, ahead of the delay. Both are integers, so swapping
        // them would still compile.
        m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
    }
}

void AudioAccess::PlayMusic(const VLAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force, bool looping,
                            std::function<void()> callback, int channel, float pitch)
{
    PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}

void AudioAccess::Stop(int channel)
{
    if (m_audioManager != nullptr)
    {
        m_audioManager->Stop(channel);
    }
}

void AudioAccess::PlayOneShotSFX(const VLAudio::AudioClipReference& clip, float volume, int channel, float pitch)
{
    if (m_audioManager != nullptr)
    {
        // Channel goes before volume here, the reverse of this method's own order; int and float
        // convert into each other silently.
        m_audioManager->PlayOneShot(clip, channel, volume, pitch);
    }
}

void AudioAccess::SetChannelVolume(int channel, float volume)
{
    SetChannelVolumeInTime(channel, volume, 0.0f);
}

void AudioAccess::SetChannelVolumeInTime(int channel, float volume, float time)
{
    if (m_audioManager != nullptr)
    {
        m_audioManager->SetChannelVolumeInTime(channel, volume, time);
    }
}

bool AudioAccess::GetSFXEnabled() const
{
    // False means either switched off or no manager yet; the result does not tell which.
    return m_audioManager != nullptr && m_audioManager->GetSFXEnabled();
}

void AudioAccess::SetSFXEnabled(bool enabled)
{
    if (m_audioManager != nullptr)
    {
        m_audioManager->SetSFXEnabled(enabled);
    }
}

bool AudioAccess::GetMusicEnabled() const
{
    return m_audioManager != nullptr && m_audioManager->GetMusicEnabled();
}

void AudioAccess::SetMusicEnabled(bool enabled)
{
    if (m_audioManager != nullptr)
    {
        m_audioManager->SetMusicEnabled(enabled);
    }
}

const VLAudio::AudioSoundList* AudioAccess::GetAudioSoundList() const
{
    return m_audioManager != nullptr ? m_audioManager->GetAudioSoundList() : nullptr;
}

const VLAudio::AudioClipReference* AudioAccess::FindSound(std::string_view name) const
{
    return m_audioManager != nullptr ? m_audioManager->FindSound(name) : nullptr;
}

} // namespace VLCore
