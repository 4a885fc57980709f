// The base of every UI element that draws: a colour, whether it is a target for pointer presses, and the mesh it
// builds in its own space. The canvas painter asks each graphic for its mesh every frame it is drawn; a Shadow or
// an Outline on the same object adds copies behind it.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/Rectangle.h"
#include "Engine/UI/UIMesh.h"

#include <functional>

namespace Engine::UI
{

class Outline;

// What a graphic needs to know while it builds its mesh.
struct MeshContext
{
    ElementFrame frame;
    // Screen pixels per canvas unit on this canvas (texts rasterise their glyphs at this density).
    float pixelsPerUnit = 1.0f;
    // Alpha of the groups above the element.
    float alpha = 1.0f;
    // Moves a point of the element's own space onto the nearest pixel corner (unchanged where the element is
    // turned), so that glyphs land on whole pixels and stay sharp.
    std::function<Vector2(Vector2)> snapToPixel;
};

class Graphic : public Component
{
public:
    Graphic();

    // The colour, exposed to animation clips as "colour" ("field:colour.a" fades the element).
    const Colour& GetColour() const { return m_colour; }
    void SetColour(const Colour& colour) { m_colour = colour; }
    // Pressed, disabled and normal tints of a button multiply the colour without changing it.
    const Colour& Tint() const { return m_tint; }
    void SetTint(const Colour& tint) { m_tint = tint; }
    // The colour the vertices get: colour x tint, alpha x the groups' alpha.
    Colour DrawnColour(float groupAlpha) const;

    // Whether presses can land on this element (exposed as "raycastTarget").
    bool IsRaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }

    Rectangle& GetRectangle() const { return RectangleOf(GetSceneObject()); }

    // The element's own triangles.
    virtual void BuildMesh(UIMesh& mesh, const MeshContext& context) const = 0;
    // The triangles of an outline `thickness` canvas units wide in `colour` (its alpha times the element's drawn
    // alpha), drawn behind the element. The base draws the element's mesh at eight offsets; images grow their
    // shape and texts stroke their glyphs.
    virtual void BuildOutline(UIMesh& mesh, const MeshContext& context, float thickness, const Colour& colour) const;
    // The mesh with the effects on this object (shadow behind the outline behind the element).
    void BuildMeshWithEffects(UIMesh& mesh, const MeshContext& context) const;

    // The size the element would like in a layout; `widthLimit` is the width it will get (texts wrap to it), or a
    // negative value for none. The base has no preference and answers its current size.
    virtual Vector2 PreferredSize(float widthLimit) const;

    // Whether a point of the element's own space is a hit (the base: inside its rectangle).
    virtual bool HitTest(Vector2 local, const Rect& rect) const;

protected:
    Colour m_colour{1.0f};
    Colour m_tint{1.0f};
    bool m_raycastTarget = true;
};

// Replaces the colour of every vertex with `colour`, keeping each vertex's share of alpha.
void Recolour(UIMesh& mesh, const Colour& colour);

} // namespace Engine::UI
