// Writes a mono 16-bit PCM WAV file: the plainest format every engine and tool reads.
#pragma once

#include "Dsp.h"

#include <string>

namespace SoundSynth
{

// Samples in -1..1 (clipped beyond); false when the file cannot be written.
bool WriteWav(const std::string& path, const Samples& samples, int sampleRate);

} // namespace SoundSynth
