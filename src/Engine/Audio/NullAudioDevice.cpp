#include "Engine/Audio/NullAudioDevice.h"

#include "Engine/Audio/MixerRenderer.h"
#include "Engine/Base/Assert.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio
{

namespace
{
// Rendering in pieces keeps the scratch buffer small however long a frame was.
constexpr std::int64_t CHUNK_FRAMES = 1024;
} // namespace

NullAudioDevice::NullAudioDevice(const NullAudioDeviceSettings& settings)
    : m_sampleRate(settings.sampleRate), m_capture(settings.capture), m_scratch(CHUNK_FRAMES * 2)
{
    SCOOPS_ASSERT(settings.sampleRate > 0, "a device needs a positive sample rate");
}

void NullAudioDevice::Start(MixerRenderer& renderer)
{
    m_renderer = &renderer;
}

void NullAudioDevice::Stop()
{
    m_renderer = nullptr;
}

void NullAudioDevice::Advance(double seconds)
{
    if (!(seconds > 0.0))
    {
        return;
    }
    // Frames are counted from the total time, so 1/60 s frames at 44,100 Hz give 735 frames each, never 734 now
    // and 736 later through rounding.
    m_secondsAdvanced += seconds;
    const auto due = static_cast<std::int64_t>(std::llround(m_secondsAdvanced * m_sampleRate));
    RenderFrames(due - m_framesRendered);
}

void NullAudioDevice::RenderFrames(std::int64_t frames)
{
    while (frames > 0)
    {
        const std::int64_t count = std::min(frames, CHUNK_FRAMES);
        const std::span<float> block(m_scratch.data(), static_cast<size_t>(count) * 2);
        if (m_renderer != nullptr)
        {
            m_renderer->Render(block);
        }
        else
        {
            std::fill(block.begin(), block.end(), 0.0f);
        }
        if (m_capture)
        {
            m_captured.insert(m_captured.end(), block.begin(), block.end());
        }
        m_framesRendered += count;
        frames -= count;
    }
    // Frames rendered by hand count as time passed, so a later Advance does not render them twice.
    m_secondsAdvanced = std::max(m_secondsAdvanced, static_cast<double>(m_framesRendered) / m_sampleRate);
}

std::span<const float> NullAudioDevice::CapturedSince(std::int64_t frame) const
{
    const size_t start = static_cast<size_t>(std::clamp<std::int64_t>(frame, 0, CapturedFrames())) * 2;
    return std::span<const float>(m_captured).subspan(start);
}

} // namespace Engine::Audio
