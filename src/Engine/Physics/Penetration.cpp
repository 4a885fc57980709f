/*
 * Asks Bullet's GJK and EPA solver how far two convex colliders overlap at poses the caller
 * supplies, without looking at where their objects stand now. An empty result means the question
 * can't be answered; a default Penetration means the shapes are apart or barely touch.
 */
#include "Engine/Physics/Penetration.h"

#include "Engine/Physics/BulletConversions.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Scene/Transform.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace Engine::Physics
{

namespace
{
// Scales the centre, then rotates it, then adds the position. With centre (0, 1, 0), scale 2, no
// rotation and position (5, 0, 0) the shape sits at (5, 2, 0).
btTransform PlaceShape(const Collider& collider, const Vector3& position, const Quaternion& rotation)
{
    const Vector3 scaledCentre = collider.Centre() * collider.GetTransform().LossyScale();
    return ToBullet(position + glm::normalize(rotation) * scaledCentre, rotation);
}
} // namespace

std::optional<Penetration> ComputePenetration(const Collider& colliderA, const Vector3& positionA,
                                              const Quaternion& rotationA, const Collider& colliderB,
                                              const Vector3& positionB, const Quaternion& rotationB)
{
    // Must come before the casts below, which hold only for convex shapes.
    if (!colliderA.IsConvex() || !colliderB.IsConvex())
    {
        return std::nullopt;
    }
    // These local copies share ownership, keeping the shapes alive while the solver uses raw
    // pointers.
    const BuiltShape shapeA = colliderA.CurrentShape();
    const BuiltShape shapeB = colliderB.CurrentShape();
    if (shapeA.shape == nullptr || shapeB.shape == nullptr)
    {
        return std::nullopt;
    }
    const auto* convexA = static_cast<const btConvexShape*>(shapeA.shape.get());
    const auto* convexB = static_cast<const btConvexShape*>(shapeB.shape.get());
    const btTransform placeA = PlaceShape(colliderA, positionA, rotationA);
    const btTransform placeB = PlaceShape(colliderB, positionB, rotationB);

    btGjkEpaSolver2::sResults results;
    Penetration answer;
    if (btGjkEpaSolver2::Penetration(convexA, placeA, convexB, placeB, placeB.getOrigin() - placeA.getOrigin(),
                                     results))
    {
        // The solver gives overlap as a negative distance: -0.02 is a depth of 0.02. One of
        // 0.00005 is under the tolerance and leaves the answer at its defaults.
        const float depth = -static_cast<float>(results.distance);
        if (depth > PENETRATION_TOLERANCE)
        {
            answer.penetrating = true;
            answer.depth = depth;
            // Bullet's solver reports the normal turned the way the first shape has to go.
            answer.direction = glm::normalize(FromBullet(results.normal));
        }
    }
    return answer;
}

} // namespace Engine::Physics
