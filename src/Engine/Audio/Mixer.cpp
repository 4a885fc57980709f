/*
 * Keeps a fixed array of voice slots and turns calls into commands for the renderer, whose status,
 * read back in PullStatus, tells what became of them. A slot goes from Free to Active in
 * StartVoice and returns to Free in PullStatus when its voice has ended, passing through Releasing
 * if StopVoice ended it. Handles pair a slot index with a generation, so taking a slot again makes
 * its earlier handles stale. Start commands carry a raw clip pointer, so m_slots and m_retiring
 * hold the clips for as long as the renderer may read them. Without regular Update calls, ended
 * voices keep their slots and clips.
 */
#include "Engine/Audio/Mixer.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/NullAudioDevice.h"
#include "Engine/Base/Assert.h"
#include "Engine/Base/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio
{

namespace
{

// The check sits here because the constructor reads the rate in its initializer list, before its
// body could test the pointer.
int DeviceRate(const std::unique_ptr<AudioDevice>& device)
{
    SCOOPS_ASSERT(device != nullptr, "a mixer plays on a device");
    return device->SampleRate();
}

} // namespace

// m_device is declared before m_renderer, so it is already filled when DeviceRate reads it;
// swapping the two members would break that. There is one slot per renderer voice, which lets
// PullStatus use the same index on both sides.
Mixer::Mixer(const MixerAsset& asset, std::unique_ptr<AudioDevice> device, const MixerSettings& settings)
    : m_asset(asset),
      m_device(std::move(device)),
      m_renderer(m_asset, settings.voiceCount, DeviceRate(m_device)),
      m_slots(static_cast<size_t>(settings.voiceCount))
{
    for (const MixerGroupSettings& group : m_asset.groups)
    {
        m_groupTargets.push_back(group.volume);
    }
    // Read before the device starts, so that CurrentGroupVolume has values to index before the
    // first Update.
    m_renderer.ReadStatus(m_status);
    m_device->Start(m_renderer);
}

// Members are destroyed in reverse order, so m_renderer goes while m_device still exists.
Mixer::~Mixer()
{
    // The device must stop calling the renderer before either goes.
    m_device->Stop();
}

std::unique_ptr<Mixer> Mixer::MakeHeadless(const MixerAsset& asset, int sampleRate)
{
    return std::make_unique<Mixer>(asset, std::make_unique<NullAudioDevice>(NullAudioDeviceSettings{.sampleRate = sampleRate}));
}

float Mixer::SaneVolume(float volume)
{
    // The finite test comes first because std::clamp lets a NaN through. Infinity gives 0, not the
    // maximum, and -0.5 gives 0 as well.
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, MixerAsset::MAXIMUM_VOLUME) : 0.0f;
}

float Mixer::SanePitch(float pitch)
{
    // A pitch of 40 becomes 16, but infinity becomes 1, the unchanged pitch.
    return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, MAXIMUM_PITCH) : 1.0f;
}

// -- Groups and snapshots

void Mixer::CheckGroup(MixerGroupId group) const
{
    SCOOPS_ASSERT(group.index >= 0 && group.index < GroupCount(), "a mixer group id of this mixer");
}

MixerGroupId Mixer::Group(int index) const
{
    CheckGroup(MixerGroupId{index});
    return MixerGroupId{index};
}

const std::string& Mixer::GroupName(MixerGroupId group) const
{
    CheckGroup(group);
    return m_asset.groups[static_cast<size_t>(group.index)].name;
}

MixerGroupId Mixer::GroupParent(MixerGroupId group) const
{
    CheckGroup(group);
    // The root's parent is -1, so the id returned for it is one that CheckGroup rejects: test it
    // before passing it on when walking up the tree.
    return MixerGroupId{m_asset.groups[static_cast<size_t>(group.index)].parent};
}

float Mixer::GroupVolume(MixerGroupId group) const
{
    CheckGroup(group);
    return m_groupTargets[static_cast<size_t>(group.index)];
}

float Mixer::CurrentGroupVolume(MixerGroupId group) const
{
    CheckGroup(group);
    return m_status.groupVolumes[static_cast<size_t>(group.index)];
}

void Mixer::SetGroupVolume(MixerGroupId group, float volume, float seconds, TransitionCurve curve)
{
    CheckGroup(group);
    volume = SaneVolume(volume);
    // The target changes at once, so GroupVolume already gives the destination while
    // CurrentGroupVolume still follows the renderer's status.
    m_groupTargets[static_cast<size_t>(group.index)] = volume;
    // The length goes out in device frames: 0.5 s at 44,100 Hz is 22,050. Zero, negative and
    // non-finite times all become 0 frames, and the finite test also keeps the cast to an integer
    // defined for them.
    const double frames = std::isfinite(seconds) && seconds > 0.0f ? std::round(seconds * SampleRate()) : 0.0;
    Send({.kind = MixerCommand::Kind::SetGroupVolume,
          .group = group.index,
          .value = volume,
          .frames = static_cast<std::uint64_t>(frames),
          .curve = curve});
}

SnapshotId Mixer::Snapshot(int index) const
{
    SCOOPS_ASSERT(index >= 0 && index < SnapshotCount(), "a snapshot index of this mixer");
    return SnapshotId{index};
}

const std::string& Mixer::SnapshotName(SnapshotId snapshot) const
{
    SCOOPS_ASSERT(snapshot.index >= 0 && snapshot.index < SnapshotCount(), "a snapshot id of this mixer");
    return m_asset.snapshots[static_cast<size_t>(snapshot.index)].name;
}

void Mixer::TransitionTo(SnapshotId snapshot, float seconds, TransitionCurve curve)
{
    SCOOPS_ASSERT(snapshot.index >= 0 && snapshot.index < SnapshotCount(), "a snapshot id of this mixer");
    const SnapshotSettings& settings = m_asset.snapshots[static_cast<size_t>(snapshot.index)];
    for (int group = 0; group < GroupCount(); ++group)
    {
        SetGroupVolume(MixerGroupId{group}, settings.volumes[static_cast<size_t>(group)], seconds, curve);
    }
    // A later SetGroupVolume leaves this as it is, so it names the last snapshot asked for, not
    // proof that the groups still have its volumes.
    m_currentSnapshot = snapshot;
}

void Mixer::SetMuted(bool muted)
{
    if (muted == m_muted)
    {
        return;
    }
    m_muted = muted;
    Send({.kind = MixerCommand::Kind::SetMuted, .flag = muted});
}

// -- Voices

Mixer::Slot* Mixer::FindSlot(VoiceHandle voice)
{
    if (voice.IsNone() || voice.index >= m_slots.size())
    {
        return nullptr;
    }
    Slot& slot = m_slots[voice.index];
    // Only Active matches, so a handle goes stale the moment StopVoice marks its slot Releasing,
    // even though the renderer may still be fading the voice.
    return (slot.state == SlotState::Active && slot.generation == voice.generation) ? &slot : nullptr;
}

const Mixer::Slot* Mixer::FindSlot(VoiceHandle voice) const
{
    return const_cast<Mixer*>(this)->FindSlot(voice); // NOLINT(cppcoreguidelines-pro-type-const-cast): same lookup
}

// A free slot wins at once. Otherwise the whole array is searched, and the lowest serial marks the
// oldest one-shot: with serials 7, 3 and 9 the voice with 3 gives way. The result is -1 when every
// slot holds an active voice that is not a one-shot.
int Mixer::ChooseSlot()
{
    int releasing = -1;
    int oldestOneShot = -1;
    for (size_t i = 0; i < m_slots.size(); ++i)
    {
        const Slot& slot = m_slots[i];
        if (slot.state == SlotState::Free)
        {
            return static_cast<int>(i);
        }
        if (slot.state == SlotState::Releasing && releasing < 0)
        {
            releasing = static_cast<int>(i);
        }
        if (slot.state == SlotState::Active && slot.oneShot &&
            (oldestOneShot < 0 || slot.serial < m_slots[static_cast<size_t>(oldestOneShot)].serial))
        {
            oldestOneShot = static_cast<int>(i);
        }
    }
    // A voice already fading out goes first; then the oldest fire-and-forget sound, the one least missed.
    return releasing >= 0 ? releasing : oldestOneShot;
}

VoiceHandle Mixer::StartVoice(const VoiceSettings& settings)
{
    if (settings.clip == nullptr)
    {
        return {};
    }
    const int index = ChooseSlot();
    if (index < 0)
    {
        Log::Warning("Audio: all {} voices are busy; '{}' is not played", m_slots.size(), settings.clip->Name());
        return {};
    }
    Slot& slot = m_slots[static_cast<size_t>(index)];
    if (slot.state != SlotState::Free && slot.clip != nullptr)
    {
        // The renderer may read the old clip until it handles the new start, so the clip moves to
        // m_retiring instead of being dropped. If generation 3 in slot 5 is replaced, the entry
        // waits for slot 5 to report generation 4.
        m_retiring.push_back({.slot = static_cast<std::uint32_t>(index), .generation = slot.generation + 1,
                              .clip = std::move(slot.clip)});
    }
    slot.generation += 1;
    if (slot.generation == 0)
    {
        slot.generation = 1; // 0 means no voice
    }
    slot.state = SlotState::Active;
    slot.paused = false;
    slot.oneShot = settings.oneShot;
    slot.serial = m_nextSerial++;
    // Reset here because PullStatus skips the slot until the renderer reports the new generation;
    // until then the previous voice's position would show.
    slot.position = 0;
    slot.clip = settings.clip;

    const int group = settings.group.IsValid() && settings.group.index < GroupCount() ? settings.group.index : 0;
    // Rescales the delay from the reference rate to the device's: 44,100 samples counted at 44,100
    // Hz become 48,000 frames on a 48,000 Hz device. The cast to double comes first so that the
    // division keeps its fraction.
    const double delayFrames =
        std::round(static_cast<double>(settings.delaySamples) * SampleRate() / REFERENCE_SAMPLE_RATE);
    Send({.kind = MixerCommand::Kind::StartVoice,
          .slot = static_cast<std::uint32_t>(index),
          .generation = slot.generation,
          .clip = slot.clip.get(),
          .group = group,
          .value = SaneVolume(settings.volume),
          .pitch = SanePitch(settings.pitch),
          .flag = settings.loop,
          .frames = static_cast<std::uint64_t>(delayFrames)});
    return VoiceHandle{.index = static_cast<std::uint32_t>(index), .generation = slot.generation};
}

void Mixer::StopVoice(VoiceHandle voice)
{
    if (Slot* slot = FindSlot(voice); slot != nullptr)
    {
        // The clip stays in the slot, since the renderer may still read it; PullStatus drops it
        // once the voice is reported inactive.
        slot->state = SlotState::Releasing;
        Send({.kind = MixerCommand::Kind::StopVoice, .slot = voice.index, .generation = voice.generation});
    }
}

void Mixer::SetVoicePaused(VoiceHandle voice, bool paused)
{
    // An unchanged state sends nothing, so pausing a voice every frame does not fill the command
    // queue.
    if (Slot* slot = FindSlot(voice); slot != nullptr && slot->paused != paused)
    {
        slot->paused = paused;
        Send({.kind = MixerCommand::Kind::SetVoicePaused, .slot = voice.index, .generation = voice.generation,
              .flag = paused});
    }
}

void Mixer::SetVoiceVolume(VoiceHandle voice, float volume)
{
    if (FindSlot(voice) != nullptr)
    {
        Send({.kind = MixerCommand::Kind::SetVoiceVolume, .slot = voice.index, .generation = voice.generation,
              .value = SaneVolume(volume)});
    }
}

void Mixer::SetVoicePitch(VoiceHandle voice, float pitch)
{
    if (FindSlot(voice) != nullptr)
    {
        Send({.kind = MixerCommand::Kind::SetVoicePitch, .slot = voice.index, .generation = voice.generation,
              .value = SanePitch(pitch)});
    }
}

void Mixer::SetVoiceLooping(VoiceHandle voice, bool loop)
{
    if (FindSlot(voice) != nullptr)
    {
        Send({.kind = MixerCommand::Kind::SetVoiceLooping, .slot = voice.index, .generation = voice.generation,
              .flag = loop});
    }
}

bool Mixer::IsVoicePaused(VoiceHandle voice) const
{
    const Slot* slot = FindSlot(voice);
    return slot != nullptr && slot->paused;
}

std::int64_t Mixer::VoicePosition(VoiceHandle voice) const
{
    const Slot* slot = FindSlot(voice);
    return slot != nullptr ? slot->position : 0;
}

double Mixer::VoiceTime(VoiceHandle voice) const
{
    const Slot* slot = FindSlot(voice);
    // The clip can be read without a null test: StartVoice refuses a null clip, and PullStatus
    // clears it only as the slot becomes Free, which FindSlot does not match. Position 22,050 in a
    // 44,100 Hz clip gives 0.5 s.
    return slot != nullptr ? static_cast<double>(slot->position) / slot->clip->SampleRate() : 0.0;
}

// Releasing slots are left out though they are still occupied, so this count can be below the
// number of slots in use.
int Mixer::ActiveVoiceCount() const
{
    return static_cast<int>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return slot.state == SlotState::Active; }));
}

void Mixer::StopAllVoices()
{
    for (size_t i = 0; i < m_slots.size(); ++i)
    {
        // The handle is built from the slot's own generation, so it matches if the slot is Active;
        // FindSlot turns down Free and Releasing ones.
        StopVoice(VoiceHandle{.index = static_cast<std::uint32_t>(i), .generation = m_slots[i].generation});
    }
}

// -- The frame

void Mixer::Update(double seconds)
{
    // A device with its own thread keeps its own pace, and `seconds` is then unused. Otherwise the
    // sound is rendered before the status is read, so a voice that ends within this frame frees
    // its slot in this same call.
    if (!m_device->RendersOnItsOwnThread())
    {
        m_device->Advance(seconds);
    }
    PullStatus();
}

void Mixer::PullStatus()
{
    m_renderer.ReadStatus(m_status);
    for (size_t i = 0; i < m_slots.size(); ++i)
    {
        Slot& slot = m_slots[i];
        const VoiceStatus& status = m_status.voices[i];
        // An older generation means the mixing side has not started this voice yet.
        if (slot.state == SlotState::Free || status.generation != slot.generation)
        {
            continue;
        }
        slot.position = status.position;
        // Covers voices that ran out and voices that were stopped: both become Free here, and only
        // here.
        if (!status.active)
        {
            slot.state = SlotState::Free;
            slot.clip.reset();
        }
    }
    // At or past the awaited generation, the renderer has moved on from the old clip. The
    // comparison is not for equality because a slot can be taken twice between two reads, so that
    // the awaited generation is never seen.
    std::erase_if(m_retiring, [&](const RetiringClip& retiring) {
        return m_status.voices[retiring.slot].generation >= retiring.generation;
    });
}

} // namespace Engine::Audio
