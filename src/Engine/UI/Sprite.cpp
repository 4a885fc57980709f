/*
 * Maps a sprite's pixels to its texture: positions inside the rectangle become texture coordinates
 * or an alpha lookup. Without a texture it acts as an opaque picture of 1 by 1 pixel, so the
 * divisions by size still work.
 */
#include "Engine/UI/Sprite.h"

#include "Engine/Render/Texture.h"

#include <algorithm>

namespace Engine::UI
{

// Negative borders become 0 and a scale of 0 or less becomes 1, because NativeSize divides by it.
Sprite::Sprite(std::shared_ptr<Texture> texture, const SpriteSettings& settings)
    : m_texture(std::move(texture)), m_name(settings.name), m_border(glm::max(settings.border, Vector4(0.0f))),
      m_pixelsPerUnit(settings.pixelsPerUnit > 0.0f ? settings.pixelsPerUnit : 1.0f)
{
    const Vector2 size = m_texture != nullptr ? Vector2(m_texture->Size()) : Vector2(1.0f);
    m_rect = settings.rect.value_or(Rect{0.0f, 0.0f, size.x, size.y});
    if (m_name.empty() && m_texture != nullptr)
    {
        m_name = m_texture->Name();
    }
}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const SpriteSettings& settings)
{
    return std::make_shared<const Sprite>(std::move(texture), settings);
}

Vector2 Sprite::UVAt(Vector2 spritePixel) const
{
    const Vector2 size = m_texture != nullptr ? Vector2(m_texture->Size()) : Vector2(1.0f);
    return (m_rect.Min() + spritePixel) / size;
}

Vector2 Sprite::UVMin() const
{
    return UVAt({0.0f, 0.0f});
}

Vector2 Sprite::UVMax() const
{
    return UVAt(m_rect.Size());
}

float Sprite::AlphaAt(Vector2 fraction) const
{
    if (m_texture == nullptr)
    {
        return 1.0f;
    }
    const Vector2 pixel = m_rect.Min() + glm::clamp(fraction, Vector2(0.0f), Vector2(1.0f)) * m_rect.Size();
    // Fraction 1 lands just past the last pixel: on a 98-pixel texture, 98 is clamped to 97.
    const int x = std::clamp(static_cast<int>(pixel.x), 0, m_texture->Width() - 1);
    const int y = std::clamp(static_cast<int>(pixel.y), 0, m_texture->Height() - 1);
    return m_texture->GetPixel(x, y).a;
}

} // namespace Engine::UI
