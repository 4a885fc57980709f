/*
 * Keeps a four-vertex quad and a material of its own in step with the sprite's settings, so that
 * CollectDraws only has to hand them over. Size, pivot, UV and flip changes rebuild the quad at
 * once, while texture and colour go into the material and are also remembered, so that SetMaterial
 * can write them into the next one.
 */
#include "Engine/Render/SpriteRenderer.h"

#include "Engine/Scene/SceneObject.h"

namespace Engine
{

SpriteRenderer::SpriteRenderer() : m_material(std::make_shared<Engine::Material>("Sprite", "Sprite"))
{
    RebuildQuad();
}

void SpriteRenderer::SetTexture(std::shared_ptr<Texture> texture)
{
    m_texture = std::move(texture);
    m_material->SetMainTexture(m_texture);
}

void SpriteRenderer::SetColour(const Colour& colour)
{
    m_colour = colour;
    m_material->SetColour(colour);
}

void SpriteRenderer::SetSize(Vector2 size)
{
    m_size = size;
    RebuildQuad();
}

void SpriteRenderer::SetPivot(Vector2 pivot)
{
    m_pivot = pivot;
    RebuildQuad();
}

void SpriteRenderer::SetUvRect(const Rect& uvs)
{
    m_uvRect = uvs;
    RebuildQuad();
}

void SpriteRenderer::SetFlip(bool flipX, bool flipY)
{
    m_flipX = flipX;
    m_flipY = flipY;
    RebuildQuad();
}

void SpriteRenderer::SetMaterial(std::shared_ptr<Engine::Material> material)
{
    // Copied: the sprite writes its texture and colour into it.
    m_material = material ? std::make_shared<Engine::Material>(*material)
                          : std::make_shared<Engine::Material>("Sprite", "Sprite");
    m_material->SetMainTexture(m_texture);
    m_material->SetColour(m_colour);
}

void SpriteRenderer::RebuildQuad()
{
    // The pivot lands on the local origin: size (2, 1) with pivot (0.5, 0) spans x from -1 to 1
    // and y from 0 to 1.
    const Vector2 low = -m_pivot * m_size;
    const Vector2 high = low + m_size;
    float u0 = m_uvRect.x, u1 = m_uvRect.x + m_uvRect.width;
    float v0 = m_uvRect.y, v1 = m_uvRect.y + m_uvRect.height;
    // Flipping swaps texture coordinates, not corners, so the shape, bounds and triangle winding
    // stay as they are.
    if (m_flipX)
    {
        std::swap(u0, u1);
    }
    if (m_flipY)
    {
        std::swap(v0, v1);
    }
    m_quad.SetVertices({{low.x, low.y, 0.0f}, {low.x, high.y, 0.0f}, {high.x, high.y, 0.0f}, {high.x, low.y, 0.0f}});
    m_quad.SetNormals(std::vector<Vector3>(4, Vector3(0.0f, 0.0f, -1.0f)));
    m_quad.SetUvs(0, {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
    // The corner order never changes, so the indices are set only on the first build.
    if (m_quad.Triangles().empty())
    {
        m_quad.SetTriangles({0, 1, 2, 0, 2, 3});
    }
}

void SpriteRenderer::CollectDraws(const Camera& /*camera*/, std::vector<DrawItem>& items)
{
    const Matrix4& objectToWorld = GetTransform().LocalToWorld();
    // The item points at this sprite's quad and material, so it must be used before the sprite is
    // destroyed or SetMaterial replaces the material.
    items.push_back({.mesh = &m_quad,
                     .subMesh = 0,
                     .material = m_material.get(),
                     .objectToWorld = objectToWorld,
                     .worldBounds = m_quad.Bounds().Transformed(objectToWorld),
                     .hasBounds = true,
                     .sortOrder = SortOrder()});
}

} // namespace Engine
