// Voices: one clip playing on the mixer. A voice is pooled inside the mixer and named by a VoiceHandle, a slot index
// with a generation: once the voice ends (by itself or stopped) its handle goes stale and every call through it does
// nothing, even after the slot plays another voice. The ids of mixer groups and snapshots live here too.
#pragma once

#include <cstdint>
#include <memory>

namespace Engine::Audio
{

class AudioClip;

// The start delays that callers give are counted at this rate, whatever the device's rate is.
inline constexpr int REFERENCE_SAMPLE_RATE = 44100;

struct VoiceHandle
{
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0: no voice

    bool IsNone() const { return generation == 0; }
    friend bool operator==(VoiceHandle, VoiceHandle) = default;
};

// The index of a group in its mixer's order (the root is 0); -1 for none.
struct MixerGroupId
{
    int index = -1;

    bool IsValid() const { return index >= 0; }
    friend bool operator==(MixerGroupId, MixerGroupId) = default;
};

// The index of a snapshot in its mixer's order; -1 for none.
struct SnapshotId
{
    int index = -1;

    bool IsValid() const { return index >= 0; }
    friend bool operator==(SnapshotId, SnapshotId) = default;
};

// How group volumes move during a snapshot transition: in a straight line, or easing in and out (smoothstep).
enum class TransitionCurve : std::uint8_t
{
    Linear,
    Eased,
};

struct VoiceSettings
{
    std::shared_ptr<const AudioClip> clip;
    // The group it plays into; none plays straight into the root group.
    MixerGroupId group;
    float volume = 1.0f; // a linear gain, 0 and up
    // Playback speed and pitch together: 2 plays an octave up in half the time. 0 holds the voice where it is.
    float pitch = 1.0f;
    bool loop = false;
    // Silence before the clip starts, in samples at REFERENCE_SAMPLE_RATE.
    std::uint64_t delaySamples = 0;
    // A fire-and-forget voice: when every voice is busy, the oldest of these makes room for a new voice.
    bool oneShot = false;
};

} // namespace Engine::Audio
