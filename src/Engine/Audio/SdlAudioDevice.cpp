#include "Engine/Audio/SdlAudioDevice.h"

#include "Engine/Audio/MixerRenderer.h"
#include "Engine/Base/Log.h"

#include <SDL.h>

#include <cstring>
#include <span>

namespace Engine::Audio
{

namespace
{

std::string SdlError()
{
    const char* error = SDL_GetError();
    return (error != nullptr && error[0] != '\0') ? std::string(error) : std::string("unknown reason");
}

// Opens the default output of whichever driver SDL's audio subsystem runs on now; 0 and `error` when it cannot.
SDL_AudioDeviceID OpenDefault(const SdlAudioDeviceSettings& settings, SDL_AudioSpec& obtained, void* user,
                              SDL_AudioCallback callback, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        error = SdlError();
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = settings.sampleRate;
    wanted.format = AUDIO_F32SYS; // SDL converts if the card wants another format; the mixer works in floats
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(settings.bufferFrames);
    wanted.callback = callback;
    wanted.userdata = user;
    // The rate may change (the mixer resamples to whatever the card runs at); format and channels stay ours.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0)
    {
        error = SdlError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(const SdlAudioDeviceSettings& settings)
{
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec obtained{};
    std::string defaultError;
    SDL_AudioDeviceID id = OpenDefault(settings, obtained, device.get(), &SdlAudioDevice::Callback, defaultError);
    std::string fallbackNote;
    if (id == 0 && settings.allowDummyFallback)
    {
        // With no sound card the default device fails; SDL's dummy driver still runs the callback in real time.
        // The hint overrides SDL_AUDIODRIVER from the environment, which may be what named the missing driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyError;
        id = OpenDefault(settings, obtained, device.get(), &SdlAudioDevice::Callback, dummyError);
        if (id == 0)
        {
            Log::Error("Audio: no device plays: the default device failed ({}) and so did SDL's dummy driver ({})",
                       defaultError, dummyError);
            return nullptr;
        }
        fallbackNote = fmt::format(" (the default device failed: {})", defaultError);
    }
    else if (id == 0)
    {
        Log::Error("Audio: no device plays: the default device failed ({})", defaultError);
        return nullptr;
    }

    device->m_device = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->m_driver = driver != nullptr ? driver : "unknown";
    device->m_sampleRate = obtained.freq;
    device->m_bufferFrames = obtained.samples;
    device->m_name = device->IsDummy() ? std::string("SDL dummy driver")
                                       : fmt::format("default device of SDL driver '{}'", device->m_driver);
    Log::Info("Audio: playing on the {}, {} Hz, {} frames per buffer{}", device->m_name, device->m_sampleRate,
              device->m_bufferFrames, fallbackNote);
    return device;
}

SdlAudioDevice::~SdlAudioDevice()
{
    Stop();
    if (m_device != 0)
    {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::Start(MixerRenderer& renderer)
{
    SDL_LockAudioDevice(m_device);
    m_renderer = &renderer;
    SDL_UnlockAudioDevice(m_device);
    SDL_PauseAudioDevice(m_device, 0);
}

void SdlAudioDevice::Stop()
{
    if (m_device == 0)
    {
        return;
    }
    SDL_PauseAudioDevice(m_device, 1);
    // Once the lock is ours no callback is running, and with the renderer cleared none will reach it again.
    SDL_LockAudioDevice(m_device);
    m_renderer = nullptr;
    SDL_UnlockAudioDevice(m_device);
}

std::uint64_t SdlAudioDevice::CallbackCount() const
{
    return m_callbackCount.load(std::memory_order_relaxed);
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int length)
{
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->m_callbackCount.fetch_add(1, std::memory_order_relaxed);
    const std::span<float> samples(reinterpret_cast<float*>(stream), static_cast<size_t>(length) / sizeof(float));
    if (device->m_renderer == nullptr)
    {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    device->m_renderer->Render(samples);
}

} // namespace Engine::Audio
