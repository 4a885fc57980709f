/*
 * Keeps a small list of finger and id pairs in which no finger and no id appears twice: Press adds
 * a pair, Release drops it and frees the id, and Find only looks.
 */
#include "Engine/Platform/TouchPointerIds.h"

#include <algorithm>

namespace Engine
{

int TouchPointerIds::Press(std::int64_t finger, bool mouseHeld)
{
    if (const auto existing = Find(finger))
    {
        return *existing;
    }
    // Takes the lowest id not in the list: with fingers on 0 and 2, the next press tries 0, then
    // gets 1.
    int id = mouseHeld ? 1 : 0;
    while (InUse(id))
    {
        ++id;
    }
    m_fingers.emplace_back(finger, id);
    return id;
}

std::optional<int> TouchPointerIds::Find(std::int64_t finger) const
{
    for (const auto& [known, id] : m_fingers)
    {
        if (known == finger)
        {
            return id;
        }
    }
    return std::nullopt;
}

std::optional<int> TouchPointerIds::Release(std::int64_t finger)
{
    const auto found =
        std::find_if(m_fingers.begin(), m_fingers.end(), [finger](const auto& entry) { return entry.first == finger; });
    if (found == m_fingers.end())
    {
        return std::nullopt;
    }
    const int id = found->second;
    m_fingers.erase(found);
    return id;
}

bool TouchPointerIds::InUse(int id) const
{
    return std::any_of(m_fingers.begin(), m_fingers.end(), [id](const auto& entry) { return entry.second == id; });
}

} // namespace Engine
