/*
 * One shared PCG32 generator feeds every method: a 64-bit state steps linearly and each output is
 * scrambled down to 32 bits. Each draw moves the sequence on for all callers, so an added or
 * removed call changes every later result. Integer ranges and the two point methods redraw
 * rejected values, so they use a varying number of draws.
 */
#include "Engine/Base/Random.h"

#include <cmath>

namespace Engine
{

namespace
{
struct Pcg32
{
    std::uint64_t state = 0x853c49e6748fea9bULL;
    std::uint64_t increment = 0xda3e39cb94b95bdbULL;
    // Stays 0 until Seed is called, yet Seed(0) sets another state and increment and so starts
    // another sequence.
    std::uint64_t seed = 0;

    std::uint32_t Next()
    {
        const std::uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<std::uint32_t>(old >> 59u);
        // Rotates right. The mask turns a left shift of 32, undefined for 32 bits, into 0 when
        // rotation is 0.
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }
};

Pcg32& Generator()
{
    static Pcg32 generator;
    return generator;
}
} // namespace

void Random::Seed(std::uint64_t seed)
{
    Pcg32& g = Generator();
    g.seed = seed;
    g.state = 0;
    // The increment must be odd for the state to run through all 2^64 values; seed 5 gives 11.
    g.increment = (seed << 1u) | 1u;
    g.Next();
    g.state += seed ^ 0x853c49e6748fea9bULL;
    g.Next();
}

std::uint64_t Random::CurrentSeed()
{
    return Generator().seed;
}

std::uint32_t Random::NextUInt()
{
    return Generator().Next();
}

int Random::Range(int min, int maxExclusive)
{
    if (maxExclusive <= min)
    {
        return min;
    }
    // Widened before subtracting, because a span such as INT_MIN to INT_MAX overflows an int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32u) - ((std::uint64_t{1} << 32u) % span);
    std::uint64_t draw = NextUInt();
    // With a span of 6, 2^32 % 6 is 4, so the top four draws are redrawn and each remainder keeps
    // equally many draws.
    while (draw >= limit)
    {
        draw = NextUInt();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

float Random::Value()
{
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8u) / 16777215.0f;
}

float Random::Range(float min, float max)
{
    return min + (max - min) * Value();
}

Vector3 Random::InsideUnitSphere()
{
    // The ball fills about 52% of its cube, so about two tries are needed on average.
    while (true)
    {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
        {
            return p;
        }
    }
}

Vector2 Random::InsideUnitCircle()
{
    while (true)
    {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
        {
            return p;
        }
    }
}

} // namespace Engine
