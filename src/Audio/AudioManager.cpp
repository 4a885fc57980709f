/*
 * Turns channel numbers into calls on AudioChannel objects, and two on/off switches into the
 * choice of one mixer snapshot. Start-up has a fixed order: the delegate is kept, the channels are
 * made, the saved switches are read, and last the snapshot that follows from them is applied. The
 * delegate is looked up again through its reference at each use, and its absence is handled there.
 * A number without a channel has three outcomes: the two play calls fall back to a voice on the
 * mixer, Stop does nothing, and whatever goes through GetChannel throws.
 */
#include "Audio/AudioManager.h"

#include "Audio/AudioInterface.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/Singletons/RoutineHelper.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/Mixer.h"
#include "Engine/Base/Errors.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Scene.h"

#include <utility>

namespace VLAudio
{

namespace
{

// The straight line from the source's volume now to `volume`, one step per frame of scaled time; the last step
// may overshoot (the line is not clamped) until the volume is set exactly at the end.
Engine::Routine VolumeRamp(Engine::Ref<Engine::Audio::AudioSource> source, float volume, float time)
{
    if (source.IsNone())
    {
        co_return;
    }
    const float start = source->Volume();
    float timer = 0.0f;
    while (timer < time)
    {
        // Checked again in every frame, because the routine runs on the routine helper, not on the
        // channel, and can outlive the source.
        if (source.IsNone())
        {
            co_return;
        }
        timer += source->GetScene().GetClock().DeltaTime();
        // From 0.2 to 1.0 over 2 seconds, the volume after 0.5 seconds is 0.2 + 0.8 * 0.5 / 2 =
        // 0.4.
        source->SetVolume(start + (volume - start) * timer / time);
        co_await Engine::NextFrame();
    }
    if (source)
    {
        source->SetVolume(volume);
    }
}

} // namespace

std::unique_ptr<VLCore::AudioService> AudioManager::CreateForStartup(Engine::Component* audioInterface)
{
    // The cast gives null both for no component and for one of another type. Only the second case
    // is worth a warning, and both end in a manager without channels.
    auto* del = dynamic_cast<AudioInterface*>(audioInterface);
    if (audioInterface != nullptr && del == nullptr)
    {
        Engine::Log::Warning("AudioManager: the start-up object's audio interface is not an AudioInterface");
    }
    auto manager = std::make_unique<AudioManager>();
    manager->Initialise(del);
    return manager;
}

// ---------------------------------------------------------------------------------------------------------------
// Start-up

void AudioManager::Initialise(AudioInterface* del)
{
    m_delegate = del;
    if (del == nullptr)
    {
        // The save data is not read on this path, so both switches keep their initial value, true.
        return;
    }
    PopulateChannels(*del);
    // The switches must be read before UpdateChannels, which picks the snapshot from them. Without
    // access to the save data both stay on.
    if (const VLCore::CoreAccess* core = VLCore::Cantrel::Core(); core != nullptr)
    {
        m_musicEnabled = core->GetBool(MUSIC_ENABLED_KEY, true);
        m_sfxEnabled = core->GetBool(SFX_ENABLED_KEY, true);
    }
    UpdateChannels();
}

void AudioManager::PopulateChannels(AudioInterface& del)
{
    Engine::Audio::Mixer* mixer = del.GetAudioMixer();
    if (mixer == nullptr)
    {
        Engine::Log::Warning("AudioManager: the audio interface has no mixer, so there are no channels");
        return;
    }
    Engine::Scene& scene = del.GetScene();
    // The channels' sources must play on the mixer whose snapshots the switches choose.
    auto& audioSystem = scene.System<Engine::Audio::AudioSystem>();
    if (audioSystem.FindMixer() != mixer)
    {
        audioSystem.SetMixer(mixer);
    }
    // Group order becomes channel order: the channel for group i lands at index i. Reordering the
    // mixer's groups therefore changes what CHANNEL_MUSIC and CHANNEL_SFX reach.
    for (int i = 0; i < mixer->GroupCount(); ++i)
    {
        const Engine::Audio::MixerGroupId group = mixer->Group(i);
        // A group named "Music" at index 1 gives the object name "Music Channel (1)".
        Engine::SceneObject& object = scene.CreateObject(fmt::format(CHANNEL_OBJECT_NAME, mixer->GroupName(group), i));
        auto& channel = object.AddComponent<AudioChannel>();
        object.SetSurvivesSceneLoad(true);
        channel.Init(group);
        m_channels.emplace_back(&channel);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The switches

void AudioManager::SetMusicEnabled(bool enabled)
{
    // The member is set first, because both calls below read the switches from the members and
    // take no arguments.
    m_musicEnabled = enabled;
    UpdateChannels();
    SaveAudioSettings();
}

void AudioManager::SetSFXEnabled(bool enabled)
{
    m_sfxEnabled = enabled;
    UpdateChannels();
    SaveAudioSettings();
}

void AudioManager::UpdateChannels()
{
    const AudioInterface* del = m_delegate.Get();
    if (del == nullptr || del->GetAudioMixer() == nullptr)
    {
        return;
    }
    // Music on with sound effects off picks the music snapshot; both off picks the none snapshot.
    const Engine::Audio::SnapshotId snapshot = m_musicEnabled ? (m_sfxEnabled ? del->GetAllSnapshot()
                                                                              : del->GetMusicSnapshot())
                                                              : (m_sfxEnabled ? del->GetSFXSnapshot()
                                                                              : del->GetNoneSnapshot());
    // The mixer then stays on the snapshot it has. The switch itself keeps its new value, and the
    // setters still go on to save it.
    if (!snapshot.IsValid())
    {
        Engine::Log::Warning("AudioManager: the mixer has no snapshot for music {} and sound effects {}",
                             m_musicEnabled ? "on" : "off", m_sfxEnabled ? "on" : "off");
        return;
    }
    del->GetAudioMixer()->TransitionTo(snapshot, 0.0f);
}

void AudioManager::SaveAudioSettings()
{
    if (VLCore::CoreAccess* core = VLCore::Cantrel::Core(); core != nullptr)
    {
        core->SetBool(MUSIC_ENABLED_KEY, m_musicEnabled);
        core->SetBool(SFX_ENABLED_KEY, m_sfxEnabled);
    }
}

const AudioSoundList* AudioManager::GetAudioSoundList() const
{
    const AudioInterface* del = m_delegate.Get();
    return del != nullptr ? del->GetAudioSoundList() : nullptr;
}

const AudioClipReference* AudioManager::FindSound(std::string_view name) const
{
    const AudioSoundList* list = GetAudioSoundList();
    // The result points into the delegate's list, so it must not be kept longer than that list
    // lives. Null means either no list or no sound of that name.
    return list != nullptr ? list->Find(name) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Playing

void AudioManager::Play(const AudioClipReference& clipRef, int channel, std::uint64_t delay, bool force, bool looping,
                        std::function<void()> callback, float pitch)
{
    if (IsValidChannel(channel))
    {
        GetChannel(channel).Play(clipRef, delay, force, looping, std::move(callback), pitch);
        return;
    }
    PlayOutsideChannels(clipRef);
}

void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch)
{
    if (IsValidChannel(channel))
    {
        GetChannel(channel).PlayOneShot(clip, volume, pitch);
        return;
    }
    PlayOutsideChannels(clip);
}

void AudioManager::PlayOutsideChannels(const AudioClipReference& clipRef) const
{
    if (!clipRef.HasClip())
    {
        return;
    }
    const AudioInterface* del = m_delegate.Get();
    // A manager started without an audio interface can still play this way, through the current
    // scene.
    Engine::Scene* scene = del != nullptr ? &del->GetScene() : Engine::Scene::Current();
    if (scene == nullptr)
    {
        return;
    }
    // Once, straight into the master group, forgotten once started: no source, so nothing to clean up after.
    scene->System<Engine::Audio::AudioSystem>().GetMixer().StartVoice(
        {.clip = clipRef.audioClip, .volume = 1.0f, .oneShot = true});
}

void AudioManager::Stop(int channel)
{
    if (IsValidChannel(channel))
    {
        GetChannel(channel).Stop();
    }
}

AudioChannel& AudioManager::GetChannel(int channel) const
{
    if (!IsValidChannel(channel))
    {
        throw Engine::OutOfRangeError(
            fmt::format("audio channel {} does not exist (the channels are 0 to {})", channel, ChannelCount() - 1));
    }
    // The check above has ruled out negative numbers, so the cast cannot wrap round to a huge
    // index.
    return *m_channels[static_cast<size_t>(channel)];
}

void AudioManager::SetLooping(int channel, bool looping)
{
    GetChannel(channel).SetLooping(looping);
}

Engine::Audio::AudioSource* AudioManager::GetAudioSourceForChannel(int channel) const
{
    return GetChannel(channel).GetAudioSource();
}

void AudioManager::PauseChannel(int channel, float time)
{
    GetChannel(channel).Pause(time);
}

void AudioManager::UnpauseChannel(int channel, float time)
{
    GetChannel(channel).Unpause(time);
}

void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time)
{
    Engine::Audio::AudioSource* source = GetAudioSourceForChannel(channel);
    if (source == nullptr)
    {
        throw Engine::NullReferenceError(fmt::format("audio channel {} has no audio source", channel));
    }
    // Handled here and not by the routine, so the new volume is in place when the call returns.
    if (time <= 0.0f)
    {
        source->SetVolume(volume);
        return;
    }
    VLCore::RoutineHelper::Instance()->Run(VolumeRamp(source, volume, time));
}

void AudioManager::MuteForAds()
{
    const AudioInterface* del = m_delegate.Get();
    // The switches are neither changed nor saved, which lets a later UpdateChannels find the way
    // back: with music on and sound effects off it returns to the music snapshot.
    if (del != nullptr && del->GetAudioMixer() != nullptr && del->GetNoneSnapshot().IsValid())
    {
        del->GetAudioMixer()->TransitionTo(del->GetNoneSnapshot(), 0.0f);
    }
}

} // namespace VLAudio
