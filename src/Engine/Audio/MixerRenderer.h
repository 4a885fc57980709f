// The mixing half of the mixer: the voices, the group volumes with their transitions, and the sum of it all into
// interleaved stereo frames at the device's rate. It runs wherever the device asks for sound (the audio thread, or
// the main thread for the null device) and meets the main thread only here: commands go in and a status comes
// out, each through a mutex held just long enough to swap or copy a buffer. The mixing side only ever tries that
// lock, so the audio thread never waits on the main thread; what it could not take it takes on the next block.
//
// What it leaves to others: which voice slot to use and when a handle is stale (Mixer), loudness and envelopes
// (the clips), panning and effects (none). Resampling is linear interpolation, good enough for pitch changes of
// sound effects and for clips made at the device's rate or a simple fraction of it.
#pragma once

#include "Engine/Audio/MixerAsset.h"
#include "Engine/Audio/Voice.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace Engine::Audio
{

struct MixerCommand
{
    enum class Kind : std::uint8_t
    {
        StartVoice,
        StopVoice,
        SetVoicePaused,
        SetVoiceVolume,
        SetVoicePitch,
        SetVoiceLooping,
        SetGroupVolume,
        SetMuted,
    };

    Kind kind = Kind::StartVoice;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    const AudioClip* clip = nullptr; // kept alive by the Mixer until the voice is reported gone
    int group = 0;
    float value = 0.0f; // volume, pitch or group volume
    float pitch = 1.0f; // a starting voice's pitch
    bool flag = false;  // loop, paused or muted
    std::uint64_t frames = 0; // start delay, or the length of a group transition, in device frames
    TransitionCurve curve = TransitionCurve::Linear;
};

struct VoiceStatus
{
    std::uint32_t generation = 0;
    bool active = false;
    std::int64_t position = 0; // frames into the clip, at the clip's own rate
};

struct MixerStatus
{
    std::vector<VoiceStatus> voices;  // one per slot
    std::vector<float> groupVolumes;  // each group's own volume now, mid-transition or not
    std::uint64_t framesRendered = 0; // since the renderer was made
};

class MixerRenderer
{
public:
    // Group volumes change at most once per block of this many frames, ramping smoothly inside it.
    static constexpr int BLOCK_FRAMES = 64;
    // Pausing, stopping and muting fade over this many frames (about 3 ms) instead of cutting with a click.
    static constexpr int FADE_FRAMES = 128;

    // The asset must pass MixerAsset::Check (a programmer error otherwise).
    MixerRenderer(const MixerAsset& asset, int voiceCount, int sampleRate);
    MixerRenderer(const MixerRenderer&) = delete;
    MixerRenderer& operator=(const MixerRenderer&) = delete;

    int SampleRate() const { return m_sampleRate; }
    int VoiceCount() const { return static_cast<int>(m_voices.size()); }

    // Main thread.
    void Send(const MixerCommand& command);
    void ReadStatus(MixerStatus& into);

    // The mixing side: fills `stereo` (interleaved left, right) with the next frames, limited to -1..1.
    void Render(std::span<float> stereo);

private:
    struct Voice
    {
        std::uint32_t generation = 0;
        bool active = false;
        const AudioClip* clip = nullptr;
        int group = 0;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        bool stopping = false;
        std::uint64_t delayFrames = 0;
        std::uint64_t position = 0; // clip frames in 32.32 fixed point, so that steps add up without drift
        float fade = 1.0f;          // towards 0 while pausing or stopping, towards 1 otherwise
        float appliedGain = -1.0f;  // the gain at the end of the last block; below 0 before the first
    };

    struct Group
    {
        int parent = -1;
        float volume = 1.0f;
        float from = 1.0f;
        float target = 1.0f;
        std::uint64_t elapsed = 0;
        std::uint64_t duration = 0;
        TransitionCurve curve = TransitionCurve::Linear;
        float effective = 1.0f; // own volume times its parents', at the end of the last block
    };

    void TakeCommands();
    void Apply(const MixerCommand& command);
    Voice* VoiceFor(const MixerCommand& command);
    void AdvanceGroups(int frames);
    void RenderVoice(Voice& voice, std::span<float> stereo, int frames);
    void PublishStatus();

    int m_sampleRate = 44100;
    std::vector<Voice> m_voices;
    std::vector<Group> m_groups;
    float m_muteLevel = 1.0f;
    bool m_muted = false;
    std::uint64_t m_framesRendered = 0;

    // Shared with the main thread, under m_exchangeLock.
    std::mutex m_exchangeLock;
    std::vector<MixerCommand> m_pending;
    MixerStatus m_published;
    // The mixing side's own.
    std::vector<MixerCommand> m_taken;
    MixerStatus m_status;
};

} // namespace Engine::Audio
