// The mixer as the main thread sees it: groups, snapshots, pooled voices and the output's mute switch, over a
// device that plays the result. Every call is made on the main thread and returns at once; the sound follows on
// the device's next block (MixerRenderer does the mixing, on the device's thread or, for the null device, inside
// Update). This side owns the voice pool: it picks slots, hands out handles and keeps each voice's clip alive
// until the mixing side has let go of it.
//
// What the main thread sees of the mixing: a voice started now is active at once, and one stopped now is gone at
// once; that a voice ended by itself, how far it has played and where a group's transition has got to are known
// as of the last Update, which the scene's audio step (AudioSystem) calls once per frame.
//
// Volumes are linear gains (1 unchanged, 0 silent). A voice's loudness is its volume times its group's volume
// times every parent group's, up to the root; muting silences the root.
#pragma once

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/MixerAsset.h"
#include "Engine/Audio/MixerRenderer.h"
#include "Engine/Audio/Voice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio
{

struct MixerSettings
{
    // Voices that can sound at once. When all are busy, a new voice takes the place of the oldest one-shot.
    int voiceCount = 64;
};

class Mixer
{
public:
    // The asset must pass MixerAsset::Check (a programmer error otherwise); the device starts playing at once.
    Mixer(const MixerAsset& asset, std::unique_ptr<AudioDevice> device, const MixerSettings& settings = {});
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A mixer on the null device with the default layout (MixerAsset::Default): for headless runs and tests.
    static std::unique_ptr<Mixer> MakeHeadless(const MixerAsset& asset = MixerAsset::Default(), int sampleRate = 44100);

    AudioDevice& Device() const { return *m_device; }
    int SampleRate() const { return m_renderer.SampleRate(); }
    const MixerAsset& Asset() const { return m_asset; }

    // -- Groups, in the asset's order: the root (master) first. Ids outside the list are programmer errors.
    int GroupCount() const { return static_cast<int>(m_asset.groups.size()); }
    MixerGroupId Group(int index) const;
    MixerGroupId RootGroup() const { return MixerGroupId{0}; }
    // None when no group has that name.
    MixerGroupId FindGroup(std::string_view name) const { return MixerGroupId{m_asset.FindGroup(name)}; }
    const std::string& GroupName(MixerGroupId group) const;
    // None for the root.
    MixerGroupId GroupParent(MixerGroupId group) const;
    // The group's own volume as last set: where a transition under way is heading.
    float GroupVolume(MixerGroupId group) const;
    // The group's own volume as it plays now (as of the last Update), part way through a transition or not.
    float CurrentGroupVolume(MixerGroupId group) const;
    void SetGroupVolume(MixerGroupId group, float volume, float seconds = 0.0f,
                        TransitionCurve curve = TransitionCurve::Linear);

    // -- Snapshots: named sets of group volumes. Ids outside the list are programmer errors.
    int SnapshotCount() const { return static_cast<int>(m_asset.snapshots.size()); }
    SnapshotId Snapshot(int index) const;
    SnapshotId FindSnapshot(std::string_view name) const { return SnapshotId{m_asset.FindSnapshot(name)}; }
    const std::string& SnapshotName(SnapshotId snapshot) const;
    // Every group moves to the snapshot's volume over `seconds` (0 or less: at once), in a straight line or eased.
    void TransitionTo(SnapshotId snapshot, float seconds = 0.0f, TransitionCurve curve = TransitionCurve::Linear);
    // The snapshot last transitioned to; none before the first transition.
    SnapshotId CurrentSnapshot() const { return m_currentSnapshot; }

    // -- The whole output. Muting fades to silence within a few milliseconds; voices go on playing unheard.
    void SetMuted(bool muted);
    bool IsMuted() const { return m_muted; }

    // -- Voices. A stale handle is ignored by every call and reads as not active.
    // None (and a warning) when every voice is busy and none is a one-shot; a voice without a clip plays nothing.
    VoiceHandle StartVoice(const VoiceSettings& settings);
    void StopVoice(VoiceHandle voice);
    void SetVoicePaused(VoiceHandle voice, bool paused);
    void SetVoiceVolume(VoiceHandle voice, float volume);
    void SetVoicePitch(VoiceHandle voice, float pitch);
    void SetVoiceLooping(VoiceHandle voice, bool loop);
    // Started and not yet ended or stopped: a voice waiting out its delay or paused is active.
    bool IsVoiceActive(VoiceHandle voice) const { return FindSlot(voice) != nullptr; }
    bool IsVoicePaused(VoiceHandle voice) const;
    // How far into its clip the voice has played, in the clip's frames and in seconds (0 for a stale handle).
    std::int64_t VoicePosition(VoiceHandle voice) const;
    double VoiceTime(VoiceHandle voice) const;
    int ActiveVoiceCount() const;
    void StopAllVoices();

    // -- The frame: `seconds` of real time went by. The null device renders that much sound now; then what the
    // mixing side did (voices that ended, positions, transitions) becomes visible here.
    void Update(double seconds);
    std::uint64_t FramesRendered() const { return m_status.framesRendered; }

    // Clamps odd values the way every call does: volumes to 0..MAXIMUM_VOLUME (not a number: 0), pitches to
    // 0..MAXIMUM_PITCH (not a number: 1).
    static constexpr float MAXIMUM_PITCH = 16.0f;
    static float SaneVolume(float volume);
    static float SanePitch(float pitch);

private:
    enum class SlotState : std::uint8_t
    {
        Free,
        Active,
        Releasing, // stopped here; the mixing side has not yet reported it gone
    };

    struct Slot
    {
        std::uint32_t generation = 0;
        SlotState state = SlotState::Free;
        bool paused = false;
        bool oneShot = false;
        std::uint64_t serial = 0; // start order, for choosing the oldest one-shot
        std::int64_t position = 0;
        std::shared_ptr<const AudioClip> clip;
    };

    // A clip the mixing side may still read after its slot was taken for another voice.
    struct RetiringClip
    {
        std::uint32_t slot = 0;
        std::uint32_t generation = 0; // let go once the mixing side runs this generation in the slot
        std::shared_ptr<const AudioClip> clip;
    };

    Slot* FindSlot(VoiceHandle voice);
    const Slot* FindSlot(VoiceHandle voice) const;
    int ChooseSlot();
    void Send(MixerCommand command) { m_renderer.Send(command); }
    void PullStatus();
    void CheckGroup(MixerGroupId group) const;

    MixerAsset m_asset;
    std::unique_ptr<AudioDevice> m_device;
    MixerRenderer m_renderer;
    std::vector<Slot> m_slots;
    std::vector<RetiringClip> m_retiring;
    std::vector<float> m_groupTargets;
    MixerStatus m_status;
    SnapshotId m_currentSnapshot;
    std::uint64_t m_nextSerial = 1;
    bool m_muted = false;
};

} // namespace Engine::Audio
