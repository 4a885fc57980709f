// Where mixed sound goes: a sound card through SDL (SdlAudioDevice), or nowhere at the pace of the scene's clock
// (NullAudioDevice). A device asks its renderer for interleaved stereo frames at its own rate, either on a thread
// of its own (a real device's callback) or when the main thread advances it (the null device). It does no mixing.
#pragma once

#include <string>

namespace Engine::Audio
{

class MixerRenderer;

class AudioDevice
{
public:
    virtual ~AudioDevice() = default;
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // What plays, as the log line at start-up names it.
    virtual const std::string& Name() const = 0;
    virtual int SampleRate() const = 0;
    // True when the device renders on its own thread; false when only Advance makes it render.
    virtual bool RendersOnItsOwnThread() const = 0;

    // From now on the device asks `renderer` for sound (borrowed until Stop). Stop returns only once the renderer
    // will not be called again.
    virtual void Start(MixerRenderer& renderer) = 0;
    virtual void Stop() = 0;

    // The main thread's frame: `seconds` of real time went by. The null device renders that much sound now; a
    // device with its own thread has nothing to do.
    virtual void Advance(double /*seconds*/) {}
};

} // namespace Engine::Audio
