// Shared by the audio tests: a headless scene whose mixer renders into a capture, clips of a constant value (so
// that every gain shows up exactly in the captured level), and a writer of small WAV files.
#pragma once

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioLevels.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/Mixer.h"
#include "Engine/Audio/NullAudioDevice.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace AudioTest
{

using namespace Engine::Audio;

// A mono clip holding `value` in every sample: the mixer's output then equals value times every gain on the way.
inline std::shared_ptr<const AudioClip> ConstantClip(double seconds, float value = 0.25f, int sampleRate = 44100,
                                                     std::string name = "constant")
{
    const std::vector<float> samples(static_cast<size_t>(std::llround(seconds * sampleRate)), value);
    return AudioClip::FromSamples(std::move(name), samples, 1, sampleRate);
}

// The peak of the left channel of captured stereo frames.
inline float LeftPeak(std::span<const float> stereo)
{
    float peak = 0.0f;
    for (size_t i = 0; i < stereo.size(); i += 2)
    {
        peak = std::fmax(peak, std::fabs(stereo[i]));
    }
    return peak;
}

// A mixer on a capturing null device, wired into a scene: frames of the scene render the mixer's sound.
class AudioSceneTest : public ::testing::Test
{
protected:
    explicit AudioSceneTest(int sampleRate = 44100, MixerSettings settings = {})
    {
        auto device = std::make_unique<NullAudioDevice>(NullAudioDeviceSettings{.sampleRate = sampleRate, .capture = true});
        m_device = device.get();
        m_mixer = std::make_unique<Mixer>(MixerAsset::Default(), std::move(device), settings);
        m_scene = std::make_unique<Engine::Scene>();
        m_scene->System<AudioSystem>().SetMixer(m_mixer.get());
    }
    ~AudioSceneTest() override
    {
        m_scene.reset(); // sources stop their voices while the mixer is still there
    }

    AudioSource& AddSource(const std::string& name = "Source")
    {
        return m_scene->CreateObject(name).AddComponent<AudioSource>();
    }
    MixerGroupId Group(const char* name) const { return m_mixer->FindGroup(name); }
    // The captured frames of the last `frames` scene frames, measured on the left channel.
    float LevelOfLastFrames(int frames) const
    {
        const std::int64_t perFrame = std::llround(static_cast<double>(m_device->SampleRate()) / 60.0);
        return LeftPeak(m_device->CapturedSince(m_device->CapturedFrames() - frames * perFrame));
    }

    NullAudioDevice* m_device = nullptr;
    std::unique_ptr<Mixer> m_mixer;
    std::unique_ptr<Engine::Scene> m_scene;
};

// A RIFF WAV file in memory: 16-bit PCM (format 1) or 32-bit float (format 3), interleaved.
inline std::vector<std::uint8_t> WavBytes(const std::vector<float>& interleaved, int channels, int sampleRate,
                                          bool asFloat)
{
    const int bytesPerSample = asFloat ? 4 : 2;
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * static_cast<size_t>(bytesPerSample));
    std::vector<std::uint8_t> bytes;
    const auto put = [&](const void* data, size_t size) {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
    };
    const auto put32 = [&](std::uint32_t value) { put(&value, 4); };
    const auto put16 = [&](std::uint16_t value) { put(&value, 2); };
    put("RIFF", 4);
    put32(36 + dataBytes);
    put("WAVEfmt ", 8);
    put32(16);
    put16(asFloat ? 3 : 1);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(sampleRate));
    put32(static_cast<std::uint32_t>(sampleRate * channels * bytesPerSample));
    put16(static_cast<std::uint16_t>(channels * bytesPerSample));
    put16(static_cast<std::uint16_t>(bytesPerSample * 8));
    put("data", 4);
    put32(dataBytes);
    for (const float sample : interleaved)
    {
        if (asFloat)
        {
            put(&sample, 4);
        }
        else
        {
            put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample * 32767.0f))));
        }
    }
    return bytes;
}

} // namespace AudioTest
