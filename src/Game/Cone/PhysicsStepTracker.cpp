#include "Game/Cone/PhysicsStepTracker.h"

#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

void PhysicsStepTracker::SetTrackedTransform(Engine::Transform* transform)
{
    m_trackedTransform = transform != nullptr ? &transform->GetSceneObject() : nullptr;
}

Engine::Transform* PhysicsStepTracker::TrackedTransform() const
{
    Engine::SceneObject* tracked = m_trackedTransform.Get();
    return tracked != nullptr ? &tracked->GetTransform() : nullptr;
}

void PhysicsStepTracker::OnPhysicsStep()
{
    const Engine::Transform* tracked = TrackedTransform();
    if (tracked == nullptr)
    {
        return;
    }
    Engine::Transform& own = GetTransform();
    own.SetPositionAndRotation(tracked->Position(), tracked->Rotation());
    own.SetLocalScale(TRACKED_SCALE);
    // Every changed transform at once, so that the cone's, balls' and sprinkles' colliders move in this very step. A
    // scene without a physics world has nothing to take them over.
    if (auto* world = GetScene().FindSystem<Engine::Physics::PhysicsWorld>(); world != nullptr)
    {
        world->SyncTransforms();
    }
}
