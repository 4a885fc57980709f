// One channel of the audio service: an audio source of its own, playing into one mixer group. It plays one clip
// at a time (restarted only when forced), fires one-shots over it, calls a completion callback after the clip's
// length, and pauses with an optional fade. The channel's base volume applies to Play, not to one-shots.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Engine/Audio/Voice.h"
#include "Engine/Scene/Object.h"

#include <cstdint>
#include <functional>

namespace Engine::Audio
{
class AudioSource;
}

namespace VLAudio
{

class AudioClipReference;

class AudioChannel : public VLCore::BaseBehaviour
{
public:
    // Keeps the group, adds an audio source to this object and routes it to the group.
    void Init(Engine::Audio::MixerGroupId mixerGroup);

    // Nothing for a reference without a clip, or while the channel plays and `force` is false (the running sound
    // and its callback stay). Otherwise the clip plays at its volume times the base volume, after `delay` samples
    // at 44,100 Hz, and `callback` (replacing an earlier one) runs once after the clip's length in scaled game
    // time, whatever the pitch, delay or looping.
    void Play(const AudioClipReference& clip, std::uint64_t delay, bool force, bool looping,
              std::function<void()> callback, float pitch);
    // The clip once over whatever plays, at the reference's volume times `volume` (no base volume); the source's
    // pitch then becomes `pitch`.
    void PlayOneShot(const AudioClipReference& clip, float volume, float pitch);
    void Stop();
    void SetLooping(bool looping);
    // `time` about 0: at once; otherwise the volume fades to 0 over `time` seconds and then the source pauses.
    void Pause(float time);
    // `time` about 0: at once; otherwise the source resumes and its volume rises back over `time` seconds to
    // where it was when the pause began.
    void Unpause(float time);

    // The base volume that Play applies.
    void SetVolume(float volume) { m_baseVolume = volume; }
    float GetVolume() const { return m_baseVolume; }
    bool GetChannelPaused() const { return m_channelPaused; }
    Engine::Audio::AudioSource* GetAudioSource() const { return m_audioSource.Get(); }
    Engine::Audio::MixerGroupId GetAudioMixerGroup() const { return m_audioMixerGroup; }

private:
    Engine::Audio::AudioSource& Source() const;
    Engine::Routine CallbackAfter(double seconds);
    Engine::Routine FadeOut(float time);
    Engine::Routine FadeIn(float time, float target);
    void StopFade();

    float m_baseVolume = 1.0f;
    Engine::Ref<Engine::Audio::AudioSource> m_audioSource;
    std::function<void()> m_callback;
    Engine::Audio::MixerGroupId m_audioMixerGroup;
    bool m_channelPaused = false;
    Engine::RoutineHandle m_pauseFn;
    // The wait of the last Play's callback: a new Play replaces it, so a replaced callback never runs early.
    Engine::RoutineHandle m_callbackWait;
    float m_volumeBeforePause = 1.0f;
};

} // namespace VLAudio
