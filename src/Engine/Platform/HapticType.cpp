#include "Engine/Platform/HapticType.h"

#include <array>

namespace Engine
{

namespace
{

// Indexed by the kind's number. A selection is a barely-there tick on the light motor; the notification kinds
// are long enough to read as a message rather than a tap, failure the longest and heaviest.
constexpr std::array<RumblePattern, HAPTIC_TYPE_COUNT> RUMBLE_PATTERNS{{
    {.lowFrequency = 0x0000, .highFrequency = 0x3000, .milliseconds = 15},  // SELECTION
    {.lowFrequency = 0x1800, .highFrequency = 0x4000, .milliseconds = 25},  // LIGHT
    {.lowFrequency = 0x5000, .highFrequency = 0x6000, .milliseconds = 40},  // MEDIUM
    {.lowFrequency = 0xC000, .highFrequency = 0x8000, .milliseconds = 70},  // HEAVY
    {.lowFrequency = 0x4000, .highFrequency = 0x7000, .milliseconds = 100}, // NOTIFICATION
    {.lowFrequency = 0x3000, .highFrequency = 0xB000, .milliseconds = 130}, // SUCCESS
    {.lowFrequency = 0x9000, .highFrequency = 0x6000, .milliseconds = 160}, // WARNING
    {.lowFrequency = 0xFFFF, .highFrequency = 0xA000, .milliseconds = 240}, // FAIL
}};

constexpr std::array<std::string_view, HAPTIC_TYPE_COUNT> NAMES{
    "SELECTION", "LIGHT", "MEDIUM", "HEAVY", "NOTIFICATION", "SUCCESS", "WARNING", "FAIL",
};

bool IsKnown(HapticType type)
{
    const int number = static_cast<int>(type);
    return number >= 0 && number < HAPTIC_TYPE_COUNT;
}

} // namespace

RumblePattern RumblePatternFor(HapticType type)
{
    return RUMBLE_PATTERNS[static_cast<size_t>(IsKnown(type) ? type : HapticType::Medium)];
}

std::string_view HapticTypeName(HapticType type)
{
    return IsKnown(type) ? NAMES[static_cast<size_t>(type)] : std::string_view("UNKNOWN");
}

} // namespace Engine
