// The shortcuts game code calls for persisted values, sound, vibration and the information pop-up. Each member
// forwards to Cantrel's core, audio or haptics services; apart from Save, none of them writes to the store (values
// reach it at the next save point). Called before the start-up sequence has published the service it needs, a
// member raises Engine::NullReferenceError. The sub-key is optional; empty means none.
#pragma once

#include "Core/SaveData/Cantrel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace VLCore
{

class Vorlen
{
public:
    Vorlen() = delete;

    static std::int32_t GetInt(std::string_view bucketKey, std::int32_t defaultValue, std::string_view subKey = "");
    static void SetInt(std::string_view bucketKey, std::int32_t value, std::string_view subKey = "");
    // Reads the int (default 0), adds `increment`, writes the sum and returns it. The sum wraps around at the ends
    // of the int range.
    static std::int32_t IncrementAndSetInt(std::string_view bucketKey, std::string_view subKey, std::int32_t increment);
    static std::int64_t GetLong(std::string_view bucketKey, std::int64_t defaultValue, std::string_view subKey = "");
    static void SetLong(std::string_view bucketKey, std::int64_t value, std::string_view subKey = "");
    static float GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey = "");
    static void SetFloat(std::string_view bucketKey, float value, std::string_view subKey = "");
    static bool GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey = "");
    static void SetBool(std::string_view bucketKey, bool value, std::string_view subKey = "");
    static std::string GetString(std::string_view bucketKey, std::string_view defaultValue,
                                 std::string_view subKey = "");
    static void SetString(std::string_view bucketKey, std::string_view value, std::string_view subKey = "");

    template <typename T>
    static std::vector<T> GetList(std::string_view bucketKey, std::string_view subKey = "")
    {
        return Core().GetList<T>(bucketKey, subKey);
    }
    template <typename T>
    static void SetList(std::string_view bucketKey, const std::vector<T>& value, std::string_view subKey = "")
    {
        Core().SetList<T>(bucketKey, value, subKey);
    }
    template <typename K, typename V>
    static std::map<K, V> GetDictionary(std::string_view bucketKey, std::string_view subKey = "")
    {
        return Core().GetDictionary<K, V>(bucketKey, subKey);
    }
    template <typename K, typename V>
    static void SetDictionary(std::string_view bucketKey, const std::map<K, V>& value, std::string_view subKey = "")
    {
        Core().SetDictionary<K, V>(bucketKey, value, subKey);
    }

    static void DeleteKey(std::string_view bucketKey, std::string_view subKey = "");
    // Writes the changed buckets and flushes the store now.
    static void Save();

    static void ShowPopUpInfo(std::function<void()> closedCallback = {}, std::string_view overrideBodyText = {});
    static bool CheckCanPlay(std::function<void()> closeCallback = {});
    static bool IsInAirplaneMode();

    static void PlaySFX(const VLAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force, bool looping,
                        std::function<void()> callback, int channel, float pitch);
    static void PlayMusic(const VLAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force, bool looping,
                          std::function<void()> callback, int channel, float pitch);
    static void StopSFX(int channel);
    static void PlayOneShotSFX(const VLAudio::AudioClipReference& clip, float volume, int channel, float pitch);
    static void SetChannelVolume(int channel, float volume);
    static void SetChannelVolumeInTime(int channel, float volume, float time);

    // `type` is the number of a HapticsManager haptic type.
    static void TriggerHaptics(int type);

    // Reward adverts are not counted in this game.
    static void IncreaseRewardAdOfferedCount() {}

private:
    static CoreAccess& Core();
    static AudioAccess& Audio();
    static HapticsAccess& Haptics();
};

} // namespace VLCore
