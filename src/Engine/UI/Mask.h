// Clips the children of an element to its shape: its rectangle, its rectangle with rounded corners (a rounded
// panel whose contents scroll or pop in), or the alpha of the image on the same object. Rectangles clip with the
// renderer's scissor; rounded and sprite shapes with its stencil. Presses outside the shape miss the children too.
// Masks nest: scissors intersect, and the innermost stencil shape applies (inside the outer masks' scissor).
// Exposed: "cornerRadius".
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Rect.h"
#include "Engine/Scene/Component.h"

namespace Engine::UI
{

enum class MaskShape
{
    Rectangle,
    RoundedRectangle,
    // The alpha of the graphic on the same object (texels below one half are cut away; a graphic without a texture
    // clips to its triangles).
    GraphicAlpha,
};

struct MaskSettings
{
    MaskShape shape = MaskShape::RoundedRectangle;
    float cornerRadius = 40.0f; // canvas units
    // Whether the graphic on the mask's object is drawn as well (false: it only shapes the clip).
    bool showGraphic = true;
};

class Mask : public Component
{
public:
    explicit Mask(const MaskSettings& settings = {});

    MaskShape Shape() const { return m_shape; }
    void SetShape(MaskShape shape) { m_shape = shape; }
    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float radius) { m_cornerRadius = radius; }
    bool ShowsGraphic() const { return m_showGraphic; }
    void SetShowGraphic(bool show) { m_showGraphic = show; }

    // Whether a point of the mask object's own space lies inside the shape.
    bool Contains(Vector2 local, const Rect& rect) const;

private:
    MaskShape m_shape = MaskShape::RoundedRectangle;
    float m_cornerRadius = 40.0f;
    bool m_showGraphic = true;
};

} // namespace Engine::UI
