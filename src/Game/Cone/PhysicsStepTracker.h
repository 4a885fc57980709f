// Makes the cone follow the customer's hand once it has been handed over: each physics step the cone takes the
// hand's world position and rotation, and the physics world takes over the moved transforms at once, so that the
// colliders of the cone, its balls and its sprinkles move with it in that same step.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"

namespace Engine
{
class SceneObject;
class Transform;
} // namespace Engine

class PhysicsStepTracker : public Engine::Component
{
public:
    // The cone's scale in the hand: the template's cone model is authored at the stand's scale, and the hand's
    // track point carries none of its own.
    static inline const Engine::Vector3 TRACKED_SCALE{1.9277109f, 1.9277109f, 1.7409639f};

    // Starts following `transform` (nullptr stops).
    void SetTrackedTransform(Engine::Transform* transform);
    // What is followed, or nullptr before the hand-over (or once it is gone).
    Engine::Transform* TrackedTransform() const;

    void OnPhysicsStep() override;

private:
    Engine::Ref<Engine::SceneObject> m_trackedTransform;
};
