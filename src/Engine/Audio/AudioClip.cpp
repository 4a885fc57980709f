/*
 * Makes clips from float samples, 16-bit samples or WAV data, and each route ends in the one
 * constructor, which trims the samples to whole frames and counts them. Loading a file reads all
 * its bytes and hands them to the in-memory loader, where SDL decodes them and converts them to
 * floats. A failed load returns no clip but a message, which is logged on the way out.
 */
#include "Engine/Audio/AudioClip.h"

#include "Engine/Base/Assert.h"
#include "Engine/Base/Log.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Engine::Audio
{

namespace
{

AudioClip::LoadResult Failure(std::string message)
{
    // Logged first, because the next line moves the text into the result.
    Log::Error(message);
    return {.clip = nullptr, .error = std::move(message)};
}

// SDL keeps its last error in one thread-local string; an empty one would make a message that says nothing.
std::string SdlError()
{
    const char* error = SDL_GetError();
    return (error != nullptr && error[0] != '\0') ? std::string(error) : std::string("unknown reason");
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> interleaved, int channels, int sampleRate)
    : m_name(std::move(name)), m_samples(std::move(interleaved)), m_channels(channels), m_sampleRate(sampleRate)
{
    // The channel count divides the sample count below, so it must not be 0.
    SCOOPS_ASSERT(channels >= 1 && channels <= MAXIMUM_CHANNELS, "an audio clip has one or two channels");
    SCOOPS_ASSERT(sampleRate > 0, "an audio clip needs a positive sample rate");
    // Seven samples in stereo become six, which is three frames; a frame index below the frame
    // count then has a sample for each channel.
    m_samples.resize(m_samples.size() - m_samples.size() % static_cast<size_t>(channels));
    m_frameCount = static_cast<std::int64_t>(m_samples.size()) / channels;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::span<const float> interleaved,
                                                        int channels, int sampleRate)
{
    return std::make_shared<const AudioClip>(std::move(name), std::vector<float>(interleaved.begin(), interleaved.end()),
                                             channels, sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples16(std::string name, std::span<const std::int16_t> interleaved,
                                                          int channels, int sampleRate)
{
    std::vector<float> samples;
    samples.reserve(interleaved.size());
    for (const std::int16_t sample : interleaved)
    {
        // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
        samples.push_back(static_cast<float>(sample) / 32768.0f);
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

AudioClip::LoadResult AudioClip::LoadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return Failure(fmt::format("audio clip '{}': cannot open the file", path));
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
    {
        return Failure(fmt::format("audio clip '{}': cannot read the file", path));
    }
    return FromWavBytes(bytes, path);
}

AudioClip::LoadResult AudioClip::FromWavBytes(std::span<const std::uint8_t> bytes, std::string_view sourceName)
{
    if (bytes.empty())
    {
        return Failure(fmt::format("audio clip '{}': the file is empty", sourceName));
    }
    // The stream only points at the caller's bytes, which is enough because it is used up before
    // this function returns.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr)
    {
        return Failure(fmt::format("audio clip '{}': cannot read the bytes: {}", sourceName, SdlError()));
    }
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // Clears any older error, so that a message built below does not report an unrelated failure.
    SDL_ClearError();
    // The argument 1 makes SDL close the stream whether or not loading succeeds, so no path here
    // closes it. The sample buffer belongs to SDL and has to go back through SDL_FreeWAV.
    if (SDL_LoadWAV_RW(stream, 1, &wavFormat, &buffer, &length) == nullptr)
    {
        return Failure(fmt::format("audio clip '{}': not a WAV file that can be read: {}", sourceName, SdlError()));
    }

    // Into interleaved floats at the file's own rate; more than two channels become two.
    const int channels = wavFormat.channels > MAXIMUM_CHANNELS ? MAXIMUM_CHANNELS : wavFormat.channels;
    SDL_AudioCVT convert;
    // The same rate is given for source and target, so only the sample format and channel count
    // change. The result is negative on failure, and 0 when the samples already have the wanted
    // form.
    if (SDL_BuildAudioCVT(&convert, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), wavFormat.freq) < 0)
    {
        SDL_FreeWAV(buffer);
        return Failure(fmt::format("audio clip '{}': cannot convert its samples ({} channels, {} Hz): {}", sourceName,
                                   wavFormat.channels, wavFormat.freq, SdlError()));
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
    // times the input; 8-bit samples, for one, grow fourfold as floats.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(convert.len_mult));
    std::memcpy(work.data(), buffer, length);
    // Freed as soon as it is copied, so the returns below have no SDL memory to release.
    SDL_FreeWAV(buffer);
    convert.buf = work.data();
    convert.len = static_cast<int>(length);
    if (convert.needed != 0 && SDL_ConvertAudio(&convert) < 0)
    {
        return Failure(fmt::format("audio clip '{}': cannot convert its samples: {}", sourceName, SdlError()));
    }
    // len_cvt is filled in by the conversion, so when none was needed the original length counts.
    // A thousand mono 16-bit samples go in as 2000 bytes and come out as 4000, which makes 1000
    // floats.
    const int convertedBytes = convert.needed != 0 ? convert.len_cvt : convert.len;
    std::vector<float> samples(static_cast<size_t>(convertedBytes) / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));

    // A source name of "sounds/door.wav" gives the clip name "door".
    std::string name = std::filesystem::path(std::string(sourceName)).stem().string();
    return {.clip = std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, wavFormat.freq),
            .error = {}};
}

} // namespace Engine::Audio
