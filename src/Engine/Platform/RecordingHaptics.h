// The haptics backend of tests and headless runs: no motor is driven, every trigger is written down with its kind
// and the frame and game time it came in, and whether it "has a motor" is whatever the test says.
#pragma once

#include "Engine/Platform/HapticsBackend.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class Clock;

struct HapticTrigger
{
    HapticType type = HapticType::Selection;
    std::int64_t frame = 0; // the clock's frame count; 0 without a clock
    double time = 0.0;      // the clock's scaled game time in seconds; 0 without a clock
};

class RecordingHaptics final : public HapticsBackend
{
public:
    // The clock is borrowed: it outlives this backend, or is set to none first.
    explicit RecordingHaptics(const Clock* clock = nullptr, bool hasMotor = true);

    std::string_view Name() const override { return "recording haptics"; }
    bool HasMotor() const override { return m_hasMotor; }
    void SetHasMotor(bool hasMotor) { m_hasMotor = hasMotor; }
    // Records the trigger whether or not there is a motor: deciding not to trigger is the service's business.
    void Trigger(HapticType type) override;

    void SetClock(const Clock* clock) { m_clock = clock; }
    const std::vector<HapticTrigger>& Triggers() const { return m_triggers; }
    int Count(HapticType type) const;
    void Clear() { m_triggers.clear(); }

private:
    const Clock* m_clock = nullptr;
    bool m_hasMotor = true;
    std::vector<HapticTrigger> m_triggers;
};

} // namespace Engine
