/*
 * Translates the physics colliders near the fluid into solids that carry their own pose, velocity
 * and shape data. Simple shapes are copied as numbers, while meshes get a function that asks the
 * physics shape for its nearest surface point. Solids are appended, so the caller empties the list
 * when it wants a fresh set.
 */
#include "Engine/Fluid/PhysicsSolids.h"

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Scene/Scene.h"

#include <limits>

namespace Engine::Fluid
{

void PhysicsSolids::Collect(Scene& scene, const Vector3& min, const Vector3& max, float reach,
                            std::vector<Solid>& solids)
{
    Physics::PhysicsWorld* world = scene.FindSystem<Physics::PhysicsWorld>();
    if (world == nullptr)
    {
        return;
    }
    std::vector<Physics::Collider*> colliders;
    // The box grows by the reach on every side, so that a collider just outside the particles'
    // bounds but close enough to matter is found.
    world->CollidersInBounds(min - Vector3(reach), max + Vector3(reach), Physics::Layers::ALL, colliders);
    for (const Physics::Collider* collider : colliders)
    {
        const Physics::ShapeQuery query = collider->MakeShapeQuery();
        if (!query.IsValid())
        {
            continue;
        }
        const Physics::ShapeGeometry& geometry = query.Geometry();
        Solid solid{.colliderId = collider->Id(), .position = query.Position(), .rotation = query.Rotation()};
        solid.trigger = collider->IsTrigger();
        // A collider without a body keeps the default velocity of zero and counts as standing
        // still.
        if (const Physics::RigidBody* body = collider->AttachedBody(); body != nullptr)
        {
            solid.velocity = body->Velocity();
        }
        switch (geometry.kind)
        {
        case Physics::ColliderShape::Sphere:
            solid.shape = SolidShape::Sphere;
            solid.radius = geometry.radius;
            break;
        case Physics::ColliderShape::Box:
            solid.shape = SolidShape::Box;
            solid.halfExtents = geometry.halfExtents;
            break;
        case Physics::ColliderShape::Capsule:
        {
            solid.shape = SolidShape::Capsule;
            solid.radius = geometry.radius;
            solid.halfHeight = geometry.halfSegment;
            // The solver's capsules lie along their local y: turn x and z capsules onto it.
            if (geometry.axis == Physics::Axis::X)
            {
                // Multiplying on the right turns the capsule in its own space before the
                // collider's rotation applies: -90 degrees about the forward axis lays local y
                // along x. Which way it points does not matter, as both ends are alike.
                solid.rotation = solid.rotation * Maths::AngleAxis(-90.0f, Maths::Forward());
            }
            else if (geometry.axis == Physics::Axis::Z)
            {
                // In the same way, 90 degrees about the right axis lays local y along z.
                solid.rotation = solid.rotation * Maths::AngleAxis(90.0f, Maths::Right());
            }
            break;
        }
        case Physics::ColliderShape::ConvexMesh:
        case Physics::ColliderShape::TriangleMesh:
        {
            solid.shape = SolidShape::Query;
            // Meshes only look at the faces within reach, which keeps far particles cheap.
            const float farEnough = 2.0f * reach;
            // The query and the limit are captured by value because the function is called after
            // this loop's variables are gone. With a reach of 0.1, it looks for faces up to 0.2
            // away.
            solid.signedDistance = [query, farEnough](const Vector3& point, Vector3& normal) {
                const std::optional<Physics::SurfacePoint> nearest = query.ClosestPoint(point, farEnough);
                if (!nearest)
                {
                    // With no face in range the point counts as far outside. The normal is still
                    // given a unit length, so that the caller never reads an unset one.
                    normal = Vector3(0.0f, 1.0f, 0.0f);
                    return std::numeric_limits<float>::max();
                }
                normal = nearest->normal;
                return nearest->distance;
            };
            break;
        }
        }
        solids.push_back(std::move(solid));
    }
}

} // namespace Engine::Fluid
