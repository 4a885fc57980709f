/*
 * Works out where elements lie by walking up the parents to the root canvas and composing one
 * frame per level on the way back. Nothing is cached, so each query reflects the current anchors,
 * transforms and canvas size, at the cost of the whole walk. Canvas bounds, pixel corners and hit
 * tests all start from that frame.
 */
#include "Engine/UI/Rectangle.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI
{

bool ElementFrame::FromCanvas(Vector2 canvasPoint, Vector2& local) const
{
    // The element's plane seen straight on: the x and y columns of its matrix and its origin.
    const Vector2 axisX(toCanvas[0]);
    const Vector2 axisY(toCanvas[1]);
    const Vector2 origin(toCanvas[3]);
    const float determinant = axisX.x * axisY.y - axisY.x * axisX.y;
    // A nearly zero determinant means the axes have collapsed onto a line or a point, so no single
    // local point answers; `local` is left untouched.
    if (std::abs(determinant) < 1e-12f)
    {
        return false;
    }
    const Vector2 d = canvasPoint - origin;
    // Cramer's rule for d = local.x * axisX + local.y * axisY.
    local = {(d.x * axisY.y - axisY.x * d.y) / determinant, (axisX.x * d.y - d.x * axisX.y) / determinant};
    return true;
}

std::array<Vector2, 4> ElementFrame::CanvasCorners() const
{
    const Vector2 min = rect.Min();
    const Vector2 max = rect.Max();
    return {ToCanvas(min), ToCanvas({min.x, max.y}), ToCanvas(max), ToCanvas({max.x, min.y})};
}

namespace
{

Rect Bounds(const std::array<Vector2, 4>& corners)
{
    // Starts from a real corner, not from zero, so that bounds far from the origin do not stretch
    // to include it.
    Vector2 low = corners[0];
    Vector2 high = corners[0];
    for (const Vector2& corner : corners)
    {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

} // namespace

Rectangle::Rectangle()
{
    ExposeField("anchorMin", &m_anchorMin);
    ExposeField("anchorMax", &m_anchorMax);
    ExposeField("pivot", &m_pivot);
    ExposeField("sizeDelta", &m_sizeDelta);
}

// Delegates so that the fields are exposed here too; the settings are then written into those same
// members.
Rectangle::Rectangle(const RectangleSettings& settings) : Rectangle()
{
    m_anchorMin = settings.anchorMin;
    m_anchorMax = settings.anchorMax;
    m_pivot = settings.pivot;
    m_sizeDelta = settings.sizeDelta;
}

Vector2 Rectangle::SizeDelta() const
{
    if (const Canvas* canvas = GetSceneObject().GetComponent<Canvas>(); canvas != nullptr && canvas->IsRoot())
    {
        return canvas->Size();
    }
    return m_sizeDelta;
}

Vector2 Rectangle::AnchoredPosition() const
{
    return Vector2(GetTransform().LocalPosition());
}

void Rectangle::SetAnchoredPosition(Vector2 position)
{
    const Vector3 local = GetTransform().LocalPosition();
    // Keeps z, which the layout ignores but the Transform still holds.
    GetTransform().SetLocalPosition({position.x, position.y, local.z});
}

void Rectangle::Stretch(float left, float bottom, float right, float top)
{
    m_anchorMin = Vector2(0.0f);
    m_anchorMax = Vector2(1.0f);
    // Uses the pivot as it is now, so set the pivot first. With a parent 200 wide, left 10, right
    // 30 and pivot 0.5, the size delta is -40 (width 160) and the position 5 - 15 = -10: the pivot
    // lands at 90 and the edges at 10 and 170.
    m_sizeDelta = {-(left + right), -(bottom + top)};
    // The pivot's offset from its reference point that keeps the insets where they were asked for.
    SetAnchoredPosition({left * (1.0f - m_pivot.x) - right * m_pivot.x, bottom * (1.0f - m_pivot.y) - top * m_pivot.y});
}

void Rectangle::SetSize(Vector2 size)
{
    Vector2 parentSize(0.0f);
    if (const Transform* parent = GetTransform().Parent(); parent != nullptr)
    {
        parentSize = FrameOf(parent->GetSceneObject()).rect.Size();
    }
    // The inverse of the size sum in ChildFrame: anchors 0..1 in a parent 300 wide and a wanted
    // width of 200 store -100. Only the delta is kept, so set the anchors first; a stretched
    // element still changes size with its parent later.
    m_sizeDelta = size - (m_anchorMax - m_anchorMin) * parentSize;
}

ElementFrame Rectangle::Frame() const
{
    return FrameOf(GetSceneObject());
}

Rect Rectangle::CanvasRect() const
{
    return Bounds(Frame().CanvasCorners());
}

std::array<Vector2, 4> Rectangle::PixelCorners() const
{
    // Without a canvas the corners stay in canvas units.
    std::array<Vector2, 4> corners = Frame().CanvasCorners();
    if (const Canvas* canvas = GetCanvas(); canvas != nullptr)
    {
        for (Vector2& corner : corners)
        {
            corner = canvas->CanvasToScreenPosition(corner);
        }
    }
    return corners;
}

Rect Rectangle::PixelRect() const
{
    return Bounds(PixelCorners());
}

bool Rectangle::ContainsScreenPoint(Vector2 pixel) const
{
    const Canvas* canvas = GetCanvas();
    const Vector2 canvasPoint = canvas != nullptr ? canvas->ScreenToCanvasPosition(pixel) : pixel;
    const ElementFrame frame = Frame();
    Vector2 local;
    // Tested in the element's own space, so a turned element is not hit in the empty corners of
    // its PixelRect. One squashed flat is never hit.
    if (!frame.FromCanvas(canvasPoint, local))
    {
        return false;
    }
    const Vector2 min = frame.rect.Min();
    const Vector2 max = frame.rect.Max();
    return local.x >= min.x && local.y >= min.y && local.x <= max.x && local.y <= max.y;
}

Canvas* Rectangle::GetCanvas() const
{
    return Canvas::RootOf(GetSceneObject());
}

ElementFrame Rectangle::FrameOf(const SceneObject& object)
{
    // The root canvas ends the walk: its rectangle is centred on the origin and its matrix is the
    // identity, so its own Transform and anything above it have no effect on the result.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->IsRoot())
    {
        const Vector2 size = canvas->Size();
        return {{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, Matrix4(1.0f)};
    }
    const Transform* parent = object.GetTransform().Parent();
    const ElementFrame parentFrame = parent != nullptr ? FrameOf(parent->GetSceneObject()) : ElementFrame{};
    return ChildFrame(parentFrame, object);
}

ElementFrame Rectangle::ChildFrame(const ElementFrame& parent, const SceneObject& child)
{
    // These defaults make an object without a Rectangle fill its parent.
    Vector2 anchorMin(0.0f);
    Vector2 anchorMax(1.0f);
    Vector2 pivot(0.5f);
    Vector2 sizeDelta(0.0f);
    if (const Rectangle* rectangle = child.GetComponent<Rectangle>(); rectangle != nullptr)
    {
        anchorMin = rectangle->m_anchorMin;
        anchorMax = rectangle->m_anchorMax;
        pivot = rectangle->m_pivot;
        sizeDelta = rectangle->m_sizeDelta;
    }
    const Vector2 parentMin = parent.rect.Min();
    const Vector2 parentSize = parent.rect.Size();
    const Vector2 boxMin = parentMin + anchorMin * parentSize;
    const Vector2 boxMax = parentMin + anchorMax * parentSize;
    // Insets larger than the parent would give a negative size; it stops at zero instead.
    const Vector2 size = glm::max(boxMax - boxMin + sizeDelta, Vector2(0.0f));
    // For a parent spanning -200..200, anchors 0.25..0.75 give a box of -100..100. With size delta
    // 20 and pivot 0, the width is 220 and the reference -100, so the element spans -100..120
    // before any offset.
    const Vector2 reference = boxMin + (boxMax - boxMin) * pivot;

    const Transform& transform = child.GetTransform();
    const Vector2 offset = reference + Vector2(transform.LocalPosition());
    const Matrix4 local = Maths::TRS({offset, 0.0f}, transform.LocalRotation(), transform.LocalScale());

    ElementFrame frame;
    // The pivot is the local origin, which is why the rotation and scale in `local` act about it.
    frame.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    frame.toCanvas = parent.toCanvas * local;
    return frame;
}

Rectangle& RectangleOf(SceneObject& object)
{
    if (Rectangle* existing = object.GetComponent<Rectangle>(); existing != nullptr)
    {
        return *existing;
    }
    // Adding one can move the object: until now it filled its parent, afterwards it has the
    // default 100 x 100 box about the parent's centre, plus its local position.
    return object.AddComponent<Rectangle>();
}

} // namespace Engine::UI
