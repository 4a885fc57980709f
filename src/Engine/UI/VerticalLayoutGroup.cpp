/*
 * Measures an element's children and stacks them downwards. ApplyLayout settles every child's size
 * first, then optionally the element's own height, then the sharing of spare room, and only then
 * positions, because each step uses the totals of the one before. Measuring goes through
 * PreferredSizeOf, which calls PreferredSize for a nested group and so recurses down the tree
 * without moving anything.
 */
#include "Engine/UI/VerticalLayoutGroup.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/LayoutSize.h"
#include "Engine/UI/Rectangle.h"

#include <algorithm>
#include <vector>

namespace Engine::UI
{
namespace
{

// Measuring and placing both use this list, so a child skipped here takes neither room nor
// spacing. A disabled LayoutSize cannot exclude its child.
std::vector<SceneObject*> LaidOutChildren(const SceneObject& object)
{
    std::vector<SceneObject*> children;
    for (const Transform* child : object.GetTransform().Children())
    {
        SceneObject& element = child->GetSceneObject();
        if (!element.IsActiveSelf() || element.IsBeingDestroyed() || element.GetComponent<Rectangle>() == nullptr)
        {
            continue;
        }
        if (const LayoutSize* size = element.GetComponent<LayoutSize>();
            size != nullptr && size->IsEnabled() && size->Settings().ignoreLayout)
        {
            continue;
        }
        children.push_back(&element);
    }
    return children;
}

// The child's weight when spare height is shared out: 1 without an enabled LayoutSize, and
// negative settings count as 0.
float FlexibleHeightOf(const SceneObject& element)
{
    const LayoutSize* size = element.GetComponent<LayoutSize>();
    return size != nullptr && size->IsEnabled() ? std::max(size->Settings().flexibleHeight, 0.0f) : 1.0f;
}

} // namespace

// Starts from the current size, lets an enabled group or else an enabled graphic replace it, then
// lets LayoutSize override each axis separately; a negative preferred value leaves that axis as
// measured. The width limit reaches graphics only.
Vector2 VerticalLayoutGroup::PreferredSizeOf(const SceneObject& element, float widthLimit)
{
    Vector2 size = Rectangle::FrameOf(element).rect.Size();
    if (const VerticalLayoutGroup* group = element.GetComponent<VerticalLayoutGroup>();
        group != nullptr && group->IsEnabled())
    {
        size = group->PreferredSize();
    }
    else if (const Graphic* graphic = element.GetComponent<Graphic>(); graphic != nullptr && graphic->IsEnabled())
    {
        size = graphic->PreferredSize(widthLimit);
    }
    if (const LayoutSize* layout = element.GetComponent<LayoutSize>(); layout != nullptr && layout->IsEnabled())
    {
        if (layout->Settings().preferredWidth >= 0.0f)
        {
            size.x = layout->Settings().preferredWidth;
        }
        if (layout->Settings().preferredHeight >= 0.0f)
        {
            size.y = layout->Settings().preferredHeight;
        }
    }
    return size;
}

Vector2 VerticalLayoutGroup::PreferredSize() const
{
    const Padding& padding = m_settings.padding;
    const float innerWidth = Rectangle::FrameOf(GetSceneObject()).rect.width - padding.left - padding.right;
    float width = 0.0f;
    float height = 0.0f;
    const std::vector<SceneObject*> children = LaidOutChildren(GetSceneObject());
    for (const SceneObject* child : children)
    {
        const Vector2 preferred = PreferredSizeOf(*child, m_settings.controlChildWidth ? innerWidth : -1.0f);
        width = std::max(width, preferred.x);
        height += preferred.y;
    }
    // The count is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    // Three children with spacing 10 add 20.
    if (!children.empty())
    {
        height += m_settings.spacing * static_cast<float>(children.size() - 1);
    }
    return {width + padding.left + padding.right, height + padding.top + padding.bottom};
}

void VerticalLayoutGroup::ApplyLayout()
{
    const Padding& padding = m_settings.padding;
    const std::vector<SceneObject*> children = LaidOutChildren(GetSceneObject());
    Rect rect = Rectangle::FrameOf(GetSceneObject()).rect;
    // Padding wider than the element gives no inner width rather than a negative one.
    const float innerWidth = std::max(rect.width - padding.left - padding.right, 0.0f);

    std::vector<Vector2> sizes;
    sizes.reserve(children.size());
    float total = 0.0f;
    for (const SceneObject* child : children)
    {
        const Vector2 current = Rectangle::FrameOf(*child).rect.Size();
        Vector2 size = current;
        if (m_settings.controlChildWidth)
        {
            size.x = m_settings.expandChildWidth ? innerWidth : PreferredSizeOf(*child, innerWidth).x;
        }
        if (m_settings.controlChildHeight)
        {
            // The width is settled first and passed as the limit, so wrapped text is measured for
            // the width it will get.
            size.y = PreferredSizeOf(*child, size.x).y;
        }
        sizes.push_back(size);
        total += size.y;
    }
    if (!children.empty())
    {
        total += m_settings.spacing * static_cast<float>(children.size() - 1);
    }

    // Uses the total before any expansion, and reads the rectangle again because the inner height
    // below depends on the new size.
    if (m_settings.fitHeightToChildren)
    {
        Rectangle& own = RectangleOf(GetSceneObject());
        own.SetSize({rect.width, total + padding.top + padding.bottom});
        rect = Rectangle::FrameOf(GetSceneObject()).rect;
    }
    const float innerHeight = std::max(rect.height - padding.top - padding.bottom, 0.0f);

    if (m_settings.controlChildHeight && m_settings.expandChildHeight && total < innerHeight)
    {
        float weights = 0.0f;
        for (const SceneObject* child : children)
        {
            weights += FlexibleHeightOf(*child);
        }
        // With every weight 0 there is nothing to divide by: the heights stay as they are, and the
        // alignment places the room left over.
        if (weights > 0.0f)
        {
            const float spare = innerHeight - total;
            for (std::size_t i = 0; i < children.size(); ++i)
            {
                // A spare 60 shared by weights 1 and 2 adds 20 and 40.
                sizes[i].y += spare * FlexibleHeightOf(*children[i]) / weights;
            }
            total = innerHeight;
        }
    }

    const Vector2 fraction = AlignmentFraction(m_settings.childAlignment);
    // A vertical fraction of 1 starts the stack at the top padding, 0 ends it at the bottom
    // padding. With 300 inside, a total of 200 and a fraction of 0.5, it starts 50 below the
    // padding.
    float fromTop = padding.top + (innerHeight - total) * (1.0f - fraction.y);
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        Rectangle& child = RectangleOf(*children[i]);
        const Vector2 size = sizes[i];
        const float fromLeft = padding.left + (innerWidth - size.x) * fraction.x;
        child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        child.SetSizeDelta(size);
        const Vector2 pivot = child.Pivot();
        // Distances are measured down from the top-left anchor while y points up, hence the minus
        // sign, and the position is that of the pivot. A 100 by 40 child with a centred pivot, 10
        // from the left and 20 from the top, goes to (60, -40).
        child.SetAnchoredPosition({fromLeft + pivot.x * size.x, -(fromTop + (1.0f - pivot.y) * size.y)});
        fromTop += size.y + m_settings.spacing;
    }
}

} // namespace Engine::UI
