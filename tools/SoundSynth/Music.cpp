// The two music loops, written as notes on a beat grid and rendered with the generator's instruments. Each loop
// is rendered with room for its last notes and the reverb to ring out, and that tail is folded back onto the
// start, so the loop sounds the same the second time round as it would played end to end forever.
#include "Sounds.h"

#include "Instruments.h"

#include <cmath>
#include <vector>

namespace SoundSynth
{

namespace
{

constexpr int R = LOOP_RATE;

struct Note
{
    double beat;
    double note; // MIDI
    double beats;
};

struct Chord
{
    double root; // the bass note, MIDI
    std::vector<double> notes;
};

Sound FinishLoop(Samples mix, size_t loopSamples, double reverb)
{
    mix.resize(std::max(mix.size(), loopSamples) + static_cast<size_t>(3.0 * R), 0.0);
    AddReverb(mix, R, reverb, 0.8, 0.4);
    FoldIntoLoop(mix, loopSamples);
    return {.samples = std::move(mix), .rate = R, .loop = true, .peakDecibels = -6.0};
}

} // namespace

Sound MusicMainLoop()
{
    // A bouncy parlour tune: marimba melody, ukulele-like off-beat chops, a round bass, soft kit. 8 bars of 4/4.
    const double beat = 60.0 / 120.0;
    const int beats = 32;
    Random random(101);
    const std::vector<Chord> chords{
        {48, {60, 64, 67, 72}}, // C
        {45, {57, 64, 69, 72}}, // Am
        {41, {57, 60, 65, 69}}, // F
        {43, {55, 62, 67, 71}}, // G
        {48, {60, 64, 67, 72}}, // C
        {45, {57, 64, 69, 72}}, // Am
        {50, {57, 62, 65, 69}}, // Dm
        {43, {55, 62, 67, 71}}, // G
    };
    const std::vector<Note> melody{
        {0, 76, 1},     {1, 79, 0.5},   {1.5, 81, 0.5}, {2, 79, 1},     {3, 76, 1},     // C
        {4, 72, 1},     {5, 76, 0.5},   {5.5, 74, 0.5}, {6, 72, 1},     {7, 69, 1},     // Am
        {8, 69, 0.5},   {8.5, 72, 0.5}, {9, 77, 1},     {10, 76, 0.5},  {10.5, 74, 0.5}, {11, 72, 1}, // F
        {12, 74, 1.5},  {13.5, 71, 0.5}, {14, 67, 1},                                    // G
        {16, 76, 1},    {17, 79, 0.5},  {17.5, 81, 0.5}, {18, 79, 1},   {19, 84, 1},     // C
        {20, 81, 1},    {21, 79, 0.5},  {21.5, 76, 0.5}, {22, 72, 1},   {23, 76, 1},     // Am
        {24, 77, 1},    {25, 76, 0.5},  {25.5, 74, 0.5}, {26, 69, 1},   {27, 74, 1},     // Dm
        {28, 71, 1},    {29, 74, 1},    {30, 79, 1.5},                                   // G
    };

    Samples mix;
    for (const Note& note : melody)
    {
        const double at = note.beat * beat;
        MixInto(mix, Marimba(R, NoteFrequency(note.note), 0.8 + 0.4 * note.beats), at, R, 0.5);
        if (note.beat >= 16) // the second half lifts: a glockenspiel doubles the tune an octave up
        {
            MixInto(mix, Bell(R, NoteFrequency(note.note + 12), 0.35), at, R, 0.1);
        }
    }
    for (int bar = 0; bar < 8; ++bar)
    {
        const Chord& chord = chords[static_cast<size_t>(bar)];
        const double barStart = bar * 4 * beat;
        // Chops on every off-beat, strummed down with a few milliseconds between strings.
        for (int b = 0; b < 4; ++b)
        {
            const double at = barStart + (b + 0.5) * beat;
            for (size_t string = 0; string < chord.notes.size(); ++string)
            {
                MixInto(mix, Pluck(R, NoteFrequency(chord.notes[string]), 0.12 * beat * 2.0, 0.65, random),
                        at + 0.006 * static_cast<double>(string), R, 0.11);
            }
        }
        // Bass: root, fifth on the "and" of two, root, fifth.
        const double bassPattern[][3] = {{0, 0, 0.8}, {1.5, 7, 0.4}, {2, 0, 0.8}, {3.5, 7, 0.4}};
        for (const auto& step : bassPattern)
        {
            MixInto(mix, Bass(R, NoteFrequency(chord.root + step[1]), step[2] * beat), barStart + step[0] * beat, R,
                    0.32);
        }
        for (int b = 0; b < 4; ++b)
        {
            const double at = barStart + b * beat;
            if (b % 2 == 0)
            {
                MixInto(mix, Kick(R, 0.9), at, R, 0.42);
            }
            else
            {
                MixInto(mix, Snap(R, random), at, R, 0.16);
            }
            MixInto(mix, Shaker(R, random), at, R, 0.05);
            MixInto(mix, Shaker(R, random), at + 0.5 * beat, R, 0.08);
        }
    }
    return FinishLoop(std::move(mix), static_cast<size_t>(std::lround(beats * beat * R)), 0.12);
}

Sound MusicMenuLoop()
{
    // A gentle music-box waltz over harp chords and a soft pad. 8 bars of 3/4.
    const double beat = 60.0 / 108.0;
    const int beats = 24;
    Random random(202);
    const std::vector<Chord> chords{
        {53, {65, 69, 72}}, // F
        {50, {62, 65, 69}}, // Dm
        {46, {62, 65, 70}}, // Bb
        {48, {64, 67, 72}}, // C
        {53, {65, 69, 72}}, // F
        {45, {64, 69, 72}}, // Am
        {46, {62, 65, 70}}, // Bb
        {48, {64, 67, 72}}, // C
    };
    const std::vector<Note> melody{
        {0, 72, 1},   {1, 77, 1},     {2, 81, 1},    // F
        {3, 81, 2},   {5, 77, 1},                    // Dm
        {6, 74, 1},   {7, 77, 1},     {8, 82, 1},    // Bb
        {9, 81, 1.5}, {10.5, 79, 0.5}, {11, 76, 1},  // C
        {12, 77, 1},  {13, 81, 1},    {14, 84, 1},   // F
        {15, 84, 1.5}, {16.5, 81, 0.5}, {17, 76, 1}, // Am
        {18, 86, 1},  {19, 84, 1},    {20, 82, 1},   // Bb
        {21, 79, 2},  {23, 76, 1},                   // C
    };

    Samples mix;
    for (const Note& note : melody)
    {
        // Music boxes sound an octave above the written tune.
        MixInto(mix, Bell(R, NoteFrequency(note.note + 12), 0.5 + 0.25 * note.beats), note.beat * beat, R, 0.34);
    }
    for (int bar = 0; bar < 8; ++bar)
    {
        const Chord& chord = chords[static_cast<size_t>(bar)];
        const double barStart = bar * 3 * beat;
        MixInto(mix, Bass(R, NoteFrequency(chord.root), 0.9 * beat), barStart, R, 0.3);
        for (int b = 1; b <= 2; ++b)
        {
            for (size_t string = 0; string < chord.notes.size(); ++string)
            {
                MixInto(mix, Pluck(R, NoteFrequency(chord.notes[string]), 0.8 * beat, 0.4, random),
                        barStart + b * beat + 0.01 * static_cast<double>(string), R, 0.1);
            }
        }
        for (const double note : chord.notes)
        {
            MixInto(mix, Pad(R, NoteFrequency(note - 12), 2.6 * beat), barStart, R, 0.07);
        }
        MixInto(mix, Shaker(R, random, 0.03), barStart + beat, R, 0.025);
        MixInto(mix, Shaker(R, random, 0.03), barStart + 2 * beat, R, 0.025);
    }
    return FinishLoop(std::move(mix), static_cast<size_t>(std::lround(beats * beat * R)), 0.2);
}

} // namespace SoundSynth
