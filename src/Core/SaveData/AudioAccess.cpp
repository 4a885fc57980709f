#include "Core/SaveData/AudioAccess.h"

#include <utility>

namespace VLCore
{

void AudioAccess::Initialise(VLAudio::AudioManager* audioManager)
{
    if (m_audioManager == nullptr)
    {
        m_audioManager = audioManager;
    }
}

// The audio manager is wired in below, one call per member through m_audioManager; until it exists each member
// answers as a missing manager does.

void AudioAccess::PlaySFX(const VLAudio::AudioClipReference& /*clipRef*/, std::uint64_t /*delay*/, bool /*force*/,
                          bool /*looping*/, std::function<void()> /*callback*/, int /*channel*/, float /*pitch*/)
{
    // m_audioManager->Play(clipRef, channel, delay, force, looping, callback, pitch)
}

void AudioAccess::PlayMusic(const VLAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force, bool looping,
                            std::function<void()> callback, int channel, float pitch)
{
    PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}

void AudioAccess::Stop(int /*channel*/)
{
    // m_audioManager->Stop(channel)
}

void AudioAccess::PlayOneShotSFX(const VLAudio::AudioClipReference& /*clip*/, float /*volume*/, int /*channel*/,
                                 float /*pitch*/)
{
    // m_audioManager->PlayOneShot(clip, channel, volume, pitch)
}

void AudioAccess::SetChannelVolume(int channel, float volume)
{
    SetChannelVolumeInTime(channel, volume, 0.0f);
}

void AudioAccess::SetChannelVolumeInTime(int /*channel*/, float /*volume*/, float /*time*/)
{
    // m_audioManager->SetChannelVolumeInTime(channel, volume, time)
}

bool AudioAccess::GetSFXEnabled() const
{
    return false; // m_audioManager->GetSFXEnabled()
}

void AudioAccess::SetSFXEnabled(bool /*enabled*/)
{
    // m_audioManager->SetSFXEnabled(enabled)
}

bool AudioAccess::GetMusicEnabled() const
{
    return false; // m_audioManager->GetMusicEnabled()
}

void AudioAccess::SetMusicEnabled(bool /*enabled*/)
{
    // m_audioManager->SetMusicEnabled(enabled)
}

VLAudio::AudioSoundList* AudioAccess::GetAudioSoundList() const
{
    return nullptr; // m_audioManager->GetAudioSoundList()
}

} // namespace VLCore
