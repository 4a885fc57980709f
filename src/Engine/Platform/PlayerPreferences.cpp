#include "Engine/Platform/PlayerPreferences.h"

#include <cstdlib>
#include <map>
#include <set>

namespace Engine
{

// Interim store kept in memory; the SQLite file behind Open() replaces this.
struct PlayerPreferences::Impl
{
    std::map<std::string, Value, std::less<>> values;
    std::string filePath;
    bool pending = false;
};

PlayerPreferences::PlayerPreferences(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PlayerPreferences::~PlayerPreferences() = default;

std::unique_ptr<PlayerPreferences> PlayerPreferences::InMemory()
{
    return std::unique_ptr<PlayerPreferences>(new PlayerPreferences(std::make_unique<Impl>()));
}

std::unique_ptr<PlayerPreferences> PlayerPreferences::Open(const std::string& /*folder*/)
{
    return InMemory();
}

std::string PlayerPreferences::DefaultFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    {
        return std::string(xdg) + "/scoops";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share/scoops";
}

std::int32_t PlayerPreferences::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    const auto it = m_impl->values.find(key);
    if (it != m_impl->values.end())
    {
        if (const auto* value = std::get_if<std::int32_t>(&it->second))
        {
            return *value;
        }
    }
    return defaultValue;
}

float PlayerPreferences::GetFloat(std::string_view key, float defaultValue) const
{
    const auto it = m_impl->values.find(key);
    if (it != m_impl->values.end())
    {
        if (const auto* value = std::get_if<float>(&it->second))
        {
            return *value;
        }
    }
    return defaultValue;
}

std::string PlayerPreferences::GetString(std::string_view key, std::string_view defaultValue) const
{
    const auto it = m_impl->values.find(key);
    if (it != m_impl->values.end())
    {
        if (const auto* value = std::get_if<std::string>(&it->second))
        {
            return *value;
        }
    }
    return std::string(defaultValue);
}

bool PlayerPreferences::HasKey(std::string_view key) const
{
    return m_impl->values.find(key) != m_impl->values.end();
}

std::optional<PlayerPreferences::Value> PlayerPreferences::Get(std::string_view key) const
{
    const auto it = m_impl->values.find(key);
    if (it == m_impl->values.end())
    {
        return std::nullopt;
    }
    return it->second;
}

void PlayerPreferences::SetInt(std::string_view key, std::int32_t value)
{
    m_impl->values.insert_or_assign(std::string(key), value);
    m_impl->pending = true;
}

void PlayerPreferences::SetFloat(std::string_view key, float value)
{
    m_impl->values.insert_or_assign(std::string(key), value);
    m_impl->pending = true;
}

void PlayerPreferences::SetString(std::string_view key, std::string_view value)
{
    m_impl->values.insert_or_assign(std::string(key), std::string(value));
    m_impl->pending = true;
}

void PlayerPreferences::DeleteKey(std::string_view key)
{
    const auto it = m_impl->values.find(key);
    if (it != m_impl->values.end())
    {
        m_impl->values.erase(it);
        m_impl->pending = true;
    }
}

void PlayerPreferences::DeleteAll()
{
    m_impl->values.clear();
    m_impl->pending = true;
}

std::vector<std::string> PlayerPreferences::Keys() const
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : m_impl->values)
    {
        keys.push_back(key);
    }
    return keys;
}

bool PlayerPreferences::Flush()
{
    m_impl->pending = false;
    return true;
}

bool PlayerPreferences::HasPendingChanges() const
{
    return m_impl->pending;
}

const std::string& PlayerPreferences::FilePath() const
{
    return m_impl->filePath;
}

} // namespace Engine
