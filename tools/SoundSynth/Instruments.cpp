/*
 * Renders single notes and hits by adding up sines, or by passing oscillators and noise through
 * filters, with envelopes shaping the level. The struck bars share one routine that sums decaying
 * partials; the others run their own sample loops, several of them with extra room after the
 * nominal length for the release. Instruments that take a Random draw from the caller's generator
 * and move it on, so reordering the calls changes the noise and phases of the notes that follow.
 */
#include "Instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SoundSynth
{

namespace
{

// One sine of a struck sound: `ratio` multiplies the note's frequency, and `decay` is a time
// constant that the caller's `ring` stretches.
struct Partial
{
    double ratio;
    double amplitude;
    double decay; // seconds
};

// Sums decaying sine partials; partials above the rate's limit are left out.
Samples Partials(int rate, double frequency, const std::vector<Partial>& partials, double attack, double ring)
{
    double longest = 0.0;
    for (const Partial& partial : partials)
    {
        longest = std::max(longest, partial.decay * ring);
    }
    // The slowest partial sets the length: the bell's 0.9 s at a ring of 1 gives 0.0015 + 6.3 s.
    const auto length = static_cast<size_t>((attack + longest * 7.0) * rate); // 7 time constants: -60 dB
    Samples out(length, 0.0);
    for (const Partial& partial : partials)
    {
        const double f = frequency * partial.ratio;
        if (f > 0.45 * rate)
        {
            // Skips rather than stops, because the list need not rise in pitch: the bell's 2.0
            // comes after its 8.933.
            continue;
        }
        for (size_t i = 0; i < length; ++i)
        {
            const double t = static_cast<double>(i) / rate;
            out[i] += partial.amplitude * StrikeEnvelope(t, attack, partial.decay * ring) * std::sin(TAU * f * t);
        }
    }
    return out;
}

} // namespace

Samples Bell(int rate, double frequency, double ring)
{
    // The bar's modes, high ones ringing briefly: the ratios of a free bar, softened towards a music box.
    return Partials(rate, frequency,
                    {{1.0, 1.0, 0.9}, {2.756, 0.32, 0.32}, {5.404, 0.14, 0.12}, {8.933, 0.05, 0.05}, {2.0, 0.1, 0.5}},
                    0.0015, ring);
}

Samples Marimba(int rate, double frequency, double ring)
{
    Samples out = Partials(rate, frequency, {{1.0, 1.0, 0.38}, {3.93, 0.22, 0.07}, {9.54, 0.05, 0.025}}, 0.002, ring);
    // The mallet's soft knock.
    for (size_t i = 0; i < out.size() && i < static_cast<size_t>(0.004 * rate); ++i)
    {
        // The knock sounds an octave above the note and fades in a straight line to nothing over 4
        // ms, so it leaves no step where it stops.
        out[i] += 0.15 * std::sin(TAU * 2.0 * frequency * static_cast<double>(i) / rate) *
                  (1.0 - static_cast<double>(i) / (0.004 * rate));
    }
    return out;
}

Samples Pluck(int rate, double frequency, double length, double brightness, Random& random)
{
    const double release = 0.08;
    const auto total = static_cast<size_t>((length + release) * rate);
    Samples out(total, 0.0);
    // Plucked a fifth of the way along: the comb of sin(pi k / 5) gives the string its hollow colour.
    for (int k = 1; k <= 24; ++k)
    {
        const double f = frequency * k * (1.0 + 0.0004 * k * k); // a touch of stiffness
        if (f > 0.45 * rate)
        {
            // Stopping is right here, as each harmonic lies higher than the one before.
            break;
        }
        // Harmonics 5, 10, 15 and 20 vanish, having a node where the string is plucked. The
        // exponent falls from 1.6 to 1 as brightness goes from 0 to 1, which lifts the upper
        // harmonics.
        const double amplitude = std::fabs(std::sin(PI * k * 0.2)) / std::pow(k, 1.6 - 0.6 * brightness);
        // At full brightness the first harmonic decays in 0.9 s and the second in about 0.58 s.
        const double decay = 0.9 / (1.0 + 0.55 * (k - 1)) * (0.6 + 0.4 * brightness);
        // One draw per harmonic that fits under the limit, so a high note uses fewer random
        // numbers than a low one.
        const double phase = random.Uniform() * TAU;
        for (size_t i = 0; i < total; ++i)
        {
            const double t = static_cast<double>(i) / rate;
            out[i] += amplitude * StrikeEnvelope(t, 0.001, decay) * std::sin(TAU * f * t + phase);
        }
    }
    for (size_t i = 0; i < total; ++i)
    {
        // With a sustain of 1 the decay of 10 has no effect: this envelope only adds the attack
        // and the release on top of each harmonic's own decay.
        out[i] *= NoteEnvelope(static_cast<double>(i) / rate, length, 0.001, 10.0, 1.0, release);
    }
    return out;
}

Samples Bass(int rate, double frequency, double length)
{
    const double release = 0.06;
    const auto total = static_cast<size_t>((length + release) * rate);
    Samples out(total, 0.0);
    OnePole smooth(1800.0, rate);
    for (size_t i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double body = std::sin(TAU * frequency * t) + 0.45 * std::sin(TAU * 2.0 * frequency * t) +
                            0.22 * std::sin(TAU * 3.0 * frequency * t);
        const double envelope = NoteEnvelope(t, length, 0.006, 0.25, 0.55, release);
        // The tanh bends the wave before the envelope is applied, so the grit stays the same as
        // the note fades; the low-pass then softens the overtones it added.
        out[i] = smooth.Process(std::tanh(1.4 * body) * envelope);
    }
    return out;
}

Samples Kick(int rate, double weight)
{
    const auto total = static_cast<size_t>(0.35 * rate);
    Samples out(total, 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double frequency = 52.0 + 110.0 * std::exp(-t / 0.028);
        // The phase is summed step by step because the pitch moves, from 162 Hz towards 52 Hz;
        // multiplying the current frequency by t would give the wrong pitch.
        phase += TAU * frequency / rate;
        out[i] = std::sin(phase) * StrikeEnvelope(t, 0.002, 0.12 * weight);
    }
    return out;
}

Samples Snap(int rate, Random& random)
{
    const auto total = static_cast<size_t>(0.2 * rate);
    Samples out(total, 0.0);
    Svf filter;
    filter.Set(1900.0, 1.4, rate);
    for (size_t i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        // Three quick slaps of hands, then the room's short tail.
        double envelope = 0.6 * std::exp(-t / 0.045);
        // The slaps start at 0, 9 and 17 ms and overlap, so the envelope goes above 1: it opens at
        // 1.6.
        for (const double at : {0.0, 0.009, 0.017})
        {
            envelope += t >= at ? std::exp(-(t - at) / 0.005) : 0.0;
        }
        out[i] = filter.Process(random.Bipolar()).band * envelope;
    }
    return out;
}

Samples Shaker(int rate, Random& random, double length)
{
    const auto total = static_cast<size_t>((length + 0.04) * rate);
    Samples out(total, 0.0);
    Svf filter;
    filter.Set(std::min(6500.0, 0.4 * rate), 0.9, rate);
    for (size_t i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        // A length of 0.05 swells for 20 ms, then decays with a 17.5 ms time constant, down to
        // about 0.02 when the buffer ends at 90 ms.
        const double envelope = t < length * 0.4 ? t / (length * 0.4) : std::exp(-(t - length * 0.4) / (length * 0.35));
        out[i] = filter.Process(random.Bipolar()).high * envelope;
    }
    return out;
}

Samples Brass(int rate, double frequency, double length)
{
    const double release = 0.18;
    const auto total = static_cast<size_t>((length + release) * rate);
    Samples out(total, 0.0);
    Oscillator a(rate, 0.0);
    // Starting at another phase keeps the two saws from beginning in step. At 440 Hz they run near
    // 441.3 and 438.7 Hz and beat between two and three times a second.
    Oscillator b(rate, 0.37);
    Svf filter;
    for (size_t i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        // Vibrato arrives once the note has spoken, as a player's would.
        const double vibrato = 1.0 + 0.004 * std::sin(TAU * 5.5 * t) * std::clamp((t - 0.15) / 0.2, 0.0, 1.0);
        const double f = frequency * vibrato;
        const double raw = a.Saw(f * 1.003) + b.Saw(f * 0.997);
        // The cutoff as a multiple of the note: 1.8 at the start, a little over 5 near 0.2 s, then
        // settling at 4.6. Following the note keeps the colour alike from low to high.
        const double opening = 1.8 + 4.0 * (1.0 - std::exp(-t / 0.05)) - 1.2 * (1.0 - std::exp(-t / 0.3));
        filter.Set(frequency * opening, 0.8, rate);
        out[i] = filter.Process(raw).low * NoteEnvelope(t, length, 0.03, 0.12, 0.8, release) * 0.5;
    }
    return out;
}

Samples Pad(int rate, double frequency, double length)
{
    const double release = 0.8;
    const auto total = static_cast<size_t>((length + release) * rate);
    Samples out(total, 0.0);
    Oscillator a(rate, 0.0);
    Oscillator b(rate, 0.33);
    Oscillator c(rate, 0.66);
    OnePole smooth(1400.0, rate);
    for (size_t i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        // The third triangle sits almost an octave up, at 1.992 times the note, so it drifts
        // slowly against the others.
        const double raw = a.Triangle(frequency) + b.Triangle(frequency * 1.004) + c.Triangle(frequency * 0.996 * 2.0) * 0.3;
        out[i] = smooth.Process(raw) * NoteEnvelope(t, length, 0.35, 1.0, 0.85, release) * 0.4;
    }
    return out;
}

Samples Bubble(int rate, double frequency, double length, double rise)
{
    const auto total = static_cast<size_t>(length * rate);
    Samples out(total, 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double u = t / length;
        // Squaring `u` saves most of the rise for the end: with a rise of 1 the pitch is 1.25
        // times the start halfway through and double at the close.
        phase += TAU * frequency * (1.0 + rise * u * u) / rate;
        // The exponential alone would still be near 0.06 at the end; the factor 1 - u brings it
        // down to silence.
        out[i] = std::sin(phase) * StrikeEnvelope(t, 0.003, length * 0.35) * (1.0 - u);
    }
    return out;
}

Samples Tick(int rate, double frequency, double length, Random& random)
{
    const auto total = static_cast<size_t>(length * 6.0 * rate);
    Samples out(total, 0.0);
    Svf filter;
    filter.Set(frequency, 12.0, rate);
    for (size_t i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        // Noise feeds the filter for the first 1.5 ms only, 66 samples at 44.1 kHz; after that the
        // narrow band rings on by itself.
        const double grain = i < static_cast<size_t>(0.0015 * rate) ? random.Bipolar() : 0.0;
        out[i] = filter.Process(grain).band * 3.0 + 0.4 * std::sin(TAU * frequency * t) * std::exp(-t / length);
    }
    return out;
}

Samples Voice(int rate, const std::vector<VoicePoint>& points, double breath, double vibrato, Random& random)
{
    // Needs at least two points in time order, with pitches above zero, because the glide takes
    // their ratio.
    const double end = points.back().time;
    const auto total = static_cast<size_t>(end * rate) + 1;
    Samples out(total, 0.0);
    Oscillator source(rate);
    std::array<Svf, 3> formants;
    OnePole air(3000.0, rate);
    size_t segment = 0;
    for (size_t i = 0; i < total; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        // Stops at the last pair of points, so `segment + 1` is always a valid index.
        while (segment + 2 < points.size() && t > points[segment + 1].time)
        {
            ++segment;
        }
        const VoicePoint& a = points[segment];
        const VoicePoint& b = points[segment + 1];
        // Two points at the same time would divide by zero; the tiny span turns them into an
        // instant change.
        const double span = std::max(1e-6, b.time - a.time);
        const double u = std::clamp((t - a.time) / span, 0.0, 1.0);
        // Eases in and out of each point, so pitch, vowel and loudness have no corners there: a
        // `u` of 0.25 gives about 0.16.
        const double s = u * u * (3.0 - 2.0 * u);
        const auto mix = [s](double from, double to) { return from + (to - from) * s; };

        // Pitch glides in a log sense, like a voice; the vibrato rides on it.
        const double pitch = a.pitch * std::pow(b.pitch / a.pitch, s) + vibrato * std::sin(TAU * 5.8 * t);
        const double buzz = source.Saw(pitch) * 0.5 + air.Process(random.Bipolar()) * breath;
        // A small character: formants sit a little higher than an adult's.
        const std::array<double, 3> centres{mix(a.vowel.f1, b.vowel.f1) * 1.12, mix(a.vowel.f2, b.vowel.f2) * 1.12,
                                            mix(a.vowel.f3, b.vowel.f3) * 1.08};
        const std::array<double, 3> gains{1.0, 0.55, 0.22};
        double voiced = 0.0;
        for (size_t f = 0; f < formants.size(); ++f)
        {
            // The Q grows with the centre, which keeps each formant a little under 90 Hz wide: a
            // centre of 896 Hz gets a Q near 11. Retuning on every sample is what moves one vowel
            // into the next.
            formants[f].Set(centres[f], centres[f] / 90.0 + 1.0, rate);
            voiced += formants[f].Process(buzz).band * gains[f];
        }
        out[i] = voiced * mix(a.loudness, b.loudness);
    }
    return out;
}

} // namespace SoundSynth
