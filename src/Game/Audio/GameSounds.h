// The ice cream's own sounds, for the game components to play: the scoop cutting, a ball landing on the cone,
// sauce pouring, sprinkles falling, the customer's reactions, the stars popping in, the level's fanfare and the
// screen whoosh. The clips are the WAV files under the assets folder's sounds/, loaded once at start-up; they play
// on the sound-effects channel through Vorlen, so the player's sound-effects switch silences them like every other
// effect. Loops (the scrape, the pour, the sprinkles) play until Stop.
#pragma once

#include "Audio/AudioClipReference.h"

#include <array>
#include <string>
#include <string_view>

class GameSounds
{
public:
    enum class Sound
    {
        ScoopScrape,
        BallDrop,
        SaucePour,
        Sprinkles,
        CustomerHappy,
        CustomerOkay,
        CustomerSad,
        StarPop1,
        StarPop2,
        StarPop3,
        LevelComplete,
        Whoosh,
    };
    static constexpr int SOUND_COUNT = 12;

    GameSounds() = delete;

    // Loads every clip from `assetsFolder`/sounds/. Empty when all loaded; otherwise one message naming the file
    // (also logged), and the sounds loaded before it stay.
    [[nodiscard]] static std::string Load(const std::string& assetsFolder);
    static bool IsLoaded();

    // On the sound-effects channel, restarting it (and whatever it played); loops loop until Stop.
    static void Play(Sound sound);
    // Once over whatever the channel plays, at the clip's volume times `volume`: for sounds that come in quick
    // succession (the stars) or on top of a loop.
    static void PlayOverlapping(Sound sound, float volume = 1.0f);
    // Stops what the sound-effects channel plays (a loop, for one).
    static void Stop();

    static const VLAudio::AudioClipReference& Get(Sound sound);
    static bool IsLoop(Sound sound);
    // The file under sounds/ ("BallDrop.wav").
    static std::string_view FileName(Sound sound);
};
