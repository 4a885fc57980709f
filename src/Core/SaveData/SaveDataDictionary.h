// The holder object a table travels in when it is kept as one save value: {"key": [...], "value": [...]}, the keys
// and the values in two arrays paired by position, as JSON text through the engine's object serialiser.
#pragma once

#include <vector>

namespace VLCore
{

template <typename K, typename V>
struct SaveDataDictionary
{
    std::vector<K> m_key;
    std::vector<V> m_value;

    template <typename Self, typename Visit>
    static void VisitFields(Self& self, Visit&& visit)
    {
        visit("key", self.m_key);
        visit("value", self.m_value);
    }
};

} // namespace VLCore
