#include "Game/Scoop/ScoopController.h"

#include "Core/SaveData/Vorlen.h"
#include "Engine/Platform/DeviceFacts.h"
#include "Engine/Platform/HapticType.h"
#include "Engine/Scene/Scene.h"
#include "Game/Camera/CameraController.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/Surface.h"

#include <algorithm>
#include <cmath>

namespace
{
// Radians to degrees as the heading has always been turned (the rounded constant, not 180 / pi).
constexpr float HEADING_DEGREES_PER_RADIAN = 57.29578f;
} // namespace

ScoopController::ScoopController(Settings settings)
    : m_cameraController(settings.cameraController), m_maxNozzleSpeed(settings.maxNozzleSpeed),
      m_maxNozzleAcceleration(settings.maxNozzleAcceleration), m_delayBeforeDraw(settings.delayBeforeDraw),
      m_sensitivity(settings.sensitivity), m_reticule(settings.reticule),
      m_reticuleShrinkRing(settings.reticuleShrinkRing), m_horizontalMovementNode(settings.horizontalMovementNode),
      m_maxScoopTime(settings.maxScoopTime), m_animator(settings.animator),
      m_shrinkRingOpacityCurve(std::move(settings.shrinkRingOpacityCurve)),
      m_minSpeedToRotate(settings.minSpeedToRotate), m_iceCreamBall(settings.iceCreamBall),
      m_infiniteDough(settings.infiniteDough)
{
}

// --- Lifecycle and bus ------------------------------------------------------------------------------------------

void ScoopController::OnCreate()
{
    GameplayEvents::StartToppings.Subscribe(this, &ScoopController::GameplayEvent_StartToppings);
    GameplayEvents::StartScooping.Subscribe(this, &ScoopController::GameplayEvent_StartScooping);
    GameplayEvents::PlaceScoop.Subscribe(this, &ScoopController::GameplayEvent_PlaceScoop);
}

void ScoopController::OnDestroy()
{
    GameplayEvents::StartToppings.Unsubscribe(this, &ScoopController::GameplayEvent_StartToppings);
    GameplayEvents::StartScooping.Unsubscribe(this, &ScoopController::GameplayEvent_StartScooping);
    GameplayEvents::PlaceScoop.Unsubscribe(this, &ScoopController::GameplayEvent_PlaceScoop);
    BaseBehaviour::OnDestroy();
}

void ScoopController::OnStart()
{
    Reset();
}

void ScoopController::Reset()
{
    m_scoopIsDown = false;
    m_reticuleSize = 0.0f;
    m_scoopBlockerCount = 1;
    m_velocity = Engine::Vector3(0.0f);
    Engine::SceneObject* ring = m_reticuleShrinkRing.Get();
    m_shrinkRingRenderer = ring != nullptr ? ring->GetComponent<Engine::SpriteRenderer>() : nullptr;
    m_drawingTimer = 0.0f;
    m_touchTimer = 0.0f;
    m_horizontalMovementNode->GetTransform().SetLocalPose(Engine::Vector3(0.0f), Engine::Maths::Identity());
    m_iceCreamBall->ResetForNewLevel();
}

void ScoopController::SetCanScoop(bool canScoop)
{
    m_scoopBlockerCount += canScoop ? -1 : 1;
}

void ScoopController::GameplayEvent_StartToppings()
{
    MoveUpIfDown();
    ++m_scoopBlockerCount;
}

void ScoopController::GameplayEvent_StartScooping()
{
    // Sets rather than releases: however many blocks piled up before, one StartScooping frees the scoop.
    m_scoopBlockerCount = 0;
}

void ScoopController::GameplayEvent_PlaceScoop()
{
    ++m_scoopBlockerCount;
}

// --- The frame --------------------------------------------------------------------------------------------------

float ScoopController::DeltaTime() const
{
    return GetScene().GetClock().DeltaTime();
}

void ScoopController::OnFrame()
{
    const float dt = DeltaTime();
    const Engine::Pointers& pointers = GetScene().GetPointers();
    if (!pointers.GetHeld(0) || m_scoopBlockerCount != 0)
    {
        Release();
    }
    else
    {
        Track(dt);
    }
    SetReticuleSize(m_reticuleSize);
    if (Engine::SceneObject* ring = m_reticuleShrinkRing.Get(); ring != nullptr)
    {
        ring->SetActive((m_drawingTimer < m_maxScoopTime || m_infiniteDough) && m_touching);
    }
    if (m_drawing)
    {
        DoDrawingHaptics();
    }
}

void ScoopController::Release()
{
    if (m_drawing)
    {
        m_cameraController->ZoomOut();
    }
    m_drawing = false;
    SetScooping(false);
    m_touching = false;
    m_velocity = Engine::Vector3(0.0f);
    m_reticuleSize = 0.0f;
    MoveUpIfDown();
}

void ScoopController::Track(float dt)
{
    const Engine::Vector2 pointer = GetScene().GetPointers().Position(0);
    if (!m_touching)
    {
        // The first frame of this touch (or the first one it is free to move in): it is its own reference.
        m_touchDownPosition = Engine::Vector3(pointer, 0.0f);
        m_touchTimer = 0.0f;
    }

    if (m_drawingTimer >= m_maxScoopTime)
    {
        // The cutting time is used up: the scoop rises and follows the finger without cutting. The camera stays
        // where the cut left it.
        if (m_drawing)
        {
            m_drawing = false;
            SetScooping(false);
        }
        MoveUpIfDown();
        m_reticuleSize = 0.0f;
    }
    else
    {
        if (!m_drawing)
        {
            m_touchTimer += dt;
            // No hold at all counts as a hold already complete.
            m_reticuleSize = m_delayBeforeDraw > 0.0f ? m_touchTimer / m_delayBeforeDraw : 1.0f;
            if (m_reticuleSize > LOWER_AT_HOLD_SHARE)
            {
                MoveDownIfUp();
            }
            if (m_touchTimer > m_delayBeforeDraw)
            {
                m_drawing = true;
                m_reticuleSize = 1.0f;
                MoveDownIfUp();
                SetScooping(true);
                m_cameraController->ZoomIn();
            }
        }
        if (m_drawing)
        {
            m_drawingTimer += dt;
            if (!m_hasShownContinueButton &&
                GameManager::Instance()->HowLongBeforeTheBakeButtonAppears() <= m_drawingTimer)
            {
                GameplayEvents::SendShowContinueEvent();
                m_hasShownContinueButton = true;
            }
        }
    }
    Move(dt, pointer);
}

void ScoopController::Move(float dt, Engine::Vector2 pointer)
{
    Engine::Transform& node = m_horizontalMovementNode->GetTransform();
    const float screenWidth = static_cast<float>(GetScene().GetPointers().ScreenSize().x);
    // A frame of no time (the game paused by a time scale of 0) or a screen of no width moves nothing, rather than
    // dividing by zero; the reference still follows the finger, so the next frame does not leap.
    if (dt > 0.0f && screenWidth > 0.0f)
    {
        // The finger's movement since the last frame as a speed; both screen axes are measured in screen widths.
        const Engine::Vector3 current(pointer, 0.0f);
        const Engine::Vector3 target = (current - m_touchDownPosition) / screenWidth * m_sensitivity / dt;

        const Engine::Vector3 diff = target - m_velocity;
        const float maxChange = m_maxNozzleAcceleration * dt;
        if (glm::length(diff) < maxChange)
        {
            m_velocity = target;
        }
        else
        {
            m_velocity += glm::normalize(diff) * maxChange;
        }

        const float speed = glm::length(m_velocity);
        if (speed > m_maxNozzleSpeed)
        {
            m_velocity = glm::normalize(m_velocity) * m_maxNozzleSpeed;
        }
        if (speed > m_minSpeedToRotate)
        {
            // Forward along the direction of travel on the screen: screen x is world x, screen y is world z.
            const float degrees =
                (std::atan2(-m_velocity.y, m_velocity.x) + Engine::Maths::PI / 2.0f) * HEADING_DEGREES_PER_RADIAN;
            node.SetRotation(Engine::Maths::AngleAxis(degrees, Engine::Maths::Up()));
        }

        Surface& surface = *Surface::Instance();
        const Engine::Vector3 lo = surface.WorldSpaceFromUV({BORDER_UV, BORDER_UV});
        const Engine::Vector3 hi = surface.WorldSpaceFromUV({1.0f - BORDER_UV, 1.0f - BORDER_UV});
        const Engine::Vector3 position = node.Position();
        node.SetPosition({Engine::Maths::Clamp(position.x + m_velocity.x * dt, lo.x, hi.x), position.y,
                          Engine::Maths::Clamp(position.z + m_velocity.y * dt, lo.z, hi.z)});
    }
    m_touchDownPosition = Engine::Vector3(pointer, 0.0f);
    m_touching = true;
}

void ScoopController::SetScooping(bool scooping)
{
    m_iceCreamBall->SetIsScooping(scooping);
}

// --- Operations -------------------------------------------------------------------------------------------------

void ScoopController::StopDrawing()
{
    m_drawing = false;
    SetScooping(false);
}

void ScoopController::SetMovementParams(Engine::Vector3 p)
{
    m_maxNozzleSpeed = p.x;
    m_maxNozzleAcceleration = p.y;
    m_sensitivity = p.z;
}

Engine::Vector3 ScoopController::Position() const
{
    return m_horizontalMovementNode->GetTransform().Position();
}

float ScoopController::DrawingPercentageRemaining() const
{
    return std::min(1.0f, 1.0f - m_drawingTimer / m_maxScoopTime);
}

void ScoopController::RecentreNozzle()
{
    Engine::Transform& node = m_horizontalMovementNode->GetTransform();
    node.SetPosition({0.0f, node.Position().y, 0.0f});
}

void ScoopController::HideReticule(bool hide)
{
    if (Engine::SceneObject* reticule = m_reticule.Get(); reticule != nullptr)
    {
        reticule->SetActive(!hide);
    }
}

void ScoopController::MoveUpIfDown()
{
    // The flag keeps a state from being started again every frame.
    if (m_scoopIsDown)
    {
        if (Engine::AnimationController* animator = m_animator.Get(); animator != nullptr)
        {
            animator->Play(ANIM_MOVEUP, 0, 0.0f);
        }
        m_scoopIsDown = false;
    }
}

void ScoopController::MoveDownIfUp()
{
    if (!m_scoopIsDown)
    {
        if (Engine::AnimationController* animator = m_animator.Get(); animator != nullptr)
        {
            animator->Play(ANIM_MOVEDOWN, 0, 0.0f);
        }
        m_scoopIsDown = true;
    }
}

void ScoopController::SetReticuleSize(float p)
{
    Engine::SceneObject* ring = m_reticuleShrinkRing.Get();
    if (ring == nullptr)
    {
        return;
    }
    Engine::Transform& transform = ring->GetTransform();
    Engine::Vector3 euler = transform.LocalEulerAngles();
    euler.y += DeltaTime() * RING_SPIN_DEGREES_PER_SECOND;
    transform.SetLocalEulerAngles(euler);
    transform.SetPosition(m_horizontalMovementNode->GetTransform().Position());
    // Closes in slowly at first and fast at the end of the hold.
    transform.SetLocalScale(Engine::Vector3(Engine::Maths::Lerp(RING_START_SCALE, 1.0f, p * p * p)));
    if (Engine::SpriteRenderer* renderer = m_shrinkRingRenderer.Get(); renderer != nullptr)
    {
        Engine::Colour colour = renderer->GetColour();
        colour.a = m_shrinkRingOpacityCurve.Evaluate(p);
        renderer->SetColour(colour);
    }
}

void ScoopController::DoDrawingHaptics()
{
    m_hapticTimer += DeltaTime();
    if (m_hapticTimer >= HAPTIC_INTERVAL)
    {
        const bool lowMemoryAndroid =
            Engine::DeviceFacts::IsAndroid() && Engine::DeviceFacts::SystemMemoryMegabytes() <= LOW_MEMORY_MEGABYTES;
        if (!lowMemoryAndroid)
        {
            VLCore::Vorlen::TriggerHaptics(static_cast<int>(Engine::HapticType::Light));
        }
        m_hapticTimer -= HAPTIC_INTERVAL;
    }
}
