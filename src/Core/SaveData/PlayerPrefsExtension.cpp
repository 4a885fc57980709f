/*
 * Stores longs and bools in the player-preferences store, whose calls here deal in strings and
 * ints. The setters write one fixed form, and the getters also cope with entries that hold
 * something else.
 */
#include "Core/SaveData/PlayerPrefsExtension.h"

#include "Engine/Platform/PlayerPreferences.h"

#include <charconv>
#include <string>

namespace VLCore
{

std::int64_t PlayerPrefsExtension::GetLong(const Engine::PlayerPreferences& store, std::string_view key,
                                           std::int64_t defaultValue)
{
    const std::string text = store.GetString(key, "");
    if (text.empty())
    {
        return defaultValue;
    }
    std::string_view digits = text;
    // from_chars takes a leading minus but no plus, so the plus is cut off first.
    if (digits.front() == '+')
    {
        digits.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be consumed: "12abc" gives 0 rather than 12, as does a number beyond
    // 64 bits.
    if (error != std::errc() || end != digits.data() + digits.size())
    {
        return 0;
    }
    return value;
}

void PlayerPrefsExtension::SetLong(Engine::PlayerPreferences& store, std::string_view key, std::int64_t value)
{
    store.SetString(key, std::to_string(value));
}

bool PlayerPrefsExtension::GetBool(const Engine::PlayerPreferences& store, std::string_view key, bool defaultValue)
{
    // An entry of 2 reads as false even when the default is true.
    return store.GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PlayerPrefsExtension::SetBool(Engine::PlayerPreferences& store, std::string_view key, bool value)
{
    store.SetInt(key, value ? 1 : 0);
}

} // namespace VLCore
