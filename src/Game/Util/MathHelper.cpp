#include "Game/Util/MathHelper.h"

float MathHelper::MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax)
{
    return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

float MathHelper::MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax)
{
    const float mapped = MapFloatUnclamped(value, inMin, inMax, outMin, outMax);
    if (mapped < outMin)
    {
        return outMin;
    }
    if (mapped > outMax)
    {
        return outMax;
    }
    return mapped;
}

std::int64_t MathHelper::LongPower(std::int64_t a, std::uint64_t n)
{
    // Signed overflow is undefined in C++, unsigned arithmetic wraps modulo 2^64: multiply as unsigned and convert
    // back (two's complement since C++20), which gives exactly the wrapped signed product.
    const auto base = static_cast<std::uint64_t>(a);
    std::uint64_t result = 1;
    // Square and multiply: multiplication modulo 2^64 is associative, so this is the same product as n single
    // multiplications, without looping up to 2^64 times.
    std::uint64_t square = base;
    while (n != 0)
    {
        if ((n & 1u) != 0)
        {
            result *= square;
        }
        square *= square;
        n >>= 1u;
    }
    return static_cast<std::int64_t>(result);
}
