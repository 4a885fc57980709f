// The SDL device path on a machine without a sound card: SDL's dummy driver, asked for by name or reached by the
// fallback when the named driver does not exist, still calls the mixer in real time, so a clip plays to its end.
#include "AudioTestSupport.h"

#include "Engine/Audio/SdlAudioDevice.h"
#include "Engine/Base/Log.h"

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace AudioTest;

namespace
{

// Waits (in real time: the device has its own thread) for the voice to end, at most a few seconds.
bool PlaysToTheEnd(Mixer& mixer, VoiceHandle voice)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
        mixer.Update(0.0);
        if (!mixer.IsVoiceActive(voice))
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void ExpectAClipToPlayThrough(const char* driver, const char* logged)
{
    setenv("SDL_AUDIODRIVER", driver, 1);
    Engine::Log::Capture log;
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsDummy());
    EXPECT_GT(device->SampleRate(), 0);
    ASSERT_EQ(log.Lines().size(), 1U) << "one line says which device plays";
    EXPECT_EQ(log.Lines()[0].text.rfind(logged, 0), 0U) << log.Lines()[0].text;

    SdlAudioDevice& sdl = *device;
    Mixer mixer(MixerAsset::Default(), std::move(device));
    EXPECT_TRUE(mixer.Device().RendersOnItsOwnThread());
    const VoiceHandle voice = mixer.StartVoice({.clip = ConstantClip(0.2), .group = mixer.FindGroup("SFX")});
    EXPECT_TRUE(mixer.IsVoiceActive(voice));
    EXPECT_TRUE(PlaysToTheEnd(mixer, voice));
    EXPECT_GT(sdl.CallbackCount(), 0U);
    EXPECT_GE(mixer.FramesRendered(), static_cast<std::uint64_t>(0.2 * mixer.SampleRate()));
}

TEST(SdlAudioDevice, PlaysAClipOnTheDummyDriver)
{
    ExpectAClipToPlayThrough("dummy", "Audio: playing on the SDL dummy driver");
}

TEST(SdlAudioDevice, FallsBackToTheDummyDriverWhenTheDefaultDeviceFails)
{
    ExpectAClipToPlayThrough("no-such-driver", "Audio: playing on the SDL dummy driver, ");
}

} // namespace
