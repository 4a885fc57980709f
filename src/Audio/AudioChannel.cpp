/*
 * Drives one audio source with two independent routines beside it: one waits out the clip and then
 * runs the completion callback, the other moves the volume for a pause or a resume. Each routine's
 * handle is kept in a member, so that a later call can stop it before starting a replacement. Init
 * must come first, because it adds the source that playing, stopping and fading reach through
 * Source().
 */
#include "Audio/AudioChannel.h"

#include "Audio/AudioClipReference.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Base/Maths.h"
#include "Engine/Scene/Scene.h"

#include <utility>

namespace VLAudio
{

namespace
{
// Times this close to 0 take the instant path, which also keeps FadeOut from dividing by 0.
bool IsAboutZero(float time)
{
    return Engine::Maths::ApproximatelyEqual(time, 0.0f);
}
} // namespace

void AudioChannel::Init(Engine::Audio::MixerGroupId mixerGroup)
{
    m_audioMixerGroup = mixerGroup;
    auto& source = GetSceneObject().AddComponent<Engine::Audio::AudioSource>();
    source.SetOutputGroup(mixerGroup);
    m_audioSource = &source;
}

Engine::Audio::AudioSource& AudioChannel::Source() const
{
    // A channel used before Init, or whose source was removed, is the runtime's null-reference error.
    return *m_audioSource;
}

void AudioChannel::Play(const AudioClipReference& clip, std::uint64_t delay, bool force, bool looping,
                        std::function<void()> callback, float pitch)
{
    if (!clip.HasClip())
    {
        return;
    }
    Engine::Audio::AudioSource& source = Source();
    if (source.IsPlaying() && !force)
    {
        return;
    }
    source.SetClip(clip.audioClip);
    source.SetPitch(pitch);
    m_callback = std::move(callback);
    // A clip volume of 0.5 on a base volume of 0.8 gives 0.4.
    source.SetVolume(clip.volume * m_baseVolume);
    source.SetLooping(looping);
    StopRoutine(m_callbackWait);
    m_callbackWait = StartRoutine(CallbackAfter(clip.audioClip->LengthSeconds()));
    source.Play(delay);
}

Engine::Routine AudioChannel::CallbackAfter(double seconds)
{
    co_await Engine::WaitForSeconds(seconds);
    // Cleared before the callback runs: a Play made by the callback stores its own wait here, and
    // a reset after the call would lose that handle.
    m_callbackWait = {};
    if (m_callback)
    {
        // A copy: the callback may play on this channel again, which replaces m_callback.
        const std::function<void()> callback = m_callback;
        callback();
    }
}

void AudioChannel::PlayOneShot(const AudioClipReference& clip, float volume, float pitch)
{
    if (!clip.HasClip())
    {
        return;
    }
    Engine::Audio::AudioSource& source = Source();
    source.StartOneShot(clip.audioClip, clip.volume * volume);
    source.SetPitch(pitch);
}

void AudioChannel::Stop()
{
    Source().Stop();
}

void AudioChannel::SetLooping(bool looping)
{
    Source().SetLooping(looping);
}

void AudioChannel::StopFade()
{
    StopRoutine(m_pauseFn);
    m_pauseFn = {};
}

void AudioChannel::Pause(float time)
{
    Engine::Audio::AudioSource& source = Source();
    m_channelPaused = true;
    StopFade();
    // Taken from the source, not from the base volume, so that a level set outside Play also comes
    // back on Unpause.
    m_volumeBeforePause = source.Volume();
    if (IsAboutZero(time))
    {
        source.Pause();
        return;
    }
    m_pauseFn = StartRoutine(FadeOut(time));
}

Engine::Routine AudioChannel::FadeOut(float time)
{
    Engine::Audio::AudioSource& source = Source();
    const float start = source.Volume();
    while (true)
    {
        // Each frame takes off a share of the starting volume, so the fall is linear: from 0.8
        // over 2 seconds, a frame of 0.5 seconds takes off 0.2.
        const float volume = source.Volume() - start * GetScene().GetClock().DeltaTime() / time;
        if (volume <= 0.0f)
        {
            break;
        }
        source.SetVolume(volume);
        co_await Engine::NextFrame();
    }
    source.SetVolume(0.0f);
    source.Pause();
    m_pauseFn = {};
}

void AudioChannel::Unpause(float time)
{
    Engine::Audio::AudioSource& source = Source();
    m_channelPaused = false;
    // A fade still under way would pause the source again after this.
    StopFade();
    source.Unpause();
    if (!IsAboutZero(time))
    {
        m_pauseFn = StartRoutine(FadeIn(time, m_volumeBeforePause));
    }
}

Engine::Routine AudioChannel::FadeIn(float time, float target)
{
    Engine::Audio::AudioSource& source = Source();
    // This is 0 after a finished fade-out. When Unpause cuts a fade-out short, it is the level
    // reached so far, and the rise goes on from there without a jump.
    const float start = source.Volume();
    float timer = 0.0f;
    while (timer < time)
    {
        co_await Engine::NextFrame();
        timer += GetScene().GetClock().DeltaTime();
        // The clamp keeps a long last frame from passing the target: at 2.3 of 2 seconds the
        // factor is 1.
        source.SetVolume(start + (target - start) * Engine::Maths::Clamp01(timer / time));
    }
    source.SetVolume(target);
    m_pauseFn = {};
}

} // namespace VLAudio
