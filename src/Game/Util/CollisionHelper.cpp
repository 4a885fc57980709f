/*
 * Tests one object against a list and stops at the first real overlap. Each candidate passes the
 * cheap checks first, identity and distance, and only then has its collider looked up and the
 * penetration computed. The answer is false when no candidate gets through.
 */
#include "Game/Util/CollisionHelper.h"

#include "Engine/Base/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Penetration.h"

bool CollisionHelper::DoesIntersectWithOtherSpawnedObjects(
    Engine::SceneObject& target, std::span<const Engine::Ref<Engine::SceneObject>> objectsToCheck, float distance)
{
    const auto* targetCollider = target.GetComponent<Engine::Physics::Collider>();
    if (targetCollider == nullptr)
    {
        return true;
    }
    const Engine::Vector3 posA = target.GetTransform().Position();
    const Engine::Quaternion rotA = target.GetTransform().Rotation();
    // Comparing squares avoids a square root per object; the sign of the distance is lost, so -2
    // filters like 2.
    const float distanceSquared = distance * distance;

    for (const Engine::Ref<Engine::SceneObject>& ref : objectsToCheck)
    {
        Engine::SceneObject* other = ref.Get();
        if (other == nullptr || other == &target)
        {
            continue;
        }
        const Engine::Vector3 posB = other->GetTransform().Position();
        const Engine::Vector3 offset = posA - posB;
        // Written as a negated "less than" so that a NaN offset is skipped too. With a distance of
        // 2, an object exactly 2 away is skipped.
        if (!(glm::dot(offset, offset) < distanceSquared))
        {
            continue;
        }
        const auto* otherCollider = other->GetComponent<Engine::Physics::Collider>();
        if (otherCollider == nullptr)
        {
            continue;
        }
        // Comes after the distance filter, so the line is logged only for objects near enough to
        // matter.
        if (!otherCollider->IsConvex())
        {
            // The log has no object context of its own: the line names the object instead.
            Engine::Log::Info("Overlapping will happen. " + other->Name() + " needs a convex mesh collider");
            continue;
        }
        const std::optional<Engine::Physics::Penetration> penetration = Engine::Physics::ComputePenetration(
            *targetCollider, posA, rotA, *otherCollider, posB, other->GetTransform().Rotation());
        // An empty result counts as no overlap, and the search goes on with the next object.
        if (penetration.has_value() && penetration->penetrating)
        {
            return true;
        }
    }
    return false;
}
