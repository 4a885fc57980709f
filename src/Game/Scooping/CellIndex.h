// Float-to-cell conversions for every grid the scooping classes index (surface vertices, depth-map cells, ball and
// surface texture pixels). They truncate towards zero as a plain cast does, but never hit the cast's undefined
// cases: NaN reads as 0 and values beyond the int range stop at its ends, so clamping afterwards always works.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

class CellIndex
{
public:
    // (int)value for every value a float can hold.
    static int Truncate(float value)
    {
        // 2^31 is exactly representable; everything strictly inside (-2^31, 2^31) converts without overflow.
        constexpr float LIMIT = 2147483648.0f;
        if (std::fabs(value) < LIMIT)
        {
            return static_cast<int>(value);
        }
        if (value > 0.0f)
        {
            return INT_MAX;
        }
        return value < 0.0f ? INT_MIN : 0; // NaN fails every comparison
    }

    // Truncate, then held inside low..high (inclusive): the index is in the array whatever the rounding of the
    // product that gave `value` (1 / W × W is not always W in 32-bit floats).
    static int Clamped(float value, int low, int high) { return std::clamp(Truncate(value), low, high); }
};
