#include "Game/Toppings/ToppingsController.h"

#include "Core/SaveData/Vorlen.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Base/Assert.h"
#include "Engine/Base/Log.h"
#include "Engine/Base/Random.h"
#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/ParticleRenderer.h"
#include "Engine/Platform/HapticType.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Template.h"
#include "Game/Camera/CameraController.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Toppings/Sprinkle.h"
#include "Game/Toppings/SprinkleController.h"

ToppingsController::ToppingsController(Settings settings)
    : m_animator(settings.animator), m_emitters(std::move(settings.emitters)),
      m_fluidRendererForEmitters(std::move(settings.fluidRendererForEmitters)),
      m_particleRendererOrder(std::move(settings.particleRendererOrder)), m_bottles(std::move(settings.bottles)),
      m_sprinkleController(settings.sprinkleController)
{
    SCOOPS_ASSERT(m_fluidRendererForEmitters.size() == m_emitters.size() &&
                      m_particleRendererOrder.size() == m_emitters.size(),
                  "a render type and a renderer slot for every emitter");
}

// --- Before the first frame -------------------------------------------------------------------------------------

void ToppingsController::OnStart()
{
    for (const auto& reference : m_emitters)
    {
        if (Engine::Fluid::FluidEmitter* emitter = reference.Get(); emitter != nullptr)
        {
            emitter->SetEmissionSpeed(0.0f);
            emitter->KillAll();
            emitter->SetEnabled(false);
        }
    }
    // The records start empty and nothing pours from construction on; a record made before this first frame
    // (a one-shot placed on a cone made in the same frame) is kept rather than wiped here.
    LinkUpFluidRenderers();
}

void ToppingsController::LinkUpFluidRenderers()
{
    for (size_t i = 0; i < m_emitters.size(); ++i)
    {
        const Engine::Fluid::FluidEmitter* emitter = m_emitters[i].Get();
        auto* renderer = emitter != nullptr ? emitter->GetComponent<Engine::Fluid::ParticleRenderer>() : nullptr;
        if (renderer == nullptr)
        {
            continue;
        }
        // Into the same slot as the previous cone's renderer of this sauce, which it replaces.
        CameraController::Instance()->LinkFluidRendererToParticle(
            static_cast<Engine::Fluid::FluidRenderType>(m_fluidRendererForEmitters[i]), m_particleRendererOrder[i],
            renderer);
    }
}

// --- Pouring ----------------------------------------------------------------------------------------------------

void ToppingsController::StartPouringTopping(const ToppingRef& topping)
{
    SCOOPS_ASSERT(topping != nullptr, "a topping to pour");
    Engine::Log::Info("start {}", ToppingTypeName(topping->sauceType));
    // A second button pressed while the first still pours: the first stops flowing here, so that neither its
    // sauce nor the new topping's record runs on while the new bottle swings in.
    if (m_pouring)
    {
        StopFlow();
    }
    m_currentTopping = topping;
    ActivateBottle(topping->sauceType);
    // The animator keeps only the latest notification: a release before the bottle has arrived replaces this one
    // with BottleHasLeftScreen, so that press pours nothing.
    if (VLCore::UIAnimator* animator = m_animator.Get(); animator != nullptr)
    {
        animator->PlayAnimation(ANIM_BOTTLEIN, [this] { StartPouringAnimFinished(); });
    }
    else
    {
        // A cone without a bottle rig has no swing to wait for: it flows at once.
        StartPouringAnimFinished();
    }
}

void ToppingsController::StartPouringAnimFinished()
{
    if (m_currentTopping == nullptr)
    {
        return;
    }
    if (m_currentTopping->sauceType == ToppingType::SPRINKLES)
    {
        if (SprinkleController* sprinkles = m_sprinkleController.Get(); sprinkles != nullptr)
        {
            sprinkles->DoSprinkling(m_currentTopping, true);
        }
    }
    else
    {
        ActivateFluidEmitter(m_currentTopping->sauceType, true);
    }
    m_pouring = true;
}

void ToppingsController::StopPouringTopping(const ToppingRef& topping)
{
    Engine::Log::Info("stop {}", ToppingTypeName(topping != nullptr ? topping->sauceType : ToppingType::NONE));
    // What stops is the topping started last, whatever the release names.
    StopFlow();
    if (VLCore::UIAnimator* animator = m_animator.Get(); animator != nullptr)
    {
        animator->PlayAnimation(ANIM_BOTTLEOUT, [this] { BottleHasLeftScreen(); });
    }
    else
    {
        BottleHasLeftScreen();
    }
}

void ToppingsController::StopFlow()
{
    if (m_currentTopping != nullptr)
    {
        if (m_currentTopping->sauceType == ToppingType::SPRINKLES)
        {
            if (SprinkleController* sprinkles = m_sprinkleController.Get(); sprinkles != nullptr)
            {
                sprinkles->DoSprinkling(m_currentTopping, false);
            }
        }
        else
        {
            ActivateFluidEmitter(m_currentTopping->sauceType, false);
        }
    }
    m_pouring = false;
}

void ToppingsController::BottleHasLeftScreen()
{
    ActivateBottle(ToppingType::NONE);
}

void ToppingsController::ActivateBottle(ToppingType type)
{
    for (size_t i = 0; i < m_bottles.size(); ++i)
    {
        if (Engine::SceneObject* bottle = m_bottles[i].Get(); bottle != nullptr)
        {
            bottle->SetActive(static_cast<std::int32_t>(i) == static_cast<std::int32_t>(type));
        }
    }
}

void ToppingsController::ActivateFluidEmitter(ToppingType type, bool active)
{
    const auto wanted = static_cast<std::int32_t>(type);
    for (size_t i = 0; i < m_emitters.size(); ++i)
    {
        Engine::Fluid::FluidEmitter* emitter = m_emitters[i].Get();
        const bool pours = active && static_cast<std::int32_t>(i) == wanted;
        if (pours)
        {
            if (emitter != nullptr)
            {
                emitter->SetEnabled(true);
            }
            CameraController::Instance()->EnableFluidRenderer(
                static_cast<Engine::Fluid::FluidRenderType>(m_fluidRendererForEmitters[i]), true);
        }
        // Never disabled again after its first pour: at speed 0 it pours nothing, and its sauce stays on the cone.
        if (emitter != nullptr)
        {
            emitter->SetEmissionSpeed(pours ? EMIT_SPEED : 0.0f);
        }
    }
}

void ToppingsController::OnFrame()
{
    if (m_pouring)
    {
        AddToRecord(m_currentTopping, GetScene().GetClock().DeltaTime());
    }
}

// --- Records ----------------------------------------------------------------------------------------------------

void ToppingsController::AddToRecord(const ToppingRef& topping, float seconds)
{
    m_toppingTimers[topping] += seconds;
}

float ToppingsController::HowLongWasToppingPouredFor(const ToppingRef& topping) const
{
    const auto found = m_toppingTimers.find(topping);
    return found == m_toppingTimers.end() ? 0.0f : found->second;
}

// --- One-shot pieces --------------------------------------------------------------------------------------------

void ToppingsController::AddOneShotTopping(const ToppingRef& topping)
{
    SCOOPS_ASSERT(topping != nullptr, "a one-shot topping to place");
    m_toppingTimers.try_emplace(topping, ONE_SHOT_RECORD);

    const Engine::Transform* topBall = ConeParent::Instance()->TopBallTransform();
    SprinkleController* sprinkles = m_sprinkleController.Get();
    if (topBall == nullptr || sprinkles == nullptr || topping->sprinkleTemplates.empty())
    {
        // Nothing to put it on, or nothing to put: it counts as applied, but no piece appears.
        const char* reason = topBall == nullptr     ? "the cone has no ball"
                             : sprinkles == nullptr ? "the cone has no sprinkle controller"
                                                    : "it names no piece";
        Engine::Log::Warning("the {} topping is counted but not placed: {}", topping->id, reason);
        return;
    }
    const Engine::Vector3 position = topBall->Position();
    const std::vector<std::string>& templates = topping->sprinkleTemplates;
    const std::string& path =
        templates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(templates.size())))];
    const Engine::Template* piece = SprinkleController::FindPieceTemplate(path);
    if (piece == nullptr)
    {
        return;
    }

    // The piece's template stands it on the ball's top from the ball's centre; this tilts it a little off the top,
    // towards a random side.
    Engine::Quaternion rotation = Engine::Maths::Identity();
    if (const Sprinkle* sprinkle = piece->PrototypeComponent<Sprinkle>();
        sprinkle != nullptr && sprinkle->AllowRandomRotation())
    {
        const float limit = sprinkle->OneShotAngleLimit();
        const float yaw = 360.0f * Engine::Random::Value();
        float tilt = Engine::Random::Range(0.7f * limit, limit);
        if (Engine::Random::Value() < 0.5f)
        {
            tilt = -tilt;
        }
        rotation = Engine::Maths::Euler(0.0f, 90.0f, 0.0f) * Engine::Maths::Euler(tilt, 0.0f, 0.0f) *
                   Engine::Maths::Euler(0.0f, yaw, 0.0f);
    }
    Engine::SceneObject& created = piece->Instantiate(GetScene(), &sprinkles->GetTransform());
    created.GetTransform().SetPositionAndRotation(position, rotation);
    VLCore::Vorlen::TriggerHaptics(static_cast<int>(Engine::HapticType::Heavy));
}
