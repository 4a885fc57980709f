/*
 * Builds the samples' shared look on the CPU and places it in a scene. The texture makers fill a
 * row-by-row pixel array from smooth-edged formulas, hand it over with SetPixels and then call
 * Apply. Contact shadows put one such texture on a flat quad, shared between calls, while each
 * shadow gets its own material. The orbiting camera works out its pose from the scene clock alone,
 * so it carries no state from frame to frame.
 */
#include "samples/SampleTextures.h"

#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Samples
{

using namespace Engine;

namespace
{

// Eases from 0 to 1 between the edges and stays flat outside them. The edges must differ, or the
// division is by zero. With edges 0.42 and 0.5, x = 0.46 gives t = 0.5 and a result of 0.5.
float SmoothStep(float edge0, float edge1, float x)
{
    const float t = Maths::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// A small repeatable generator, so the pictures are the same whatever the run's seed.
class Dice
{
public:
    explicit Dice(std::uint32_t seed) : m_state(seed) {}
    float Next()
    {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
        m_state = m_state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at
        // least 0 and always below 1.
        return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t m_state;
};

} // namespace

std::shared_ptr<Texture> MakeSwirlTexture(const Colour& first, const Colour& second)
{
    constexpr int width = 512, height = 256;
    auto texture = std::make_shared<Texture>(TextureSettings{
        .name = "Swirl", .width = width, .height = height, .mipmaps = true, .filter = TextureFilter::Trilinear});
    std::vector<Colour> pixels(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
    {
        // Sampled at the texel's centre, hence the half.
        const float v = (static_cast<float>(y) + 0.5f) / height;
        for (int x = 0; x < width; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / width;
            // Two flavours in bands that wind round the ball, with a wobble so they look hand-scooped.
            const float wind = u * 3.0f + v * 1.6f + 0.06f * std::sin(v * Maths::PI * 7.0f + u * 9.0f);
            // The fractional part restarts at every whole turn of wind, which makes the bands
            // repeat.
            const float band = wind - std::floor(wind);
            // Pure first flavour up to 0.42, pure second from 0.5 to 0.9, then back to the first
            // by 0.98. Ending at 0 lets the band wrap to its start without a hard line.
            const float mix = SmoothStep(0.42f, 0.5f, band) * (1.0f - SmoothStep(0.9f, 0.98f, band));
            Colour colour = first + (second - first) * mix;
            pixels[static_cast<size_t>(x + y * width)] = colour;
        }
    }
    // Sprinkles: short rods in bright colours, stretched in u towards the poles so they stay round on the ball.
    const Colour sprinkleColours[] = {{1.0f, 0.35f, 0.55f, 1.0f},
                                      {1.0f, 0.85f, 0.25f, 1.0f},
                                      {0.35f, 0.65f, 1.0f, 1.0f},
                                      {0.45f, 0.85f, 0.5f, 1.0f},
                                      {1.0f, 1.0f, 1.0f, 1.0f}};
    // The fixed seed and the order of the draws below decide the picture; adding or moving a
    // Next() call rearranges the sprinkles.
    Dice dice(7);
    for (int i = 0; i < 260; ++i)
    {
        const float cu = dice.Next();
        const float cv = 0.18f + dice.Next() * 0.72f; // mostly on the upper part, which faces the camera
        const float latitude = (cv - 0.5f) * Maths::PI;
        // A row shrinks with the cosine of its latitude, so widths grow by the inverse. At cv =
        // 0.9 the latitude is 72 degrees and the stretch about 3.2; the 0.2 floor caps it at 5.
        const float stretch = 1.0f / std::max(0.2f, std::cos(latitude));
        const float angle = dice.Next() * Maths::PI;
        // Next() stays below 1, so the index runs from 0 to 4 and never passes the last colour.
        const Colour& colour = sprinkleColours[static_cast<int>(dice.Next() * 4.999f)];
        const Vector2 axis(std::cos(angle), std::sin(angle));
        const float halfLength = 5.0f, halfWidth = 1.6f;
        const int cx = static_cast<int>(cu * width), cy = static_cast<int>(cv * height);
        // A sprinkle reaches 5 + 1.6 + 0.6 = 7.2 texels from its centre, so whole offsets of 8 or
        // more would add nothing.
        for (int dy = -7; dy <= 7; ++dy)
        {
            for (int dx = static_cast<int>(-8 * stretch); dx <= static_cast<int>(8 * stretch); ++dx)
            {
                // Dividing by the stretch brings the offset back to unstretched space, where the
                // rod's shape is measured.
                const Vector2 d(static_cast<float>(dx) / stretch, static_cast<float>(dy));
                const float along = glm::dot(d, axis);
                const float across = glm::dot(d, Vector2(-axis.y, axis.x));
                // A capsule with a soft rim.
                const float distance = std::hypot(std::max(0.0f, std::abs(along) - halfLength), across);
                // Full cover up to 1.0 from the rod's core line, none from 2.2 on.
                const float coverage = 1.0f - SmoothStep(halfWidth - 0.6f, halfWidth + 0.6f, distance);
                if (coverage <= 0.0f)
                {
                    continue;
                }
                // Columns wrap round the ball. The second modulo is needed because % keeps the
                // sign: column -3 becomes 509.
                const int px = ((cx + dx) % width + width) % width;
                const int py = cy + dy;
                if (py < 0 || py >= height)
                {
                    continue;
                }
                Colour& pixel = pixels[static_cast<size_t>(px + py * width)];
                // Lit a touch on one side, so each sprinkle reads as a little rod.
                const float shade = 0.85f + 0.15f * Maths::Clamp(across / halfWidth, -1.0f, 1.0f);
                // Blends over what is already there, so later sprinkles lie on top of earlier
                // ones.
                pixel = pixel + (Colour(Vector3(colour) * shade, 1.0f) - pixel) * coverage;
            }
        }
    }
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

std::shared_ptr<Texture> MakeGinghamTexture(const Colour& colour)
{
    constexpr int size = 128;
    auto texture = std::make_shared<Texture>(TextureSettings{
        .name = "Gingham", .width = size, .height = size, .mipmaps = true, .filter = TextureFilter::Trilinear});
    const Colour cream{1.0f, 0.97f, 0.92f, 1.0f};
    std::vector<Colour> pixels(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // One stripe each way per tile; where they cross the cloth is twice as deep.
            const auto stripe = [](int i)
            {
                const float t = static_cast<float>(i) / size;
                // The stripe is 0 at both ends of the tile, so repeated tiles join without a seam.
                return SmoothStep(0.02f, 0.05f, t) * (1.0f - SmoothStep(0.45f, 0.48f, t));
            };
            // Depth is 0 on bare cloth, 0.45 on one stripe and 0.9 where two cross.
            const float depth = 0.45f * (stripe(x) + stripe(y));
            // Darkens every other texel slightly, like a checkerboard of threads.
            const float weave = 0.015f * static_cast<float>((x + y) % 2);
            pixels[static_cast<size_t>(x + y * size)] = Colour(Vector3(cream + (colour - cream) * depth) - weave, 1.0f);
        }
    }
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

std::shared_ptr<Texture> MakeSoftShadowTexture()
{
    constexpr int size = 64;
    auto texture = std::make_shared<Texture>(
        TextureSettings{.name = "SoftShadow", .width = size, .height = size, .wrap = TextureWrap::Clamp});
    std::vector<Colour> pixels(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            // 0 at the centre, 1 at the middle of each side and more in the corners, where
            // SmoothStep's clamp keeps alpha at 0.
            const float r = std::sqrt(dx * dx + dy * dy);
            // The power thins the outer part: halfway out, 0.5 becomes about 0.33.
            const float alpha = std::pow(1.0f - SmoothStep(0.0f, 1.0f, r), 1.6f);
            pixels[static_cast<size_t>(x + y * size)] = {1.0f, 1.0f, 1.0f, alpha};
        }
    }
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

// Creates two new light objects on every call, so call it once per scene.
void AddParlourLights(Scene& scene)
{
    Light& key = scene.CreateObject("Key Light").AddComponent<Light>();
    key.SetColour({1.0f, 0.93f, 0.82f, 1.0f});
    key.SetIntensity(0.95f);
    key.GetTransform().SetRotation(Maths::LookRotation({0.55f, -0.75f, 0.45f}));
    Light& fill = scene.CreateObject("Fill Light").AddComponent<Light>();
    fill.SetColour({0.75f, 0.85f, 1.0f, 1.0f});
    fill.SetIntensity(0.25f);
    fill.GetTransform().SetRotation(Maths::LookRotation({-0.7f, -0.3f, 0.2f}));
    scene.System<RenderSystem>().SetAmbient(
        {.sky = {0.82f, 0.88f, 1.0f, 1.0f}, .ground = {0.85f, 0.7f, 0.66f, 1.0f}, .intensity = 0.45f});
}

SceneObject& AddContactShadow(Scene& scene, Vector3 centre, float radius, float floorY)
{
    // Made on the first call and kept until the program ends; later shadows reuse both the texture
    // and the quad.
    static const std::shared_ptr<Texture> shadowTexture = MakeSoftShadowTexture();
    static const std::shared_ptr<Mesh> quad = MeshBuilder::Grid({.size = Vector2(1.0f)});
    SceneObject& shadow = scene.CreateObject("Contact Shadow");
    // Just above the floor, so it never fights the floor for depth.
    shadow.GetTransform().SetLocalPosition({centre.x, floorY + 0.004f, centre.z});
    // The quad is one unit wide, so the scale is the shadow's diameter.
    shadow.GetTransform().SetLocalScale(Vector3(radius * 2.0f, 1.0f, radius * 2.0f));
    auto material = std::make_shared<Material>("Transparent/Unlit", "Contact Shadow");
    material->SetMainTexture(shadowTexture);
    material->SetColour({0.28f, 0.18f, 0.22f, 0.85f});
    auto& renderer = shadow.AddComponent<MeshRenderer>();
    renderer.SetMesh(quad);
    renderer.SetSharedMaterial(material);
    return shadow;
}

void OrbitingCamera::OnFrame()
{
    Place(GetScene().GetClock().Time());
}

void OrbitingCamera::Place(float seconds)
{
    // Taken from total time rather than added up per frame, so the frame rate cannot make it
    // drift. At the default 12 degrees per second a lap takes 30 seconds.
    const float degrees = m_settings.startDegrees + m_settings.degreesPerSecond * seconds;
    const float radians = degrees * Maths::DEG_TO_RAD;
    const float bob = m_settings.bob * std::sin(seconds * 0.8f);
    const Vector3 position = m_settings.target + Vector3(std::sin(radians) * m_settings.radius, m_settings.height + bob,
                                                         -std::cos(radians) * m_settings.radius);
    // Move first: LookAt has to aim from the new position.
    GetTransform().SetPosition(position);
    GetTransform().LookAt(m_settings.target);
}

} // namespace Samples
