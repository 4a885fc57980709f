// The generator's instruments: each renders one note (or hit) into a fresh buffer at the given rate, starting at
// its first sample and ending once it has died away. Recipes and the music place these notes in time.
#pragma once

#include "Dsp.h"

namespace SoundSynth
{

// Glockenspiel / music box: a struck metal bar, bright and ringing. `ring` scales how long it sounds.
Samples Bell(int rate, double frequency, double ring = 1.0);
// A soft marimba: a wooden bar, warm, short.
Samples Marimba(int rate, double frequency, double ring = 1.0);
// A plucked string (ukulele, harp): harmonics that die away faster the higher they are. `brightness` 0..1.
Samples Pluck(int rate, double frequency, double length, double brightness, Random& random);
// A round, short bass note with a little grit so that small speakers still carry it.
Samples Bass(int rate, double frequency, double length);
// A soft kick: a sine whose pitch falls quickly.
Samples Kick(int rate, double weight = 1.0);
// A finger snap / light clap.
Samples Snap(int rate, Random& random);
// A shaker grain.
Samples Shaker(int rate, Random& random, double length = 0.05);
// A brass-like note: two detuned saws through a low-pass that opens as the note speaks.
Samples Brass(int rate, double frequency, double length);
// A soft sustained pad note: detuned triangles that swell in and out.
Samples Pad(int rate, double frequency, double length);
// A bubble: a sine whose pitch rises as the bubble closes, the sound of something gloopy or a "plop".
Samples Bubble(int rate, double frequency, double length, double rise);
// A tiny metallic tick: a short resonant ping with a grain of noise (sprinkles, clicks).
Samples Tick(int rate, double frequency, double length, Random& random);

// A little cartoon voice: a pitched buzz through three formant filters moving from vowel to vowel.
struct Vowel
{
    double f1;
    double f2;
    double f3;
};
inline constexpr Vowel VOWEL_A{800, 1200, 2500};
inline constexpr Vowel VOWEL_E{450, 2000, 2600};
inline constexpr Vowel VOWEL_I{300, 2300, 3000};
inline constexpr Vowel VOWEL_O{500, 850, 2500};
inline constexpr Vowel VOWEL_U{330, 800, 2300};
inline constexpr Vowel VOWEL_M{260, 1100, 2300}; // a hummed, closed-mouth sound

struct VoicePoint
{
    double time;  // seconds
    double pitch; // Hz
    Vowel vowel;
    double loudness; // 0..1
};
// Glides through the points (pitch, vowel and loudness all interpolated); `breath` mixes in air, `vibrato` in Hz
// of depth (a sixth of a semitone is about 1.5 % of the pitch).
Samples Voice(int rate, const std::vector<VoicePoint>& points, double breath, double vibrato, Random& random);

} // namespace SoundSynth
