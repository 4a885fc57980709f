/*
 * Keeps save values in memory in buckets and routes each read or write to the bucket that
 * registered the bare value key, while the entry itself sits under key plus sub-key. Two indexes
 * of plain pointers, one by value key and one by bucket key, refer into the owning bucket list and
 * have to change together with it. Initialise comes first: before it no value key is registered,
 * so reads give defaults and writes throw. Setters change memory, SaveToDisk passes the buckets
 * the store, and Save flushes it as well.
 */
#include "Core/SaveData/SaveDataManager.h"

#include "Core/SaveData/BucketAudio.h"
#include "Core/SaveData/BucketDebug.h"
#include "Core/SaveData/BucketDevice.h"
#include "Core/SaveData/BucketHaptic.h"
#include "Core/SaveData/BucketUseStats.h"
#include "Engine/Base/Errors.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/PlayerPreferences.h"

#include <algorithm>
#include <charconv>

namespace VLCore
{

namespace
{
// Decimal text of a long, with optional surrounding spaces and sign.
std::optional<std::int64_t> ParseLong(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back()))
    {
        text.remove_suffix(1);
    }
    // from_chars accepts a minus but not a plus.
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Left-over characters count as failure, so "12 3" and "7x" give nothing, and so does a value
    // outside the 64-bit range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return value;
}
} // namespace

SaveDataManager::SaveDataManager(Engine::PlayerPreferences& store) : m_store(&store) {}

SaveDataManager::~SaveDataManager() = default;

void SaveDataManager::Initialise(SaveDataInterface* del)
{
    m_delegate = del;
    // Both indexes point at objects this list owns, so all three are emptied together and a
    // repeated call starts afresh.
    m_buckets.clear();
    m_keyBucketDict.clear();
    m_storageKeyBucketDict.clear();
    // While this is false AddBucket only collects buckets. The loops below then register and load
    // each one, so neither step runs twice.
    m_initialised = false;

    CreateBuckets();
    // All keys are registered before the first load, so a key clash ends the start-up before any
    // bucket has read the store.
    for (const auto& bucket : m_buckets)
    {
        bucket->AddKeys(m_keyBucketDict);
    }
    for (const auto& bucket : m_buckets)
    {
        bucket->LoadFromDisk(*m_store);
    }
    // Runs once every bucket has loaded, so a hook finds the other buckets filled, and before old
    // keys are removed, so it can still pick those up.
    TransferAnyDataBetweenBuckets();
    for (const auto& bucket : m_buckets)
    {
        bucket->RemoveAnyOldKeys();
    }
    m_initialised = true;
}

void SaveDataManager::CreateBuckets()
{
    // Order matters: on equal bucket keys the bucket added first stays, because replacing is not
    // allowed here. A project bucket therefore cannot take the place of a framework one.
    AddBucket(std::make_unique<BucketDevice>(), false);
    AddBucket(std::make_unique<BucketUseStats>(), false);
    AddBucket(std::make_unique<BucketDebug>(), false);
    AddBucket(std::make_unique<BucketAudio>(), false);
    AddBucket(std::make_unique<BucketHaptic>(), false);
    if (SaveDataInterface* del = m_delegate.Get())
    {
        std::vector<std::unique_ptr<BucketBase>> projectBuckets;
        del->CreateProjectBuckets(projectBuckets);
        for (auto& bucket : projectBuckets)
        {
            AddBucket(std::move(bucket), false);
        }
    }
}

void SaveDataManager::TransferAnyDataBetweenBuckets()
{
    for (const auto& bucket : m_buckets)
    {
        bucket->TransferAnyKeysToAnotherBucket();
    }
}

void SaveDataManager::AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket)
{
    if (bucket == nullptr)
    {
        return;
    }
    // Read now, because `bucket` is null once it has been moved into the list.
    const std::string bucketKey = bucket->GetBucketKey();
    const auto existing = m_storageKeyBucketDict.find(bucketKey);
    if (existing != m_storageKeyBucketDict.end())
    {
        if (!allowReplaceBucket)
        {
            return;
        }
        BucketBase* replaced = existing->second;
        // Value keys are matched by pointer while the old bucket still exists; erasing it from
        // m_buckets then destroys it. Its entry in the bucket-key index is overwritten below.
        std::erase_if(m_keyBucketDict, [replaced](const auto& entry) { return entry.second == replaced; });
        std::erase_if(m_buckets, [replaced](const auto& owned) { return owned.get() == replaced; });
    }
    // The reference stays good after the move, since only ownership of the object changes hands. A
    // replacement goes to the end of the list, not to the old bucket's position.
    BucketBase& added = *bucket;
    m_storageKeyBucketDict[bucketKey] = &added;
    m_buckets.push_back(std::move(bucket));
    // During Initialise this is skipped, as its own loops do the same work for the whole list.
    if (m_initialised)
    {
        added.AddKeys(m_keyBucketDict);
        added.LoadFromDisk(*m_store);
    }
}

// Takes the bare value key; a key with its sub-key appended is not found unless that text was
// registered itself.
BucketBase* SaveDataManager::GetBucketForKey(std::string_view paramKey) const
{
    const auto it = m_keyBucketDict.find(std::string(paramKey));
    return it != m_keyBucketDict.end() ? it->second : nullptr;
}

// There is no separator, so "ab" + "c" and "a" + "bc" both give "abc". Within one bucket, such
// pairs would share a single entry.
std::string SaveDataManager::FullKey(std::string_view key, std::string_view subKey)
{
    std::string fullKey(key);
    fullKey += subKey;
    return fullKey;
}

// Gives SetInt and the other writers a bucket or an exception, so they need no null check of their
// own.
BucketBase& SaveDataManager::BucketForWrite(std::string_view key) const
{
    BucketBase* bucket = GetBucketForKey(key);
    if (bucket == nullptr)
    {
        throw Engine::NullReferenceError("the save key \"" + std::string(key) + "\" is not registered by any bucket");
    }
    return *bucket;
}

void SaveDataManager::LogMismatch(std::string_view fullKey, const SaveValue& value, std::string_view wanted)
{
    Engine::Log::Error("save data: \"{}\" holds {}, not {}; the default is used", fullKey,
                       SaveValue::KindName(value.GetKind()), wanted);
}

void SaveDataManager::LogHolderError(std::string_view what, std::string_view key, std::string_view subKey,
                                     std::string_view why)
{
    Engine::Log::Error("save data: could not {} under \"{}{}\": {}", what, key, subKey, why);
}

// ---------------------------------------------------------------------------------------------------------------
// Reads

std::int32_t SaveDataManager::ReadInt(std::string_view key, std::string_view subKey, std::int32_t defaultValue,
                                      std::string_view wanted) const
{
    // An unregistered key returns at once, without a look at the store.
    const BucketBase* bucket = GetBucketForKey(key);
    if (bucket == nullptr)
    {
        return defaultValue;
    }
    const std::string fullKey = FullKey(key, subKey);
    // A held value decides the result even when it does not convert: a mismatch gives the default
    // and does not go on to the store.
    if (const SaveValue* value = bucket->Find(fullKey))
    {
        if (const std::optional<std::int32_t> number = value->ToInt32())
        {
            return *number;
        }
        LogMismatch(fullKey, *value, wanted);
        return defaultValue;
    }
    // The fallback looks up `key`, not `fullKey`, so every sub-key the bucket lacks reads the same
    // bare entry.
    if (m_store->HasKey(key))
    {
        return m_store->GetInt(key, defaultValue);
    }
    return defaultValue;
}

std::int32_t SaveDataManager::GetInt(std::string_view key, std::string_view subKey, std::int32_t defaultValue) const
{
    return ReadInt(key, subKey, defaultValue, "an int");
}

bool SaveDataManager::GetBool(std::string_view key, std::string_view subKey, bool defaultValue) const
{
    // The default passes through as 1 or 0, so a missing entry returns it unchanged. A held 2 is
    // false, whatever the default.
    return ReadInt(key, subKey, defaultValue ? 1 : 0, "a bool") == 1;
}

std::int64_t SaveDataManager::GetLong(std::string_view key, std::string_view subKey, std::int64_t defaultValue) const
{
    const BucketBase* bucket = GetBucketForKey(key);
    if (bucket == nullptr)
    {
        return defaultValue;
    }
    const std::string fullKey = FullKey(key, subKey);
    const SaveValue* value = bucket->Find(fullKey);
    if (value == nullptr)
    {
        return defaultValue;
    }
    // Only text is accepted, the form SetLong writes; a held int counts as a mismatch and gives
    // the default.
    const std::string* text = value->AsString();
    if (text == nullptr)
    {
        LogMismatch(fullKey, *value, "a long's decimal text");
        return defaultValue;
    }
    // Unlike a mismatch, unreadable text does not give the default: "abc" returns 0 even with a
    // default of 5.
    if (const std::optional<std::int64_t> number = ParseLong(*text))
    {
        return *number;
    }
    Engine::Log::Error("save data: \"{}\" holds text that is not a whole number; it reads as 0", fullKey);
    return 0;
}

float SaveDataManager::GetFloat(std::string_view key, std::string_view subKey, float defaultValue) const
{
    const BucketBase* bucket = GetBucketForKey(key);
    if (bucket == nullptr)
    {
        return defaultValue;
    }
    const std::string fullKey = FullKey(key, subKey);
    if (const SaveValue* value = bucket->Find(fullKey))
    {
        // ToFloat also parses text, so a held "1.5" reads as 1.5, while text that is no number is
        // logged as a mismatch.
        if (const std::optional<float> number = value->ToFloat())
        {
            return *number;
        }
        LogMismatch(fullKey, *value, "a number");
        return defaultValue;
    }
    if (m_store->HasKey(key))
    {
        return m_store->GetFloat(key, defaultValue);
    }
    return defaultValue;
}

std::string SaveDataManager::GetString(std::string_view key, std::string_view subKey,
                                       std::string_view defaultValue) const
{
    const BucketBase* bucket = GetBucketForKey(key);
    if (bucket == nullptr)
    {
        return std::string(defaultValue);
    }
    const std::string fullKey = FullKey(key, subKey);
    if (const SaveValue* value = bucket->Find(fullKey))
    {
        // Nothing is converted to text: a held int 5 gives the default, not "5".
        if (const std::string* text = value->AsString())
        {
            return *text;
        }
        LogMismatch(fullKey, *value, "a string");
        return std::string(defaultValue);
    }
    if (m_store->HasKey(key))
    {
        return m_store->GetString(key, defaultValue);
    }
    return std::string(defaultValue);
}

// ---------------------------------------------------------------------------------------------------------------
// Writes

void SaveDataManager::SetInt(std::string_view key, std::string_view subKey, std::int32_t value)
{
    // The bucket is looked up by the bare key but stores under the full one, as in all the setters
    // below.
    BucketForWrite(key).Set(FullKey(key, subKey), SaveValue::FromInt(value));
}

void SaveDataManager::SetLong(std::string_view key, std::string_view subKey, std::int64_t value)
{
    // Held as decimal text: the JSON writer turns numbers into doubles, which hold 64-bit ints only up to 2^53.
    BucketForWrite(key).Set(FullKey(key, subKey), SaveValue::FromString(std::to_string(value)));
}

void SaveDataManager::SetBool(std::string_view key, std::string_view subKey, bool value)
{
    // Stored as an int, the form GetBool compares with 1.
    BucketForWrite(key).Set(FullKey(key, subKey), SaveValue::FromInt(value ? 1 : 0));
}

void SaveDataManager::SetFloat(std::string_view key, std::string_view subKey, float value)
{
    BucketForWrite(key).Set(FullKey(key, subKey), SaveValue::FromFloat(value));
}

void SaveDataManager::SetString(std::string_view key, std::string_view subKey, std::string_view value)
{
    BucketForWrite(key).Set(FullKey(key, subKey), SaveValue::FromString(std::string(value)));
}

void SaveDataManager::DeleteKey(std::string_view key, std::string_view subKey)
{
    // The bare store entry is not touched here, so a later int, float or string read may still
    // fall back to it.
    BucketForWrite(key).DeleteKey(FullKey(key, subKey));
}

void SaveDataManager::DeleteAll()
{
    // This loop does not flush the store; Save does that.
    for (const auto& bucket : m_buckets)
    {
        bucket->DeleteAll(*m_store);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Save points

void SaveDataManager::SaveToDisk()
{
    for (const auto& bucket : m_buckets)
    {
        bucket->SaveToDisk(*m_store);
    }
}

void SaveDataManager::Save()
{
    SaveToDisk();
    // A failed flush is not reported to the caller, so pausing and quitting carry on regardless.
    if (!m_store->Flush())
    {
        // The store has logged why; its changes stay pending and go with its next flush.
    }
}

void SaveDataManager::OnPause(bool paused)
{
    if (paused)
    {
        Save();
    }
}

void SaveDataManager::OnQuit()
{
    Save();
}

} // namespace VLCore
