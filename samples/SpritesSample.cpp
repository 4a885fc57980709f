// Sprites: textured, tinted quads that turn to face the camera, drifting up among lit shapes like balloons and
// sorted back to front with the other transparent things.
#include "samples/Sample.h"
#include "samples/SampleTextures.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace Samples
{

using namespace Engine;

namespace
{

// A five-pointed star, white with a soft edge, for tinting.
std::shared_ptr<Texture> MakeStarTexture()
{
    constexpr int size = 128;
    // Clamp stops filtering at one border from picking up pixels of the opposite one.
    auto texture = std::make_shared<Texture>(TextureSettings{.name = "Star",
                                                             .width = size,
                                                             .height = size,
                                                             .mipmaps = true,
                                                             .filter = TextureFilter::Trilinear,
                                                             .wrap = TextureWrap::Clamp});
    std::vector<Colour> pixels(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // Pixel centres map to -1..1: x = 0 gives about -0.992 and x = 127 about 0.992. No
            // centre lands on exactly 0, so atan2 is never asked for the angle of a zero vector.
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            const float angle = std::atan2(dx, dy); // 0 straight up, so a point is at the top
            const float r = std::sqrt(dx * dx + dy * dy);
            // Within each fifth of the turn the edge runs straight from an outer point to an inner one: in polar
            // form, the line through (outer, 0) and (inner, half a fifth).
            constexpr float outer = 0.95f, inner = 0.42f, half = Maths::PI / 5.0f;
            const float fifth = 2.0f * half;
            // fmod keeps the sign of its first argument, so a full turn is added to make the angle
            // positive. The second half of each fifth is then mirrored onto the first: 50 degrees
            // becomes 72 - 50 = 22.
            float theta = std::fmod(angle + 2.0f * Maths::PI, fifth);
            theta = theta > half ? fifth - theta : theta;
            // At theta = 0 this comes to outer, 0.95, and at theta = half to inner, 0.42. Theta
            // stays within 0..half, where the two sines are never both zero, so the division
            // holds.
            const float edge =
                outer * inner * std::sin(half) / (outer * std::sin(theta) + inner * std::sin(half - theta));
            // Alpha is 0 from the edge outwards and reaches 1 at 1/30 inside it. With 64 pixels to
            // a unit, the soft rim is about two pixels wide along the radius.
            const float alpha = Maths::Clamp01((edge - r) * 30.0f);
            const float shine = 0.85f + 0.15f * Maths::Clamp01(1.0f - r);
            pixels[static_cast<size_t>(x + y * size)] = {shine, shine, shine, alpha};
        }
    }
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

// Rises and sways, always turned to the main camera.
class Balloon : public Component
{
public:
    Balloon(Vector3 start, float phase) : m_start(start), m_phase(phase) {}
    void OnFrame() override
    {
        // The phase is in seconds and shifts rise, sway and roll together, so stars with different
        // phases do not move in step.
        const float t = GetScene().GetClock().Time() + m_phase;
        // A climb of 4 units at 0.35 a second takes about 11.4 seconds, then the star jumps back
        // to its start height. The position is worked out afresh from m_start, so no error builds
        // up.
        const float rise = std::fmod(t * 0.35f, 4.0f);
        GetTransform().SetPosition(m_start + Vector3(0.25f * std::sin(t * 1.7f), rise, 0.0f));
        if (Camera* camera = Camera::Main(); camera != nullptr)
        {
            // The roll is on the right of the product, so it turns the quad about its own z axis
            // after it has taken the camera's facing. With no main camera the star still moves but
            // keeps its last rotation.
            GetTransform().SetRotation(camera->GetTransform().Rotation() *
                                       Maths::Euler(0.0f, 0.0f, 12.0f * std::sin(t)));
        }
    }

private:
    Vector3 m_start;
    float m_phase;
};

} // namespace

void BuildSpritesSample(Scene& scene)
{
    AddParlourLights(scene);

    SceneObject& table = scene.CreateObject("Table");
    // Half the height of 0.4, so a cylinder centred on its origin has its top at y = 0, the level
    // at which the contact shadows are laid.
    table.GetTransform().SetLocalPosition({0.0f, -0.2f, 0.0f});
    auto tableMaterial = std::make_shared<Material>("Lit", "Gingham");
    tableMaterial->SetMainTexture(MakeGinghamTexture(Palette::BLUEBERRY));
    tableMaterial->SetTextureScale(Material::MAIN_TEXTURE, {16.0f, 16.0f});
    auto& tableRenderer = table.AddComponent<MeshRenderer>();
    tableRenderer.SetMesh(MeshBuilder::Cylinder({.radius = 8.0f, .height = 0.4f, .segments = 96}));
    tableRenderer.SetSharedMaterial(tableMaterial);

    const Colour shapeColours[] = {Palette::STRAWBERRY, Palette::LEMON, Palette::MINT};
    for (int i = 0; i < 3; ++i)
    {
        SceneObject& shape = scene.CreateObject("Scoop");
        // Gives (-0.95, 0, 0), (0, 0, 0.7) and (0.95, 0, 0): the middle scoop stands further from
        // the camera. The place stays at table level for the shadow, and the sphere is raised by
        // its radius.
        const Vector3 place{-0.95f + 0.95f * static_cast<float>(i), 0.0f, 0.7f * static_cast<float>(i % 2)};
        shape.GetTransform().SetLocalPosition(place + Vector3(0.0f, 0.42f, 0.0f));
        auto material = std::make_shared<Material>("Lit", "Scoop");
        material->SetColour(shapeColours[i]);
        material->SetFloat("_Sheen", 0.5f);
        auto& renderer = shape.AddComponent<MeshRenderer>();
        renderer.SetMesh(MeshBuilder::Sphere({.radius = 0.42f, .segments = 48, .rings = 24}));
        renderer.SetSharedMaterial(material);
        AddContactShadow(scene, place, 0.6f);
    }

    const auto star = MakeStarTexture();
    const Colour starColours[] = {
        {1.0f, 0.45f, 0.6f, 0.95f}, {1.0f, 0.85f, 0.3f, 0.95f}, {0.45f, 0.75f, 1.0f, 0.9f}, {0.55f, 0.9f, 0.6f, 0.9f}};
    // Colours repeat every four stars and sizes every three, so the twelve stars have twelve
    // different pairs. The integer division i / 6 makes two rows of six, at z = -1.2 and -0.7,
    // both nearer the camera than the scoops.
    for (int i = 0; i < 12; ++i)
    {
        SceneObject& object = scene.CreateObject("Star");
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.SetTexture(star);
        sprite.SetColour(starColours[i % 4]);
        sprite.SetSize(Vector2(0.45f + 0.1f * static_cast<float>(i % 3)));
        const float column = static_cast<float>(i % 6) - 2.5f;
        object.AddComponent<Balloon>(Vector3(column * 0.5f, 0.3f, -1.2f + 0.5f * static_cast<float>(i / 6)),
                                     static_cast<float>(i) * 1.37f);
    }

    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(45.0f);
    camera.SetClearColour({0.98f, 0.9f, 0.95f, 1.0f});
    cameraObject.GetTransform().SetLocalPosition({0.0f, 2.6f, -6.0f});
    // The position is set first, because the direction to the target depends on it.
    cameraObject.GetTransform().LookAt({0.0f, 1.2f, 0.0f});
}

} // namespace Samples
