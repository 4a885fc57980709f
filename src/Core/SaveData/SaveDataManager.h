// The save-data manager: owns the buckets, knows which bucket registered each value key, reads and writes values in
// memory, and writes the changed buckets to the player-preferences store at the save points (an explicit Save,
// the application pausing, the application quitting). It is given the store it works on and never reaches any
// other; the store must outlive it.
//
// Keys: a value key names a value and is registered by exactly one bucket; an optional sub-key, appended directly,
// makes one value key hold many values ("upgrade_manager_upgrade" + "Speed"). An empty sub-key means none.
// Reads of a key that no bucket registered give the default; writes and deletes of one raise
// Engine::NullReferenceError. A value read as another kind than it holds logs one error line and gives the default.
#pragma once

#include "Core/SaveData/BucketBase.h"
#include "Core/SaveData/SaveDataDictionary.h"
#include "Core/SaveData/SaveDataInterface.h"
#include "Core/SaveData/SaveDataList.h"
#include "Engine/Data/ObjectSerializer.h"
#include "Engine/Scene/Object.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine
{
class PlayerPreferences;
}

namespace VLCore
{

class SaveDataManager
{
public:
    explicit SaveDataManager(Engine::PlayerPreferences& store);
    virtual ~SaveDataManager();
    SaveDataManager(const SaveDataManager&) = delete;
    SaveDataManager& operator=(const SaveDataManager&) = delete;

    // The start-up load: creates the framework's buckets and then the delegate's (when there is one), registers
    // their value keys (a key registered twice raises std::invalid_argument), and loads each bucket from the store.
    void Initialise(SaveDataInterface* del);

    // Adds a bucket under its bucket key. When a bucket with that key exists, the new one replaces it only with
    // `allowReplaceBucket`; otherwise the new one is dropped. A bucket added after Initialise registers its keys
    // and loads at once.
    void AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket);
    // The bucket that registered the value key, or nullptr.
    BucketBase* GetBucketForKey(std::string_view paramKey) const;

    // Reads: the value under value key + sub-key. When the bucket does not hold it but the store has an entry
    // under the bare value key (values stored directly by earlier versions), that entry of the same kind is read.
    std::int32_t GetInt(std::string_view key, std::string_view subKey, std::int32_t defaultValue) const;
    // A long is held as its decimal text; text that does not parse gives 0. No fallback to the bare entry.
    std::int64_t GetLong(std::string_view key, std::string_view subKey, std::int64_t defaultValue) const;
    // True exactly when the held int is 1.
    bool GetBool(std::string_view key, std::string_view subKey, bool defaultValue) const;
    // Converts any number, or numeric text.
    float GetFloat(std::string_view key, std::string_view subKey, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view subKey, std::string_view defaultValue) const;
    // A list or table kept as JSON text; a new empty one when there is none or it does not read (never raises).
    template <typename T>
    std::vector<T> GetList(std::string_view key, std::string_view subKey) const;
    template <typename K, typename V>
    std::map<K, V> GetDictionary(std::string_view key, std::string_view subKey) const;

    // Writes change memory only and mark the bucket changed; nothing reaches the store before a save point.
    void SetInt(std::string_view key, std::string_view subKey, std::int32_t value);
    void SetLong(std::string_view key, std::string_view subKey, std::int64_t value);
    void SetBool(std::string_view key, std::string_view subKey, bool value);
    void SetFloat(std::string_view key, std::string_view subKey, float value);
    void SetString(std::string_view key, std::string_view subKey, std::string_view value);
    // Never raise: a list that cannot be written, or a key no bucket registered, is logged and nothing is stored.
    template <typename T>
    void SetList(std::string_view key, std::string_view subKey, const std::vector<T>& list);
    template <typename K, typename V>
    void SetDictionary(std::string_view key, std::string_view subKey, const std::map<K, V>& dictionary);

    void DeleteKey(std::string_view key, std::string_view subKey);
    // Every bucket clears its table and deletes its entry from the store at once, and is marked changed.
    void DeleteAll();

    // Every changed bucket writes its entry to the store.
    void SaveToDisk();
    // SaveToDisk, then the store is flushed to disk.
    void Save();
    // The application pausing (true) saves; resuming (false) does nothing.
    void OnPause(bool paused);
    void OnQuit();

    Engine::PlayerPreferences& GetStore() const { return *m_store; }
    const std::vector<std::unique_ptr<BucketBase>>& GetBuckets() const { return m_buckets; }

protected:
    // Not used.
    virtual bool WantsServerTransfer() const { return false; }
    // The framework's buckets in their order, then the delegate's.
    virtual void CreateBuckets();
    // Every bucket's transfer hook.
    virtual void TransferAnyDataBetweenBuckets();

private:
    static std::string FullKey(std::string_view key, std::string_view subKey);
    // The bucket of a key being written or deleted; raises Engine::NullReferenceError when none registered it.
    BucketBase& BucketForWrite(std::string_view key) const;
    std::int32_t ReadInt(std::string_view key, std::string_view subKey, std::int32_t defaultValue,
                         std::string_view wanted) const;
    static void LogMismatch(std::string_view fullKey, const SaveValue& value, std::string_view wanted);
    static void LogHolderError(std::string_view what, std::string_view key, std::string_view subKey,
                               std::string_view why);

    Engine::PlayerPreferences* m_store;
    Engine::Ref<SaveDataInterface> m_delegate;
    KeyBucketTable m_keyBucketDict;
    std::unordered_map<std::string, BucketBase*> m_storageKeyBucketDict;
    std::vector<std::unique_ptr<BucketBase>> m_buckets;
    bool m_initialised = false;
};

template <typename T>
std::vector<T> SaveDataManager::GetList(std::string_view key, std::string_view subKey) const
{
    const std::string text = GetString(key, subKey, "");
    if (text.empty())
    {
        return {};
    }
    try
    {
        return Engine::ObjectSerializer::FromJson<SaveDataList<T>>(text).m_savedList;
    }
    catch (const std::exception& error)
    {
        LogHolderError("read the list", key, subKey, error.what());
        return {};
    }
}

template <typename K, typename V>
std::map<K, V> SaveDataManager::GetDictionary(std::string_view key, std::string_view subKey) const
{
    const std::string text = GetString(key, subKey, "");
    if (text.empty())
    {
        return {};
    }
    try
    {
        SaveDataDictionary<K, V> holder = Engine::ObjectSerializer::FromJson<SaveDataDictionary<K, V>>(text);
        if (holder.m_key.size() != holder.m_value.size())
        {
            LogHolderError("read the table", key, subKey, "it holds a different number of keys and values");
            return {};
        }
        std::map<K, V> dictionary;
        for (std::size_t i = 0; i < holder.m_key.size(); ++i)
        {
            // A repeated key keeps its last value.
            dictionary.insert_or_assign(std::move(holder.m_key[i]), std::move(holder.m_value[i]));
        }
        return dictionary;
    }
    catch (const std::exception& error)
    {
        LogHolderError("read the table", key, subKey, error.what());
        return {};
    }
}

template <typename T>
void SaveDataManager::SetList(std::string_view key, std::string_view subKey, const std::vector<T>& list)
{
    try
    {
        SetString(key, subKey, Engine::ObjectSerializer::ToJson(SaveDataList<T>{list}));
    }
    catch (const std::exception& error)
    {
        LogHolderError("write the list", key, subKey, error.what());
    }
}

template <typename K, typename V>
void SaveDataManager::SetDictionary(std::string_view key, std::string_view subKey, const std::map<K, V>& dictionary)
{
    try
    {
        SaveDataDictionary<K, V> holder;
        holder.m_key.reserve(dictionary.size());
        holder.m_value.reserve(dictionary.size());
        for (const auto& [entryKey, entryValue] : dictionary)
        {
            holder.m_key.push_back(entryKey);
            holder.m_value.push_back(entryValue);
        }
        SetString(key, subKey, Engine::ObjectSerializer::ToJson(holder));
    }
    catch (const std::exception& error)
    {
        LogHolderError("write the table", key, subKey, error.what());
    }
}

} // namespace VLCore
