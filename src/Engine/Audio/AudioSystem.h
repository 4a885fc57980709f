// The scene's audio step and the place where audio sources find their mixer. Each frame, after everything that
// frame played or stopped (frame step 9), the mixer's frame goes by: the null device renders the frame's worth of
// sound, paced by the scene's unscaled frame time so that sound keeps time with the frames whatever the time scale,
// and voices that ended become visible to their sources. While the application is paused the output is muted.
//
// Without a mixer set from outside, the first source that asks gets a headless mixer (null device, default
// layout) that this system owns, so a scene without sound hardware plays exactly as one with it. Sources stop
// their own voices when they are disabled or destroyed (AudioSource), so this system needs no list of them.
#pragma once

#include "Engine/Audio/Mixer.h"
#include "Engine/Scene/Scene.h"

#include <cstdint>
#include <memory>

namespace Engine::Audio
{

class AudioSystem final : public SceneSystem
{
public:
    explicit AudioSystem(Scene& scene) : m_scene(scene) {}
    ~AudioSystem() override;

    // Borrowed: the mixer outlives the scene, or is set to none before it goes. Voices that sources started on
    // the mixer before read as ended from then on (they are stopped when it was this system's own).
    void SetMixer(Mixer* mixer);
    // The mixer set from outside, or this system's own headless one, made on first use.
    Mixer& GetMixer();
    // Null before any mixer was set or made.
    Mixer* FindMixer() const { return m_mixer; }
    // Grows each time the mixer changes, so a source can tell its handles belong to an earlier mixer.
    std::uint64_t MixerEpoch() const { return m_epoch; }

    void Render() override;
    void ApplicationPaused(bool paused) override;

private:
    Scene& m_scene;
    Mixer* m_mixer = nullptr;
    std::unique_ptr<Mixer> m_ownMixer;
    std::uint64_t m_epoch = 1;
    double m_lastRealTime = 0.0;
    bool m_hasLastRealTime = false;
    bool m_paused = false;
};

} // namespace Engine::Audio
