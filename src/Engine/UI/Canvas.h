// The root of a UI hierarchy: a screen-space surface drawn over the 3D view, in canvas units that its scaler maps
// to the screen's pixels. Everything below it is drawn in hierarchy order (a later sibling on top of an earlier one,
// children on top of their parent) and receives pointer presses through the scene's event system.
// Disabling the component hides the whole canvas and stops its elements from receiving anything.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Rect.h"
#include "Engine/Scene/Component.h"

#include <optional>

namespace Engine::UI
{

class Rectangle;
class CanvasScaler;

struct CanvasSettings
{
    // Canvases are drawn in ascending order (ties: creation order); presses go to the top one first.
    int sortOrder = 0;
};

class Canvas : public Component
{
public:
    Canvas() = default;
    explicit Canvas(const CanvasSettings& settings) : m_sortOrder(settings.sortOrder) {}

    void OnCreate() override;

    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }

    // The part of the screen the canvas covers, in pixels (origin bottom-left). By default the whole screen that
    // pointer positions refer to (Pointers::ScreenSize, which the platform keeps at the drawable size); a letterbox
    // or a test can set another area.
    Rect ScreenArea() const;
    void SetScreenArea(std::optional<Rect> area) { m_screenArea = area; }

    // Pixels per canvas unit: from the scaler on this object, 1 without one.
    float Scale() const;
    // The canvas's size in canvas units: the screen area divided by the scale. This is the size delta of the
    // canvas's own rectangle.
    Vector2 Size() const;
    Vector2 SizeDelta() const { return Size(); }

    // Conversions between screen pixels and canvas units (origin at the canvas centre, y up).
    Vector2 ScreenToCanvasPosition(Vector2 pixel) const;
    Vector2 CanvasToScreenPosition(Vector2 canvasPosition) const;

    // True when no canvas stands above this one. A canvas inside another canvas's hierarchy is laid out and drawn
    // as a plain element of the outer one (its own scaler and sort order do nothing); disabling it still hides
    // its part of the hierarchy.
    bool IsRoot() const;
    // The outermost canvas at or above an object, or nullptr.
    static Canvas* RootOf(const SceneObject& object);

    Rectangle& GetRectangle() const;
    CanvasScaler* GetScaler() const;

private:
    int m_sortOrder = 0;
    std::optional<Rect> m_screenArea;
};

} // namespace Engine::UI
