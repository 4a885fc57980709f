#include "content/Screens/ScreenArt.h"

#include "content/UI/UIKit.h"

#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/ShapeSprites.h"
#include "Engine/UI/Sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

namespace Content::ScreenArt
{

using namespace Engine;
using namespace Engine::UI;
using namespace Content::UIKit;

namespace
{

// Shapes are drawn in a 256-pixel square around its centre, with room beyond the shape for an outline grown
// from its distance field.
constexpr int SHAPE_PIXELS = 256;

// Distance from a point to a five-pointed star of outer radius `r` (one point straight up) whose inner corners lie
// at `inner` times the outer radius; negative inside.
float StarDistance(Vector2 p, float r, float inner)
{
    const Vector2 k1{0.809016994f, -0.587785252f};
    const Vector2 k2{-k1.x, k1.y};
    p.x = std::abs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    const Vector2 ba = inner * Vector2(-k1.y, k1.x) - Vector2(0.0f, 1.0f);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    const float side = p.y * ba.x - p.x * ba.y;
    return glm::length(p - ba * h) * (side >= 0.0f ? 1.0f : -1.0f);
}

// Distance from a point to an equilateral triangle of side 2r pointing up, centred on its centroid; negative inside.
float TriangleDistance(Vector2 p, float r)
{
    const float k = std::sqrt(3.0f);
    p.x = std::abs(p.x) - r;
    p.y = p.y + r / k;
    if (p.x + k * p.y > 0.0f)
    {
        p = Vector2(p.x - k * p.y, -k * p.x - p.y) * 0.5f;
    }
    p.x -= std::clamp(p.x, -2.0f * r, 0.0f);
    return -glm::length(p) * (p.y >= 0.0f ? 1.0f : -1.0f);
}

// A white sprite covering where `distance` (in pixels, from the square's centre) is below zero, anti-aliased over
// one pixel, made once per name.
std::shared_ptr<const Sprite> DistanceSprite(const std::string& name, const std::function<float(Vector2)>& distance)
{
    static std::map<std::string, std::shared_ptr<const Sprite>> s_made;
    if (const auto found = s_made.find(name); found != s_made.end())
    {
        return found->second;
    }
    auto texture = std::make_shared<Texture>(TextureSettings{
        .name = name,
        .width = SHAPE_PIXELS,
        .height = SHAPE_PIXELS,
        .wrap = TextureWrap::Clamp,
        .fill = {255, 255, 255, 0},
    });
    const float half = static_cast<float>(SHAPE_PIXELS) * 0.5f;
    auto pixels = texture->EditPixels32();
    for (int y = 0; y < SHAPE_PIXELS; ++y)
    {
        for (int x = 0; x < SHAPE_PIXELS; ++x)
        {
            const Vector2 point(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half);
            const float coverage = Maths::Clamp01(0.5f - distance(point));
            pixels[static_cast<size_t>(x + y * SHAPE_PIXELS)] = {
                255, 255, 255, static_cast<std::uint8_t>(std::lround(coverage * 255.0f))};
        }
    }
    texture->Apply();
    auto sprite = Sprite::Create(texture, SpriteSettings{.name = name});
    s_made.emplace(name, sprite);
    return sprite;
}

// The star's geometry in its square: the outer radius, the inner corners' share of it and the rounding of its
// points, in pixels. The outline version is grown by STAR_OUTLINE pixels, so both draw in the same rectangle.
constexpr float STAR_RADIUS = 104.0f;
constexpr float STAR_INNER = 0.5f;
constexpr float STAR_ROUNDING = 14.0f;
constexpr float STAR_OUTLINE = 16.0f;

std::shared_ptr<const Sprite> StarOutlineSprite()
{
    return DistanceSprite(
        "Star outline", [](Vector2 p)
        { return StarDistance(p, STAR_RADIUS - STAR_ROUNDING, STAR_INNER) - STAR_ROUNDING - STAR_OUTLINE; });
}

Image& AddImage(SceneObject& object, std::shared_ptr<const Sprite> sprite, const Colour& colour, bool sliced)
{
    return object.AddComponent<Image>(ImageSettings{.sprite = std::move(sprite),
                                                    .colour = colour,
                                                    .kind = sliced ? ImageKind::Sliced : ImageKind::Simple,
                                                    .raycastTarget = false});
}

} // namespace

std::shared_ptr<const Sprite> StarSprite()
{
    return DistanceSprite("Star", [](Vector2 p)
                          { return StarDistance(p, STAR_RADIUS - STAR_ROUNDING, STAR_INNER) - STAR_ROUNDING; });
}

std::shared_ptr<const Sprite> RingSprite()
{
    return DistanceSprite("Ring",
                          [](Vector2 p)
                          {
                              constexpr float OUTER = 124.0f;
                              constexpr float HALF_WIDTH = OUTER * 0.1f;
                              return std::abs(glm::length(p) - (OUTER - HALF_WIDTH)) - HALF_WIDTH;
                          });
}

std::shared_ptr<const Sprite> TriangleSprite()
{
    return DistanceSprite("Triangle",
                          [](Vector2 p)
                          {
                              constexpr float ROUNDING = 12.0f;
                              // Centred on its middle, so the rounded triangle fills the square's width.
                              return TriangleDistance(p + Vector2(0.0f, 20.0f), 104.0f) - ROUNDING;
                          });
}

SceneObject& Silhouette(SceneObject& parent, std::string name, const std::vector<Piece>& pieces, Vector2 size,
                        const Colour& fill, float outline)
{
    SceneObject& root = Element(parent, std::move(name), {.sizeDelta = size});
    const auto layer = [&](const std::string& layerName, bool outlined)
    {
        SceneObject& group = Element(root, layerName, {.sizeDelta = size});
        int index = 0;
        for (const Piece& piece : pieces)
        {
            SceneObject& part =
                Element(group, "Part" + std::to_string(index++), {.sizeDelta = piece.size}, piece.position);
            part.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, piece.rotation});
            const bool sliced = piece.sprite == nullptr;
            std::shared_ptr<const Sprite> sprite =
                sliced ? ShapeSprites::RoundedRectangle(std::max(piece.cornerRadius, 1.0f)) : piece.sprite;
            const Colour colour = outlined ? Ink::PLUM : (piece.colour.a > 0.0f ? piece.colour : fill);
            AddImage(part, std::move(sprite), colour, sliced);
            if (outlined)
            {
                part.AddComponent<Outline>(OutlineSettings{.colour = Ink::PLUM, .thickness = outline});
            }
        }
    };
    layer("Outline", true);
    layer("Fill", false);
    return root;
}

SceneObject& PointingHand(SceneObject& parent, std::string name)
{
    // Laid out with the fingertip at the origin: the finger up, the folded fingers and the palm below it, the
    // thumb across the palm and a pink cuff at the wrist.
    const Colour cuff = Ink::PINK;
    const std::vector<Piece> pieces{
        {.size = {40, 120}, .position = {0, -56}, .cornerRadius = 20},                      // index finger
        {.size = {118, 124}, .position = {22, -150}, .cornerRadius = 42},                   // palm
        {.size = {36, 66}, .position = {40, -96}, .cornerRadius = 18},                      // middle finger, folded
        {.size = {34, 58}, .position = {70, -104}, .cornerRadius = 17},                     // ring finger, folded
        {.size = {36, 76}, .position = {-38, -150}, .rotation = 40.0f, .cornerRadius = 18}, // thumb
        {.size = {112, 44}, .position = {26, -226}, .cornerRadius = 14, .colour = cuff},    // cuff
    };
    return Silhouette(parent, std::move(name), pieces, {160, 260}, Ink::WHITE, 7.0f);
}

SceneObject& Tick(SceneObject& parent, std::string name)
{
    const std::vector<Piece> pieces{
        {.size = {40, 92}, .position = {-42, -6}, .rotation = 45.0f, .cornerRadius = 20},
        {.size = {40, 168}, .position = {18, 18}, .rotation = -40.0f, .cornerRadius = 20},
    };
    return Silhouette(parent, std::move(name), pieces, {170, 170}, Ink::WHITE, 7.0f);
}

SceneObject& TurnArrow(SceneObject& parent, std::string name, float size, const Colour& colour)
{
    SceneObject& root = Element(parent, std::move(name), {.sizeDelta = {size, size}});
    // Three quarters of a ring, open at the top left, with the head at its open end pointing along the turn.
    SceneObject& arc = Element(root, "Arc", {.sizeDelta = {size * 0.8f, size * 0.8f}});
    arc.AddComponent<Image>(ImageSettings{.sprite = RingSprite(),
                                          .colour = colour,
                                          .kind = ImageKind::Filled,
                                          .fillMethod = FillMethod::Radial360,
                                          .fillOrigin = FillOrigin::Top,
                                          .fillAmount = 0.78f,
                                          .fillClockwise = true,
                                          .raycastTarget = false});
    // The ring's middle line runs at 0.36 of the size from the centre; the open end lies at the top.
    SceneObject& head =
        Element(root, "Head", {.sizeDelta = {size * 0.34f, size * 0.34f}}, {-size * 0.02f, size * 0.36f});
    head.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    AddImage(head, TriangleSprite(), colour, false);
    return root;
}

SceneObject& Star(SceneObject& parent, std::string name, float size, bool gold)
{
    SceneObject& root = Element(parent, std::move(name), {.sizeDelta = {size, size}});
    const Colour outline = gold ? Ink::PLUM : Colour{0.24f, 0.13f, 0.27f, 0.35f};
    const Colour fill = gold ? Ink::GOLD : Colour{0.93f, 0.88f, 0.93f, 0.85f};
    AddImage(Element(root, "Outline", {.sizeDelta = {size, size}}, {0.0f, -4.0f}), StarOutlineSprite(), outline, false);
    AddImage(Element(root, "Fill", {.sizeDelta = {size, size}}), StarSprite(), fill, false);
    if (gold)
    {
        // A lighter star inside and up a little: the shine on the top faces.
        AddImage(Element(root, "Shine", {.sizeDelta = {size * 0.56f, size * 0.56f}}, {0.0f, size * 0.05f}),
                 StarSprite(), Colour{1.0f, 0.93f, 0.55f, 1.0f}, false);
    }
    return root;
}

} // namespace Content::ScreenArt
