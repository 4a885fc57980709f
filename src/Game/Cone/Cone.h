// The cone on the cone template: the node that carries the cone model and, as its children, the placed balls; the
// cone's toppings controller with its pour records; and the balls placed so far, bottom first.
#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"
#include "Game/Toppings/ToppingsController.h"

#include <vector>

namespace Engine
{
class SceneObject;
class Transform;
} // namespace Engine

class Cone : public Engine::Component
{
public:
    // Editor data, set in the template.
    Engine::Ref<Engine::SceneObject> m_activeCone;
    Engine::Ref<::ToppingsController> m_toppingsController;

    // The node that carries the cone model and the balls, or nullptr when none is set.
    Engine::Transform* ActiveCone() const;
    // The cone's toppings controller, or nullptr when none is set.
    ::ToppingsController* ToppingsController() const { return m_toppingsController.Get(); }

    // Appends the ball to the list, also when it is none.
    void AddABall(Engine::Transform* ball);
    // Writes "topball " and the number of placed balls to the log; the last placed ball, or nullptr before the
    // first (or when that ball is gone).
    Engine::Transform* TopBall() const;

    int AttachedBallCount() const { return static_cast<int>(m_attachedBalls.size()); }

private:
    std::vector<Engine::Ref<Engine::SceneObject>> m_attachedBalls;
};
