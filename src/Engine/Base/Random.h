// The one seedable random generator of the process (PCG32). Its own mapping to ranges keeps sequences identical on
// every standard library, so headless runs with the same seed and input repeat exactly.
#pragma once

#include "Engine/Base/Maths.h"

#include <cstdint>

namespace Engine
{

class Random
{
public:
    static void Seed(std::uint64_t seed);
    static std::uint64_t CurrentSeed();

    // An integer in min..maxExclusive-1; min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float in min..max, both ends included.
    static float Range(float min, float max);
    // A float in 0..1, both ends included.
    static float Value();
    // A point inside the ball of radius 1 (uniform in volume).
    static Vector3 InsideUnitSphere();
    // A point on the circle of radius 1's disc (uniform in area).
    static Vector2 InsideUnitCircle();

    // The raw 32-bit stream, for code that builds its own distributions.
    static std::uint32_t NextUInt();
};

} // namespace Engine
