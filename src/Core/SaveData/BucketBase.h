// The base of every save-data bucket: a named set of value keys whose values live in memory, in one table, and are
// stored together as one player-preferences entry under the bucket key. Subclasses name their key and register
// their value keys; the manager finds the bucket of a key, and the bucket holds, loads and writes the values.
#pragma once

#include "Core/SaveData/SaveValue.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine
{
class PlayerPreferences;
}

namespace VLCore
{

class BucketBase;
// Value key -> the bucket that registered it.
using KeyBucketTable = std::unordered_map<std::string, BucketBase*>;

class BucketBase
{
public:
    BucketBase() = default;
    virtual ~BucketBase() = default;
    BucketBase(const BucketBase&) = delete;
    BucketBase& operator=(const BucketBase&) = delete;

    // Registers this bucket's value keys. The base registers none; each bucket calls it, then adds its own keys.
    virtual void AddKeys(KeyBucketTable& keyBucketDict);
    // Migration hooks, run once after every bucket has loaded. They do nothing unless a bucket needs them.
    virtual void RemoveAnyOldKeys() {}
    virtual void TransferAnyKeysToAnotherBucket() {}
    // The name of the bucket's entry in the player-preferences store.
    virtual std::string GetBucketKey() const = 0;
    // Runs after the bucket has loaded its table.
    virtual void ProcessDataFromDisk() {}

    // The value under a full key, or nullptr.
    const SaveValue* Find(std::string_view fullKey) const;
    // Stores the value under a full key, replacing any earlier value, and marks the bucket changed.
    void Set(std::string_view fullKey, SaveValue value);
    // Removes the full key and marks the bucket changed when the table holds it; otherwise changes nothing, so an
    // earlier change stays pending.
    void DeleteKey(std::string_view fullKey);
    // Clears the table, deletes the bucket's entry from the store at once and marks the bucket changed.
    void DeleteAll(Engine::PlayerPreferences& store);

    // Reads the bucket's entry from the store (loading does not mark the bucket changed) and then runs
    // ProcessDataFromDisk. A missing or empty entry leaves the table empty. An entry that does not decode is copied
    // aside under "<bucket key>.damaged-<UTC time>" (once per distinct entry), reported in one error line, and the
    // bucket starts empty and unchanged, so the damaged entry stays in place until the bucket is next written.
    void LoadFromDisk(Engine::PlayerPreferences& store);
    // When the bucket is marked changed: writes its entry and clears the mark.
    void SaveToDisk(Engine::PlayerPreferences& store);

    bool NeedsSaveToDisk() const { return m_needsSaveToDisk; }
    const SaveValue::Table& Data() const { return m_data; }

    // Where a damaged entry of this bucket is kept aside: the bucket key, ".damaged-" and a UTC time stamp.
    static constexpr std::string_view DAMAGED_SUFFIX = ".damaged-";

protected:
    // Adds one value key for this bucket. A key that another bucket (or this one) registered already is a
    // programming error: raises std::invalid_argument naming the key.
    void RegisterKey(KeyBucketTable& keyBucketDict, std::string valueKey);

private:
    void KeepAside(Engine::PlayerPreferences& store, const std::string& why);

    SaveValue::Table m_data;
    bool m_needsSaveToDisk = false;
};

} // namespace VLCore
