// The game's sounds as recipes: each renders one sound from code alone and says how it is finished (loop or
// one-shot, how loud). The list is the order in which the generator writes them and the README lists them.
#pragma once

#include "Dsp.h"

#include <string>
#include <vector>

namespace SoundSynth
{

// Short sounds at full rate (crisp clicks and pings); long loops and music at half (small files, and phone
// speakers carry little above 10 kHz anyway).
inline constexpr int ONE_SHOT_RATE = 44100;
inline constexpr int LOOP_RATE = 22050;

struct Sound
{
    Samples samples;
    int rate = ONE_SHOT_RATE;
    bool loop = false;
    double peakDecibels = -3.0; // one-shots around -3 dBFS; loops quieter, they play for long
};

struct SoundRecipe
{
    const char* file;        // written as assets/sounds/<file>.wav; loops end in "Loop"
    const char* description; // one line for the README
    Sound (*make)();
};

const std::vector<SoundRecipe>& Recipes();

// Trims, fades and levels a rendered sound (loops keep their length and seam).
void Finish(Sound& sound);

// The two music loops (Music.cpp).
Sound MusicMainLoop();
Sound MusicMenuLoop();

} // namespace SoundSynth
