/*
 * Loads the sound list from strictly checked JSON and finds its sounds by name. LoadFile reads the
 * whole text and passes it to FromJson, which checks the top level and then has ReadEntry build
 * one sound for each entry of NAMES. Position ties everything together: index i must mean the same
 * sound in NAMES, in MEMBERS and in the JSON array. Loading is all or nothing: the first bad field
 * throws a FieldError, FromJson catches it, and Failure logs it and returns a result without a
 * list.
 */
#include "Audio/AudioSoundList.h"

#include "Engine/Base/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace VLAudio
{

namespace
{

using Json = nlohmann::json;

// The members in the order of AudioSoundList::NAMES.
constexpr std::array<AudioClipReference AudioSoundList::*, AudioSoundList::NAMES.size()> MEMBERS{
    &AudioSoundList::Example,       &AudioSoundList::ButtonPositive,    &AudioSoundList::ButtonNegative,
    &AudioSoundList::AutoButton,    &AudioSoundList::UpgradeButton,     &AudioSoundList::Talk,
    &AudioSoundList::NewRecord,     &AudioSoundList::PrizeBoxCoins,     &AudioSoundList::PrizeBoxTopReward,
    &AudioSoundList::PrizeBoxKeyUnlocked, &AudioSoundList::MusicMain, &AudioSoundList::MusicMenu,
};

// The match is exact, including case. The index found also serves for MEMBERS, and -1 stands for
// an unknown name.
int IndexOf(std::string_view name)
{
    for (size_t i = 0; i < AudioSoundList::NAMES.size(); ++i)
    {
        if (AudioSoundList::NAMES[i] == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Thrown inside the reader with the field's path; turned into the one message of the load result.
struct FieldError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

AudioSoundList::LoadResult Failure(std::string message)
{
    // Logged before the return, because the next line moves the message away.
    Engine::Log::Error(message);
    return {.list = nullptr, .error = std::move(message)};
}

AudioClipReference ReadEntry(const Json& entry, const std::string& where, std::string_view expectedName,
                             const std::string& assetsFolder)
{
    if (!entry.is_object())
    {
        throw FieldError(fmt::format("{}: must be an object", where));
    }
    // Unknown fields are refused so that a misspelt "volume" is reported and does not silently
    // leave the sound at the default gain.
    for (const auto& [key, value] : entry.items())
    {
        if (key != "name" && key != "file" && key != "volume")
        {
            throw FieldError(fmt::format("{}: unknown field '{}'", where, key));
        }
    }
    const auto name = entry.find("name");
    if (name == entry.end() || !name->is_string())
    {
        throw FieldError(fmt::format("{}.name: missing (a sound's name)", where));
    }
    // The name does not place the entry, its position does; the name only confirms that the
    // position is right.
    if (name->get<std::string>() != expectedName)
    {
        // Tells two mistakes apart: a real sound name in the wrong place is "out of order", while
        // a misspelt one is "not a sound of the list".
        const bool known = IndexOf(name->get<std::string>()) >= 0;
        throw FieldError(fmt::format("{}.name: '{}' {}; this entry must be '{}'", where, name->get<std::string>(),
                                     known ? "is out of order" : "is not a sound of the list", expectedName));
    }

    // Starts with no clip and a volume of 1, which is what an entry with only a name ends up as.
    AudioClipReference reference;
    if (const auto volume = entry.find("volume"); volume != entry.end())
    {
        if (!volume->is_number())
        {
            throw FieldError(fmt::format("{}.volume: must be a number (a linear gain)", where));
        }
        const double value = volume->get<double>();
        // The finite check is needed beside the range: NaN compares false with both limits and
        // would pass them. Both limits themselves are allowed, so 0 is a valid, silent volume.
        if (!std::isfinite(value) || value < 0.0 || value > AudioSoundList::MAXIMUM_VOLUME)
        {
            throw FieldError(
                fmt::format("{}.volume: {} is outside 0..{}", where, value, AudioSoundList::MAXIMUM_VOLUME));
        }
        reference.volume = static_cast<float>(value);
    }
    const auto file = entry.find("file");
    // A missing file and an explicit null mean the same: a valid sound without a clip, which still
    // keeps the volume read above.
    if (file == entry.end() || file->is_null())
    {
        return reference;
    }
    if (!file->is_string() || file->get<std::string>().empty())
    {
        throw FieldError(fmt::format("{}.file: must be the path of a WAV file under the assets folder, or null", where));
    }
    const std::string path = (std::filesystem::path(assetsFolder) / file->get<std::string>()).string();
    Engine::Audio::AudioClip::LoadResult clip = Engine::Audio::AudioClip::LoadFile(path);
    if (!clip)
    {
        // The loader's error gets the field's path in front, such as "sounds[3].file: ", so the
        // message leads straight to the entry.
        throw FieldError(fmt::format("{}.file: {}", where, clip.error));
    }
    reference.audioClip = std::move(clip.clip);
    return reference;
}

} // namespace

const AudioClipReference* AudioSoundList::Find(std::string_view name) const
{
    const int index = IndexOf(name);
    // Index 3 picks the member AutoButton of this very list. The pointer is valid while the list
    // lives, and a sound that is found may still have no clip.
    return index >= 0 ? &(this->*MEMBERS[static_cast<size_t>(index)]) : nullptr;
}

AudioClipReference* AudioSoundList::Find(std::string_view name)
{
    const int index = IndexOf(name);
    return index >= 0 ? &(this->*MEMBERS[static_cast<size_t>(index)]) : nullptr;
}

AudioSoundList::LoadResult AudioSoundList::LoadFile(const std::string& path, const std::string& assetsFolder)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return Failure(fmt::format("sound list '{}': cannot open the file", path));
    }
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file is not caught here: it goes on as empty text, which the parser then rejects as
    // invalid JSON.
    if (file.bad())
    {
        return Failure(fmt::format("sound list '{}': cannot read the file", path));
    }
    return FromJson(text.str(), path, assetsFolder);
}

AudioSoundList::LoadResult AudioSoundList::FromJson(std::string_view text, std::string_view sourceName,
                                                    const std::string& assetsFolder)
{
    Json root;
    try
    {
        root = Json::parse(text);
    }
    catch (const Json::parse_error& error)
    {
        return Failure(fmt::format("sound list '{}': not valid JSON: {}", sourceName, error.what()));
    }
    try
    {
        if (!root.is_object())
        {
            throw FieldError("the top level must be an object");
        }
        for (const auto& [key, value] : root.items())
        {
            if (key != "sounds")
            {
                throw FieldError(fmt::format("top level: unknown field '{}'", key));
            }
        }
        const auto sounds = root.find("sounds");
        if (sounds == root.end() || !sounds->is_array())
        {
            throw FieldError("sounds: missing (the list of sounds)");
        }
        // The exact count keeps every index of the loop below inside the array. Together with the
        // name check in ReadEntry it also rules out duplicate and missing sounds.
        if (sounds->size() != NAMES.size())
        {
            throw FieldError(fmt::format("sounds: {} entries; the list has {} sounds, each once: {}", sounds->size(),
                                         NAMES.size(), fmt::join(NAMES, ", ")));
        }
        // Filled locally and handed out only when complete: if an entry throws, the list and the
        // clips it already holds are released.
        auto list = std::make_shared<AudioSoundList>();
        for (size_t i = 0; i < NAMES.size(); ++i)
        {
            (*list).*MEMBERS[i] = ReadEntry((*sounds)[i], fmt::format("sounds[{}]", i), NAMES[i], assetsFolder);
        }
        return {.list = std::move(list), .error = {}};
    }
    catch (const FieldError& error)
    {
        return Failure(fmt::format("sound list '{}': {}", sourceName, error.what()));
    }
}

} // namespace VLAudio
