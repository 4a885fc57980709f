#include "Engine/Audio/AudioSystem.h"

namespace Engine::Audio
{

AudioSystem::~AudioSystem()
{
    // The scene's objects are gone by now, so no source will ask for the mixer again; a borrowed mixer that this
    // scene muted for a pause is handed back unmuted.
    if (m_paused && m_mixer != nullptr && m_mixer != m_ownMixer.get())
    {
        m_mixer->SetMuted(false);
    }
}

void AudioSystem::SetMixer(Mixer* mixer)
{
    if (mixer == m_mixer)
    {
        return;
    }
    if (m_mixer != nullptr && m_paused)
    {
        m_mixer->SetMuted(false); // the pause mute belongs to this scene, not to a mixer it lets go of
    }
    m_ownMixer.reset();
    m_mixer = mixer;
    ++m_epoch;
    if (m_mixer != nullptr && m_paused)
    {
        m_mixer->SetMuted(true);
    }
}

Mixer& AudioSystem::GetMixer()
{
    if (m_mixer == nullptr)
    {
        m_ownMixer = Mixer::MakeHeadless();
        m_mixer = m_ownMixer.get();
        ++m_epoch;
        m_mixer->SetMuted(m_paused);
    }
    return *m_mixer;
}

void AudioSystem::Render()
{
    // The frame's real time, from the clock's double-precision total where it can, so that a long run of 1/60 s
    // frames renders exactly 735 frames of 44,100 Hz sound per frame instead of drifting with float rounding.
    const Clock& clock = m_scene.GetClock();
    const double now = clock.RealTimeAsDouble();
    const double seconds = m_hasLastRealTime ? now - m_lastRealTime : clock.UnscaledDeltaTime();
    m_lastRealTime = now;
    m_hasLastRealTime = true;
    if (m_mixer != nullptr)
    {
        m_mixer->Update(seconds);
    }
}

void AudioSystem::ApplicationPaused(bool paused)
{
    m_paused = paused;
    if (m_mixer != nullptr)
    {
        m_mixer->SetMuted(paused);
    }
}

} // namespace Engine::Audio
