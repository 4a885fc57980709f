/*
 * Draws random points in a sphere collider or a box from the engine's shared random source, so
 * each call moves that source on for later callers.
 */
#include "Game/Util/ColliderExtension.h"

#include "Engine/Base/Random.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Scene/Transform.h"

Engine::Vector3 ColliderExtension::RandomPointInSphere(const Engine::Physics::SphereCollider& col)
{
    const Engine::Transform& transform = col.GetTransform();
    // A radius of 0.5 with a local x scale of 2 gives points up to 1 away from the object's
    // position.
    return transform.Position() + Engine::Random::InsideUnitSphere() * (col.Radius() * transform.LocalScale().x);
}

Engine::Vector3 ColliderExtension::RandomPointInBounds(const Engine::AxisBox& bounds)
{
    // Separate statements: the order of draws is part of what a seeded run repeats.
    const float x = Engine::Random::Range(bounds.min.x, bounds.max.x);
    const float y = Engine::Random::Range(bounds.min.y, bounds.max.y);
    const float z = Engine::Random::Range(bounds.min.z, bounds.max.z);
    return {x, y, z};
}
