/*
 * Turns a buffer of samples into a WAV file: a 44-byte header, then two bytes per sample. All
 * numbers go through one helper that emits the lowest byte first.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace SoundSynth
{

namespace
{
// WAV is little-endian whatever the machine.
void Put(std::ofstream& file, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        file.put(static_cast<char>((value >> (8U * static_cast<unsigned>(i))) & 0xFFU));
    }
}
} // namespace

bool WriteWav(const std::string& path, const Samples& samples, int sampleRate)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
    {
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    file.write("RIFF", 4);
    // The size field leaves out the first 8 bytes of the file, so the 44-byte header counts as 36.
    Put(file, 36 + dataBytes, 4);
    file.write("WAVEfmt ", 8);
    Put(file, 16, 4);
    Put(file, 1, 2); // PCM
    Put(file, 1, 2); // mono
    Put(file, static_cast<std::uint32_t>(sampleRate), 4);
    Put(file, static_cast<std::uint32_t>(sampleRate * 2), 4);
    Put(file, 2, 2);
    Put(file, 16, 2);
    file.write("data", 4);
    Put(file, dataBytes, 4);
    for (const double sample : samples)
    {
        const long value = std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0);
        // Going through 16 unsigned bits keeps the two's complement pattern: -1 becomes FF FF.
        Put(file, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))), 2);
    }
    return static_cast<bool>(file);
}

} // namespace SoundSynth
