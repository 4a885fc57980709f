// The sound card, through SDL's audio device: the mixer runs in SDL's audio callback on SDL's audio thread.
// Opening tries the system's default device first; when there is none (a machine without a sound card, a
// container), it falls back to SDL's "dummy" driver, which plays nothing but still calls back in real time, so the
// game behaves the same. One log line says which device plays.
#pragma once

#include "Engine/Audio/AudioDevice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Engine::Audio
{

struct SdlAudioDeviceSettings
{
    int sampleRate = 44100; // asked for; the device may give another rate, which the mixer then uses
    int bufferFrames = 512;   // about 12 ms at 44,100 Hz: short enough for a button click to feel immediate
    bool allowDummyFallback = true;
};

class SdlAudioDevice final : public AudioDevice
{
public:
    // Nothing (and a log line saying why) when not even the fallback opens.
    static std::unique_ptr<SdlAudioDevice> Open(const SdlAudioDeviceSettings& settings = {});
    ~SdlAudioDevice() override;

    const std::string& Name() const override { return m_name; }
    int SampleRate() const override { return m_sampleRate; }
    bool RendersOnItsOwnThread() const override { return true; }
    void Start(MixerRenderer& renderer) override;
    void Stop() override;

    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& DriverName() const { return m_driver; }
    bool IsDummy() const { return m_driver == "dummy"; }
    int BufferFrames() const { return m_bufferFrames; }
    // Times SDL called for sound since Start (the callback is running when this grows).
    std::uint64_t CallbackCount() const;

private:
    SdlAudioDevice() = default;
    static void Callback(void* self, std::uint8_t* stream, int length);

    std::uint32_t m_device = 0;
    std::string m_name;
    std::string m_driver;
    int m_sampleRate = 44100;
    int m_bufferFrames = 512;
    MixerRenderer* m_renderer = nullptr; // set and cleared with SDL's device lock held
    std::atomic<std::uint64_t> m_callbackCount{0};
};

} // namespace Engine::Audio
