// A lit, textured sphere on a plane with a moving camera: a scoop of strawberry and vanilla with sprinkles, resting
// on a gingham table, seen by a camera that slowly circles it.
#include "samples/Sample.h"
#include "samples/SampleTextures.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Scene.h"

namespace Samples
{

using namespace Engine;

namespace
{

// Turns its object slowly about y, so the sprinkles come round.
class Spin : public Component
{
public:
    explicit Spin(float degreesPerSecond) : m_degreesPerSecond(degreesPerSecond) {}
    void OnFrame() override
    {
        GetTransform().SetLocalEulerAngles({0.0f, m_degreesPerSecond * GetScene().GetClock().Time(), 0.0f});
    }

private:
    float m_degreesPerSecond;
};

} // namespace

void BuildSphereSample(Scene& scene)
{
    constexpr float radius = 0.8f;
    constexpr float tableRadius = 12.0f;
    AddParlourLights(scene);

    SceneObject& table = scene.CreateObject("Table");
    auto tableMaterial = std::make_shared<Material>("Lit", "Gingham");
    tableMaterial->SetMainTexture(MakeGinghamTexture(Palette::MINT));
    // One gingham tile per unit over the round top (its UVs span the diameter).
    tableMaterial->SetTextureScale(Material::MAIN_TEXTURE, {2.0f * tableRadius, 2.0f * tableRadius});
    tableMaterial->SetFloat("_Sheen", 0.05f);
    auto& tableRenderer = table.AddComponent<MeshRenderer>();
    tableRenderer.SetMesh(MeshBuilder::Cylinder({.radius = tableRadius, .height = 0.4f, .segments = 96}));
    table.GetTransform().SetLocalPosition({0.0f, -0.2f, 0.0f});
    tableRenderer.SetSharedMaterial(tableMaterial);

    SceneObject& ball = scene.CreateObject("Ball");
    ball.GetTransform().SetLocalPosition({0.0f, radius, 0.0f});
    auto ballMaterial = std::make_shared<Material>("Lit", "Strawberry Swirl");
    ballMaterial->SetMainTexture(MakeSwirlTexture(Palette::STRAWBERRY, Palette::VANILLA));
    ballMaterial->SetFloat("_Gloss", 0.45f);
    ballMaterial->SetFloat("_Sheen", 0.8f);
    auto& ballRenderer = ball.AddComponent<MeshRenderer>();
    ballRenderer.SetMesh(MeshBuilder::Sphere({.radius = radius, .segments = 64, .rings = 32}));
    ballRenderer.SetSharedMaterial(ballMaterial);
    ball.AddComponent<Spin>(14.0f);
    AddContactShadow(scene, {0.0f, 0.0f, 0.0f}, radius * 1.35f);

    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(34.0f);
    camera.SetClearColour(Palette::SKY);
    cameraObject.AddComponent<OrbitingCamera>(OrbitingCamera::Settings{
        .target = {0.0f, radius * 0.75f, 0.0f}, .radius = 7.6f, .height = 2.9f, .degreesPerSecond = 15.0f});
}

} // namespace Samples
