// Stacks the active children of an element from top to bottom: padding inside the element, spacing between
// children, the children's alignment in the room left over, and optionally their widths and heights. Children
// are placed by anchoring them to the element's top-left corner and setting their anchored position and size;
// the rotation and scale of a child are left alone (a squashing button stays in its slot).
// The event system applies every group before it delivers presses and before the canvas is drawn.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/Alignment.h"

namespace Engine::UI
{

struct Padding
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

struct VerticalLayoutSettings
{
    Padding padding;
    float spacing = 0.0f;
    Alignment childAlignment = Alignment::TopLeft;
    // Set the children's widths: the whole inner width when expanding, else their preferred width.
    bool controlChildWidth = false;
    bool expandChildWidth = true;
    // Set the children's heights to their preferred heights, sharing out spare room when expanding.
    bool controlChildHeight = false;
    bool expandChildHeight = false;
    // Grow or shrink the element's own height to fit its children.
    bool fitHeightToChildren = false;
};

class VerticalLayoutGroup : public Component
{
public:
    explicit VerticalLayoutGroup(const VerticalLayoutSettings& settings = {}) : m_settings(settings) {}

    const VerticalLayoutSettings& Settings() const { return m_settings; }
    void SetSettings(const VerticalLayoutSettings& settings) { m_settings = settings; }

    // Places the children now.
    void ApplyLayout();
    // The size the children need: the widest preferred width and the stacked heights, with padding and spacing.
    Vector2 PreferredSize() const;

    // The preferred size of one element in a layout (a LayoutSize, a nested group, its graphic, or its size).
    static Vector2 PreferredSizeOf(const SceneObject& element, float widthLimit);

private:
    VerticalLayoutSettings m_settings;
};

} // namespace Engine::UI
