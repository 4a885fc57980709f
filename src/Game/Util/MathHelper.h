// Range mapping and integer powers for game code: a value carried from one range into another, with or without
// limiting the result, and a 64-bit power that wraps around on overflow as machine integers do.
#pragma once

#include <cstdint>

class MathHelper
{
public:
    // (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin. An empty input range (inMin == inMax) divides
    // by zero and yields an infinity or NaN: callers give real ranges.
    static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax);
    // The unclamped result limited to outMin, then to outMax, in that order: with outMin > outMax every result
    // below outMin becomes outMin.
    static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax);
    // a multiplied n times, starting from 1 (n = 0 gives 1), wrapping around modulo 2^64 on overflow.
    static std::int64_t LongPower(std::int64_t a, std::uint64_t n);
};
