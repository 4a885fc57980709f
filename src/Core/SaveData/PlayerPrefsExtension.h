// Small helpers straight on the player-preferences store, outside the buckets: a long kept as decimal text and a
// bool kept as the int 1 or 0. They write to the store directly; changes reach the disk at its next flush.
#pragma once

#include <cstdint>
#include <string_view>

namespace Engine
{
class PlayerPreferences;
}

namespace VLCore
{

class PlayerPrefsExtension
{
public:
    PlayerPrefsExtension() = delete;

    // The string entry's decimal value; a missing or empty entry gives the default, text that is not a whole number
    // gives 0.
    static std::int64_t GetLong(const Engine::PlayerPreferences& store, std::string_view key,
                                std::int64_t defaultValue);
    static void SetLong(Engine::PlayerPreferences& store, std::string_view key, std::int64_t value);
    // True exactly when the int entry (default 1 or 0 from `defaultValue`) is 1.
    static bool GetBool(const Engine::PlayerPreferences& store, std::string_view key, bool defaultValue);
    static void SetBool(Engine::PlayerPreferences& store, std::string_view key, bool value);
};

} // namespace VLCore
