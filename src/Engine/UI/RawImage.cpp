/*
 * Draws a texture as a single quad over the element's rectangle. The window of texture coordinates
 * is kept as a Vector4 so that it can be exposed as one field, and both the mesh and the preferred
 * size read it from there.
 */
#include "Engine/UI/RawImage.h"

#include "Engine/Render/Texture.h"

namespace Engine::UI
{

RawImage::RawImage(const RawImageSettings& settings) : m_texture(settings.texture)
{
    m_colour = settings.colour;
    m_raycastTarget = settings.raycastTarget;
    SetUVRect(settings.uvRect);
    ExposeField("uvRect", &m_uvRect);
}

void RawImage::BuildMesh(UIMesh& mesh, const MeshContext& context) const
{
    mesh.SetTexture(m_texture);
    const Rect& rect = context.frame.rect;
    const Vector2 uvMin(m_uvRect.x, m_uvRect.y);
    const Vector2 uvMax(m_uvRect.x + m_uvRect.z, m_uvRect.y + m_uvRect.w);
    mesh.AddQuad(rect.Min(), rect.Max(), uvMin, uvMax, DrawnColour(context.alpha));
}

Vector2 RawImage::PreferredSize(float widthLimit) const
{
    if (m_texture == nullptr)
    {
        return Graphic::PreferredSize(widthLimit);
    }
    // The window's share of the texture's pixels: a 512 x 256 texture with a window 0.5 wide and 1
    // high asks for 256 x 256.
    return Vector2(m_texture->Size()) * Vector2(m_uvRect.z, m_uvRect.w);
}

} // namespace Engine::UI
