// A component that plays clips into one mixer group. It has a clip of its own, played with a start delay, stopped,
// paused and unpaused, with a volume, a pitch, a loop flag and a playback time; and it fires one-shots: voices that
// overlap whatever it plays, each at its own volume, in the same group, forgotten once started.
//
// Volume, pitch and loop apply at once to the clip playing. The pitch also applies to the one-shots still playing,
// so a pitch set right after firing one-shot changes that one-shot too; the source's volume does not touch one-shots.
// Pause, Unpause and Stop act on everything the source plays. Disabling or destroying the source, or deactivating
// its object, stops everything it plays. The mixer is the scene's (AudioSystem).
#pragma once

#include "Engine/Audio/Voice.h"
#include "Engine/Scene/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::Audio
{

class AudioClip;
class Mixer;

class AudioSource : public Component
{
public:
    // A different clip stops the one playing; the new one plays at the next Play.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }

    // A linear gain, 0 and up.
    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    // 1 plays as recorded, 2 an octave higher in half the time, 0 holds still.
    float Pitch() const { return m_pitch; }
    void SetPitch(float pitch);
    bool IsLooping() const { return m_loop; }
    void SetLooping(bool loop);

    // The group that voices started from now on play into; none plays into the root group.
    MixerGroupId OutputGroup() const { return m_group; }
    void SetOutputGroup(MixerGroupId group) { m_group = group; }

    // Plays the clip from its start (restarting it if it plays), after `delaySamples` of silence counted at
    // 44,100 Hz whatever the device's rate. Without a clip it only stops what the clip was playing.
    void Play(std::uint64_t delaySamples = 0);
    void Stop();
    void Pause();
    void Unpause();

    // The clip is playing: started (its delay counts), not ended, not stopped, not paused. One-shots do not count.
    bool IsPlaying() const;
    bool IsPaused() const { return m_paused; }
    // How far the clip has played, in seconds and in the clip's samples: held while paused, 0 when not playing.
    float Time() const;
    std::int64_t TimeSamples() const;

    // Fires `clip` once at `volume` over whatever this source plays.
    void StartOneShot(std::shared_ptr<const AudioClip> clip, float volume = 1.0f);
    int OneShotsPlaying() const;

    // The voice of the clip (stale when it is not playing), for code that talks to the mixer directly.
    VoiceHandle ClipVoice() const { return m_voice; }

    void OnDisable() override;

private:
    // The mixer the voices of this source play on, or null when they belong to an earlier mixer or none.
    Mixer* PlayingMixer() const;
    Mixer& MixerForNewVoices();
    void PruneOneShots(Mixer& mixer);

    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_paused = false;
    MixerGroupId m_group;
    VoiceHandle m_voice;
    std::vector<VoiceHandle> m_oneShots;
    std::uint64_t m_mixerEpoch = 0; // the scene's mixer epoch when these voices started
};

} // namespace Engine::Audio
