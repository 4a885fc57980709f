/*
 * Builds an element's mesh together with its outline and shadow. BuildMeshWithEffects asks the
 * derived class for the body, gets the outline through a virtual call and makes the shadow from
 * both. Meshes are appended back to front, so the order of the Append calls decides what covers
 * what.
 */
#include "Engine/UI/Graphic.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Effects.h"

#include <array>

namespace Engine::UI
{

Graphic::Graphic()
{
    ExposeField("colour", &m_colour);
    ExposeField("raycastTarget", &m_raycastTarget);
}

Colour Graphic::DrawnColour(float groupAlpha) const
{
    // With alpha 0.8, a tint of 0.5 and groups at 0.5, the drawn alpha is 0.2.
    Colour colour = m_colour * m_tint;
    colour.a *= groupAlpha;
    return colour;
}

void Graphic::BuildOutline(UIMesh& mesh, const MeshContext& context, float thickness, const Colour& colour) const
{
    UIMesh body;
    BuildMesh(body, context);
    Recolour(body, colour);
    // Eight copies around the element: corners at the diagonal distance so that the ring stays round.
    constexpr float DIAGONAL = 0.7071f;
    const std::array<Vector2, 8> directions{
        Vector2{1, 0},  Vector2{DIAGONAL, DIAGONAL},   Vector2{0, 1},  Vector2{-DIAGONAL, DIAGONAL},
        Vector2{-1, 0}, Vector2{-DIAGONAL, -DIAGONAL}, Vector2{0, -1}, Vector2{DIAGONAL, -DIAGONAL}};
    for (const Vector2& direction : directions)
    {
        // Each direction starts from a fresh copy, or the offsets would add up.
        UIMesh copy = body;
        for (UIVertex& vertex : copy.Vertices())
        {
            vertex.position += direction * thickness;
        }
        mesh.Append(copy);
    }
}

void Graphic::BuildMeshWithEffects(UIMesh& mesh, const MeshContext& context) const
{
    UIMesh body;
    BuildMesh(body, context);
    // An element without triangles gets no effects either.
    if (body.IsEmpty())
    {
        return;
    }
    UIMesh outline;
    if (const Outline* effect = GetSceneObject().GetComponent<Outline>();
        effect != nullptr && effect->IsEnabled() && effect->Thickness() > 0.0f)
    {
        BuildOutline(outline, context, effect->Thickness(), effect->GetColour());
    }
    if (const Shadow* effect = GetSceneObject().GetComponent<Shadow>(); effect != nullptr && effect->IsEnabled())
    {
        // A copy, so that the shadow includes the outline while the outline and body keep their
        // own colours.
        UIMesh shadow = outline;
        shadow.Append(body);
        // Each vertex keeps its share of alpha: a half-faded element casts a half-faded shadow.
        Recolour(shadow, effect->GetColour());
        for (UIVertex& vertex : shadow.Vertices())
        {
            vertex.position += effect->Offset();
        }
        mesh.Append(shadow);
    }
    mesh.Append(outline);
    mesh.Append(body);
}

Vector2 Graphic::PreferredSize(float /*widthLimit*/) const
{
    return GetRectangle().Size();
}

bool Graphic::HitTest(Vector2 local, const Rect& rect) const
{
    // All four edges count as inside, so a point on an edge shared by two elements hits both.
    return local.x >= rect.x && local.y >= rect.y && local.x <= rect.x + rect.width && local.y <= rect.y + rect.height;
}

void Recolour(UIMesh& mesh, const Colour& colour)
{
    for (UIVertex& vertex : mesh.Vertices())
    {
        // A vertex alpha of 0.5 under a colour alpha of 0.5 becomes 0.25.
        vertex.colour = {colour.r, colour.g, colour.b, colour.a * vertex.colour.a};
    }
}

} // namespace Engine::UI
