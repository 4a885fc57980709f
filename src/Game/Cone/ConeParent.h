// Holds the current cone: makes a new one from the cone template for every level (or restart), lowers the stack as
// balls are added so that its top stays where the next ball drops, passes the topping operations to the cone's
// pour records, and hands the cone over to the customer's hand.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Scene/Object.h"
#include "Game/Cone/Cone.h"
#include "Game/Toppings/Topping.h"

#include <memory>

namespace Engine
{
class Template;
class Transform;
} // namespace Engine

class ConeParent : public VLCore::SceneSingleton<ConeParent>
{
public:
    // The current cone, or none before the first level.
    Engine::Ref<::Cone> m_coneSystem;
    // Editor data: how far the stack is lowered per placed ball, in the local units of the cone's parent node.
    float m_ballSize = 1.0f;
    // Editor data: a Cone with its pour records and a PhysicsStepTracker on the same scene object.
    std::shared_ptr<const Engine::Template> m_coneTemplate;

    // Destroys the current cone (at the end of the frame, with its balls and toppings) and makes a fresh one under
    // this object, at its origin.
    void CreateNewCone();
    // The node that new balls are attached to.
    Engine::Transform* Cone() const;
    void AddABall(Engine::Transform* ball);
    Engine::Transform* TopBallTransform() const;
    // Lowers the active node by m_ballSize for every child it has beyond the first (the template's own children
    // count as well as the balls), so that the top of the stack stays at the same height.
    void MoveToAccomodateIceCreamBalls();

    // Passed unchanged to the current cone's pour records.
    void StartPouringTopping(const ToppingRef& topping);
    void StopPouringTopping(const ToppingRef& topping);
    void AddOneShotTopping(const ToppingRef& topping);
    float HowLongWasToppingPouredFor(const ToppingRef& topping) const;

    // Takes the cone off the stand, keeping its world pose, and has it follow `trackPoint` from now on.
    void AttachConeSystemToCharacterHand(Engine::Transform* trackPoint);

protected:
    void Init() override {}
};
