/*
 * Builds white sprites whose alpha channel holds the shape, computing each texel's distance to a
 * rounded box. The public functions differ just in the softness they pass to one maker, which
 * looks in a static map first and keeps its results there until the program ends. A circle and a
 * rounded rectangle of equal radius thus share one sprite.
 */
#include "Engine/UI/ShapeSprites.h"

#include "Engine/Render/Texture.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <utility>

namespace Engine::UI::ShapeSprites
{
namespace
{

// Corner radius in texture pixels: enough for a 60-unit corner on a 1080-wide phone to stay smooth.
constexpr int CORNER_PIXELS = 48;

// Signed distance from a point to a rounded box centred at the origin (negative inside).
float RoundedBoxDistance(Vector2 point, Vector2 halfSize, float radius)
{
    // With half size 49 and radius 48, q is |point| - 1: the point (49, 0) gives (48, -1), length
    // 48, and so distance 0, on the edge.
    const Vector2 q = glm::abs(point) - halfSize + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

std::shared_ptr<const Sprite> Make(float cornerRadius, float softness)
{
    static std::map<std::pair<float, float>, std::shared_ptr<const Sprite>> s_made;
    const auto key = std::make_pair(cornerRadius, softness);
    if (const auto found = s_made.find(key); found != s_made.end())
    {
        return found->second;
    }
    // Keeps the division below from hitting zero; the map key still holds the radius as asked for.
    const float radius = std::max(cornerRadius, 0.5f);
    // The corner has the same pixel count at each radius and the scale varies instead. Radius 12
    // with softness 6 gives 4 pixels per unit, a 24-pixel fade, a 146-pixel texture and a 72-pixel
    // border, which is 18 units.
    const float pixelsPerUnit = static_cast<float>(CORNER_PIXELS) / radius;
    const int fade = static_cast<int>(std::ceil(std::max(softness, 0.0f) * pixelsPerUnit));
    // Corners, two pixels of flat middle, and the fade on every side.
    const int size = 2 * CORNER_PIXELS + 2 + 2 * fade;
    auto texture = std::make_shared<Texture>(TextureSettings{
        .name = fmt::format("RoundedRectangle r{} s{}", cornerRadius, softness),
        .width = size,
        .height = size,
        .wrap = TextureWrap::Clamp,
        .fill = {255, 255, 255, 0},
    });
    const float half = static_cast<float>(size) * 0.5f;
    const Vector2 halfShape(half - static_cast<float>(fade));
    auto pixels = texture->EditPixels32();
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const Vector2 point(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half);
            const float distance = RoundedBoxDistance(point, halfShape, static_cast<float>(CORNER_PIXELS));
            float coverage = 0.0f;
            if (fade > 0)
            {
                // Smooth falloff outside the shape: a cheap stand-in for a blurred shadow.
                const float t = Maths::Clamp01(1.0f - (distance + 1.0f) / static_cast<float>(fade + 1));
                coverage = t * t * (3.0f - 2.0f * t);
            }
            else
            {
                // One pixel of smoothing across the edge: distance -0.5 gives full alpha, 0 gives
                // half and 0.5 none.
                coverage = Maths::Clamp01(0.5f - distance);
            }
            pixels[static_cast<std::size_t>(x + y * size)] = {
                255, 255, 255, static_cast<std::uint8_t>(std::lround(coverage * 255.0f))};
        }
    }
    texture->Apply();
    const float border = static_cast<float>(CORNER_PIXELS + fade);
    auto sprite = Sprite::Create(
        texture, SpriteSettings{.name = texture->Name(), .border = Vector4(border), .pixelsPerUnit = pixelsPerUnit});
    s_made.emplace(key, sprite);
    return sprite;
}

} // namespace

std::shared_ptr<const Sprite> RoundedRectangle(float cornerRadius)
{
    return Make(cornerRadius, 0.0f);
}

std::shared_ptr<const Sprite> SoftRoundedRectangle(float cornerRadius, float softness)
{
    return Make(cornerRadius, softness);
}

std::shared_ptr<const Sprite> Circle(float radius)
{
    return Make(radius, 0.0f);
}

} // namespace Engine::UI::ShapeSprites
