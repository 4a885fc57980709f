// A picture for UI images: a texture, the part of it that the picture uses, and the borders that stay unstretched
// when the image is 9-sliced (the corners of a rounded panel). Sprites are shared, read-only values.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Rect.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine
{
class Texture;
}

namespace Engine::UI
{

struct SpriteSettings
{
    std::string name;
    // The part of the texture in pixels (origin bottom-left); the whole texture when left out.
    std::optional<Rect> rect;
    // Left, bottom, right, top, in texture pixels.
    Vector4 border{0.0f};
    // Texture pixels per canvas unit: a sprite with a 48-pixel corner and 2 here has 24-unit corners.
    float pixelsPerUnit = 1.0f;
};

class Sprite
{
public:
    Sprite(std::shared_ptr<Texture> texture, const SpriteSettings& settings = {});

    static std::shared_ptr<const Sprite> Create(std::shared_ptr<Texture> texture, const SpriteSettings& settings = {});

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    const std::string& Name() const { return m_name; }
    const Rect& PixelRect() const { return m_rect; }
    const Vector4& Border() const { return m_border; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    bool HasBorder() const { return m_border != Vector4(0.0f); }

    // The sprite's size in canvas units.
    Vector2 NativeSize() const { return m_rect.Size() / m_pixelsPerUnit; }
    // The sprite's corners in texture coordinates.
    Vector2 UVMin() const;
    Vector2 UVMax() const;
    // Texture coordinates of a point given in sprite pixels (0..width, 0..height).
    Vector2 UVAt(Vector2 spritePixel) const;
    // The sprite's alpha (0..1) at fractions of its rectangle, for hit tests against its shape.
    float AlphaAt(Vector2 fraction) const;

private:
    std::shared_ptr<Texture> m_texture;
    std::string m_name;
    Rect m_rect;
    Vector4 m_border{0.0f};
    float m_pixelsPerUnit = 1.0f;
};

} // namespace Engine::UI
