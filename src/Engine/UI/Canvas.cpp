/*
 * Works out a canvas's size and converts between its units and screen pixels. ScreenArea supplies
 * the pixels and Scale the pixels per unit; the size and both conversions ask for them on each
 * call, so a new screen size or scaler takes effect without a refresh. The hierarchy queries climb
 * the parent transforms.
 */
#include "Engine/UI/Canvas.h"

#include "Engine/Scene/Scene.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Rectangle.h"

namespace Engine::UI
{

void Canvas::OnCreate()
{
    if (IsRoot())
    {
        RectangleOf(GetSceneObject()); // its size delta is the canvas's size (see Rectangle::SizeDelta)
    }
    // The scene's event system is made with its first canvas, so that every canvas is heard and drawn.
    GetScene().System<EventSystem>();
}

Rect Canvas::ScreenArea() const
{
    if (m_screenArea.has_value())
    {
        return *m_screenArea;
    }
    const Vector2Int size = GetSceneObject().GetScene().GetPointers().ScreenSize();
    return {0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)};
}

float Canvas::Scale() const
{
    const CanvasScaler* scaler = GetScaler();
    return scaler != nullptr ? scaler->ScaleFor(ScreenArea().Size()) : 1.0f;
}

Vector2 Canvas::Size() const
{
    return ScreenArea().Size() / Scale();
}

Vector2 Canvas::ScreenToCanvasPosition(Vector2 pixel) const
{
    // With a 1920 by 1080 area at the origin and a scale of 2, pixel (1160, 740) is (200, 200)
    // from the centre and becomes (100, 100).
    const Rect area = ScreenArea();
    return (pixel - area.Centre()) / Scale();
}

Vector2 Canvas::CanvasToScreenPosition(Vector2 canvasPosition) const
{
    return ScreenArea().Centre() + canvasPosition * Scale();
}

bool Canvas::IsRoot() const
{
    // Starts at the parent, so this canvas does not count itself. A disabled canvas above still
    // counts.
    for (const Transform* t = GetTransform().Parent(); t != nullptr; t = t->Parent())
    {
        if (t->GetSceneObject().GetComponent<Canvas>() != nullptr)
        {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::RootOf(const SceneObject& object)
{
    Canvas* root = nullptr;
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent())
    {
        if (Canvas* canvas = t->GetSceneObject().GetComponent<Canvas>(); canvas != nullptr)
        {
            // No early exit: each canvas found higher up replaces the last, leaving the outermost.
            root = canvas;
        }
    }
    return root;
}

Rectangle& Canvas::GetRectangle() const
{
    return RectangleOf(GetSceneObject());
}

CanvasScaler* Canvas::GetScaler() const
{
    return GetSceneObject().GetComponent<CanvasScaler>();
}

} // namespace Engine::UI
