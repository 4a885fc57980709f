/*
 * Ties each Sound to a file name, a loop flag and a loaded clip, all found by the enumerator's
 * value as an index. Load fills the clip array, which the play calls then read, so it has to run
 * before them. The enum, SOUND_COUNT and the table must change together, or sounds get each
 * other's files.
 */
#include "Game/Audio/GameSounds.h"

#include "Audio/AudioManager.h"
#include "Core/SaveData/Vorlen.h"
#include "Engine/Base/Log.h"

#include <filesystem>

namespace
{

struct Entry
{
    std::string_view file;
    bool loop = false;
};

// In the order of GameSounds::Sound.
constexpr std::array<Entry, GameSounds::SOUND_COUNT> ENTRIES{{
    {"ScoopScrapeLoop.wav", true},
    {"BallDrop.wav", false},
    {"SaucePourLoop.wav", true},
    {"SprinklesLoop.wav", true},
    {"CustomerHappy.wav", false},
    {"CustomerOkay.wav", false},
    {"CustomerSad.wav", false},
    {"StarPop1.wav", false},
    {"StarPop2.wav", false},
    {"StarPop3.wav", false},
    {"LevelComplete.wav", false},
    {"Whoosh.wav", false},
}};

// A local static is built on first use, so the array does not depend on the initialisation order
// of other source files.
std::array<VLAudio::AudioClipReference, GameSounds::SOUND_COUNT>& Clips()
{
    static std::array<VLAudio::AudioClipReference, GameSounds::SOUND_COUNT> clips;
    return clips;
}

size_t IndexOf(GameSounds::Sound sound)
{
    return static_cast<size_t>(sound);
}

} // namespace

std::string GameSounds::Load(const std::string& assetsFolder)
{
    const std::filesystem::path folder = std::filesystem::path(assetsFolder) / "sounds";
    for (size_t i = 0; i < ENTRIES.size(); ++i)
    {
        Engine::Audio::AudioClip::LoadResult clip = Engine::Audio::AudioClip::LoadFile((folder / ENTRIES[i].file).string());
        if (!clip)
        {
            // The first failure ends the loading, so later slots keep whatever they held before.
            std::string message = "game sounds: " + clip.error;
            Engine::Log::Error(message);
            return message;
        }
        Clips()[i] = {.audioClip = std::move(clip.clip), .volume = 1.0f};
    }
    return {};
}

bool GameSounds::IsLoaded()
{
    for (const VLAudio::AudioClipReference& clip : Clips())
    {
        if (!clip.HasClip())
        {
            return false;
        }
    }
    return true;
}

void GameSounds::Play(Sound sound)
{
    // The loop flag comes from the table, so callers cannot start a loop by mistake.
    VLCore::Vorlen::PlaySFX(Get(sound), 0, true, IsLoop(sound), {}, VLAudio::AudioManager::CHANNEL_SFX, 1.0f);
}

void GameSounds::PlayOverlapping(Sound sound, float volume)
{
    VLCore::Vorlen::PlayOneShotSFX(Get(sound), volume, VLAudio::AudioManager::CHANNEL_SFX, 1.0f);
}

void GameSounds::Stop()
{
    VLCore::Vorlen::StopSFX(VLAudio::AudioManager::CHANNEL_SFX);
}

// Refers into the shared array: a later Load changes what the caller sees through it.
const VLAudio::AudioClipReference& GameSounds::Get(Sound sound)
{
    return Clips()[IndexOf(sound)];
}

bool GameSounds::IsLoop(Sound sound)
{
    return ENTRIES[IndexOf(sound)].loop;
}

std::string_view GameSounds::FileName(Sound sound)
{
    return ENTRIES[IndexOf(sound)].file;
}
