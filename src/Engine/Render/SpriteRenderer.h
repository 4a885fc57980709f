// A textured, tinted quad in the world, in its transform's x-y plane, so that its face looks along -forward and a
// camera looking along the transform's forward sees it unmirrored. Drawn in the transparent pass from both sides.
#pragma once

#include "Engine/Render/Drawable.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Rect.h"
#include "Engine/Render/Texture.h"

#include <memory>

namespace Engine
{

class SpriteRenderer : public Drawable
{
public:
    SpriteRenderer();

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture> texture);
    Colour GetColour() const { return m_colour; }
    void SetColour(const Colour& colour);

    // Size in local units, and the point of the quad (0..1 across it) at the transform's position.
    Vector2 Size() const { return m_size; }
    void SetSize(Vector2 size);
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 pivot);
    // The part of the texture shown (texture coordinates), e.g. one cell of an atlas.
    Rect UvRect() const { return m_uvRect; }
    void SetUvRect(const Rect& uvs);
    void SetFlip(bool flipX, bool flipY);

    // The sprite's own material (a "Sprite" material; SetMaterial takes a copy of the one given), on which the
    // sprite sets its texture and colour.
    const std::shared_ptr<Engine::Material>& Material() const { return m_material; }
    void SetMaterial(std::shared_ptr<Engine::Material> material);

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& items) override;

private:
    void RebuildQuad();

    std::shared_ptr<Texture> m_texture;
    Colour m_colour{1.0f};
    Vector2 m_size{1.0f};
    Vector2 m_pivot{0.5f};
    Rect m_uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    bool m_flipX = false;
    bool m_flipY = false;
    std::shared_ptr<Engine::Material> m_material;
    Mesh m_quad{"Sprite"};
};

} // namespace Engine
