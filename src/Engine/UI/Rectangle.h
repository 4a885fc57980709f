// The rectangle of a UI element: where it sits in its parent's rectangle (anchors, pivot, size delta) and what it
// covers on the canvas and on the screen.
//
// How it relates to the element's Transform: the Transform stays the one place for offset, rotation and scale.
// The local position (x, y) *is* the anchored position: the offset of the element's pivot from its anchor
// reference point (the point inside the anchor box at the pivot's fractions). The local rotation and scale turn
// and scale the element about its pivot, children included. So an animation clip that drives "position.y" slides
// the element from where its anchors put it, and a button that squashes through "scale.x" squashes what is drawn.
// The Transform's world pose is not used for UI: the anchor reference points are not part of it. Frame() gives
// the element's real placement; the local position's z is ignored.
//
// An object under a canvas that has no Rectangle is laid out as one that fills its parent (anchors 0..1, size delta
// 0): plain grouping objects need no rectangle of their own.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Rect.h"
#include "Engine/Scene/Component.h"

#include <array>

namespace Engine::UI
{

class Canvas;

// Where an element lies: its rectangle in its own space (the pivot is the origin) and the matrix from that space to
// canvas units (origin at the canvas centre, y up).
struct ElementFrame
{
    Rect rect;
    Matrix4 toCanvas{1.0f};

    Vector2 ToCanvas(Vector2 local) const { return Vector2(toCanvas * Vector4(local, 0.0f, 1.0f)); }
    // The point in the element's own space that lies at `canvasPoint`; false when the element is squashed flat.
    bool FromCanvas(Vector2 canvasPoint, Vector2& local) const;
    // The element's four corners in canvas units: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> CanvasCorners() const;
};

struct RectangleSettings
{
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 sizeDelta{100.0f};
};

class Rectangle : public Component
{
public:
    Rectangle();
    explicit Rectangle(const RectangleSettings& settings);

    Vector2 AnchorMin() const { return m_anchorMin; }
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMin(Vector2 anchor) { m_anchorMin = anchor; }
    void SetAnchorMax(Vector2 anchor) { m_anchorMax = anchor; }
    void SetAnchors(Vector2 min, Vector2 max)
    {
        m_anchorMin = min;
        m_anchorMax = max;
    }
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 pivot) { m_pivot = pivot; }
    // The size beyond the anchor box (the whole size when both anchors are one point). On the root of a canvas it
    // is the canvas's size in canvas units, whatever was set.
    Vector2 SizeDelta() const;
    void SetSizeDelta(Vector2 sizeDelta) { m_sizeDelta = sizeDelta; }
    // The Transform's local position (x, y): the pivot's offset from the anchor reference point.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // Anchors at the parent's corners with these insets (canvas units): the element follows its parent's size.
    void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
    // Sets the size delta so that the element has this size in its current parent.
    void SetSize(Vector2 size);

    // Computed placement.
    ElementFrame Frame() const;
    Vector2 Size() const { return Frame().rect.Size(); }
    // The axis-aligned bounds in canvas units and in screen pixels.
    Rect CanvasRect() const;
    Rect PixelRect() const;
    std::array<Vector2, 4> PixelCorners() const;
    // Whether a screen point (pixels) lies inside the rectangle (turned and scaled with the element).
    bool ContainsScreenPoint(Vector2 pixel) const;

    // The root canvas this element is drawn on: the outermost canvas at or above it; nullptr when there is none.
    Canvas* GetCanvas() const;

    // The frame of any object, with or without a Rectangle, and of a child from its parent's frame.
    static ElementFrame FrameOf(const SceneObject& object);
    static ElementFrame ChildFrame(const ElementFrame& parent, const SceneObject& child);

private:
    Vector2 m_anchorMin{0.5f};
    Vector2 m_anchorMax{0.5f};
    Vector2 m_pivot{0.5f};
    Vector2 m_sizeDelta{100.0f};
};

// The object's rectangle, added with default settings when it has none.
Rectangle& RectangleOf(SceneObject& object);

} // namespace Engine::UI
