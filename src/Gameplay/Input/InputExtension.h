// Pointer position in screen widths: both axes of pointer 0's pixel position divided by the screen's width, so a
// distance means the same on every phone whatever its height.
#pragma once

#include "Engine/Base/Maths.h"

namespace VLGameplay
{

class InputExtension
{
public:
    // Of the current scene's pointers; zero on a screen without width.
    static Engine::Vector2 unescaledMousePosition();
};

} // namespace VLGameplay
