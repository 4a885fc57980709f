// [SECTION] The pieces: sprinkles and the cherry
// [SECTION] The bottle rig's clips
// [SECTION] The bottle rig
// [SECTION] The parlour's part: kill colliders, fluid manager, solver
#include "content/Toppings/ToppingsRig.h"

#include "content/Animation/ClipCurves.h"
#include "content/Scene/ParlourLayout.h"
#include "content/Toppings/ToppingModels.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/Curve.h"
#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Fluid/ParticleRenderer.h"
#include "Engine/Fluid/PhysicsSolids.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Layers.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Toppings/BallColliders.h"
#include "Game/Toppings/BottleWobble.h"
#include "Game/Toppings/FluidManager.h"
#include "Game/Toppings/OneShotSeat.h"
#include "Game/Toppings/Sprinkle.h"
#include "Game/Toppings/SprinkleColour.h"
#include "Game/Toppings/SprinkleController.h"
#include "Game/Toppings/ToppingsController.h"

#include <algorithm>
#include <array>

namespace Content::Toppings
{

using namespace Engine;
namespace Layout = RigLayout;

namespace
{

// The sauces in ToppingType order, in display colours: the colours the level pictures and the buttons use.
struct Sauce
{
    const char* name;
    Colour colour;
};
const std::array<Sauce, 4> SAUCES{{
    {"Caramel", ToColour(Colour32{0xD3, 0x8B, 0x36, 0xFF})},
    {"Chocolate", ToColour(Colour32{0x5B, 0x33, 0x20, 0xFF})},
    {"Raspberry", ToColour(Colour32{0xC4, 0x20, 0x4F, 0xFF})},
    {"Strawberry", ToColour(Colour32{0xF2, 0x50, 0x6B, 0xFF})},
}};

// Tuned: the skin of a poured coat, smooth at this reach and level (in particle radii, and of a lone particle's peak).
constexpr float SAUCE_SKIN_REACH = 7.0f;
constexpr float SAUCE_SKIN_LEVEL = 0.45f;

std::shared_ptr<Material> Lit(const std::string& name, const Colour& colour, float gloss, float sheen)
{
    auto material = std::make_shared<Material>("Lit", name);
    material->SetColour(colour);
    material->SetFloat("_Gloss", gloss);
    material->SetFloat("_Sheen", sheen);
    return material;
}

SceneObject& Child(SceneObject& parent, const char* name, const Vector3& position = Vector3(0.0f))
{
    SceneObject& object = parent.GetScene().CreateObject(name, &parent.GetTransform());
    object.GetTransform().SetLocalPosition(position);
    return object;
}

MeshRenderer& Draw(SceneObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
{
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

} // namespace

// --- [SECTION] The pieces: sprinkles and the cherry --------------------------------------------------------------

namespace
{

// Candy-coated: glossy, with a soft sheen. One shared material per colour.
const std::vector<std::shared_ptr<Material>>& SprinkleMaterials()
{
    static const std::vector<std::shared_ptr<Material>> materials = []
    {
        std::vector<std::shared_ptr<Material>> made;
        for (const Colour& colour : ToppingModels::SprinkleColours())
        {
            made.push_back(Lit("Sprinkle", colour, 0.6f, 0.45f));
        }
        return made;
    }();
    return materials;
}

// A falling piece is a kinematic body moved by its own motion law; the physics only takes over when it tumbles.
// Tuned: with this much drag a piece knocked out of a pile rolls off it instead of shooting across the parlour.
Physics::BodySettings PieceBody()
{
    return {.mass = 0.01f, .kinematic = true, .useGravity = false, .drag = 3.0f, .angularDrag = 2.0f};
}

// The sizes, for balls of radius about 1: rods a quarter of the radius long, a little bolder than the order
// pictures draw them so that they read from the toppings camera.
constexpr float ROD_RADIUS = 0.042f;
constexpr float ROD_LENGTH = 0.26f;
constexpr float NONPAREIL_RADIUS = 0.055f;
constexpr float STAR_RADIUS = 0.1f;
constexpr float CHERRY_RADIUS = 0.3f;

template <typename MakeCollider>
std::shared_ptr<const Template> SprinkleTemplate(const char* name, std::shared_ptr<Mesh> mesh, MakeCollider collider)
{
    return std::make_shared<Template>(name,
                                      [mesh, collider](SceneObject& root)
                                      {
                                          Draw(root, mesh, SprinkleMaterials().front());
                                          collider(root);
                                          root.AddComponent<Physics::RigidBody>(PieceBody());
                                          root.AddComponent<Sprinkle>();
                                          root.AddComponent<SprinkleColour>(SprinkleMaterials());
                                      });
}

// A glossy red cherry with a dimple, a curved stalk and a leaf, standing out from the ball's centre along +y; the
// seat moves it out onto the ball it is put on.
std::shared_ptr<const Template> CherryTemplate()
{
    return std::make_shared<Template>(
        "Cherry",
        [](SceneObject& root)
        {
            constexpr float radius = CHERRY_RADIUS;
            const Vector3 standsAt{0.0f, Layout::TOP_BALL_RADIUS + radius * 0.7f, 0.0f};
            // Made once: every cherry shares its meshes and materials.
            static const auto red = Lit("Cherry", ToColour(Colour32{0xD7, 0x10, 0x2E, 0xFF}), 0.9f, 1.0f);
            static const auto darkRed = Lit("Cherry Dimple", {0.55f, 0.04f, 0.12f, 1.0f}, 0.6f, 0.4f);
            static const auto stalkColour = Lit("Cherry Stalk", {0.42f, 0.5f, 0.2f, 1.0f}, 0.4f, 0.2f);
            static const auto leafColour = Lit("Cherry Leaf", {0.43f, 0.75f, 0.29f, 1.0f}, 0.5f, 0.35f);
            static const auto fruitMesh = MeshBuilder::Sphere({.radius = radius, .segments = 32, .rings = 16});
            static const auto dimpleMesh = MeshBuilder::Sphere({.radius = 0.07f, .segments = 12, .rings = 6});
            static const auto stalk =
                MeshBuilder::Capsule({.radius = 0.03f, .height = 0.3f, .segments = 10, .capRings = 3});
            static const auto leafMesh = ToppingModels::Leaf(0.26f, 0.11f);
            SceneObject& cherry = Child(root, "Cherry Model", standsAt);
            SceneObject& fruit = Child(cherry, "Fruit");
            fruit.GetTransform().SetLocalScale({1.0f, 0.9f, 1.0f});
            Draw(fruit, fruitMesh, red);
            // The dimple the stalk grows from.
            SceneObject& dimple = Child(cherry, "Dimple", {0.0f, radius * 0.84f, 0.0f});
            dimple.GetTransform().SetLocalScale({1.0f, 0.35f, 1.0f});
            Draw(dimple, dimpleMesh, darkRed);
            // The stalk: two thin pieces bending over to one side, the leaf at the bend.
            SceneObject& lower = Child(cherry, "Stalk", {0.02f, radius + 0.1f, 0.0f});
            lower.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -10.0f});
            Draw(lower, stalk, stalkColour);
            SceneObject& upper = Child(cherry, "Stalk Tip", {0.13f, radius + 0.33f, 0.0f});
            upper.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -45.0f});
            Draw(upper, stalk, stalkColour);
            // The leaf: a pointed oval off the bend, turned up towards the light so that it shows its face.
            SceneObject& leaf = Child(cherry, "Leaf", {0.19f, radius + 0.38f, -0.06f});
            leaf.GetTransform().SetLocalEulerAngles({-35.0f, 25.0f, 20.0f});
            Draw(leaf, leafMesh, leafColour);

            // The piece's collider stands with the fruit; the seat moves them out together.
            root.AddComponent<Physics::SphereCollider>(radius, Physics::ColliderSettings{.centre = standsAt});
            root.AddComponent<Physics::RigidBody>(PieceBody());
            root.AddComponent<OneShotSeat>(OneShotSeat::Settings{.model = &cherry, .radius = radius, .sink = 0.3f});
            root.AddComponent<Sprinkle>(Sprinkle::Settings{.isAOneShot = true, .allowRandomRotation = true});
        });
}

} // namespace

void RegisterPieceTemplates()
{
    static const std::shared_ptr<Mesh> rod =
        MeshBuilder::Capsule({.radius = ROD_RADIUS, .height = ROD_LENGTH, .segments = 12, .capRings = 3});
    static const std::shared_ptr<Mesh> nonpareil =
        MeshBuilder::Sphere({.radius = NONPAREIL_RADIUS, .segments = 14, .rings = 7});
    static const std::shared_ptr<Mesh> star = ToppingModels::Star(STAR_RADIUS, STAR_RADIUS * 0.5f, 0.035f);
    Resources::Register(SPRINKLE_ROD_PATH, SprinkleTemplate("SprinkleRod", rod,
                                                            [](SceneObject& root) {
                                                                root.AddComponent<Physics::CapsuleCollider>(
                                                                    ROD_RADIUS, ROD_LENGTH, Physics::Axis::Y);
                                                            }));
    Resources::Register(SPRINKLE_BALL_PATH,
                        SprinkleTemplate("SprinkleBall", nonpareil,
                                         [](SceneObject& root)
                                         { root.AddComponent<Physics::SphereCollider>(NONPAREIL_RADIUS); }));
    Resources::Register(SPRINKLE_STAR_PATH, SprinkleTemplate("SprinkleStar", star,
                                                             [](SceneObject& root) {
                                                                 root.AddComponent<Physics::BoxCollider>(Vector3(
                                                                     STAR_RADIUS * 1.5f, 0.06f, STAR_RADIUS * 1.5f));
                                                             }));
    Resources::Register(CHERRY_PATH, CherryTemplate());
}

// --- [SECTION] The bottle rig's clips ----------------------------------------------------------------------------

std::vector<std::shared_ptr<AnimationClip>> BottleClips()
{
    using ClipCurves::Eased;
    using ClipCurves::Flowing;
    const Vector3 away = Layout::AWAY_POINT;
    const Vector3 pour = Layout::POUR_POINT;

    // In on an arc that drops onto the pouring place from a little above it, tipping over as it comes, with a
    // small overshoot of the tilt that settles: the bottle lands with a bit of weight.
    const float in = Layout::BOTTLE_IN_SECONDS;
    auto bottleIn = std::make_shared<AnimationClip>(ToppingsController::ANIM_BOTTLEIN, in);
    bottleIn->AddCurve("", "position.x", Eased({{0.0f, away.x}, {in * 0.75f, pour.x - 0.08f}, {in, pour.x}}));
    bottleIn->AddCurve(
        "", "position.y",
        Flowing({{0.0f, away.y}, {in * 0.55f, pour.y + 0.55f}, {in * 0.8f, pour.y - 0.05f}, {in, pour.y}}));
    bottleIn->AddCurve("", "position.z", Eased({{0.0f, away.z}, {in, pour.z}}));
    bottleIn->AddCurve("", "rotation.x", Eased({{0.0f, 0.0f}, {in, 0.0f}}));
    bottleIn->AddCurve("", "rotation.y", Eased({{0.0f, 0.0f}, {in, 0.0f}}));
    bottleIn->AddCurve("", "rotation.z",
                       Flowing({{0.0f, Layout::AWAY_TILT},
                                {in * 0.35f, Layout::AWAY_TILT + 30.0f},
                                {in * 0.8f, Layout::POUR_TILT + 7.0f},
                                {in, Layout::POUR_TILT}}));

    // Out up and to the right, speeding up as it goes. Only the position: the tilt stays as it is.
    const float out = Layout::BOTTLE_OUT_SECONDS;
    auto bottleOut = std::make_shared<AnimationClip>(ToppingsController::ANIM_BOTTLEOUT, out);
    bottleOut->AddCurve("", "position.x", Flowing({{0.0f, pour.x}, {out * 0.3f, pour.x + 0.3f}, {out, away.x}}));
    bottleOut->AddCurve("", "position.y", Flowing({{0.0f, pour.y}, {out * 0.3f, pour.y + 0.5f}, {out, away.y}}));
    bottleOut->AddCurve("", "position.z", Flowing({{0.0f, pour.z}, {out, away.z}}));
    return {bottleIn, bottleOut};
}

// --- [SECTION] The bottle rig ------------------------------------------------------------------------------------

ToppingsController& BuildToppingsRig(SceneObject& coneRoot)
{
    // The swinging node: held at the nozzle's tip, so that its position is where the sauce leaves and its tilt
    // tips every bottle about that point. It waits out of view.
    SceneObject& rig = Child(coneRoot, "Bottle Rig", Layout::AWAY_POINT);
    rig.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, Layout::AWAY_TILT});
    auto& controller = rig.AddComponent<AnimationController>();
    std::vector<VLCore::UIAnimState> states;
    for (const auto& clip : BottleClips())
    {
        controller.AddState({.name = clip->Name(), .clip = clip});
        // Each swing starts from where the bottle is, so an early release or a quick second press never jumps.
        states.push_back({.animationName = clip->Name(), .overrideFirstPosition = true});
    }
    controller.SetDefaultState("");
    auto& animator = rig.AddComponent<VLCore::UIAnimator>(
        VLCore::UIAnimator::Settings{.animStates = std::move(states), .animator = &controller});

    // The bottles and the shaker, indexed by ToppingType; none is shown until its topping starts.
    std::vector<Ref<SceneObject>> bottles;
    for (const Sauce& sauce : SAUCES)
    {
        SceneObject& bottle = ToppingModels::SauceBottle(rig, sauce.name, sauce.colour);
        bottle.SetActive(false);
        bottles.emplace_back(&bottle);
    }
    SceneObject& shaker = ToppingModels::SprinkleShaker(rig);
    shaker.SetActive(false);
    bottles.emplace_back(&shaker);

    // One emitter per sauce at the nozzle's tip, pouring along the bottle (the rig's +y). Not under the bottles:
    // hiding a bottle must not hide the sauce it poured.
    std::vector<Ref<Fluid::FluidEmitter>> emitters;
    std::vector<std::int32_t> renderTypes;
    std::vector<std::int32_t> slots;
    for (size_t i = 0; i < SAUCES.size(); ++i)
    {
        SceneObject& nozzle = Child(rig, SAUCES[i].name);
        nozzle.GetTransform().SetLocalRotation(Maths::LookRotation(Maths::Up(), -Maths::Forward()));
        auto& emitter = nozzle.AddComponent<Fluid::FluidEmitter>(
            Fluid::EmitterSettings{.maxParticles = Layout::MAX_PARTICLES_PER_SAUCE,
                                   .nozzleRadius = Layout::NOZZLE_RADIUS,
                                   .colour = SAUCES[i].colour});
        // The sauce rides on the cone: handed over, lifted fast and turned, it keeps its coat.
        emitter.SetCarrier(&coneRoot);
        // A thick sauce's smooth, glossy skin: each particle's bump reaches wider than the renderer's default, so
        // that the coat reads as one poured surface rather than a heap of beads.
        auto& sauceRenderer = nozzle.AddComponent<Fluid::ParticleRenderer>();
        Fluid::SurfaceSettings surface = sauceRenderer.Surface();
        surface.reach = SAUCE_SKIN_REACH;
        surface.level = SAUCE_SKIN_LEVEL;
        sauceRenderer.SetSurface(surface);
        emitters.emplace_back(&emitter);
        // All four are thick, opaque sauces, each in its own slot of the camera's opaque fluid renderer.
        renderTypes.push_back(static_cast<std::int32_t>(ToppingTypes::FluidRenderType::OPAQUE));
        slots.push_back(static_cast<std::int32_t>(i));
    }

    // The spawner sits at the top ball's centre: its pieces are children of the cone, not of the swinging rig.
    SceneObject& sprinkles = Child(coneRoot, "Sprinkles", Layout::TOP_BALL_CENTRE);
    auto& sprinkleController = sprinkles.AddComponent<SprinkleController>(
        SprinkleController::Settings{.offset = Layout::SPRINKLE_OFFSET, .shaker = &shaker});

    auto& toppings = coneRoot.AddComponent<ToppingsController>(ToppingsController::Settings{
        .animator = &animator,
        .emitters = std::move(emitters),
        .fluidRendererForEmitters = std::move(renderTypes),
        .particleRendererOrder = std::move(slots),
        .bottles = bottles,
        .sprinkleController = &sprinkleController,
    });
    // Squeezed while they pour, shaken while it sprinkles.
    for (size_t i = 0; i < SAUCES.size(); ++i)
    {
        bottles[i]->AddComponent<BottleWobble>(BottleWobble::Settings{.controller = &toppings,
                                                                      .type = static_cast<ToppingTypes::ToppingType>(i),
                                                                      .squeeze = 0.08f,
                                                                      .frequency = 1.5f});
    }
    shaker.AddComponent<BottleWobble>(BottleWobble::Settings{.controller = &toppings,
                                                             .type = ToppingTypes::ToppingType::SPRINKLES,
                                                             .shake = 0.14f,
                                                             .rock = 7.0f,
                                                             .frequency = 4.5f});
    return toppings;
}

// --- [SECTION] The parlour's part: kill colliders, fluid manager, solver -----------------------------------------

namespace
{

// What the sauce runs over: every collider near it but the topping pieces and the balls' sauce shells. Sauce
// sticks to what it touches, so pieces in it would each gather a coat and tear the sauce apart into beads, and a
// cherry put onto sauce would push it away at once: the pieces sit in the sauce instead, as on a real sundae. The
// shells are where the sauce is, made from it.
void SauceSolids(Scene& scene, const Fluid::FluidSolver& solver, std::vector<Fluid::Solid>& solids)
{
    const int count = solver.ParticleCount();
    const Physics::PhysicsWorld* world = scene.FindSystem<Physics::PhysicsWorld>();
    if (count == 0 || world == nullptr)
    {
        return;
    }
    Vector3 low = solver.ParticlePosition(0);
    Vector3 high = low;
    for (int i = 1; i < count; ++i)
    {
        const Vector3 p = solver.ParticlePosition(i);
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // As far as the solver looks for solids round a particle, with room for a step's motion.
    const float reach = 2.0f * solver.KernelRadius() + solver.Settings().particleRadius;
    const size_t first = solids.size();
    Fluid::PhysicsSolids::Collect(scene, low, high, reach, solids);
    const auto isPiece = [world](const Fluid::Solid& solid)
    {
        const Physics::Collider* collider = world->FindCollider(solid.colliderId);
        if (collider == nullptr)
        {
            return false;
        }
        const SceneObject& object = collider->GetSceneObject();
        return object.GetComponent<Sprinkle>() != nullptr || object.Tag() == BallColliders::SAUCE_SHELL_TAG;
    };
    solids.erase(std::remove_if(solids.begin() + static_cast<std::ptrdiff_t>(first), solids.end(), isPiece),
                 solids.end());
}

} // namespace

void BuildToppingsStage(Scene& scene, SceneObject& scenery)
{
    namespace Parlour = ParlourLayout;
    const int killLayer = Physics::Layers::NameToLayer(Sprinkle::KILL_FLUID_PARTICLES_LAYER);
    const auto killSlab = [&](const char* name, const Vector3& top, const Vector3& size)
    {
        SceneObject& slab = Child(scenery, name, top - Vector3(0.0f, size.y * 0.5f, 0.0f));
        slab.SetLayer(killLayer);
        slab.AddComponent<Physics::BoxCollider>(size);
    };
    // Just under the counter's top: sauce that drips past the cone vanishes as it reaches the counter (or the
    // holder's inside), and a falling piece that finds no ground goes as soon as it gets there. Thick, so that no
    // piece falls through it in one frame.
    const float counterDepth = Parlour::COUNTER_FRONT_Z - Parlour::COUNTER_BACK_Z;
    killSlab("Kill Counter",
             {0.0f, Parlour::COUNTER_TOP_Y - 0.05f, (Parlour::COUNTER_FRONT_Z + Parlour::COUNTER_BACK_Z) * 0.5f},
             {2.0f * Parlour::COUNTER_HALF_WIDTH + 2.0f, 8.0f, counterDepth + 2.0f});
    // Under the floor, for anything that leaves over the counter's edge.
    killSlab("Kill Floor", {0.0f, Parlour::FLOOR_Y - 0.05f, 0.0f},
             {2.0f * Parlour::SIDE_WALL_X, 8.0f, 2.0f * Parlour::BACK_WALL_Z + 40.0f});

    Child(scenery, "Fluid").AddComponent<FluidManager>();

    // The solver's thick sauce, for balls of radius about 1 (it is tuned on balls of 0.3). Tuned: particles of
    // 0.03 give a stream the nozzle's width and a coat a few particles thick. Without cohesion and surface tension
    // a coat that thin stays one smooth cap; with them it drew itself up into beads within seconds.
    Fluid::FluidSolver& solver = scene.System<Fluid::FluidSolver>();
    Fluid::SolverSettings sauce = Fluid::SolverSettings::Sauce();
    sauce.particleRadius = 0.03f;
    sauce.cohesion = 0.0f;
    sauce.surfaceTension = 0.0f;
    sauce.threadCount = 0;
    // Warm sauce on cold ice cream: it slips at first and drapes over the ball, then sets where it ran within
    // seconds (at full friction from the start a long pour stayed a small flat cap on the very top; slipping
    // freely, a short one ran apart into beads).
    sauce.freshFriction = 0.3f;
    sauce.settingSeconds = 7.0f;
    solver.SetSettings(sauce);
    solver.SetSolidSource([&scene, &solver](std::vector<Fluid::Solid>& solids) { SauceSolids(scene, solver, solids); });
}

} // namespace Content::Toppings
