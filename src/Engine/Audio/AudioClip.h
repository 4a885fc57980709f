// A sound clip: PCM frames (mono or stereo) at the clip's own sample rate, kept as 32-bit floats in -1..1 with the
// channels interleaved. Clips come from WAV files or are made in code from sample buffers; they never change after
// they are made, so the mixing thread reads them without locks. The mixer resamples each clip to the device rate
// (and by the voice's pitch) while it plays, so a clip's rate never has to match the device's.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio
{

class AudioClip
{
public:
    // What loading a clip gave: the clip, or one message naming the file (also logged).
    struct [[nodiscard]] LoadResult
    {
        std::shared_ptr<const AudioClip> clip;
        std::string error;

        bool Ok() const { return clip != nullptr; }
        explicit operator bool() const { return Ok(); }
    };

    // Clips hold one or two channels: more are mixed down to two when a file is loaded.
    static constexpr int MAXIMUM_CHANNELS = 2;

    // From interleaved samples. One or two channels and a positive rate, or it is a programmer error; samples
    // outside -1..1 are kept (the mixer's output stage limits the sum), a trailing partial frame is dropped.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::span<const float> interleaved,
                                                        int channels, int sampleRate);
    static std::shared_ptr<const AudioClip> FromSamples16(std::string name, std::span<const std::int16_t> interleaved,
                                                          int channels, int sampleRate);

    // A WAV file: PCM of 8, 16, 24 or 32 bits, 32-bit float, or the compressed kinds SDL reads. Its name is the
    // file name without folder and extension.
    [[nodiscard]] static LoadResult LoadFile(const std::string& path);
    // The same from bytes in memory; `sourceName` names them in messages and becomes the clip's name.
    [[nodiscard]] static LoadResult FromWavBytes(std::span<const std::uint8_t> bytes, std::string_view sourceName);

    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    int SampleRate() const { return m_sampleRate; }
    // The length in frames (one sample per channel) at the clip's own rate.
    std::int64_t LengthSamples() const { return m_frameCount; }
    double LengthSeconds() const { return static_cast<double>(m_frameCount) / m_sampleRate; }

    std::span<const float> Samples() const { return m_samples; }
    // The sample of one channel in one frame; a mono clip answers the same for both channels.
    float Sample(std::int64_t frame, int channel) const
    {
        return m_samples[static_cast<size_t>(frame * m_channels + (channel < m_channels ? channel : 0))];
    }

    AudioClip(std::string name, std::vector<float> interleaved, int channels, int sampleRate);

private:
    std::string m_name;
    std::vector<float> m_samples;
    int m_channels = 1;
    int m_sampleRate = 44100;
    std::int64_t m_frameCount = 0;
};

} // namespace Engine::Audio
