// The nine places a thing can sit inside a rectangle (texts in their rectangle, children in a layout group), and
// the fractions across the rectangle that each one stands for.
#pragma once

#include "Engine/Base/Maths.h"

namespace Engine::UI
{

enum class Alignment
{
    TopLeft,
    Top,
    TopRight,
    Left,
    Centre,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};

// x: 0 left, 0.5 centre, 1 right; y: 0 bottom, 0.5 middle, 1 top.
inline Vector2 AlignmentFraction(Alignment alignment)
{
    const int index = static_cast<int>(alignment);
    const int column = index % 3;
    const int row = index / 3;
    return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

} // namespace Engine::UI
