/*
 * Forwards static calls to whichever core, audio or haptics service Cantrel currently holds. One
 * private accessor per service fetches the pointer, throws when it is null and otherwise returns a
 * reference, so the forwarding methods need no null checks of their own. The class keeps no state
 * and fetches the pointer afresh on each call, so a service published or withdrawn between two
 * calls is noticed. Arguments and results pass through unchanged; only IncrementAndSetInt computes
 * something.
 */
#include "Core/SaveData/Vorlen.h"

#include "Engine/Base/Errors.h"

#include <utility>

namespace VLCore
{

// The list and dictionary templates in the header go through this accessor too, so they throw in
// the same way.
CoreAccess& Vorlen::Core()
{
    CoreAccess* core = Cantrel::Core();
    if (core == nullptr)
    {
        throw Engine::NullReferenceError("Vorlen was used before the core services were initialised");
    }
    return *core;
}

// Bootstrap publishes audio in a later step than core, so during start-up the value methods can
// already work while sound calls still throw. It publishes none when the environment has no
// createAudioManager.
AudioAccess& Vorlen::Audio()
{
    AudioAccess* audio = Cantrel::Audio();
    if (audio == nullptr)
    {
        throw Engine::NullReferenceError("Vorlen was used before the audio service was initialised");
    }
    return *audio;
}

HapticsAccess& Vorlen::Haptics()
{
    HapticsAccess* haptics = Cantrel::Haptics();
    if (haptics == nullptr)
    {
        throw Engine::NullReferenceError("Vorlen was used before the haptics service was initialised");
    }
    return *haptics;
}

std::int32_t Vorlen::GetInt(std::string_view bucketKey, std::int32_t defaultValue, std::string_view subKey)
{
    return Core().GetInt(bucketKey, defaultValue, subKey);
}

void Vorlen::SetInt(std::string_view bucketKey, std::int32_t value, std::string_view subKey)
{
    Core().SetInt(bucketKey, value, subKey);
}

// Works through GetInt and SetInt as two separate calls, not as one atomic step. With nothing
// stored the read gives 0, so a first increment of 5 stores and returns 5. At the top of the
// range, 2147483647 plus 1 gives -2147483648. Unlike in SetInt, the sub-key comes before the
// number and has no default.
std::int32_t Vorlen::IncrementAndSetInt(std::string_view bucketKey, std::string_view subKey, std::int32_t increment)
{
    // Unsigned arithmetic wraps without undefined behaviour.
    const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetInt(bucketKey, 0, subKey)) +
                                               static_cast<std::uint32_t>(increment));
    SetInt(bucketKey, sum, subKey);
    return sum;
}

std::int64_t Vorlen::GetLong(std::string_view bucketKey, std::int64_t defaultValue, std::string_view subKey)
{
    return Core().GetLong(bucketKey, defaultValue, subKey);
}

void Vorlen::SetLong(std::string_view bucketKey, std::int64_t value, std::string_view subKey)
{
    Core().SetLong(bucketKey, value, subKey);
}

float Vorlen::GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey)
{
    return Core().GetFloat(bucketKey, defaultValue, subKey);
}

void Vorlen::SetFloat(std::string_view bucketKey, float value, std::string_view subKey)
{
    Core().SetFloat(bucketKey, value, subKey);
}

bool Vorlen::GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey)
{
    return Core().GetBool(bucketKey, defaultValue, subKey);
}

void Vorlen::SetBool(std::string_view bucketKey, bool value, std::string_view subKey)
{
    Core().SetBool(bucketKey, value, subKey);
}

// Returns an owned string, so the result does not depend on the lifetime of the views passed in.
std::string Vorlen::GetString(std::string_view bucketKey, std::string_view defaultValue, std::string_view subKey)
{
    return Core().GetString(bucketKey, defaultValue, subKey);
}

void Vorlen::SetString(std::string_view bucketKey, std::string_view value, std::string_view subKey)
{
    Core().SetString(bucketKey, value, subKey);
}

void Vorlen::DeleteKey(std::string_view bucketKey, std::string_view subKey)
{
    Core().DeleteKey(bucketKey, subKey);
}

void Vorlen::Save()
{
    Core().SaveBucketData();
}

// The callback arrives by value and is moved on, which spares a copy of whatever it captured.
void Vorlen::ShowPopUpInfo(std::function<void()> closedCallback, std::string_view overrideBodyText)
{
    Core().ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
}

bool Vorlen::CheckCanPlay(std::function<void()> closeCallback)
{
    return Core().CheckForConnectionToPlay(std::move(closeCallback));
}

bool Vorlen::IsInAirplaneMode()
{
    return Core().IsAirplaneMode();
}

void Vorlen::PlaySFX(const VLAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force, bool looping,
                     std::function<void()> callback, int channel, float pitch)
{
    Audio().PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}

void Vorlen::PlayMusic(const VLAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force, bool looping,
                       std::function<void()> callback, int channel, float pitch)
{
    Audio().PlayMusic(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}

// Only the channel number is passed on, so nothing in this call tells sound effects from music.
void Vorlen::StopSFX(int channel)
{
    Audio().Stop(channel);
}

void Vorlen::PlayOneShotSFX(const VLAudio::AudioClipReference& clip, float volume, int channel, float pitch)
{
    Audio().PlayOneShotSFX(clip, volume, channel, pitch);
}

void Vorlen::SetChannelVolume(int channel, float volume)
{
    Audio().SetChannelVolume(channel, volume);
}

void Vorlen::SetChannelVolumeInTime(int channel, float volume, float time)
{
    Audio().SetChannelVolumeInTime(channel, volume, time);
}

void Vorlen::TriggerHaptics(int type)
{
    Haptics().Trigger(type);
}

} // namespace VLCore
