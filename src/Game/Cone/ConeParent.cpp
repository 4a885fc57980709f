/*
 * Makes the cone for each level and sends ball and topping requests on to it through m_coneSystem.
 * CreateNewCone has to succeed before any other method is called, since they all use that
 * reference directly.
 */
#include "Game/Cone/ConeParent.h"

#include "Core/SaveData/Vorlen.h"
#include "Engine/Base/Errors.h"
#include "Engine/Platform/HapticType.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Template.h"
#include "Game/Cone/PhysicsStepTracker.h"

void ConeParent::CreateNewCone()
{
    if (::Cone* current = m_coneSystem.Get(); current != nullptr)
    {
        // The old cone exists until the frame ends, so for a moment both cones do; m_coneSystem
        // moves to the new one below, and later calls in this frame already reach it.
        GetScene().Destroy(current->GetSceneObject(), Engine::Destruction::AtEndOfFrame);
    }
    if (m_coneTemplate == nullptr)
    {
        throw Engine::NullReferenceError("ConeParent has no cone template");
    }
    Engine::SceneObject& instance = m_coneTemplate->Instantiate(&GetTransform());
    ::Cone* cone = instance.GetComponentInChildren<::Cone>(true);
    if (cone == nullptr)
    {
        throw Engine::NullReferenceError("the cone template '" + m_coneTemplate->Name() + "' carries no Cone");
    }
    m_coneSystem = cone;
    // Replaces whatever position and rotation the template carries; the scale is left alone.
    instance.GetTransform().SetLocalPose(Engine::Vector3(0.0f), Engine::Maths::Identity());
}

Engine::Transform* ConeParent::Cone() const
{
    return m_coneSystem->ActiveCone();
}

void ConeParent::AddABall(Engine::Transform* ball)
{
    m_coneSystem->AddABall(ball);
}

Engine::Transform* ConeParent::TopBallTransform() const
{
    return m_coneSystem->TopBall();
}

void ConeParent::MoveToAccomodateIceCreamBalls()
{
    Engine::Transform* active = m_coneSystem->ActiveCone();
    if (active == nullptr)
    {
        throw Engine::NullReferenceError("the cone has no active node");
    }
    const Engine::Vector3 position = active->LocalPosition();
    const int children = active->ChildCount();
    // The height is worked out from the child count, not from the previous height, so repeated
    // calls do not add up. With m_ballSize 1, one child gives y = 0 and three give y = -2.
    active->SetLocalPosition({position.x, -m_ballSize * static_cast<float>(children - 1), position.z});
}

void ConeParent::StartPouringTopping(const ToppingRef& topping)
{
    m_coneSystem->m_toppingsController->StartPouringTopping(topping);
}

void ConeParent::StopPouringTopping(const ToppingRef& topping)
{
    m_coneSystem->m_toppingsController->StopPouringTopping(topping);
}

void ConeParent::AddOneShotTopping(const ToppingRef& topping)
{
    m_coneSystem->m_toppingsController->AddOneShotTopping(topping);
}

float ConeParent::HowLongWasToppingPouredFor(const ToppingRef& topping) const
{
    return m_coneSystem->m_toppingsController->HowLongWasToppingPouredFor(topping);
}

void ConeParent::AttachConeSystemToCharacterHand(Engine::Transform* trackPoint)
{
    Engine::SceneObject& cone = m_coneSystem->GetSceneObject();
    // Leaving the stand with the world pose kept avoids a jump before the tracker takes over.
    // m_coneSystem still refers to the cone, so the next CreateNewCone can destroy it although it
    // is no longer a child.
    cone.GetTransform().SetParent(nullptr, true);
    auto* tracker = cone.GetComponent<PhysicsStepTracker>();
    if (tracker == nullptr)
    {
        throw Engine::NullReferenceError("the cone carries no PhysicsStepTracker");
    }
    tracker->SetTrackedTransform(trackPoint);
    VLCore::Vorlen::TriggerHaptics(static_cast<int>(Engine::HapticType::Heavy));
}
