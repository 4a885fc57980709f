// One state a UI animator may play: the controller state's name, how its animated position is used, and the
// name's hash, computed on first use.
#pragma once

#include <cstdint>
#include <string>

namespace VLCore
{

struct UIAnimState
{
    static constexpr std::int32_t HASH_NOT_COMPUTED = -1;

    std::string animationName;
    // The animated local position is an offset from where the object was when the state was asked for.
    bool isPositionRelative = false;
    // The object starts where it was and reaches the animated position at the end of the first pass.
    bool overrideFirstPosition = false;
    // The controller's hash of the name as a state's short name; HASH_NOT_COMPUTED until first used.
    std::int32_t animationNameHash = HASH_NOT_COMPUTED;

    // The hash, computed from the name the first time it is asked for.
    std::int32_t NameHash();
};

} // namespace VLCore
