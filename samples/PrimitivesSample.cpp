// Every mesh primitive, in a ring on a round table, each in its own pastel and turning slowly under a soft light.
#include "samples/Sample.h"
#include "samples/SampleTextures.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace Samples
{

using namespace Engine;

namespace
{

// A single table of shapes drives the scene: the build function sets a tabletop at height zero,
// then walks the rows, giving each shape an object, its own material, a turning component and a
// contact shadow, and adds the camera last. Nothing in the build moves anything; motion comes from
// components once frames run. Turn keeps only its speed and reads its angle from the scene clock.
class Turn : public Component
{
public:
    explicit Turn(float degreesPerSecond) : m_degreesPerSecond(degreesPerSecond) {}
    void OnFrame() override
    {
        // Speed times elapsed time, not a step added per frame, so the frame rate cannot make it
        // drift: 25 degrees a second gives 100 degrees after 4 seconds. The whole local rotation
        // is overwritten, so one set elsewhere would be lost.
        GetTransform().SetLocalEulerAngles({-15.0f, m_degreesPerSecond * GetScene().GetClock().Time(), 0.0f});
    }

private:
    float m_degreesPerSecond;
};

// Nothing computes the height from the mesh, so a change of mesh size needs the height changed
// too: the box of 0.75 carries 0.375.
struct Shape
{
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Colour colour;
    float height; // half its height: how far above the table its centre sits
};

} // namespace

void BuildPrimitivesSample(Scene& scene)
{
    AddParlourLights(scene);

    SceneObject& table = scene.CreateObject("Table");
    // Lowered by half its 0.4 thickness, which puts the top at y = 0, where the shadows lie.
    table.GetTransform().SetLocalPosition({0.0f, -0.2f, 0.0f});
    auto tableMaterial = std::make_shared<Material>("Lit", "Table");
    tableMaterial->SetColour({1.0f, 0.97f, 0.93f, 1.0f});
    tableMaterial->SetFloat("_Sheen", 0.1f);
    auto& tableRenderer = table.AddComponent<MeshRenderer>();
    tableRenderer.SetMesh(MeshBuilder::Cylinder({.radius = 4.0f, .height = 0.4f, .segments = 96}));
    tableRenderer.SetSharedMaterial(tableMaterial);

    const Shape shapes[] = {
        {"Sphere", MeshBuilder::Sphere({.radius = 0.45f, .segments = 48, .rings = 24}), Palette::STRAWBERRY, 0.45f},
        {"Box", MeshBuilder::Box({.size = Vector3(0.75f)}), Palette::LEMON, 0.375f},
        {"Rounded box", MeshBuilder::RoundedBox({.size = Vector3(0.8f), .cornerRadius = 0.16f}), Palette::MINT, 0.4f},
        {"Cylinder", MeshBuilder::Cylinder({.radius = 0.35f, .height = 0.9f, .segments = 48}), Palette::BLUEBERRY,
         0.45f},
        {"Cone",
         MeshBuilder::Cone({.radius = 0.42f, .height = 0.95f, .segments = 48}),
         {1.0f, 0.72f, 0.45f, 1.0f},
         0.475f},
        {"Capsule", MeshBuilder::Capsule({.radius = 0.3f, .height = 1.0f}), {0.8f, 0.62f, 0.95f, 1.0f}, 0.5f},
        {"Torus", MeshBuilder::Torus({.radius = 0.38f, .tubeRadius = 0.15f, .segments = 48}), Palette::CHOCOLATE, 0.4f},
    };
    constexpr float ringRadius = 1.45f;
    const int count = static_cast<int>(std::size(shapes));
    for (int i = 0; i < count; ++i)
    {
        const Shape& shape = shapes[i];
        const float angle = 2.0f * Maths::PI * static_cast<float>(i) / static_cast<float>(count);
        // Shape 0 lands at z = -1.45; with seven shapes the next is 51.4 degrees round, near x =
        // 1.13, z = -0.90.
        const Vector3 place{std::sin(angle) * ringRadius, 0.0f, -std::cos(angle) * ringRadius};
        SceneObject& object = scene.CreateObject(shape.name);
        // The extra 0.05 lifts the shape off the table, so the sphere's centre is at 0.5.
        object.GetTransform().SetLocalPosition(place + Vector3(0.0f, shape.height + 0.05f, 0.0f));
        auto material = std::make_shared<Material>("Lit", shape.name);
        material->SetColour(shape.colour);
        material->SetFloat("_Sheen", 0.45f);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetMesh(shape.mesh);
        renderer.SetSharedMaterial(material);
        // Speeds climb from 25 to 61 degrees a second, so no two shapes keep step.
        object.AddComponent<Turn>(25.0f + 6.0f * static_cast<float>(i));
        AddContactShadow(scene, place, 0.6f);
    }

    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(45.0f);
    camera.SetClearColour({1.0f, 0.9f, 0.86f, 1.0f});
    cameraObject.AddComponent<OrbitingCamera>(OrbitingCamera::Settings{
        .target = {0.0f, 0.35f, 0.0f}, .radius = 6.2f, .height = 6.4f, .degreesPerSecond = 8.0f, .startDegrees = 0.0f});
}

} // namespace Samples
