// Rectangles of the render layer: normalised camera viewports (Rect) and pixel areas of a screen, render target or
// texture (RectInt). Both have their origin at the bottom left with y up, like pointer positions.
#pragma once

#include "Engine/Base/Maths.h"

namespace Engine
{

struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Inclusive of the lower edges, exclusive of the upper ones.
    bool Contains(Vector2 point) const
    {
        return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct RectInt
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Vector2Int Min() const { return {x, y}; }
    Vector2Int Size() const { return {width, height}; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(Vector2Int point) const
    {
        return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height;
    }
    // The part of this rectangle that lies inside `bounds` (empty when they do not overlap).
    RectInt ClippedTo(const RectInt& bounds) const
    {
        const int left = x > bounds.x ? x : bounds.x;
        const int bottom = y > bounds.y ? y : bounds.y;
        const int right = (x + width) < (bounds.x + bounds.width) ? (x + width) : (bounds.x + bounds.width);
        const int top = (y + height) < (bounds.y + bounds.height) ? (y + height) : (bounds.y + bounds.height);
        return {left, bottom, right > left ? right - left : 0, top > bottom ? top - bottom : 0};
    }
    friend bool operator==(const RectInt&, const RectInt&) = default;
};

} // namespace Engine
