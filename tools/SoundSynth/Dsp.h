// The sound generator's building blocks: a seeded random source (so every run writes the same files), filters,
// band-limited oscillators, envelopes, a small room reverb, and the buffer operations that turn a rendered take
// into a seamless loop. Everything works on mono double-precision buffers at the sound's own rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SoundSynth
{

using Samples = std::vector<double>;

inline constexpr double PI = 3.14159265358979323846;
inline constexpr double TAU = 2.0 * PI;

// The frequency of a MIDI note number (A4 = 69 = 440 Hz).
double NoteFrequency(double midiNote);

// splitmix64: small, fast, and the same numbers on every machine.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next();
    double Uniform(); // 0..1
    double Range(double low, double high) { return low + (high - low) * Uniform(); }
    double Bipolar() { return Range(-1.0, 1.0); } // white noise

private:
    std::uint64_t m_state;
};

// A smoothly wandering value in -1..1: random points `rate` times a second, joined by cosine curves.
class SmoothRandom
{
public:
    SmoothRandom(Random& random, double rate, int sampleRate);
    double Next();

private:
    Random& m_random;
    double m_step;
    double m_phase = 0.0;
    double m_from = 0.0;
    double m_to = 0.0;
};

// A state-variable filter (the trapezoidal form): stable while its cutoff moves every sample, which sweeps need.
class Svf
{
public:
    struct Output
    {
        double low;
        double band; // scaled to unity gain at the centre
        double high;
    };
    void Set(double cutoff, double q, int sampleRate);
    Output Process(double input);

private:
    double m_k = 1.0;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    double m_a3 = 0.0;
    double m_ic1 = 0.0;
    double m_ic2 = 0.0;
};

// One-pole low-pass: the gentlest smoothing, for softening noise and envelopes.
class OnePole
{
public:
    OnePole(double cutoff, int sampleRate);
    double Process(double input);

private:
    double m_a;
    double m_y = 0.0;
};

// Band-limited sawtooth and square (polyBLEP): no aliasing whistles on high notes.
class Oscillator
{
public:
    explicit Oscillator(int sampleRate, double phase = 0.0) : m_sampleRate(sampleRate), m_phase(phase) {}
    double Saw(double frequency);
    double Square(double frequency);
    double Triangle(double frequency); // soft and hollow
    double Sine(double frequency);

private:
    double Advance(double frequency);
    int m_sampleRate;
    double m_phase;
};

// Attack, then exponential decay with time constant `decay`; `t` in seconds.
double StrikeEnvelope(double t, double attack, double decay);
// Attack, decay to sustain, held until `length`, then released over `release`.
double NoteEnvelope(double t, double length, double attack, double decay, double sustain, double release);
// 0 -> 1 -> 0 along a raised cosine over `length` seconds.
double Hann(double t, double length);

// Freeverb-style room: eight damped combs into four all-passes. Adds the room to `samples` (which should already
// carry enough silence at its end for the tail) at `wet`.
void AddReverb(Samples& samples, int sampleRate, double wet, double roomSize = 0.75, double damping = 0.35);

// Adds `source` into `target` from `atSeconds`, scaled by `gain`; grows `target` as needed.
void MixInto(Samples& target, const Samples& source, double atSeconds, int sampleRate, double gain = 1.0);
// Loops made of events (notes, bubbles, ticks): everything that rings past `length` samples is folded back onto
// the start, as it would ring into the next time round. Exact while the tail is shorter than the loop.
void FoldIntoLoop(Samples& samples, std::size_t length);
// Loops made of a steady texture: the end crossfades (equal power) into the start over `fade` samples, so the
// seam has neither a click nor a dip. Needs `length + fade` samples.
void CrossfadeIntoLoop(Samples& samples, std::size_t length, std::size_t fade);
// High-passes at 30 Hz to take out any offset, going round a loop twice so the filter has settled at the seam.
void RemoveOffset(Samples& samples, int sampleRate, bool loop);
// Cuts what follows the point where the sound has decayed to `floorDecibels` below its peak (the rest is a tail
// nobody hears over a game), and fades out over `fadeSeconds` so the file ends on silence; a short fade-in guards
// the start.
void TrimAndFade(Samples& samples, int sampleRate, double floorDecibels, double fadeSeconds);
// Scales the samples so that their peak lands on `peakDecibels` below full scale.
void Normalise(Samples& samples, double peakDecibels);

} // namespace SoundSynth
