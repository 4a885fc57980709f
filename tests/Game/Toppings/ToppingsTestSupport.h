// What the toppings tests share: a cone template with a small bottle rig of its own (two short clips on a UI
// animator, five bottles, four emitters with particle renderers, a sprinkle spawner and the toppings controller,
// wired as content wires the real one), piece templates registered at test paths, and a fixture with a headless
// scene that has physics, the fluid and a haptics service that records what it is asked for.
#pragma once

#include "Game/Levels/GameTestSupport.h"

#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/HapticsService.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/Curve.h"
#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Fluid/ParticleRenderer.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Scene/Resources.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Toppings/Sprinkle.h"
#include "Game/Toppings/SprinkleController.h"
#include "Game/Toppings/ToppingsController.h"

#include <memory>
#include <string>
#include <vector>

namespace ToppingsTests
{

using GameTests::MakeTopping;

inline constexpr float FRAME = 1.0f / 60.0f;
inline constexpr float BOTTLE_IN_SECONDS = 0.5f;
inline constexpr float BOTTLE_OUT_SECONDS = 0.4f;
inline constexpr const char* PIECE_PATH = "Test/Sprinkle";
inline constexpr const char* CHERRY_PATH = "Test/Cherry";
inline constexpr float PIECE_RADIUS = 0.05f;

// Hears what the toppings ask the haptics service for.
class RecordingHapticsService : public VLCore::HapticsService
{
public:
    void Trigger(int hapticType) override { triggered.push_back(hapticType); }
    void TriggerBurst(int, float, int, bool) override {}
    bool GetSupported() const override { return true; }
    bool GetEnabled() const override { return true; }
    void SetEnabled(bool) override {}

    std::vector<int> triggered;
};

// A piece as content makes one: a Sprinkle with a small ball collider and a kinematic body on one object.
inline std::shared_ptr<const Engine::Template> PieceTemplate(const Sprinkle::Settings& settings = {})
{
    return std::make_shared<Engine::Template>(
        "Piece",
        [settings](Engine::SceneObject& root)
        {
            root.AddComponent<Engine::Physics::SphereCollider>(PIECE_RADIUS);
            root.AddComponent<Engine::Physics::RigidBody>(
                Engine::Physics::BodySettings{.mass = 0.01f, .kinematic = true, .useGravity = false});
            root.AddComponent<Sprinkle>(settings);
        });
}

// A cone whose rig swings by moving along x: "BottleIn" from 5 to 0 in half a second, "BottleOut" back in 0.4 s.
inline std::shared_ptr<const Engine::Template> RiggedConeTemplate()
{
    return std::make_shared<Engine::Template>(
        "Cone",
        [](Engine::SceneObject& root)
        {
            Engine::Scene& scene = root.GetScene();
            auto& cone = root.AddComponent<Cone>();
            Engine::SceneObject& active = scene.CreateObject("ActiveCone", &root.GetTransform());
            scene.CreateObject("ConeModel", &active.GetTransform());
            cone.m_activeCone = &active;

            Engine::SceneObject& rig = scene.CreateObject("Rig", &root.GetTransform());
            auto& controller = rig.AddComponent<Engine::AnimationController>();
            auto in = std::make_shared<Engine::AnimationClip>(ToppingsController::ANIM_BOTTLEIN, BOTTLE_IN_SECONDS);
            in->AddCurve("", "position.x", Engine::Curve::Linear(0.0f, 5.0f, BOTTLE_IN_SECONDS, 0.0f));
            auto out = std::make_shared<Engine::AnimationClip>(ToppingsController::ANIM_BOTTLEOUT, BOTTLE_OUT_SECONDS);
            out->AddCurve("", "position.x", Engine::Curve::Linear(0.0f, 0.0f, BOTTLE_OUT_SECONDS, 5.0f));
            controller.AddState({.name = in->Name(), .clip = in});
            controller.AddState({.name = out->Name(), .clip = out});
            controller.SetDefaultState("");
            auto& animator = rig.AddComponent<VLCore::UIAnimator>(VLCore::UIAnimator::Settings{
                .animStates = {{.animationName = in->Name()}, {.animationName = out->Name()}},
                .animator = &controller});

            std::vector<Engine::Ref<Engine::SceneObject>> bottles;
            for (const char* name : {"Caramel", "Chocolate", "Raspberry", "Strawberry", "Shaker"})
            {
                Engine::SceneObject& bottle = scene.CreateObject(std::string(name) + " Bottle", &rig.GetTransform());
                bottle.SetActive(false);
                bottles.emplace_back(&bottle);
            }
            std::vector<Engine::Ref<Engine::Fluid::FluidEmitter>> emitters;
            for (const char* name : {"Caramel", "Chocolate", "Raspberry", "Strawberry"})
            {
                Engine::SceneObject& nozzle = scene.CreateObject(name, &rig.GetTransform());
                // Pouring straight down from above the cone.
                nozzle.GetTransform().SetLocalPosition({0.0f, 3.0f, 0.0f});
                nozzle.GetTransform().SetLocalRotation(Engine::Maths::LookRotation({0.0f, -1.0f, 0.0f}, {0, 0, 1}));
                emitters.emplace_back(&nozzle.AddComponent<Engine::Fluid::FluidEmitter>());
                nozzle.AddComponent<Engine::Fluid::ParticleRenderer>();
            }
            Engine::SceneObject& sprinkles = scene.CreateObject("Sprinkles", &root.GetTransform());
            sprinkles.GetTransform().SetLocalPosition({0.0f, 3.0f, 0.0f});
            auto& spawner = sprinkles.AddComponent<SprinkleController>();

            auto& toppings = root.AddComponent<ToppingsController>(ToppingsController::Settings{
                .animator = &animator,
                .emitters = emitters,
                .fluidRendererForEmitters = {0, 0, 0, 0},
                .particleRendererOrder = {0, 1, 2, 3},
                .bottles = bottles,
                .sprinkleController = &spawner,
            });
            cone.m_toppingsController = &toppings;
            root.AddComponent<PhysicsStepTracker>();
        });
}

class ToppingsFixture : public GameTests::GameSceneFixture
{
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        m_quiet = std::make_unique<SaveDataTests::QuietLog>();
        VLCore::Cantrel::InitialiseHapticsCantrel(&m_haptics);
        GetScene().System<Engine::Physics::PhysicsWorld>();
        GetScene().System<Engine::Fluid::FluidSolver>();
        Engine::Resources::Register(PIECE_PATH, PieceTemplate());
        Engine::Resources::Register(CHERRY_PATH, PieceTemplate({.isAOneShot = true}));
        m_coneParent = ConeParent::Instance();
        m_coneParent->m_coneTemplate = RiggedConeTemplate();
        m_coneParent->CreateNewCone();
    }
    void TearDown() override
    {
        Engine::Resources::Clear();
        m_quiet.reset();
        GameSceneFixture::TearDown();
    }

    ToppingsController& Controller() const { return *m_coneParent->m_coneSystem->ToppingsController(); }
    SprinkleController& Spawner() const { return *Controller().GetSprinkleController(); }

    void Step(int frames = 1) { GetScene().StepFrames(frames); }
    // Steps until the bottle has arrived and the topping flows; how many frames that took (-1: it never did).
    int StepUntilPouring(int limit = 120)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            Step();
            if (Controller().IsPouring())
            {
                return frame;
            }
        }
        return -1;
    }

    // A ball on the cone as the choreography places it: under the active node, its centre at `centre`.
    Engine::Transform& PlaceBall(const Engine::Vector3& centre)
    {
        Engine::SceneObject& ball = GetScene().CreateObject("Ball", m_coneParent->Cone());
        ball.GetTransform().SetPosition(centre);
        m_coneParent->AddABall(&ball.GetTransform());
        return ball.GetTransform();
    }

    ConeParent* m_coneParent = nullptr;
    RecordingHapticsService m_haptics;
    std::unique_ptr<SaveDataTests::QuietLog> m_quiet;
};

// A sprinkles topping that spawns PIECE_PATH pieces at `rate` per second, and a one-shot of CHERRY_PATH.
inline ToppingRef MakeSprinkles(float rate, float radius = 0.0f, std::string id = "sprinkles")
{
    auto topping = std::make_shared<Topping>();
    topping->id = std::move(id);
    topping->sauceType = ToppingTypes::ToppingType::SPRINKLES;
    topping->sprinkleTemplates = {PIECE_PATH};
    topping->sprinkleEmitterRate = rate;
    topping->sprinkleEmitterRadius = radius;
    return topping;
}

inline ToppingRef MakeCherry()
{
    auto topping = std::make_shared<Topping>();
    topping->id = "cherry";
    topping->sauceType = ToppingTypes::ToppingType::ONE_SHOT;
    topping->sprinkleTemplates = {CHERRY_PATH};
    return topping;
}

} // namespace ToppingsTests
