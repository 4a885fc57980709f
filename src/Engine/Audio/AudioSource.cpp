/*
 * Plays sound for a scene object by starting voices on the scene's mixer and steering them through
 * handles. One handle follows the source's own clip and a list follows the one-shots, which
 * overlap it and each other. The handles mean something only on the mixer that issued them, so the
 * source remembers that mixer's epoch. Starting a sound adopts the current mixer, while the other
 * calls do nothing to voices, or answer as if silent, when the epoch no longer matches.
 */
#include "Engine/Audio/AudioSource.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/Mixer.h"

#include <algorithm>

namespace Engine::Audio
{

Mixer* AudioSource::PlayingMixer() const
{
    const auto* system = GetScene().FindSystem<AudioSystem>();
    // With a different epoch the stored handles came from another mixer and could name somebody
    // else's voices on this one.
    if (system == nullptr || system->MixerEpoch() != m_mixerEpoch)
    {
        return nullptr;
    }
    return system->FindMixer();
}

Mixer& AudioSource::MixerForNewVoices()
{
    auto& system = GetScene().System<AudioSystem>();
    Mixer& mixer = system.GetMixer();
    if (system.MixerEpoch() != m_mixerEpoch)
    {
        // Whatever was started on an earlier mixer is not this source's to reach any more.
        m_voice = {};
        m_oneShots.clear();
        m_paused = false;
        // Handles and epoch have to change together, since PlayingMixer takes a matching epoch as
        // proof that the handles belong to the current mixer.
        m_mixerEpoch = system.MixerEpoch();
    }
    return mixer;
}

// Finished one-shots stay in the list until the next pause or one-shot, so its size alone does not
// tell how many still sound.
void AudioSource::PruneOneShots(Mixer& mixer)
{
    std::erase_if(m_oneShots, [&](VoiceHandle voice) { return !mixer.IsVoiceActive(voice); });
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip)
{
    // Setting the same clip again leaves its voice playing; a different clip stops that voice but
    // not the one-shots.
    if (clip == m_clip)
    {
        return;
    }
    if (Mixer* mixer = PlayingMixer(); mixer != nullptr)
    {
        mixer->StopVoice(m_voice);
    }
    m_voice = {};
    m_clip = std::move(clip);
}

// Reaches the source's own voice only: one-shots keep the volume they were started with, whereas a
// pitch change applies to them too.
void AudioSource::SetVolume(float volume)
{
    m_volume = Mixer::SaneVolume(volume);
    if (Mixer* mixer = PlayingMixer(); mixer != nullptr)
    {
        mixer->SetVoiceVolume(m_voice, m_volume);
    }
}

void AudioSource::SetPitch(float pitch)
{
    m_pitch = Mixer::SanePitch(pitch);
    if (Mixer* mixer = PlayingMixer(); mixer != nullptr)
    {
        mixer->SetVoicePitch(m_voice, m_pitch);
        for (const VoiceHandle oneShot : m_oneShots)
        {
            mixer->SetVoicePitch(oneShot, m_pitch);
        }
    }
}

void AudioSource::SetLooping(bool loop)
{
    m_loop = loop;
    if (Mixer* mixer = PlayingMixer(); mixer != nullptr)
    {
        mixer->SetVoiceLooping(m_voice, m_loop);
    }
}

// Restarts the clip from a new voice, with the group, volume, pitch and looping set at this
// moment. One-shots already running carry on.
void AudioSource::Play(std::uint64_t delaySamples)
{
    Mixer& mixer = MixerForNewVoices();
    mixer.StopVoice(m_voice);
    m_voice = {};
    if (m_paused)
    {
        // Playing anew ends the pause of everything the source plays.
        for (const VoiceHandle oneShot : m_oneShots)
        {
            mixer.SetVoicePaused(oneShot, false);
        }
        m_paused = false;
    }
    // Checked after the old voice is stopped and the pause lifted, so both happen even without a
    // clip.
    if (m_clip == nullptr)
    {
        return;
    }
    m_voice = mixer.StartVoice({.clip = m_clip,
                                .group = m_group,
                                .volume = m_volume,
                                .pitch = m_pitch,
                                .loop = m_loop,
                                .delaySamples = delaySamples});
}

void AudioSource::Stop()
{
    // Cleared before the mixer is looked up, so the pause ends even when there are no voices left
    // to stop.
    m_paused = false;
    Mixer* mixer = PlayingMixer();
    if (mixer == nullptr)
    {
        return;
    }
    mixer->StopVoice(m_voice);
    for (const VoiceHandle oneShot : m_oneShots)
    {
        mixer->StopVoice(oneShot);
    }
    m_voice = {};
    m_oneShots.clear();
}

void AudioSource::Pause()
{
    Mixer* mixer = PlayingMixer();
    if (mixer == nullptr || m_paused)
    {
        return;
    }
    PruneOneShots(*mixer);
    // Staying unpaused here matters, because the flag would otherwise make IsPlaying answer false
    // for a source that had nothing to hold.
    if (!mixer->IsVoiceActive(m_voice) && m_oneShots.empty())
    {
        return; // nothing plays, so there is nothing to hold
    }
    m_paused = true;
    mixer->SetVoicePaused(m_voice, true);
    for (const VoiceHandle oneShot : m_oneShots)
    {
        mixer->SetVoicePaused(oneShot, true);
    }
}

void AudioSource::Unpause()
{
    Mixer* mixer = PlayingMixer();
    if (mixer == nullptr || !m_paused)
    {
        return;
    }
    m_paused = false;
    mixer->SetVoicePaused(m_voice, false);
    for (const VoiceHandle oneShot : m_oneShots)
    {
        mixer->SetVoicePaused(oneShot, false);
    }
}

bool AudioSource::IsPlaying() const
{
    const Mixer* mixer = PlayingMixer();
    // Answers for the source's own voice alone; one-shots are counted by OneShotsPlaying.
    return mixer != nullptr && !m_paused && mixer->IsVoiceActive(m_voice);
}

float AudioSource::Time() const
{
    const Mixer* mixer = PlayingMixer();
    return mixer != nullptr ? static_cast<float>(mixer->VoiceTime(m_voice)) : 0.0f;
}

std::int64_t AudioSource::TimeSamples() const
{
    const Mixer* mixer = PlayingMixer();
    return mixer != nullptr ? mixer->VoicePosition(m_voice) : 0;
}

void AudioSource::StartOneShot(std::shared_ptr<const AudioClip> clip, float volume)
{
    if (clip == nullptr)
    {
        return;
    }
    Mixer& mixer = MixerForNewVoices();
    PruneOneShots(mixer);
    // Group and pitch come from the source, but the volume is used as passed in, without the
    // source's own volume being applied here.
    const VoiceHandle voice = mixer.StartVoice(
        {.clip = std::move(clip), .group = m_group, .volume = volume, .pitch = m_pitch, .oneShot = true});
    // A start that yields no voice leaves nothing to track.
    if (!voice.IsNone())
    {
        m_oneShots.push_back(voice);
    }
}

int AudioSource::OneShotsPlaying() const
{
    const Mixer* mixer = PlayingMixer();
    if (mixer == nullptr)
    {
        return 0;
    }
    // Asks the mixer about each handle, as the list may still hold one-shots that have ended.
    return static_cast<int>(
        std::count_if(m_oneShots.begin(), m_oneShots.end(), [&](VoiceHandle voice) { return mixer->IsVoiceActive(voice); }));
}

void AudioSource::OnDisable()
{
    // Disabling ends one-shots as well as the clip and drops any pause, so no handle is left to
    // resume from.
    Stop();
}

} // namespace Engine::Audio
