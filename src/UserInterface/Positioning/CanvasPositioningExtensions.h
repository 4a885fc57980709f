// Where a world point, a viewport point or a screen pixel lies on a canvas: an offset from the canvas centre in
// canvas units (z = 0), ready to be used as the local position of an element under a canvas-centred parent.
#pragma once

#include "Engine/Base/Maths.h"

namespace Engine
{
class Camera;
}
namespace Engine::UI
{
class Canvas;
}

namespace VLUserInterface
{

class CanvasPositioningExtensions
{
public:
    // The camera's viewport point of `worldPosition` on the canvas; the scene's main camera when `camera` is none
    // (no camera at all is the runtime's null-reference error).
    static Engine::Vector3 WorldToCanvasPosition(const Engine::UI::Canvas& canvas, const Engine::Vector3& worldPosition,
                                                 const Engine::Camera* camera = nullptr);
    // (v.x - 0.5, v.y - 0.5) times the size delta of the canvas's rectangle.
    static Engine::Vector3 ViewportToCanvasPosition(const Engine::UI::Canvas& canvas,
                                                    const Engine::Vector3& viewportPosition);
    // A pixel of the screen (origin bottom left) as a viewport point of the whole screen, then on the canvas.
    static Engine::Vector3 ScreenToCanvasPosition(const Engine::UI::Canvas& canvas,
                                                  const Engine::Vector3& screenPosition);
};

} // namespace VLUserInterface
