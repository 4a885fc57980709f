// A UI image that shows a texture as it is (a camera's picture, a painted texture), through a rectangle of its
// texture coordinates. Exposed to animation clips: "colour", "uvRect" (x, y, width, height as a Vector4).
#pragma once

#include "Engine/UI/Graphic.h"

#include <memory>

namespace Engine
{
class Texture;
}

namespace Engine::UI
{

struct RawImageSettings
{
    std::shared_ptr<Texture> texture;
    Colour colour{1.0f};
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    bool raycastTarget = true;
};

class RawImage : public Graphic
{
public:
    explicit RawImage(const RawImageSettings& settings = {});

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }
    Rect UVRect() const { return {m_uvRect.x, m_uvRect.y, m_uvRect.z, m_uvRect.w}; }
    void SetUVRect(const Rect& rect) { m_uvRect = {rect.x, rect.y, rect.width, rect.height}; }

    void BuildMesh(UIMesh& mesh, const MeshContext& context) const override;
    Vector2 PreferredSize(float widthLimit) const override;

private:
    std::shared_ptr<Texture> m_texture;
    Vector4 m_uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace Engine::UI
