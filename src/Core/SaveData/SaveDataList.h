// The holder object a list travels in when it is kept as one save value: {"savedList": [...]}, as JSON text
// through the engine's object serialiser.
#pragma once

#include <vector>

namespace VLCore
{

template <typename T>
struct SaveDataList
{
    std::vector<T> m_savedList;

    template <typename Self, typename Visit>
    static void VisitFields(Self& self, Visit&& visit)
    {
        visit("savedList", self.m_savedList);
    }
};

} // namespace VLCore
