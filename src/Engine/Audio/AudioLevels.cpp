/*
 * Converts between decibels and linear gain, and measures the peak and RMS level of sample blocks.
 */
#include "Engine/Audio/AudioLevels.h"

#include <cmath>

namespace Engine::Audio
{

float DecibelsToGain(float decibels)
{
    // Written as a negated comparison so that NaN also ends up as silence.
    if (!(decibels > SILENCE_DECIBELS))
    {
        return 0.0f;
    }
    // At -20 dB this gives a gain of 0.1.
    return std::pow(10.0f, decibels / 20.0f);
}

float GainToDecibels(float gain)
{
    if (!(gain > 0.0f))
    {
        return SILENCE_DECIBELS;
    }
    const float decibels = 20.0f * std::log10(gain);
    return decibels < SILENCE_DECIBELS ? SILENCE_DECIBELS : decibels;
}

float PeakLevel(std::span<const float> samples)
{
    float peak = 0.0f;
    for (const float sample : samples)
    {
        // fmax passes over a NaN sample and keeps the peak so far.
        peak = std::fmax(peak, std::fabs(sample));
    }
    return peak;
}

float RmsLevel(std::span<const float> samples)
{
    if (samples.empty())
    {
        return 0.0f;
    }
    double sum = 0.0;
    for (const float sample : samples)
    {
        sum += static_cast<double>(sample) * sample;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

} // namespace Engine::Audio
