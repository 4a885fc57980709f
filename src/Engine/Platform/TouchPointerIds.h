// Which pointer id each finger on the screen has. The game reads pointer 0 as its primary pointer, and a phone has
// no mouse, so the first finger down becomes pointer 0; further fingers take the lowest free id from 1. The mouse
// is pointer 0 as well: a finger that goes down while the mouse button is held takes the lowest free id from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Engine
{

class TouchPointerIds
{
public:
    // The id of a finger that went down (a finger already down keeps its id).
    int Press(std::int64_t finger, bool mouseHeld);
    std::optional<int> Find(std::int64_t finger) const;
    // The id the finger had, which is free again from now on.
    std::optional<int> Release(std::int64_t finger);
    void Clear() { m_fingers.clear(); }
    int Count() const { return static_cast<int>(m_fingers.size()); }

private:
    bool InUse(int id) const;

    std::vector<std::pair<std::int64_t, int>> m_fingers;
};

} // namespace Engine
