// The audio service's editor data, on the start-up object: the mixer whose groups become the channels, the four
// snapshots the music and sound-effects switches choose between, and the sound list. The audio manager reads it
// through the delegate operations below.
#pragma once

#include "Audio/AudioSoundList.h"
#include "Engine/Audio/Voice.h"
#include "Engine/Scene/Component.h"

#include <memory>

namespace Engine::Audio
{
class Mixer;
}

namespace VLAudio
{

class AudioInterface : public Engine::Component
{
public:
    struct Settings
    {
        // Borrowed: the mixer outlives the scene (the program makes it with the audio device).
        Engine::Audio::Mixer* audioMixer = nullptr;
        Engine::Audio::SnapshotId allSnapshot;
        Engine::Audio::SnapshotId noneSnapshot;
        Engine::Audio::SnapshotId musicSnapshot;
        Engine::Audio::SnapshotId sfxSnapshot;
        std::shared_ptr<const AudioSoundList> audioSoundList;
    };

    // The snapshot names of the game's mixer file, which the switches choose between.
    static constexpr const char* ALL_SNAPSHOT = "all";
    static constexpr const char* NONE_SNAPSHOT = "none";
    static constexpr const char* MUSIC_SNAPSHOT = "music";
    static constexpr const char* SFX_SNAPSHOT = "sfx";

    // The mixer with its snapshots found by those names (a name it lacks is left none).
    static Settings ForMixer(Engine::Audio::Mixer& mixer, std::shared_ptr<const AudioSoundList> soundList);

    AudioInterface() = default;
    explicit AudioInterface(Settings settings);

    Engine::Audio::Mixer* GetAudioMixer() const { return m_audioMixer; }
    Engine::Audio::SnapshotId GetAllSnapshot() const { return m_allSnapshot; }
    Engine::Audio::SnapshotId GetNoneSnapshot() const { return m_noneSnapshot; }
    Engine::Audio::SnapshotId GetMusicSnapshot() const { return m_musicSnapshot; }
    Engine::Audio::SnapshotId GetSFXSnapshot() const { return m_sfxSnapshot; }
    const AudioSoundList* GetAudioSoundList() const { return m_audioSoundList.get(); }

private:
    Engine::Audio::Mixer* m_audioMixer = nullptr;
    Engine::Audio::SnapshotId m_allSnapshot;
    Engine::Audio::SnapshotId m_noneSnapshot;
    Engine::Audio::SnapshotId m_musicSnapshot;
    Engine::Audio::SnapshotId m_sfxSnapshot;
    std::shared_ptr<const AudioSoundList> m_audioSoundList;
};

} // namespace VLAudio
