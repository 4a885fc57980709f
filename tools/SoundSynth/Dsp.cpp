/*
 * Supplies the signal processing that sounds are built from. The random sources, filters and
 * oscillators carry state from one call to the next, so each instance serves one signal and is
 * stepped once per sample, in order; the envelopes are pure functions of time. The buffer
 * functions then work in place on a whole take. RemoveOffset with its loop flag reads the buffer
 * as an already closed loop, so folding or crossfading comes before it, and Normalise measures the
 * peak it is handed, so anything that changes the level belongs ahead of it.
 */
#include "Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SoundSynth
{

double NoteFrequency(double midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

// -- Random

std::uint64_t Random::Next()
{
    // The odd increment makes the state visit every 64-bit value before repeating, so even a seed
    // of 0 works; the shifts and multiplications below only scramble a copy.
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
}

double Random::Uniform()
{
    // Keeps the top 53 bits, as many as a double's mantissa holds, and divides by 2^53, so 0 can
    // occur but 1 cannot.
    return static_cast<double>(Next() >> 11U) * (1.0 / 9007199254740992.0);
}

// Keeps a reference, so the Random must outlive this object. Two numbers are drawn here and one
// more at each new point, which shifts what other users of the same Random receive.
SmoothRandom::SmoothRandom(Random& random, double rate, int sampleRate)
    : m_random(random), m_step(rate / sampleRate), m_from(random.Bipolar()), m_to(random.Bipolar())
{
}

double SmoothRandom::Next()
{
    m_phase += m_step;
    // Wraps once at most per call, so `rate` must not exceed the sample rate or the phase would
    // run away past 1.
    if (m_phase >= 1.0)
    {
        m_phase -= 1.0;
        m_from = m_to;
        m_to = m_random.Bipolar();
    }
    const double blend = 0.5 - 0.5 * std::cos(PI * m_phase);
    return m_from + (m_to - m_from) * blend;
}

// -- Filters

void Svf::Set(double cutoff, double q, int sampleRate)
{
    // The tangent below shoots to infinity at half the sample rate, so the cutoff stops at 0.45 of
    // it. Set leaves the filter's memory alone, which lets a sweep call it between samples without
    // a click.
    const double limited = std::clamp(cutoff, 10.0, 0.45 * sampleRate);
    const double g = std::tan(PI * limited / sampleRate);
    m_k = 1.0 / q;
    m_a1 = 1.0 / (1.0 + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
}

Svf::Output Svf::Process(double input)
{
    const double v3 = input - m_ic2;
    const double v1 = m_a1 * m_ic1 + m_a2 * v3;
    const double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    // Both integrator memories step forward only after v1 and v2 have been solved from the old
    // ones. The three outputs always add up to the input.
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    return {.low = v2, .band = m_k * v1, .high = input - m_k * v1 - v2};
}

OnePole::OnePole(double cutoff, int sampleRate) : m_a(1.0 - std::exp(-TAU * cutoff / sampleRate)) {}

double OnePole::Process(double input)
{
    m_y += m_a * (input - m_y);
    return m_y;
}

// -- Oscillators

namespace
{
// The polynomial correction of a band-limited step at phase `t` for a step of `dt` per sample.
double PolyBlep(double t, double dt)
{
    // Just after the jump the correction runs from -1 up to 0, and just before it from 0 up to 1.
    // At phase 0 the plain saw gives -1, and subtracting -1 lands on 0, the middle of the jump.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

double Oscillator::Advance(double frequency)
{
    // Returns the phase from before the step, so the first sample sounds at the starting phase.
    // Taking the floor keeps the phase in 0..1 even when a step spans several cycles.
    const double phase = m_phase;
    m_phase += frequency / m_sampleRate;
    m_phase -= std::floor(m_phase);
    return phase;
}

double Oscillator::Saw(double frequency)
{
    const double dt = frequency / m_sampleRate;
    const double phase = Advance(frequency);
    return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
}

double Oscillator::Square(double frequency)
{
    const double dt = frequency / m_sampleRate;
    const double phase = Advance(frequency);
    double value = phase < 0.5 ? 1.0 : -1.0;
    // The square jumps up at phase 0 and down at 0.5, so the second correction is shifted by half
    // a cycle and has the opposite sign.
    value += PolyBlep(phase, dt);
    value -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
    return value;
}

double Oscillator::Triangle(double frequency)
{
    // Drawn directly: a triangle's harmonics fall with the square of their number, so it barely aliases.
    const double phase = Advance(frequency);
    return 1.0 - 4.0 * std::fabs(phase - 0.5);
}

double Oscillator::Sine(double frequency)
{
    return std::sin(TAU * Advance(frequency));
}

// -- Envelopes

double StrikeEnvelope(double t, double attack, double decay)
{
    if (t < 0.0)
    {
        return 0.0;
    }
    if (t < attack)
    {
        return std::sin(0.5 * PI * t / attack);
    }
    return std::exp(-(t - attack) / decay);
}

double NoteEnvelope(double t, double length, double attack, double decay, double sustain, double release)
{
    if (t < 0.0)
    {
        return 0.0;
    }
    // Level while the note is held. The release scales held(length), so a note shorter than its
    // attack fades from the level it had reached instead of jumping to full.
    const auto held = [&](double at) {
        if (at < attack)
        {
            return std::sin(0.5 * PI * at / attack);
        }
        return sustain + (1.0 - sustain) * std::exp(-(at - attack) / decay);
    };
    if (t < length)
    {
        return held(t);
    }
    const double after = t - length;
    return after >= release ? 0.0 : held(length) * (0.5 + 0.5 * std::cos(PI * after / release));
}

double Hann(double t, double length)
{
    if (t <= 0.0 || t >= length)
    {
        return 0.0;
    }
    return 0.5 - 0.5 * std::cos(TAU * t / length);
}

// -- Reverb

namespace
{

// A delay line that feeds back through a one-pole low-pass, so each lap returns quieter and
// duller. The length must be at least 1, as the index wraps by the buffer's size.
class Comb
{
public:
    Comb(size_t length, double feedback, double damping) : m_buffer(length, 0.0), m_feedback(feedback), m_damp(damping) {}
    double Process(double input)
    {
        const double output = m_buffer[m_index];
        m_store = output * (1.0 - m_damp) + m_store * m_damp;
        m_buffer[m_index] = input + m_store * m_feedback;
        m_index = (m_index + 1) % m_buffer.size();
        return output;
    }

private:
    Samples m_buffer;
    double m_feedback;
    double m_damp;
    double m_store = 0.0;
    size_t m_index = 0;
};

class AllPass
{
public:
    explicit AllPass(size_t length) : m_buffer(length, 0.0) {}
    double Process(double input)
    {
        const double delayed = m_buffer[m_index];
        m_buffer[m_index] = input + delayed * 0.5;
        m_index = (m_index + 1) % m_buffer.size();
        // A single click comes out as -1 at once, then 1, 0.5, 0.25 and so on, one delay apart,
        // which thickens the combs' echoes.
        return delayed - input;
    }

private:
    Samples m_buffer;
    size_t m_index = 0;
};

} // namespace

void AddReverb(Samples& samples, int sampleRate, double wet, double roomSize, double damping)
{
    // Delay lengths tuned at 44.1 kHz, scaled to this rate; mutually prime so the echoes never line up.
    constexpr std::array<size_t, 8> COMBS{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<size_t, 4> ALLPASSES{556, 441, 341, 225};
    const double scale = sampleRate / 44100.0;
    std::vector<Comb> combs;
    for (const size_t length : COMBS)
    {
        // The feedback must stay below 1 or the room grows without end: a roomSize of 0.75 gives
        // 0.805, and 1 gives 0.98.
        combs.emplace_back(static_cast<size_t>(static_cast<double>(length) * scale), 0.28 + 0.7 * roomSize, 0.4 * damping);
    }
    std::vector<AllPass> allPasses;
    for (const size_t length : ALLPASSES)
    {
        allPasses.emplace_back(static_cast<size_t>(static_cast<double>(length) * scale));
    }
    for (double& sample : samples)
    {
        const double input = sample * 0.015;
        double room = 0.0;
        for (Comb& comb : combs)
        {
            room += comb.Process(input);
        }
        for (AllPass& allPass : allPasses)
        {
            room = allPass.Process(room);
        }
        sample += room * wet * 3.0;
    }
}

// -- Buffers

void MixInto(Samples& target, const Samples& source, double atSeconds, int sampleRate, double gain)
{
    const auto start = static_cast<size_t>(std::max(0.0, std::round(atSeconds * sampleRate)));
    if (target.size() < start + source.size())
    {
        target.resize(start + source.size(), 0.0);
    }
    for (size_t i = 0; i < source.size(); ++i)
    {
        target[start + i] += source[i] * gain;
    }
}

void FoldIntoLoop(Samples& samples, size_t length)
{
    for (size_t i = length; i < samples.size(); ++i)
    {
        // With a length of 4, sample 9 lands on 1, so a tail of several laps folds too. The length
        // must not be 0.
        samples[i % length] += samples[i];
    }
    samples.resize(length, 0.0);
}

void CrossfadeIntoLoop(Samples& samples, size_t length, size_t fade)
{
    samples.resize(std::max(samples.size(), length + fade), 0.0);
    for (size_t i = 0; i < fade; ++i)
    {
        const double w = 0.5 * PI * static_cast<double>(i) / static_cast<double>(fade);
        // At i = 0 only samples[length] is heard, the natural successor of the loop's last sample,
        // so the seam is continuous.
        samples[i] = samples[i] * std::sin(w) + samples[length + i] * std::cos(w);
    }
    samples.resize(length);
}

void RemoveOffset(Samples& samples, int sampleRate, bool loop)
{
    Svf filter;
    filter.Set(30.0, 0.7071, sampleRate);
    if (loop)
    {
        for (const double sample : samples)
        {
            filter.Process(sample); // one lap to settle: the second lap starts where the loop ends
        }
    }
    for (double& sample : samples)
    {
        sample = filter.Process(sample).high;
    }
}

void TrimAndFade(Samples& samples, int sampleRate, double floorDecibels, double fadeSeconds)
{
    double peak = 0.0;
    for (const double sample : samples)
    {
        peak = std::max(peak, std::fabs(sample));
    }
    const double floor = peak * std::pow(10.0, floorDecibels / 20.0);
    size_t end = samples.size();
    while (end > 0 && std::fabs(samples[end - 1]) < floor)
    {
        --end;
    }
    const auto fade = static_cast<size_t>(fadeSeconds * sampleRate);
    // Half the fade covers the quiet tail and half the last audible part; the buffer never grows.
    // A silent take has a floor of 0 and is not trimmed.
    samples.resize(std::min(samples.size(), end + fade / 2));
    const size_t fadeStart = samples.size() > fade ? samples.size() - fade : 0;
    for (size_t i = fadeStart; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i - fadeStart + 1) / static_cast<double>(samples.size() - fadeStart);
        samples[i] *= 0.5 + 0.5 * std::cos(PI * t);
    }
    const auto fadeIn = std::min(samples.size(), static_cast<size_t>(0.001 * sampleRate));
    for (size_t i = 0; i < fadeIn; ++i)
    {
        samples[i] *= static_cast<double>(i) / static_cast<double>(fadeIn);
    }
}

void Normalise(Samples& samples, double peakDecibels)
{
    double peak = 0.0;
    for (const double sample : samples)
    {
        peak = std::max(peak, std::fabs(sample));
    }
    if (peak <= 0.0)
    {
        return;
    }
    // The level is given as a negative number: -20 puts the peak at 0.1. Silence has already
    // returned above, since it would divide by zero.
    const double gain = std::pow(10.0, peakDecibels / 20.0) / peak;
    for (double& sample : samples)
    {
        sample *= gain;
    }
}

} // namespace SoundSynth
