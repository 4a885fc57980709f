/*
 * Keeps a bucket's values in a memory table and moves them to and from one store entry through
 * StoredBucket. Set, DeleteKey and DeleteAll raise a changed flag; SaveToDisk writes only while it
 * is up and lowers it after writing. LoadFromDisk replaces the whole table, so changes not yet
 * saved are lost, and an entry it cannot use goes to KeepAside before anything can overwrite it.
 */
#include "Core/SaveData/BucketBase.h"

#include "Core/SaveData/StoredBucket.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/PlayerPreferences.h"

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace VLCore
{

namespace
{
// "20261223T041500Z": sorts by time and is safe in any key.
std::string UtcTimeStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The stamp takes 16 characters plus the terminator, so 32 leaves room.
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &utc);
    return text;
}
} // namespace

void BucketBase::AddKeys(KeyBucketTable& /*keyBucketDict*/) {}

void BucketBase::RegisterKey(KeyBucketTable& keyBucketDict, std::string valueKey)
{
    // try_emplace leaves an existing entry alone, so the first bucket to claim a key keeps it. The
    // message below reads the name from the table entry, because valueKey has been handed over as
    // an rvalue.
    const auto [it, added] = keyBucketDict.try_emplace(std::move(valueKey), this);
    if (!added)
    {
        throw std::invalid_argument("the save key \"" + it->first + "\" is registered twice (bucket \"" +
                                    GetBucketKey() + "\")");
    }
}

const SaveValue* BucketBase::Find(std::string_view fullKey) const
{
    const auto it = m_data.find(fullKey);
    return it != m_data.end() ? &it->second : nullptr;
}

void BucketBase::Set(std::string_view fullKey, SaveValue value)
{
    m_data.insert_or_assign(std::string(fullKey), std::move(value));
    // Raised even when the new value equals the old one; no comparison is made.
    m_needsSaveToDisk = true;
}

void BucketBase::DeleteKey(std::string_view fullKey)
{
    const auto it = m_data.find(fullKey);
    if (it != m_data.end())
    {
        m_data.erase(it);
        m_needsSaveToDisk = true;
    }
}

void BucketBase::DeleteAll(Engine::PlayerPreferences& store)
{
    m_data.clear();
    store.DeleteKey(GetBucketKey());
    // With the flag up, the next SaveToDisk encodes the empty table and puts an entry back under
    // the bucket key.
    m_needsSaveToDisk = true;
}

void BucketBase::LoadFromDisk(Engine::PlayerPreferences& store)
{
    m_data.clear();
    const std::string bucketKey = GetBucketKey();
    const std::optional<Engine::PlayerPreferences::Value> stored = store.Get(bucketKey);
    if (stored)
    {
        const std::string* entry = std::get_if<std::string>(&*stored);
        if (entry == nullptr)
        {
            // Something else wrote a number under the bucket's name; keep it as it is, in its own kind.
            KeepAside(store, "the entry is a number, not text");
        }
        else if (!entry->empty())
        {
            StoredBucket::Decoded decoded = StoredBucket::Decode(*entry);
            if (decoded.data)
            {
                m_data = std::move(*decoded.data);
            }
            else
            {
                KeepAside(store, decoded.failure);
            }
        }
    }
    // Lowered before the hook runs, so that anything the hook changes through Set raises it again
    // and gets saved.
    m_needsSaveToDisk = false;
    ProcessDataFromDisk();
}

void BucketBase::KeepAside(Engine::PlayerPreferences& store, const std::string& why)
{
    const std::string bucketKey = GetBucketKey();
    const std::string prefix = bucketKey + std::string(DAMAGED_SUFFIX);
    const std::optional<Engine::PlayerPreferences::Value> original = store.Get(bucketKey);

    // The same damaged entry, found again at every start until the bucket is next written, is kept aside once.
    std::string asideKey;
    for (const std::string& key : store.Keys())
    {
        // The comparison covers the kind as well as the value: an int 1 and a float 1 count as
        // different entries.
        if (key.starts_with(prefix) && store.Get(key) == original)
        {
            asideKey = key;
            break;
        }
    }
    if (asideKey.empty() && original)
    {
        const std::string stamped = prefix + UtcTimeStamp();
        asideKey = stamped;
        // A second, different entry within the same second gets a number:
        // "Audio.damaged-20261223T041500Z" is followed by the same name with "-2", then "-3".
        for (int n = 2; store.HasKey(asideKey); ++n)
        {
            asideKey = stamped + "-" + std::to_string(n);
        }
        // The copy keeps the original's kind. A number stored as text would not match in the
        // search above, and every start would add another copy.
        std::visit(
            [&store, &asideKey](const auto& value)
            {
                using Kind = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Kind, std::string>)
                {
                    store.SetString(asideKey, value);
                }
                else if constexpr (std::is_same_v<Kind, float>)
                {
                    store.SetFloat(asideKey, value);
                }
                else
                {
                    store.SetInt(asideKey, value);
                }
            },
            *original);
    }
    Engine::Log::Error("save data: the bucket \"{}\" did not load ({}); its entry is kept as \"{}\" and the bucket "
                       "starts empty",
                       bucketKey, why, asideKey);
}

void BucketBase::SaveToDisk(Engine::PlayerPreferences& store)
{
    if (!m_needsSaveToDisk)
    {
        return;
    }
    // On failure the old entry and the flag both stay, so the next call tries again.
    const std::optional<std::string> entry = StoredBucket::Encode(m_data);
    if (!entry)
    {
        Engine::Log::Error("save data: the bucket \"{}\" could not be written; it stays changed", GetBucketKey());
        return;
    }
    store.SetString(GetBucketKey(), *entry);
    m_needsSaveToDisk = false;
}

} // namespace VLCore
