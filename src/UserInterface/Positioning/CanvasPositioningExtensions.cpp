/*
 * World and screen points are both turned into viewport points first, then share
 * ViewportToCanvasPosition, which holds the only centre-offset formula. Nothing is clamped, so a
 * point outside the view gets an offset beyond the canvas edge. The class keeps no state.
 */
#include "UserInterface/Positioning/CanvasPositioningExtensions.h"

#include "Engine/Base/Errors.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Rectangle.h"

namespace VLUserInterface
{

Engine::Vector3 CanvasPositioningExtensions::WorldToCanvasPosition(const Engine::UI::Canvas& canvas,
                                                                   const Engine::Vector3& worldPosition,
                                                                   const Engine::Camera* camera)
{
    if (camera == nullptr)
    {
        camera = Engine::Camera::Main();
    }
    if (camera == nullptr)
    {
        throw Engine::NullReferenceError("WorldToCanvasPosition: no camera given and the scene has no main camera");
    }
    // The viewport point's depth is dropped by the next conversion, so the result tells nothing
    // about distance from the camera.
    return ViewportToCanvasPosition(canvas, camera->WorldToViewportPoint(worldPosition));
}

Engine::Vector3 CanvasPositioningExtensions::ViewportToCanvasPosition(const Engine::UI::Canvas& canvas,
                                                                      const Engine::Vector3& viewportPosition)
{
    const Engine::Vector2 size = canvas.GetRectangle().SizeDelta();
    // Viewport (0.5, 0.5) is the centre and gives zero. On a 1920 by 1080 canvas, (0.75, 0.5)
    // gives (480, 0, 0).
    return {(viewportPosition.x - 0.5f) * size.x, (viewportPosition.y - 0.5f) * size.y, 0.0f};
}

Engine::Vector3 CanvasPositioningExtensions::ScreenToCanvasPosition(const Engine::UI::Canvas& canvas,
                                                                    const Engine::Vector3& screenPosition)
{
    const Engine::Vector2Int screen = canvas.GetScene().GetPointers().ScreenSize();
    // Dividing by the screen size removes the pixel unit, so screen and canvas may differ in size.
    const Engine::Vector3 viewport(screenPosition.x / static_cast<float>(screen.x),
                                   screenPosition.y / static_cast<float>(screen.y), 0.0f);
    return ViewportToCanvasPosition(canvas, viewport);
}

} // namespace VLUserInterface
