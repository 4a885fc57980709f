// The parlour, built from primitives and procedural textures.
//
// [SECTION] Helpers: materials, shapes, contact shadows
// [SECTION] The room: floor, walls, awning, counter, lights
// [SECTION] The tub
// [SECTION] The scoop: its nodes, the metal scoop, the ball, the reticule
// [SECTION] The cone and its holder
// [SECTION] The fog, the camera rig and the choreography
// [SECTION] The reference picture on the canvas
// [SECTION] BuildParlour
#include "content/Scene/Parlour.h"

#include "content/Scene/ParlourLayout.h"
#include "content/Scene/ParlourModels.h"
#include "content/Scene/ParlourTextures.h"
#include "content/Scene/SceneClips.h"
#include "content/Scooping/PatchMasks.h"
#include "content/Scooping/ScoopRig.h"
#include "content/Toppings/ToppingsRig.h"
#include "content/UI/UIKit.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Fluid/FluidRenderer.h"
#include "Engine/Physics/ConvexMeshCollider.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Group.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/ShapeSprites.h"
#include "Engine/UI/Text.h"
#include "Game/Camera/CameraAutoFit.h"
#include "Game/Camera/CameraController.h"
#include "Game/Cone/Cone.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Cone/PhysicsStepTracker.h"
#include "Game/Scene/FogPlane.h"
#include "Game/Scene/ReferenceImage.h"
#include "Game/Scene/SceneAnimator.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/DepthMap.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"
#include "Game/Toppings/BallColliders.h"

#include <filesystem>

namespace Content
{

using namespace Engine;
namespace Layout = ParlourLayout;
namespace Textures = ParlourTextures;
using Textures::Pastel::COUNTER_WHITE;
using Textures::Pastel::CREAM;
using Textures::Pastel::LILAC;
using Textures::Pastel::MINT;
using Textures::Pastel::MINT_DEEP;
using Textures::Pastel::STEEL;
using Textures::Pastel::STRAWBERRY;
using Textures::Pastel::STRAWBERRY_DEEP;
using Textures::Pastel::VANILLA;

// --- [SECTION] Helpers: materials, shapes, contact shadows ------------------------------------------------------

namespace
{

struct Finish
{
    float gloss = 0.35f;
    float sheen = 0.12f;
};

std::shared_ptr<Material> Lit(const std::string& name, const Colour& colour, Finish finish = {},
                              std::shared_ptr<Texture> texture = nullptr, Vector2 tiling = Vector2(1.0f))
{
    auto material = std::make_shared<Material>("Lit", name);
    material->SetColour(colour);
    material->SetFloat("_Gloss", finish.gloss);
    material->SetFloat("_Sheen", finish.sheen);
    if (texture)
    {
        material->SetMainTexture(std::move(texture));
        material->SetTextureScale(Material::MAIN_TEXTURE, tiling);
    }
    return material;
}

// Polished metal: a cool grey with a strong, tight highlight.
std::shared_ptr<Material> Metal()
{
    static const std::shared_ptr<Material> metal = Lit("Metal", STEEL, {.gloss = 0.85f, .sheen = 0.9f});
    return metal;
}

SceneObject& Shape(SceneObject& parent, std::string name, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material, const Vector3& position, const Vector3& euler = Vector3(0.0f),
                   const Vector3& scale = Vector3(1.0f))
{
    SceneObject& object = parent.GetScene().CreateObject(std::move(name), &parent.GetTransform());
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalEulerAngles(euler);
    object.GetTransform().SetLocalScale(scale);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetSharedMaterial(std::move(material));
    return object;
}

SceneObject& Group(SceneObject& parent, std::string name, const Vector3& position = Vector3(0.0f))
{
    SceneObject& object = parent.GetScene().CreateObject(std::move(name), &parent.GetTransform());
    object.GetTransform().SetLocalPosition(position);
    return object;
}

// A soft round shadow lying on a surface, under something that stands or rests on it.
SceneObject& ContactShadow(SceneObject& parent, const Vector3& centre, Vector2 radii, float strength = 0.55f)
{
    static const std::shared_ptr<Mesh> quad = MeshBuilder::Grid({.size = Vector2(1.0f)});
    auto material = std::make_shared<Material>("Transparent/Unlit", "Contact Shadow");
    material->SetMainTexture(Textures::SoftShadow());
    material->SetColour({0.30f, 0.18f, 0.24f, strength});
    // Just above what it lies on, so it never fights that surface for depth.
    return Shape(parent, "Contact Shadow", quad, material, centre + Vector3(0.0f, 0.01f, 0.0f), Vector3(0.0f),
                 {radii.x * 2.0f, 1.0f, radii.y * 2.0f});
}

} // namespace

// --- [SECTION] The room: floor, walls, awning, counter, lights ---------------------------------------------------

namespace
{

void BuildLights(Scene& scene, SceneObject& scenery)
{
    // One warm key from the upper left, a weak cool fill from the right, and a sky/ground ambient that keeps the
    // shade side of everything pastel rather than grey.
    Light& key = Group(scenery, "Key Light").AddComponent<Light>();
    key.SetColour({1.0f, 0.92f, 0.80f, 1.0f});
    key.SetIntensity(0.95f);
    key.GetTransform().SetRotation(Maths::LookRotation({0.55f, -0.78f, 0.32f}));
    Light& fill = Group(scenery, "Fill Light").AddComponent<Light>();
    fill.SetColour({0.74f, 0.84f, 1.0f, 1.0f});
    fill.SetIntensity(0.3f);
    fill.GetTransform().SetRotation(Maths::LookRotation({-0.75f, -0.35f, 0.25f}));
    scene.System<RenderSystem>().SetAmbient(
        {.sky = {0.86f, 0.90f, 1.0f, 1.0f}, .ground = {0.95f, 0.78f, 0.74f, 1.0f}, .intensity = 0.5f});
}

void BuildRoom(SceneObject& scenery)
{
    const float wallHeight = 46.0f;
    const float depth = Layout::BACK_WALL_Z - Layout::COUNTER_BACK_Z;
    const float midZ = (Layout::BACK_WALL_Z + Layout::COUNTER_BACK_Z) * 0.5f;
    SceneObject& room = Group(scenery, "Room");

    // A chequered floor in strawberry and vanilla, one tile about four units.
    const Vector2 floorSize{2.0f * Layout::SIDE_WALL_X, depth + 20.0f};
    Shape(room, "Floor", MeshBuilder::Grid({.size = floorSize}),
          Lit("Floor", Colour(1.0f), {.gloss = 0.5f, .sheen = 0.15f}, Textures::Chequer(VANILLA, STRAWBERRY),
              floorSize / 8.0f),
          {0.0f, Layout::FLOOR_Y, midZ});

    // Mint wallpaper above a strawberry wainscot with a white rail.
    const auto wall = [&](const std::string& name, const Vector3& centre, float width, float yaw)
    {
        SceneObject& group = Group(room, name, centre);
        group.GetTransform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
        Shape(group, "Paper", MeshBuilder::Box({.size = {width, wallHeight, 0.6f}}),
              Lit("Wallpaper", Colour(1.0f), {.gloss = 0.2f, .sheen = 0.05f}, Textures::Wallpaper(MINT, CREAM),
                  {width / 5.0f, wallHeight / 5.0f}),
              {0.0f, wallHeight * 0.5f, 0.0f});
        Shape(group, "Wainscot", MeshBuilder::Box({.size = {width, 9.0f, 0.5f}}),
              Lit("Wainscot", Colour(1.0f), {.gloss = 0.4f, .sheen = 0.1f},
                  Textures::Stripes(STRAWBERRY, STRAWBERRY_DEEP, 1), {width / 2.5f, 1.0f}),
              {0.0f, 4.5f, -0.5f});
        Shape(group, "Rail", MeshBuilder::RoundedBox({.size = {width, 0.7f, 0.9f}, .cornerRadius = 0.3f}),
              Lit("Rail", COUNTER_WHITE, {.gloss = 0.6f, .sheen = 0.3f}), {0.0f, 9.2f, -0.6f});
    };
    wall("Back Wall", {0.0f, 0.0f, Layout::BACK_WALL_Z}, 2.0f * Layout::SIDE_WALL_X, 0.0f);
    wall("Left Wall", {-Layout::SIDE_WALL_X, 0.0f, midZ}, depth + 20.0f, -90.0f);
    wall("Right Wall", {Layout::SIDE_WALL_X, 0.0f, midZ}, depth + 20.0f, 90.0f);

    // A menu board in lilac on the back wall, with three colour swatches of flavours, under the awning.
    SceneObject& board = Group(room, "Menu Board", {0.0f, 22.0f, Layout::BACK_WALL_Z - 0.7f});
    Shape(board, "Frame", MeshBuilder::RoundedBox({.size = {24.0f, 11.0f, 0.6f}, .cornerRadius = 0.6f}),
          Lit("Board Frame", COUNTER_WHITE, {.gloss = 0.6f, .sheen = 0.3f}), Vector3(0.0f));
    Shape(board, "Panel", MeshBuilder::RoundedBox({.size = {22.6f, 9.6f, 0.4f}, .cornerRadius = 0.4f}),
          Lit("Board Panel", LILAC, {.gloss = 0.3f}), {0.0f, 0.0f, -0.2f});
    const Colour swatches[] = {STRAWBERRY_DEEP, MINT_DEEP, {1.0f, 0.86f, 0.45f, 1.0f}, {0.62f, 0.42f, 0.32f, 1.0f}};
    for (int i = 0; i < 4; ++i)
    {
        const float x = -7.5f + 5.0f * static_cast<float>(i);
        Shape(board, "Swatch", MeshBuilder::Sphere({.radius = 1.4f, .segments = 24, .rings = 12}),
              Lit("Swatch", swatches[i], {.gloss = 0.45f, .sheen = 0.3f}), {x, 0.6f, -0.6f}, Vector3(0.0f),
              {1.0f, 1.0f, 0.5f});
        Shape(board, "Swatch Cone", MeshBuilder::Cone({.radius = 1.0f, .height = -2.6f, .segments = 20}),
              Lit("Swatch Cone", Textures::Pastel::WAFFLE, {.gloss = 0.3f}), {x, -1.9f, -0.5f}, Vector3(0.0f),
              {1.0f, 1.0f, 0.4f});
    }

    // The striped awning over the board, its front edge scalloped.
    SceneObject& awning = Group(room, "Awning", {0.0f, Layout::AWNING_Y, Layout::BACK_WALL_Z - 3.0f});
    awning.GetTransform().SetLocalEulerAngles({-28.0f, 0.0f, 0.0f});
    const float awningWidth = 30.0f;
    Shape(awning, "Canvas", MeshBuilder::Box({.size = {awningWidth, 0.3f, 7.0f}}),
          Lit("Awning", Colour(1.0f), {.gloss = 0.25f, .sheen = 0.08f}, Textures::Stripes(STRAWBERRY_DEEP, CREAM, 1),
              {awningWidth / 2.4f, 1.0f}),
          Vector3(0.0f));
    const int scallops = 12;
    for (int i = 0; i < scallops; ++i)
    {
        const float x = -awningWidth * 0.5f + awningWidth * (static_cast<float>(i) + 0.5f) / scallops;
        Shape(awning, "Scallop", MeshBuilder::Sphere({.radius = 1.25f, .segments = 20, .rings = 10}),
              Lit("Scallop", i % 2 == 0 ? STRAWBERRY_DEEP : CREAM, {.gloss = 0.25f}), {x, -0.1f, -3.5f},
              {90.0f, 0.0f, 0.0f}, {1.0f, 0.12f, 1.0f});
    }
}

void BuildCounter(SceneObject& scenery)
{
    SceneObject& counter = Group(scenery, "Counter");
    const float width = 2.0f * Layout::COUNTER_HALF_WIDTH;
    const float depth = Layout::COUNTER_FRONT_Z - Layout::COUNTER_BACK_Z;
    const float midZ = (Layout::COUNTER_FRONT_Z + Layout::COUNTER_BACK_Z) * 0.5f;
    // A white top with a soft sheen, a pink rounded lip along the serving edge, and a striped front.
    Shape(counter, "Top", MeshBuilder::RoundedBox({.size = {width, 1.2f, depth}, .cornerRadius = 0.5f}),
          Lit("Counter Top", COUNTER_WHITE, {.gloss = 0.7f, .sheen = 0.35f}),
          {0.0f, Layout::COUNTER_TOP_Y - 0.6f, midZ});
    Shape(counter, "Lip", MeshBuilder::Capsule({.radius = 0.45f, .height = width, .segments = 20}),
          Lit("Counter Lip", STRAWBERRY_DEEP, {.gloss = 0.55f, .sheen = 0.3f}),
          {0.0f, Layout::COUNTER_TOP_Y - 0.45f, Layout::COUNTER_FRONT_Z}, {0.0f, 0.0f, 90.0f});
    Shape(counter, "Front", MeshBuilder::Box({.size = {width, Layout::COUNTER_TOP_Y - 1.2f, 0.8f}}),
          Lit("Counter Front", Colour(1.0f), {.gloss = 0.3f, .sheen = 0.1f}, Textures::Stripes(MINT, CREAM, 1),
              {width / 3.0f, 1.0f}),
          {0.0f, (Layout::COUNTER_TOP_Y - 1.2f) * 0.5f, Layout::COUNTER_FRONT_Z - 0.2f});
}

} // namespace

// --- [SECTION] The tub -------------------------------------------------------------------------------------------

namespace
{

// A steel pan sunk a little into the counter; its surface parent is the centre of the scoopable top.
SceneObject& BuildTub(SceneObject& scenery)
{
    SceneObject& tub = Group(scenery, "Tub");
    const float inner = Layout::TUB_HALF_SIZE;
    const float wall = Layout::TUB_WALL;
    const float rimY = Layout::TUB_SURFACE_CENTRE.y + 0.4f;
    const float height = rimY - Layout::COUNTER_TOP_Y;
    const float centreY = Layout::COUNTER_TOP_Y + height * 0.5f;
    const float outer = inner + wall;
    const auto side = [&](const char* name, const Vector3& size, const Vector3& centre)
    { Shape(tub, name, MeshBuilder::RoundedBox({.size = size, .cornerRadius = 0.25f}), Metal(), centre); };
    side("Left", {wall, height, 2.0f * outer}, {-(inner + wall * 0.5f), centreY, 0.0f});
    side("Right", {wall, height, 2.0f * outer}, {inner + wall * 0.5f, centreY, 0.0f});
    side("Back", {2.0f * outer, height, wall}, {0.0f, centreY, inner + wall * 0.5f});
    side("Front", {2.0f * outer, height, wall}, {0.0f, centreY, -(inner + wall * 0.5f)});
    ContactShadow(tub, {0.0f, Layout::COUNTER_TOP_Y, 0.0f}, {outer + 2.2f, outer + 2.2f}, 0.45f);

    SceneObject& surfaceParent = Group(tub, "Surface", Layout::TUB_SURFACE_CENTRE);
    return surfaceParent;
}

} // namespace

// --- [SECTION] The scoop: its nodes, the metal scoop, the ball, the reticule -----------------------------------

namespace
{

// The metal scoop on the movement node: a bowl that cups the ball from behind, a rolled rim, a neck and a pink
// grip that trail back towards the player. Its controller lifts it out of the ice cream and lowers it in.
SceneObject& BuildScoopModel(SceneObject& node)
{
    SceneObject& model = Group(node, "Scoop Model", {0.0f, Layout::SCOOP_UP_HEIGHT, 0.0f});
    model.GetTransform().SetLocalEulerAngles({Layout::SCOOP_UP_TILT, 0.0f, 0.0f});
    // Small enough, and far enough forward, that the channel just cut shows behind it.
    const float radius = 0.92f;
    const float reach = 96.0f;
    const Vector3 bowlCentre{0.0f, 0.55f, -0.12f};
    Shape(model, "Bowl", ParlourModels::Bowl({.radius = radius, .reachDegrees = reach, .thickness = 0.07f}), Metal(),
          bowlCentre);
    // The rim follows the bowl's open edge, a circle in front of the bowl's centre.
    const float edge = reach * Maths::DEG_TO_RAD;
    Shape(model, "Rim",
          MeshBuilder::Torus(
              {.radius = radius * std::sin(edge), .tubeRadius = 0.08f, .segments = 40, .tubeSegments = 10}),
          Metal(), bowlCentre + Vector3(0.0f, 0.0f, -radius * std::cos(edge)), {90.0f, 0.0f, 0.0f});
    // Back from the top of the bowl, rising gently.
    const Vector3 direction = glm::normalize(Vector3(0.0f, 0.42f, -1.0f));
    const float pitch = -90.0f + std::atan2(direction.y, -direction.z) * Maths::RAD_TO_DEG;
    const Vector3 start = bowlCentre + Vector3(0.0f, radius * 0.55f, -radius * 0.75f);
    Shape(model, "Neck", MeshBuilder::Capsule({.radius = 0.14f, .height = 1.7f, .segments = 16}), Metal(),
          start + direction * 0.75f, {pitch, 0.0f, 0.0f});
    Shape(model, "Grip", MeshBuilder::Capsule({.radius = 0.3f, .height = 2.8f, .segments = 20}),
          Lit("Grip", STRAWBERRY_DEEP, {.gloss = 0.6f, .sheen = 0.45f}), start + direction * 2.6f, {pitch, 0.0f, 0.0f});
    Shape(model, "Grip Cap", MeshBuilder::Sphere({.radius = 0.33f, .segments = 16, .rings = 8}),
          Lit("Grip Cap", COUNTER_WHITE, {.gloss = 0.6f, .sheen = 0.4f}), start + direction * 4.0f);

    auto& animator = model.AddComponent<AnimationController>();
    for (const auto& clip : SceneClips::ScoopClips())
    {
        animator.AddState({.name = clip->Name(), .clip = clip});
    }
    // Nothing plays until the first hold: the model rests in its authored (up) pose.
    animator.SetDefaultState("");
    return model;
}

// The ring that closes in on the scoop while a finger is held down, lying flat on the ice cream.
SceneObject& BuildReticule(Scene& scene, SceneObject*& ring)
{
    SceneObject& reticule = scene.CreateObject("Reticule");
    SceneObject& shrink = scene.CreateObject("Shrink Ring", &reticule.GetTransform());
    shrink.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto& sprite = shrink.AddComponent<SpriteRenderer>();
    sprite.SetTexture(Textures::Ring());
    sprite.SetSize({2.6f, 2.6f});
    const Colour pink = UIKit::Ink::PINK;
    sprite.SetColour({pink.r, pink.g, pink.b, 0.0f});
    shrink.SetActive(false);
    ring = &shrink;
    return reticule;
}

// Fades in while the ring is still wide (it starts five times its size, the width of the tub), is at its boldest
// as it closes on the scoop, and softens once the scoop cuts.
Curve ShrinkRingOpacity()
{
    return Curve::FromPoints({{0.0f, 0.0f}, {0.3f, 0.55f}, {0.85f, 0.95f}, {1.0f, 0.7f}}, TangentMode::Smooth);
}

} // namespace

// --- [SECTION] The cone and its holder ---------------------------------------------------------------------------

std::shared_ptr<const Template> MakeConeTemplate()
{
    // The pieces the cone's toppings place.
    Toppings::RegisterPieceTemplates();
    return std::make_shared<Template>(
        "Cone",
        [](SceneObject& root)
        {
            Scene& scene = root.GetScene();
            // The cone's root stands at the scale the tracker gives it in the customer's hand, so that the cone
            // keeps its size when it is taken; everything it carries is under a node that undoes that scale.
            root.GetTransform().SetLocalScale(PhysicsStepTracker::TRACKED_SCALE);
            SceneObject& contents = scene.CreateObject("Contents", &root.GetTransform());
            contents.GetTransform().SetLocalScale(Vector3(1.0f) / PhysicsStepTracker::TRACKED_SCALE);
            SceneObject& active = scene.CreateObject("ActiveCone", &contents.GetTransform());
            // The cone model is the active node's one child: the stack is lowered by a ball for each child beyond it.
            SceneObject& model = scene.CreateObject("Cone Model", &active.GetTransform());
            const auto waffle =
                Lit("Waffle", Colour(1.0f), {.gloss = 0.3f, .sheen = 0.12f}, Textures::Waffle(), {9.0f, 3.5f});
            const auto waffleMesh =
                MeshBuilder::Cone({.radius = Layout::CONE_RADIUS, .height = -Layout::CONE_HEIGHT, .segments = 40});
            SceneObject& waffleShape =
                Shape(model, "Waffle", waffleMesh, waffle, {0.0f, -Layout::CONE_HEIGHT * 0.5f, 0.0f});
            // Solid for the sauce and the sprinkles, and lowered with the stack; the balls placed on the cone are
            // made solid as they arrive (BallColliders).
            waffleShape.AddComponent<Physics::ConvexMeshCollider>(waffleMesh->Vertices());
            Shape(model, "Rim",
                  MeshBuilder::Torus({.radius = Layout::CONE_RADIUS - 0.04f, .tubeRadius = 0.15f, .segments = 40}),
                  Lit("Waffle Rim", {0.96f, 0.76f, 0.46f, 1.0f}, {.gloss = 0.35f, .sheen = 0.2f}), Vector3(0.0f));

            auto& cone = root.AddComponent<Cone>();
            cone.m_activeCone = &active;
            cone.m_toppingsController = &Toppings::BuildToppingsRig(contents);
            root.AddComponent<BallColliders>();
            // The cone's colliders (the cone, its balls) move as one kinematic body: the sauce on them is carried
            // along when the cone is handed over, instead of being left hanging where the cone stood.
            root.AddComponent<Physics::RigidBody>(Physics::BodySettings{.kinematic = true, .useGravity = false});
            root.AddComponent<PhysicsStepTracker>();
        });
}

namespace
{

void BuildConeHolder(SceneObject& scenery)
{
    SceneObject& holder =
        Group(scenery, "Cone Holder", {Layout::CONE_STAND.x, Layout::COUNTER_TOP_Y, Layout::CONE_STAND.z});
    const float height = Layout::CONE_HOLDER_TOP_Y - Layout::COUNTER_TOP_Y;
    Shape(holder, "Cup",
          MeshBuilder::Cylinder({.radius = Layout::CONE_HOLDER_RADIUS, .height = height, .segments = 36}),
          Lit("Holder", STRAWBERRY, {.gloss = 0.55f, .sheen = 0.35f}), {0.0f, height * 0.5f, 0.0f});
    Shape(holder, "Rim",
          MeshBuilder::Torus({.radius = Layout::CONE_HOLDER_RADIUS - 0.05f, .tubeRadius = 0.16f, .segments = 36}),
          Lit("Holder Rim", COUNTER_WHITE, {.gloss = 0.6f, .sheen = 0.4f}), {0.0f, height, 0.0f});
    ContactShadow(holder, Vector3(0.0f), {2.4f, 2.4f}, 0.5f);
}

} // namespace

// --- [SECTION] The fog, the camera rig and the choreography ------------------------------------------------------

namespace
{

FogPlane& BuildFog(Scene& scene)
{
    // Behind the cone as the toppings camera sees it, square to its view, so the parlour fades behind the sauce.
    const SceneClips::RigPose toppings = SceneClips::ToppingsPose();
    const Vector3 centre{Layout::CONE_STAND.x, Layout::CONE_STAND.y - 1.0f, Layout::CONE_STAND.z + 3.5f};
    SceneObject& fog = scene.CreateObject("Fog Plane");
    fog.GetTransform().SetPosition(centre);
    fog.GetTransform().SetRotation(Maths::LookRotation(centre - toppings.position));
    auto material = std::make_shared<Material>("Transparent/Unlit", "Fog");
    material->SetColour({1.0f, 1.0f, 1.0f, 0.0f});
    auto& renderer = fog.AddComponent<MeshRenderer>();
    renderer.SetMesh(MeshBuilder::Quad({.size = {80.0f, 60.0f}}));
    renderer.SetSharedMaterial(material);
    auto& animator = fog.AddComponent<AnimationController>();
    for (const auto& clip : SceneClips::FogClips())
    {
        animator.AddState({.name = clip->Name(), .clip = clip});
    }
    animator.SetDefaultState("");
    return fog.AddComponent<FogPlane>(FogPlane::Settings{.alpha = 0.0f, .animator = &animator});
}

CameraController& BuildCameraRig(Scene& scene, Camera*& camera)
{
    SceneObject& rig = scene.CreateObject("Camera Rig");
    const SceneClips::RigPose start = SceneClips::StartScreenPose();
    rig.GetTransform().SetLocalPosition(start.position);
    rig.GetTransform().SetLocalEulerAngles(start.rotation);
    auto& animator = rig.AddComponent<AnimationController>();
    for (const auto& clip : SceneClips::CameraRigClips())
    {
        animator.AddState({.name = clip->Name(), .clip = clip});
    }
    animator.SetDefaultState("");

    SceneObject& cameraObject = scene.CreateObject("Main Camera", &rig.GetTransform());
    camera = &cameraObject.AddComponent<Camera>();
    // A long lens from high up: little distortion at the edges of the tub.
    camera->SetFieldOfView(Layout::CAMERA_FIELD_OF_VIEW);
    camera->SetNearClip(1.0f);
    camera->SetFarClip(250.0f);
    camera->SetClearColour(Textures::Pastel::SKY);
    cameraObject.AddComponent<CameraAutoFit>();
    auto& opaque = cameraObject.AddComponent<Fluid::FluidRenderer>(
        Fluid::FluidRendererSettings{.type = Fluid::FluidRenderType::Opaque});
    auto& clear = cameraObject.AddComponent<Fluid::FluidRenderer>(
        Fluid::FluidRendererSettings{.type = Fluid::FluidRenderType::SemiTransparent});

    return rig.AddComponent<CameraController>(CameraController::Settings{
        .camera = camera,
        .animator = &animator,
        .minPanDistance = Layout::RIG_ZOOMED_IN_HEIGHT,
        .maxPanDistance = Layout::RIG_LOOKING_DOWN_HEIGHT,
        .minPanFactor = Layout::PAN_FACTOR_ZOOMED_IN,
        .maxPanFactor = Layout::PAN_FACTOR_LOOKING_DOWN,
        .fluidRenderers = {&opaque, &clear},
    });
}

SceneAnimator& BuildChoreography(Scene& scene, const Parlour& parts, SceneObject& cameraRig)
{
    SceneObject& object = scene.CreateObject("Scene Animator");
    auto& controller = object.AddComponent<AnimationController>();
    std::vector<VLCore::UIAnimState> states;
    for (const auto& clip : SceneClips::SceneAnimatorClips())
    {
        controller.AddState({.name = clip->Name(), .clip = clip});
        states.push_back({.animationName = clip->Name()});
    }
    controller.SetDefaultState("");
    auto& animator = object.AddComponent<VLCore::UIAnimator>(
        VLCore::UIAnimator::Settings{.animStates = std::move(states), .animator = &controller});
    return object.AddComponent<SceneAnimator>(SceneAnimator::Settings{
        .animator = &animator,
        .iceCreamBallTexture = parts.iceCreamBallTexture,
        .coneParent = parts.coneParent,
        .cameraController = parts.cameraController,
        .scoopTransform = parts.movementNode,
        .cameraTransform = &cameraRig,
        .coneTransform = parts.coneStand,
        .wholeSystemOffset = Layout::WHOLE_SYSTEM_OFFSET,
        .scoopPosition = Layout::InClipSpace(Layout::SCOOP_HOME),
        .scoopRotation = Vector3(0.0f),
        .conePosition = Layout::InClipSpace(Layout::CONE_STAND),
        .coneRotation = Vector3(0.0f),
    });
}

} // namespace

// --- [SECTION] The reference picture on the canvas ---------------------------------------------------------------

namespace
{

// In canvas units from the top-left corner: the card's place while scooping, and in the middle when looked at.
const Vector2 REFERENCE_SMALL{200.0f, -250.0f};
const Vector2 REFERENCE_BIG{540.0f, -880.0f};
constexpr float REFERENCE_BIG_SCALE = 2.5f;

void BuildReferencePicture(Scene& scene, Parlour& parts)
{
    using namespace Engine::UI;
    SceneObject& canvasObject = scene.CreateObject("Canvas");
    parts.canvas = &canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<CanvasScaler>();

    SceneObject& panel = UIKit::Element(
        canvasObject, "Reference Image",
        {.anchorMin = {0.0f, 1.0f}, .anchorMax = {0.0f, 1.0f}, .pivot = {0.5f, 0.5f}, .sizeDelta = {300.0f, 300.0f}},
        REFERENCE_SMALL);
    panel.AddComponent<UI::Group>();

    // A white card with a pink "ORDER" tab, the picture inside; tapping it looks closer.
    SceneObject& card = UIKit::Panel(panel, "Card", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                                     Vector2(0.0f), UIKit::Ink::WHITE, 44.0f);
    Button& button = card.AddComponent<Button>(SelectableSettings{
        .pressedTint = {0.92f, 0.92f, 0.92f, 1.0f}, .pressScale = {0.94f, 0.94f, 1.0f}, .releaseSeconds = 0.3f});
    SceneObject& picture =
        UIKit::Element(card, "Picture", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-44, -44}});
    parts.referencePicture =
        &picture.AddComponent<Image>(ImageSettings{.preserveAspect = true, .raycastTarget = false});
    SceneObject& tab =
        UIKit::Panel(card, "Tab", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .sizeDelta = {190, 62}}, {0, 4},
                     UIKit::Ink::PINK, 31.0f);
    tab.GetComponent<Image>()->SetRaycastTarget(false);
    Text& order =
        UIKit::Label(tab, "Caption", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                     {.text = "<b>ORDER</b>", .size = 34.0f, .colour = UIKit::Ink::WHITE, .wrap = false}, {0, 2});
    UIKit::Pop(order.GetSceneObject(), 5.0f);

    // The instruction under the card; it collapses while the card is enlarged.
    Text& instruction = UIKit::Label(
        panel, "Instruction",
        {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .pivot = {0.5f, 1}, .sizeDelta = {420, 90}},
        {.text = "<b>Match the colours!</b>", .size = 40.0f, .colour = UIKit::Ink::WHITE, .wrap = false}, {0, -16});
    UIKit::Pop(instruction.GetSceneObject(), 6.0f);
    auto& textAnimator = instruction.GetSceneObject().AddComponent<AnimationController>();
    for (const auto& clip : SceneClips::InstructionTextClips())
    {
        textAnimator.AddState({.name = clip->Name(), .clip = clip});
    }
    textAnimator.SetDefaultState("");
    parts.referenceImageInstructionText = &instruction.GetSceneObject();

    auto& controller = panel.AddComponent<AnimationController>();
    std::vector<VLCore::UIAnimState> states;
    for (const auto& clip : SceneClips::ReferenceImageClips(REFERENCE_SMALL, REFERENCE_BIG, REFERENCE_BIG_SCALE))
    {
        controller.AddState({.name = clip->Name(), .clip = clip});
        states.push_back({.animationName = clip->Name()});
    }
    controller.SetDefaultState("");
    parts.referenceImageAnimator = &panel.AddComponent<VLCore::UIAnimator>(
        VLCore::UIAnimator::Settings{.animStates = std::move(states), .animator = &controller});
    parts.referenceImage = &panel.AddComponent<ReferenceImage>(
        ReferenceImage::Settings{.animator = parts.referenceImageAnimator, .textAnimator = &textAnimator});
    button.Bind(ButtonEvent::Clicked, *parts.referenceImage, ReferenceImage::ON_PRESSED_METHOD);
    // Hidden until the customer has come up and the order is shown (the game manager shows it).
    panel.SetActive(false);
}

} // namespace

// --- [SECTION] BuildParlour --------------------------------------------------------------------------------------

std::string DefaultAssetsFolder()
{
    return SCOOPS_CONTENT_ASSETS;
}

Parlour BuildParlour(Scene& scene, const ParlourSettings& settings)
{
    scene.MakeCurrent();
    Parlour parts;
    const std::string assets = settings.assetsFolder.empty() ? DefaultAssetsFolder() : settings.assetsFolder;

    SceneObject& scenery = scene.CreateObject("Parlour");
    parts.scenery = &scenery;
    BuildLights(scene, scenery);
    BuildRoom(scenery);
    BuildCounter(scenery);
    parts.surfaceParent = &BuildTub(scenery);
    BuildConeHolder(scenery);
    Toppings::BuildToppingsStage(scene, scenery);

    // The scoop: an origin at the middle of the tub (where the camera does not pan), the parent node that the
    // choreography resets, and the node that the finger moves, with the model and the ball on it.
    parts.scoopOrigin = &scene.CreateObject("Scoop Origin");
    parts.scoopOrigin->GetTransform().SetPosition(Layout::SCOOP_HOME);
    parts.scoopParent = &Group(*parts.scoopOrigin, "Scoop Parent");
    parts.movementNode = &Group(*parts.scoopParent, "Scoop");
    parts.scoopModel = &BuildScoopModel(*parts.movementNode);
    parts.scoopAnimator = parts.scoopModel->GetComponent<AnimationController>();
    ContactShadow(*parts.movementNode, {0.0f, -Layout::SCOOP_NODE_LIFT + 0.01f, 0.0f}, {1.5f, 1.5f}, 0.35f);
    const Scooping::ScoopRig rig =
        Scooping::BuildScoopRig(*parts.surfaceParent, *parts.movementNode,
                                Scooping::LoadPatchMasks((std::filesystem::path(assets) / "scooping").string()));
    // The surface template's mesh collider: the surface keeps its flat collider mesh (Surface::ColliderMesh) and
    // hands it to a mesh collider on the template once the physics layer carries one there.
    parts.surface = rig.surface;
    parts.iceCreamBall = rig.ball;
    parts.iceCreamBallTexture = rig.painter;
    parts.depthMap = DepthMap::Instance();
    parts.reticule = &BuildReticule(scene, parts.shrinkRing);

    // The cone stand: the node the choreography moves, carrying the cone parent that makes a cone per level.
    parts.coneTemplate = MakeConeTemplate();
    Resources::Register(CONE_TEMPLATE_PATH, parts.coneTemplate);
    parts.coneStand = &scene.CreateObject("Cone Stand");
    parts.coneStand->GetTransform().SetPosition(Layout::CONE_STAND);
    parts.coneParent = &parts.coneStand->AddComponent<ConeParent>();
    parts.coneParent->m_ballSize = Layout::CONE_BALL_STEP;
    parts.coneParent->m_coneTemplate = parts.coneTemplate;

    parts.fogPlane = &BuildFog(scene);
    parts.cameraController = &BuildCameraRig(scene, parts.camera);
    parts.cameraController->SetScoop(parts.movementNode, parts.scoopOrigin);

    parts.scoopController = &parts.scoopOrigin->AddComponent<ScoopController>(ScoopController::Settings{
        .cameraController = parts.cameraController,
        .maxNozzleSpeed = Layout::SCOOP_MAX_SPEED,
        .maxNozzleAcceleration = Layout::SCOOP_MAX_ACCELERATION,
        .delayBeforeDraw = Layout::SCOOP_HOLD_SECONDS,
        .sensitivity = Layout::SCOOP_SENSITIVITY,
        .reticule = parts.reticule,
        .reticuleShrinkRing = parts.shrinkRing,
        .horizontalMovementNode = parts.movementNode,
        .animator = parts.scoopAnimator,
        .shrinkRingOpacityCurve = ShrinkRingOpacity(),
        .iceCreamBall = parts.iceCreamBall,
    });

    parts.sceneAnimator = &BuildChoreography(scene, parts, parts.cameraController->GetSceneObject());
    BuildReferencePicture(scene, parts);
    parts.camera->GetComponent<CameraAutoFit>()->m_canvas = parts.canvas;
    return parts;
}

} // namespace Content
