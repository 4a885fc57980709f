// Clips from WAV files and from sample buffers: channels, rates and lengths, the values read back, and the one
// clear message for a file that cannot be read.
#include "AudioTestSupport.h"

#include "Engine/Base/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace AudioTest;

namespace
{

// Turns WAV bytes and raw sample buffers into clips and checks the name, channels, rate, length
// and sample values that come back, or the error when there is no clip. WavBytes builds the good
// WAV input in memory; the first test sends it through a temporary file and LoadFile, while others
// hand bytes or samples straight to the clip factories. One test also plays a clip through a Mixer
// on a capturing NullAudioDevice, so channel order is checked at the output too.
std::string WriteTemporaryFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

TEST(AudioClip, LoadsA16BitMonoWavWithItsLengthInSamplesAndSeconds)
{
    // 11025 samples at 22050 Hz last exactly 0.5 s. The alternating sign tells an even sample from
    // an odd one when they are read back.
    std::vector<float> samples(11025);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        samples[i] = (i % 2 == 0) ? 0.5f : -0.5f;
    }
    const std::string path = WriteTemporaryFile("scoops-audio-mono16.wav", WavBytes(samples, 1, 22050, false));
    const AudioClip::LoadResult loaded = AudioClip::LoadFile(path);
    // Removed before the assertion, because a failing ASSERT_TRUE returns from the test and would
    // leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded) << loaded.error;
    const AudioClip& clip = *loaded.clip;
    EXPECT_EQ(clip.Name(), "scoops-audio-mono16");
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_EQ(clip.SampleRate(), 22050);
    EXPECT_EQ(clip.LengthSamples(), 11025);
    EXPECT_DOUBLE_EQ(clip.LengthSeconds(), 0.5);
    // 0.5 is written as lround(16383.5) = 16384, so the value read back may be off by a rounding
    // step; the tolerance covers that.
    EXPECT_NEAR(clip.Sample(0, 0), 0.5f, 1e-4f);
    EXPECT_NEAR(clip.Sample(1, 1), -0.5f, 1e-4f) << "a mono clip answers for both channels";
}

TEST(AudioClip, LoadsAFloatStereoWavKeepingBothChannels)
{
    const std::vector<float> samples{0.25f, -0.75f, 0.5f, -0.125f};
    const auto loaded = AudioClip::FromWavBytes(WavBytes(samples, 2, 48000, true), "sounds/Stereo.wav");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.clip->Name(), "Stereo");
    EXPECT_EQ(loaded.clip->Channels(), 2);
    EXPECT_EQ(loaded.clip->SampleRate(), 48000);
    EXPECT_EQ(loaded.clip->LengthSamples(), 2);
    // Samples are interleaved: frame 0, channel 1 is samples[1] and frame 1, channel 0 is
    // samples[2]. Floats are stored unchanged, so equality is exact.
    EXPECT_EQ(loaded.clip->Sample(0, 1), -0.75f);
    EXPECT_EQ(loaded.clip->Sample(1, 0), 0.5f);
}

TEST(AudioClip, AStereoClipPlaysItsChannelsLeftAndRight)
{
    const std::vector<float> samples{0.25f, -0.5f, 0.25f, -0.5f, 0.25f, -0.5f, 0.25f, -0.5f};
    NullAudioDevice* device = nullptr;
    auto owned = std::make_unique<NullAudioDevice>(NullAudioDeviceSettings{.capture = true});
    // The mixer takes ownership on the next line, so this plain pointer is good only while the
    // mixer lives.
    device = owned.get();
    Mixer mixer(MixerAsset::Default(), std::move(owned));
    mixer.StartVoice({.clip = AudioClip::FromSamples("stereo", samples, 2, 44100)});
    device->RenderFrames(2);
    ASSERT_EQ(device->Captured().size(), 4U);
    EXPECT_EQ(device->Captured()[0], 0.25f);
    EXPECT_EQ(device->Captured()[1], -0.5f);
}

TEST(AudioClip, AFileThatCannotBeReadGivesOneMessageNamingIt)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    const std::vector<Case> cases{
        {{}, "audio clip 'broken.wav': the file is empty"},
        {{'R', 'I', 'F', 'F', 1, 2, 3}, "audio clip 'broken.wav': not a WAV file that can be read: "},
        {std::vector<std::uint8_t>(64, 'x'), "audio clip 'broken.wav': not a WAV file that can be read: "},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so the count below covers this case's lines alone.
        Engine::Log::Capture log;
        const auto loaded = AudioClip::FromWavBytes(c.bytes, "broken.wav");
        ASSERT_FALSE(loaded);
        // rfind from position 0 can match only at the start, which makes this a prefix test; the
        // reason after the colon is left open.
        EXPECT_EQ(loaded.error.rfind(c.message, 0), 0U) << loaded.error;
        EXPECT_GT(loaded.error.size(), std::string(c.message).size() - 1) << "the reason follows";
        EXPECT_EQ(log.Lines().size(), 1U);
    }
    const auto missing = AudioClip::LoadFile("/nowhere/Missing.wav");
    EXPECT_EQ(missing.error, "audio clip '/nowhere/Missing.wav': cannot open the file");
}

TEST(AudioClip, SixteenBitSamplesFromCodeAreScaledToFullScale)
{
    const std::vector<std::int16_t> samples{-32768, 0, 16384, 32767};
    const auto clip = AudioClip::FromSamples16("pcm", samples, 1, 8000);
    // Full scale is 32768: -32768 gives exactly -1 and 16384 gives 0.5.
    EXPECT_EQ(clip->Sample(0, 0), -1.0f);
    EXPECT_EQ(clip->Sample(2, 0), 0.5f);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.0005);
}

} // namespace
