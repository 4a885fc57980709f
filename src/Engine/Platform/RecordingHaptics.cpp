/*
 * Appends one record per trigger to a growing list, stamped from the borrowed clock, and answers
 * counts by scanning that list.
 */
#include "Engine/Platform/RecordingHaptics.h"

#include "Engine/Time/Clock.h"

#include <algorithm>

namespace Engine
{

RecordingHaptics::RecordingHaptics(const Clock* clock, bool hasMotor) : m_clock(clock), m_hasMotor(hasMotor) {}

void RecordingHaptics::Trigger(HapticType type)
{
    // Both stamps are read at the call, so swapping the clock later leaves earlier records as they
    // were.
    m_triggers.push_back({.type = type,
                          .frame = m_clock != nullptr ? m_clock->FrameCount() : 0,
                          .time = m_clock != nullptr ? m_clock->TimeAsDouble() : 0.0});
}

int RecordingHaptics::Count(HapticType type) const
{
    return static_cast<int>(
        std::count_if(m_triggers.begin(), m_triggers.end(), [&](const HapticTrigger& t) { return t.type == type; }));
}

} // namespace Engine
