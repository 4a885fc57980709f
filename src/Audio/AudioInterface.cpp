/*
 * Gathers the mixer, its snapshots and the sound list into one bundle that the component then
 * keeps. ForMixer searches for the snapshots by name once, and the constructor copies the ids, so
 * the getters search for nothing. The sound list is moved along as shared ownership.
 */
#include "Audio/AudioInterface.h"

#include "Engine/Audio/Mixer.h"

#include <utility>

namespace VLAudio
{

AudioInterface::Settings AudioInterface::ForMixer(Engine::Audio::Mixer& mixer,
                                                  std::shared_ptr<const AudioSoundList> soundList)
{
    return {
        .audioMixer = &mixer,
        .allSnapshot = mixer.FindSnapshot(ALL_SNAPSHOT),
        .noneSnapshot = mixer.FindSnapshot(NONE_SNAPSHOT),
        .musicSnapshot = mixer.FindSnapshot(MUSIC_SNAPSHOT),
        .sfxSnapshot = mixer.FindSnapshot(SFX_SNAPSHOT),
        .audioSoundList = std::move(soundList),
    };
}

AudioInterface::AudioInterface(Settings settings)
    : m_audioMixer(settings.audioMixer),
      m_allSnapshot(settings.allSnapshot),
      m_noneSnapshot(settings.noneSnapshot),
      m_musicSnapshot(settings.musicSnapshot),
      m_sfxSnapshot(settings.sfxSnapshot),
      m_audioSoundList(std::move(settings.audioSoundList))
{
}

} // namespace VLAudio
