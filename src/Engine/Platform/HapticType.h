// The kinds of haptic feedback the game asks for, numbered as the haptics service numbers them, and the one table
// that turns each kind into a controller rumble: how strongly each of the two motors runs and for how long.
// Stronger and longer as the feedback matters more, so the eight kinds feel different in the hand.
#pragma once

#include <cstdint>
#include <string_view>

namespace Engine
{

enum class HapticType : int
{
    Selection = 0,
    Light = 1,
    Medium = 2,
    Heavy = 3,
    Notification = 4,
    Success = 5,
    Warning = 6,
    Fail = 7,
};

inline constexpr int HAPTIC_TYPE_COUNT = 8;

struct RumblePattern
{
    std::uint16_t lowFrequency = 0;  // the heavy motor, 0..65535
    std::uint16_t highFrequency = 0; // the light motor, 0..65535
    std::uint32_t milliseconds = 0;

    friend bool operator==(const RumblePattern&, const RumblePattern&) = default;
};

// A number that is not one of the eight kinds rumbles as Medium.
RumblePattern RumblePatternFor(HapticType type);
// "SELECTION", "LIGHT", ... as the haptics service names them; "UNKNOWN" for any other number.
std::string_view HapticTypeName(HapticType type);

} // namespace Engine
