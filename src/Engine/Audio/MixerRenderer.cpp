/*
 * Turns queued commands into sound: voices and groups are changed by commands, then voices are
 * resampled and summed into the caller's stereo buffer. Each Render takes what has been sent,
 * works through the buffer in short blocks, limits the sum and publishes a status. Within a block
 * the group volumes move first, because the voices multiply by them. Voices and groups are touched
 * without a lock, so after construction only the rendering side may use them; Send and ReadStatus
 * stay with the two buffers that m_exchangeLock guards.
 */
#include "Engine/Audio/MixerRenderer.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Base/Assert.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio
{

namespace
{

constexpr double FIXED_ONE = 4294967296.0; // 2^32: one clip frame in a voice's fixed-point position

// Steps without overshooting: from 0.75 towards 1 by 0.5 gives 1, not 1.25. A value already at its
// target stays there.
float MoveTowards(float value, float target, float amount)
{
    return value < target ? std::min(target, value + amount) : std::max(target, value - amount);
}

} // namespace

MixerRenderer::MixerRenderer(const MixerAsset& asset, int voiceCount, int sampleRate)
    : m_sampleRate(sampleRate), m_voices(static_cast<size_t>(voiceCount))
{
    const std::string problem = asset.Check();
    SCOOPS_ASSERT(problem.empty(), "a mixer is made from a mixer asset that passes its check");
    SCOOPS_ASSERT(voiceCount > 0 && sampleRate > 0, "a mixer needs voices and a positive sample rate");
    for (const MixerGroupSettings& settings : asset.groups)
    {
        m_groups.push_back({.parent = settings.parent,
                            .volume = settings.volume,
                            .from = settings.volume,
                            .target = settings.volume,
                            .effective = settings.volume});
    }
    // One pass is enough because a parent precedes its children: a root at 0.5 with a child at 0.8
    // gives the child 0.4. Without this pass a child's effective volume would ignore its parents
    // until the first block.
    for (Group& group : m_groups)
    {
        group.effective = group.volume * (group.parent >= 0 ? m_groups[static_cast<size_t>(group.parent)].effective : 1.0f);
    }
    // Both status buffers get their final sizes now, so copying one into the other never allocates while mixing.
    m_status.voices.resize(m_voices.size());
    m_status.groupVolumes.resize(m_groups.size());
    for (size_t i = 0; i < m_groups.size(); ++i)
    {
        m_status.groupVolumes[i] = m_groups[i].volume;
    }
    m_published = m_status;
    // Both command buffers get room up front because they trade places in TakeCommands. A longer
    // queue grows inside Send, on the sender's thread.
    m_pending.reserve(256);
    m_taken.reserve(256);
}

void MixerRenderer::Send(const MixerCommand& command)
{
    const std::lock_guard lock(m_exchangeLock);
    m_pending.push_back(command);
}

void MixerRenderer::ReadStatus(MixerStatus& into)
{
    const std::lock_guard lock(m_exchangeLock);
    into = m_published;
}

void MixerRenderer::TakeCommands()
{
    {
        const std::unique_lock lock(m_exchangeLock, std::try_to_lock);
        if (!lock.owns_lock())
        {
            return; // the main thread is sending: these commands wait for the next block
        }
        // m_taken is empty here, so the swap hands the sender an empty buffer that keeps its
        // capacity. The commands are then applied in sending order with the lock already released.
        m_taken.swap(m_pending);
    }
    for (const MixerCommand& command : m_taken)
    {
        Apply(command);
    }
    m_taken.clear();
}

// Finds the voice a command was meant for, or null when the slot is out of range, its voice has
// ended, or the slot has since been started with another generation. A late command therefore
// can't alter the slot's next sound.
MixerRenderer::Voice* MixerRenderer::VoiceFor(const MixerCommand& command)
{
    if (command.slot >= m_voices.size())
    {
        return nullptr;
    }
    Voice& voice = m_voices[command.slot];
    return (voice.active && voice.generation == command.generation) ? &voice : nullptr;
}

void MixerRenderer::Apply(const MixerCommand& command)
{
    switch (command.kind)
    {
    case MixerCommand::Kind::StartVoice:
    {
        SCOOPS_ASSERT(command.slot < m_voices.size(), "a voice slot inside the pool");
        Voice& voice = m_voices[command.slot];
        // Replaces the whole slot, even one still sounding. Fields not listed return to their
        // defaults: position 0, full fade, and an appliedGain below 0 that marks the voice as not
        // yet heard. A null clip leaves the slot inactive.
        voice = Voice{.generation = command.generation,
                      .active = command.clip != nullptr,
                      .clip = command.clip,
                      .group = std::clamp(command.group, 0, static_cast<int>(m_groups.size()) - 1),
                      .volume = command.value,
                      .pitch = command.pitch,
                      .loop = command.flag,
                      .delayFrames = command.frames};
        break;
    }
    case MixerCommand::Kind::StopVoice:
        if (Voice* voice = VoiceFor(command); voice != nullptr)
        {
            voice->stopping = true;
            if (voice->appliedGain < 0.0f || voice->delayFrames > 0)
            {
                voice->active = false; // nothing was heard yet, so there is nothing to fade
            }
        }
        break;
    case MixerCommand::Kind::SetVoicePaused:
        if (Voice* voice = VoiceFor(command); voice != nullptr)
        {
            voice->paused = command.flag;
        }
        break;
    case MixerCommand::Kind::SetVoiceVolume:
        if (Voice* voice = VoiceFor(command); voice != nullptr)
        {
            voice->volume = command.value;
        }
        break;
    case MixerCommand::Kind::SetVoicePitch:
        if (Voice* voice = VoiceFor(command); voice != nullptr)
        {
            voice->pitch = command.value;
        }
        break;
    case MixerCommand::Kind::SetVoiceLooping:
        if (Voice* voice = VoiceFor(command); voice != nullptr)
        {
            voice->loop = command.flag;
        }
        break;
    case MixerCommand::Kind::SetGroupVolume:
        if (command.group >= 0 && command.group < static_cast<int>(m_groups.size()))
        {
            Group& group = m_groups[static_cast<size_t>(command.group)];
            // Starting from the present volume lets a new transition take over from an unfinished
            // one without a jump. A length of 0 puts the group on its target at the next block.
            group.from = group.volume;
            group.target = command.value;
            group.elapsed = 0;
            group.duration = command.frames;
            group.curve = command.curve;
        }
        break;
    case MixerCommand::Kind::SetMuted:
        m_muted = command.flag;
        break;
    }
}

void MixerRenderer::AdvanceGroups(int frames)
{
    // A full block of 64 frames moves the level by 64/128, so muting takes two blocks. Only the
    // root multiplies by it, which carries it down to every group while the groups' own volumes
    // stay unchanged.
    m_muteLevel = MoveTowards(m_muteLevel, m_muted ? 0.0f : 1.0f, static_cast<float>(frames) / FADE_FRAMES);
    for (Group& group : m_groups)
    {
        if (group.elapsed < group.duration)
        {
            group.elapsed = std::min(group.duration, group.elapsed + static_cast<std::uint64_t>(frames));
            float t = static_cast<float>(static_cast<double>(group.elapsed) / static_cast<double>(group.duration));
            if (group.curve == TransitionCurve::Eased)
            {
                // Slow at both ends, quicker in the middle: 0.25 becomes 0.15625, while 0, 0.5 and
                // 1 stay put.
                t = t * t * (3.0f - 2.0f * t);
            }
            // The last step assigns the target itself, so float rounding can't leave the volume
            // slightly off.
            group.volume = group.elapsed == group.duration ? group.target : group.from + (group.target - group.from) * t;
        }
        else
        {
            group.volume = group.target;
        }
        // Parents come before their children, so a parent's effective volume is already this block's.
        const float above = group.parent >= 0 ? m_groups[static_cast<size_t>(group.parent)].effective : m_muteLevel;
        group.effective = group.volume * above;
    }
}

// Adds one block of a voice to the buffer and moves its position, fade and delay on. A pausing
// voice keeps advancing until its fade reaches 0 and is then held; a stopping one gives up its
// slot there.
void MixerRenderer::RenderVoice(Voice& voice, std::span<float> stereo, int frames)
{
    const bool fadingOut = voice.paused || voice.stopping;
    // Catches a stop that arrives when a pause has already faded the voice out. It must come
    // before the pause check, which would hold the voice forever.
    if (voice.stopping && voice.fade <= 0.0f)
    {
        voice.active = false;
        return;
    }
    if (voice.paused && (voice.fade <= 0.0f || voice.delayFrames > 0))
    {
        voice.fade = voice.delayFrames > 0 ? 0.0f : voice.fade; // nothing was heard yet: nothing to fade out
        return; // held: neither the delay nor the position moves
    }
    int first = 0;
    if (voice.delayFrames > 0)
    {
        if (voice.delayFrames >= static_cast<std::uint64_t>(frames))
        {
            voice.delayFrames -= static_cast<std::uint64_t>(frames);
            return;
        }
        // The sound begins partway into this block. A delay of 100 frames uses up one block of 64,
        // then starts at frame 36 of the next.
        first = static_cast<int>(voice.delayFrames);
        voice.delayFrames = 0;
    }
    const AudioClip& clip = *voice.clip;
    const std::int64_t frameCount = clip.LengthSamples();
    // An empty clip ends at once; going on would read samples that don't exist and, when looping,
    // divide by a loop length of 0.
    if (frameCount == 0)
    {
        voice.active = false;
        return;
    }

    const float fadeEnd = MoveTowards(voice.fade, fadingOut ? 0.0f : 1.0f, static_cast<float>(frames) / FADE_FRAMES);
    const float gainEnd = voice.volume * fadeEnd * m_groups[static_cast<size_t>(voice.group)].effective;
    // An unheard voice starts at its full gain, keeping the clip's attack. Later blocks ramp from
    // where the last one ended, so changes to volume, group or fade don't click.
    const float gainStart = voice.appliedGain < 0.0f ? gainEnd : voice.appliedGain;
    voice.fade = fadeEnd;
    voice.appliedGain = gainEnd;

    // Rounded up: a step a hair short would make a clip outlast its length by a frame at rates like 44.1 -> 48 kHz.
    const double ratio = static_cast<double>(clip.SampleRate()) / m_sampleRate * voice.pitch;
    // For 44.1 to 48 kHz at pitch 1 the exact step is 3946001203.2, stored as 3946001204. With it
    // 147 clip frames end after 160 output frames; rounded down, the position would still be just
    // short of the end and a 161st would play.
    const auto step = static_cast<std::uint64_t>(std::ceil(ratio * FIXED_ONE));
    const auto frameTotal = static_cast<std::uint64_t>(frameCount);
    const std::uint64_t loopLength = frameTotal << 32U;
    const std::span<const float> samples = clip.Samples();
    const bool stereoClip = clip.Channels() == 2;
    const float gainStep = (gainEnd - gainStart) / static_cast<float>(frames);

    for (int i = first; i < frames; ++i)
    {
        // The upper 32 bits are the frame and the lower 32 the way to the next one: position 2.25
        // blends three quarters of frame 2 with one quarter of frame 3. The index is below
        // frameTotal here because the end of the loop body wraps or ends the voice.
        const std::uint64_t index = voice.position >> 32U;
        const float fraction = static_cast<float>(static_cast<double>(voice.position & 0xFFFFFFFFULL) / FIXED_ONE);
        std::uint64_t next = index + 1;
        if (next >= frameTotal)
        {
            next = voice.loop ? 0 : index; // a loop blends into its start; a clip's last frame just holds
        }
        // Counting from i + 1 makes the block's last frame land on gainEnd, where the next block's
        // ramp begins.
        const float gain = gainStart + gainStep * static_cast<float>(i + 1);
        float left = 0.0f;
        float right = 0.0f;
        if (stereoClip)
        {
            const float l0 = samples[index * 2];
            const float r0 = samples[index * 2 + 1];
            left = l0 + (samples[next * 2] - l0) * fraction;
            right = r0 + (samples[next * 2 + 1] - r0) * fraction;
        }
        else
        {
            const float s0 = samples[index];
            left = right = s0 + (samples[next] - s0) * fraction;
        }
        stereo[static_cast<size_t>(i) * 2] += left * gain;
        stereo[static_cast<size_t>(i) * 2 + 1] += right * gain;

        voice.position += step;
        if ((voice.position >> 32U) >= frameTotal)
        {
            if (!voice.loop)
            {
                // Pins the position to the clip's length, so the status reports exactly that,
                // however far the last step went past it.
                voice.position = loopLength;
                voice.active = false;
                return;
            }
            // The remainder keeps the overshoot, so a loop of 100 frames goes from 100.5 to 0.5
            // and stays in time. It also copes with a step longer than the whole loop.
            voice.position %= loopLength;
        }
    }
    // The ramp has just reached silence, so the slot is given up now and this Render's status
    // already shows it inactive.
    if (voice.stopping && fadeEnd <= 0.0f)
    {
        voice.active = false;
    }
}

void MixerRenderer::Render(std::span<float> stereo)
{
    SCOOPS_ASSERT(stereo.size() % 2 == 0, "the mixer renders whole stereo frames");
    // Commands are taken once per call, before the first block, so a longer buffer makes a command
    // wait longer to be heard.
    TakeCommands();
    // Voices add to the buffer, so whatever it held before must go first.
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    const int frames = static_cast<int>(stereo.size() / 2);
    for (int offset = 0; offset < frames; offset += BLOCK_FRAMES)
    {
        // The last block may be short: 735 frames make 11 blocks of 64 and one of 31. Fades and
        // transitions advance by the real count, so their length doesn't depend on the buffer
        // size.
        const int count = std::min(BLOCK_FRAMES, frames - offset);
        AdvanceGroups(count);
        const std::span<float> block = stereo.subspan(static_cast<size_t>(offset) * 2, static_cast<size_t>(count) * 2);
        for (Voice& voice : m_voices)
        {
            if (voice.active)
            {
                RenderVoice(voice, block, count);
            }
        }
    }
    // The output stage: a sum above full scale is cut, never wrapped. Clips are made with headroom, so this
    // only acts when many loud voices meet.
    for (float& sample : stereo)
    {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
    m_framesRendered += static_cast<std::uint64_t>(frames);
    PublishStatus();
}

void MixerRenderer::PublishStatus()
{
    for (size_t i = 0; i < m_voices.size(); ++i)
    {
        const Voice& voice = m_voices[i];
        m_status.voices[i] = {.generation = voice.generation,
                              .active = voice.active,
                              .position = static_cast<std::int64_t>(voice.position >> 32U)};
    }
    for (size_t i = 0; i < m_groups.size(); ++i)
    {
        m_status.groupVolumes[i] = m_groups[i].volume;
    }
    m_status.framesRendered = m_framesRendered;
    // If the reader holds the lock, this status is dropped; the next Render publishes a newer one.
    // Until then the reader sees the previous status whole, never a mix of two.
    const std::unique_lock lock(m_exchangeLock, std::try_to_lock);
    if (lock.owns_lock())
    {
        m_published.voices.assign(m_status.voices.begin(), m_status.voices.end());
        m_published.groupVolumes.assign(m_status.groupVolumes.begin(), m_status.groupVolumes.end());
        m_published.framesRendered = m_status.framesRendered;
    }
}

} // namespace Engine::Audio
