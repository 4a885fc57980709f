// The headless device: no sound card, but playback time still passes. Each Advance renders the frame's worth of
// sound (rounded so that the total never drifts from the time given), so a clip of 1.5 s ends after 1.5 s of frames.
// Tests can capture what was rendered and measure it (AudioLevels.h).
#pragma once

#include "Engine/Audio/AudioDevice.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine::Audio
{

struct NullAudioDeviceSettings
{
    int sampleRate = 44100;
    // Keep every rendered frame in memory for Captured(). Off by default: a long run would keep growing.
    bool capture = false;
};

class NullAudioDevice final : public AudioDevice
{
public:
    explicit NullAudioDevice(const NullAudioDeviceSettings& settings = {});

    const std::string& Name() const override { return m_name; }
    int SampleRate() const override { return m_sampleRate; }
    bool RendersOnItsOwnThread() const override { return false; }
    void Start(MixerRenderer& renderer) override;
    void Stop() override;
    void Advance(double seconds) override;

    // Renders exactly this many frames now (tests that think in samples rather than seconds).
    void RenderFrames(std::int64_t frames);
    std::int64_t FramesRendered() const { return m_framesRendered; }

    void SetCapture(bool capture) { m_capture = capture; }
    bool IsCapturing() const { return m_capture; }
    // Interleaved stereo frames rendered while capturing, oldest first.
    std::span<const float> Captured() const { return m_captured; }
    // The captured samples from this frame index (of the capture) to the end.
    std::span<const float> CapturedSince(std::int64_t frame) const;
    std::int64_t CapturedFrames() const { return static_cast<std::int64_t>(m_captured.size() / 2); }
    void ClearCapture() { m_captured.clear(); }

private:
    std::string m_name = "null device";
    int m_sampleRate = 44100;
    bool m_capture = false;
    MixerRenderer* m_renderer = nullptr;
    double m_secondsAdvanced = 0.0;
    std::int64_t m_framesRendered = 0;
    std::vector<float> m_scratch;
    std::vector<float> m_captured;
};

} // namespace Engine::Audio
