// Loudness arithmetic shared by the mixer, its tests and the sound tools: decibels and linear gain, and the peak
// and RMS level of a block of samples. Gains are linear factors throughout the audio code (1 = unchanged, 0 =
// silent); decibels appear only where a person reads a level.
#pragma once

#include <span>

namespace Engine::Audio
{

// Anything at or below this many decibels counts as silence (gain 0), the way mixer faders bottom out.
inline constexpr float SILENCE_DECIBELS = -80.0f;

float DecibelsToGain(float decibels);
// SILENCE_DECIBELS for a gain of 0 (or below).
float GainToDecibels(float gain);

// The largest absolute sample value; 0 for no samples.
float PeakLevel(std::span<const float> samples);
// The root mean square of the samples; 0 for no samples.
float RmsLevel(std::span<const float> samples);

} // namespace Engine::Audio
