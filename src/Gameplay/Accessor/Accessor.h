// A scene singleton holding a list of items and a persisted current index into it, with clamping or looping when
// the index runs past the end. C is the concrete accessor class, T the item type.
#pragma once

#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/Vorlen.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Errors.h"
#include "Engine/Base/Random.h"
#include "Engine/Platform/PlayerPreferences.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace VLGameplay
{

template <typename C, typename T>
class Accessor : public VLCore::SceneSingleton<C>
{
public:
    // Takes the list itself (shared, not copied), or a new list holding the items.
    void SetList(std::shared_ptr<std::vector<T>> list) { m_list = std::move(list); }
    void SetList(const std::vector<T>& items) { m_list = std::make_shared<std::vector<T>>(items); }

    void Add(const std::vector<T>& items) { m_list->insert(m_list->end(), items.begin(), items.end()); }
    void Add(const T& item) { m_list->push_back(item); }
    // Removes, for each given item in order, its first occurrence.
    void Remove(const std::vector<T>& items)
    {
        for (const T& item : items)
        {
            Remove(item);
        }
    }
    void Remove(const T& item)
    {
        const auto it = std::find(m_list->begin(), m_list->end(), item);
        if (it != m_list->end())
        {
            m_list->erase(it);
        }
    }

    // A uniformly random item; a default (none) for an empty list.
    T GetRandom() const
    {
        if (m_list->empty())
        {
            return T{};
        }
        return (*m_list)[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(m_list->size())))];
    }

    // The persisted current index: in the save-data buckets, or as a plain player-preferences integer under the key
    // and sub-key joined.
    int GetIndex(int defaultValue) const
    {
        if (m_useBuckets)
        {
            return VLCore::Vorlen::GetInt(m_saveKey, defaultValue, m_saveSubKey);
        }
        return Store().GetInt(m_saveKey + m_saveSubKey, defaultValue);
    }
    void SetIndex(int value)
    {
        if (m_useBuckets)
        {
            VLCore::Vorlen::SetInt(m_saveKey, value, m_saveSubKey);
            return;
        }
        Store().SetInt(m_saveKey + m_saveSubKey, value);
    }
    void IncrementIndex(int increment) { SetIndex(GetIndex(0) + increment); }

    T GetCurrent() const { return Get(GetIndex(0)); }
    std::vector<T>& GetList() const { return *m_list; }

    // With looping: wrap over the whole list (m_loopLastX -1) or over its last m_loopLastX entries, then clamp;
    // else with clamping: no further than the last item. An index outside the list is the runtime's error.
    T Get(int index) const
    {
        const int count = static_cast<int>(m_list->size());
        if (m_loop)
        {
            if (m_loopLastX == -1 && count > 0)
            {
                index = index % count; // the remainder keeps the sign of the index, as the clamp below expects
            }
            while (m_loopLastX > 0 && index > count - 1)
            {
                index -= m_loopLastX;
            }
            index = std::clamp(index, 0, std::max(count - 1, 0));
        }
        else if (m_clamp)
        {
            index = std::min(index, count - 1);
        }
        if (index < 0 || index >= count)
        {
            throw Engine::OutOfRangeError("accessor index " + std::to_string(index) + " outside a list of " +
                                          std::to_string(count));
        }
        return (*m_list)[static_cast<size_t>(index)];
    }

    // Editor settings.
    bool m_clamp = false;
    bool m_loop = true;
    int m_loopLastX = -1;

protected:
    void Init() override
    {
        m_saveKey = SetIndexSaveKey();
        m_saveSubKey = SetIndexSaveSubKey();
        m_useBuckets = UseBuckets();
    }
    virtual std::string SetIndexSaveKey() { return ""; }
    virtual std::string SetIndexSaveSubKey() { return ""; }
    virtual bool UseBuckets() { return false; }

private:
    // The player-preferences store behind the save data; its absence is the runtime's null-reference error.
    static Engine::PlayerPreferences& Store()
    {
        const VLCore::CoreAccess* core = VLCore::Cantrel::Core();
        if (core == nullptr || core->GetSaveDataManager() == nullptr)
        {
            throw Engine::NullReferenceError("the player-preferences store is not available yet");
        }
        return core->GetSaveDataManager()->GetStore();
    }

    std::shared_ptr<std::vector<T>> m_list = std::make_shared<std::vector<T>>();
    std::string m_saveKey;
    std::string m_saveSubKey;
    bool m_useBuckets = false;
};

} // namespace VLGameplay
