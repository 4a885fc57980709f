// Pour on a sphere: thick caramel poured from above onto a scoop of strawberry ice cream on a waffle cone. The
// sauce runs down the ball slowly and stays on it; the camera's fluid renderer draws it as one glossy surface. The
// ball and the cone are physics colliders, which the fluid collides with.
#include "samples/Sample.h"
#include "samples/SampleTextures.h"

#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/FluidRenderer.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Fluid/ParticleRenderer.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/ConvexMeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/SphereCollider.h"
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

constexpr float BALL_RADIUS = 0.32f;
constexpr float CONE_HEIGHT = 0.9f;
constexpr float CONE_RADIUS = 0.27f;
const Colour CARAMEL{0.80f, 0.47f, 0.16f, 1.0f};

// Pours for a while, then stops: the stream ends and what was poured stays on the ball.
class TimedPour : public Component
{
public:
    explicit TimedPour(float seconds) : m_seconds(seconds) {}
    void OnStart() override { GetComponent<Fluid::FluidEmitter>()->SetEmissionSpeed(2.0f); }
    void OnFrame() override
    {
        if (GetScene().GetClock().Time() >= m_seconds)
        {
            GetComponent<Fluid::FluidEmitter>()->SetEmissionSpeed(0.0f);
        }
    }

private:
    float m_seconds;
};

} // namespace

void BuildPourOnASphereSample(Scene& scene)
{
    AddParlourLights(scene);
    scene.System<Physics::PhysicsWorld>();
    Fluid::SolverSettings sauce = Fluid::SolverSettings::Sauce();
    sauce.particleRadius = 0.016f;
    sauce.threadCount = 0;
    scene.System<Fluid::FluidSolver>().SetSettings(sauce);

    SceneObject& table = scene.CreateObject("Table");
    auto tableMaterial = std::make_shared<Material>("Lit", "Gingham");
    tableMaterial->SetMainTexture(MakeGinghamTexture(Palette::MINT));
    tableMaterial->SetTextureScale(Material::MAIN_TEXTURE, {12.0f, 12.0f});
    tableMaterial->SetFloat("_Sheen", 0.05f);
    auto& tableRenderer = table.AddComponent<MeshRenderer>();
    tableRenderer.SetMesh(MeshBuilder::Cylinder({.radius = 6.0f, .height = 0.2f, .segments = 96}));
    tableRenderer.SetSharedMaterial(tableMaterial);
    table.GetTransform().SetLocalPosition({0.0f, -0.1f, 0.0f});
    table.AddComponent<Physics::BoxCollider>(Vector3(12.0f, 0.2f, 12.0f));

    // The cone, tip down, standing in a holder so that it stays upright.
    const float coneMiddle = CONE_HEIGHT * 0.5f + 0.05f;
    SceneObject& cone = scene.CreateObject("Cone");
    cone.GetTransform().SetLocalPosition({0.0f, coneMiddle, 0.0f});
    auto coneMesh = MeshBuilder::Cone({.radius = CONE_RADIUS, .height = -CONE_HEIGHT, .segments = 48});
    auto coneMaterial = std::make_shared<Material>("Lit", "Waffle");
    coneMaterial->SetColour({0.86f, 0.64f, 0.38f, 1.0f});
    coneMaterial->SetFloat("_Sheen", 0.1f);
    auto& coneRenderer = cone.AddComponent<MeshRenderer>();
    coneRenderer.SetMesh(coneMesh);
    coneRenderer.SetSharedMaterial(coneMaterial);
    cone.AddComponent<Physics::ConvexMeshCollider>(coneMesh->Vertices());

    const Vector3 ballCentre(0.0f, coneMiddle + CONE_HEIGHT * 0.5f + BALL_RADIUS * 0.55f, 0.0f);
    SceneObject& ball = scene.CreateObject("Ball");
    ball.GetTransform().SetLocalPosition(ballCentre);
    auto ballMaterial = std::make_shared<Material>("Lit", "Strawberry");
    ballMaterial->SetMainTexture(MakeSwirlTexture(Palette::STRAWBERRY, Palette::VANILLA));
    ballMaterial->SetFloat("_Gloss", 0.4f);
    ballMaterial->SetFloat("_Sheen", 0.5f);
    auto& ballRenderer = ball.AddComponent<MeshRenderer>();
    ballRenderer.SetMesh(MeshBuilder::Sphere({.radius = BALL_RADIUS, .segments = 64, .rings = 32}));
    ballRenderer.SetSharedMaterial(ballMaterial);
    ball.AddComponent<Physics::SphereCollider>(BALL_RADIUS);
    AddContactShadow(scene, {0.0f, 0.0f, 0.0f}, CONE_RADIUS * 1.2f);

    // The bottle's nozzle a little off the ball's top, so the caramel runs down one side more than the other.
    SceneObject& bottle = scene.CreateObject("Caramel");
    bottle.GetTransform().SetPosition(ballCentre + Vector3(0.06f, BALL_RADIUS + 0.3f, 0.02f));
    bottle.GetTransform().SetRotation(Maths::LookRotation({0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
    bottle.AddComponent<Fluid::FluidEmitter>(
        Fluid::EmitterSettings{.maxParticles = 5000, .nozzleRadius = 0.06f, .colour = CARAMEL});
    auto& sauceRenderer = bottle.AddComponent<Fluid::ParticleRenderer>();
    bottle.AddComponent<TimedPour>(1.8f);

    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(30.0f);
    camera.SetNearClip(0.05f);
    camera.SetClearColour(Palette::SKY);
    cameraObject.GetTransform().SetPosition({0.0f, ballCentre.y + 0.9f, -3.6f});
    cameraObject.GetTransform().LookAt(ballCentre - Vector3(0.0f, 0.35f, 0.0f));
    auto& fluid = cameraObject.AddComponent<Fluid::FluidRenderer>(
        Fluid::FluidRendererSettings{.type = Fluid::FluidRenderType::Opaque, .slots = 4});
    fluid.SetSlot(0, &sauceRenderer);
}

} // namespace Samples
