// The game's list of named sounds: one clip reference per sound the framework and its widgets play (button
// presses, the typewriter's talk blip, rewards, the music). It is a data asset, assets/audio/sounds.json, whose
// entries name WAV files under the assets folder; a broken file gives one message naming the file and the field.
//
//   { "sounds": [ { "name": "ButtonPositive", "file": "sounds/ButtonPositive.wav", "volume": 0.9 }, ... ] }
//
// Every name of NAMES appears once, in that order. "file" may be null or left out (a sound without a clip);
// "volume" is a linear gain from 0 to 4, default 1. Unknown fields are errors, so a misspelt name never goes
// unnoticed.
#pragma once

#include "Audio/AudioClipReference.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace VLAudio
{

struct AudioSoundListLoadResult;

class AudioSoundList
{
public:
    using LoadResult = AudioSoundListLoadResult;

    static constexpr float MAXIMUM_VOLUME = 4.0f;
    static constexpr std::array<std::string_view, 12> NAMES{
        "Example",       "ButtonPositive", "ButtonNegative",    "AutoButton",          "UpgradeButton", "Talk",
        "NewRecord",     "PrizeBoxCoins",  "PrizeBoxTopReward", "PrizeBoxKeyUnlocked", "MusicMain",     "MusicMenu",
    };

    AudioClipReference Example;
    AudioClipReference ButtonPositive;
    AudioClipReference ButtonNegative;
    AudioClipReference AutoButton;
    AudioClipReference UpgradeButton;
    AudioClipReference Talk;
    AudioClipReference NewRecord;
    AudioClipReference PrizeBoxCoins;
    AudioClipReference PrizeBoxTopReward;
    AudioClipReference PrizeBoxKeyUnlocked;
    AudioClipReference MusicMain;
    AudioClipReference MusicMenu;

    // The sound of that name, or none for a name that is not in NAMES.
    const AudioClipReference* Find(std::string_view name) const;
    AudioClipReference* Find(std::string_view name);

    // `assetsFolder` is what the entries' "file" paths are relative to.
    [[nodiscard]] static LoadResult LoadFile(const std::string& path, const std::string& assetsFolder);
    // `sourceName` names the text in messages (a file path, or what a test calls it).
    [[nodiscard]] static LoadResult FromJson(std::string_view text, std::string_view sourceName,
                                             const std::string& assetsFolder);
};

// What loading the sound list gave: the list, or one message naming the file and the field (also logged).
struct [[nodiscard]] AudioSoundListLoadResult
{
    std::shared_ptr<const AudioSoundList> list;
    std::string error;

    bool Ok() const { return list != nullptr; }
    explicit operator bool() const { return Ok(); }
};

} // namespace VLAudio
