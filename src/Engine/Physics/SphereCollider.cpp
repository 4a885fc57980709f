/*
 * Keeps a radius and builds a Bullet sphere of the scaled size through the shape cache, so equal
 * balls share one shape.
 */
#include "Engine/Physics/SphereCollider.h"

#include "Engine/Physics/ShapeCache.h"
#include "Engine/Physics/ShapeSizes.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace Engine::Physics
{

SphereCollider::SphereCollider(float radius, const ColliderSettings& settings)
    : Collider(ColliderShape::Sphere, settings), m_radius(radius)
{
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_radius)
    {
        return;
    }
    m_radius = radius;
    ShapeChanged();
}

BuiltShape SphereCollider::Build(const Vector3& scale) const
{
    const Vector3 size = glm::abs(scale);
    // Signs of radius and scale are dropped: radius 0.5 under scale (1, -3, 2) gives 1.5. A zero
    // result is raised to MINIMUM_SIZE.
    const float radius = std::max(std::abs(m_radius) * std::max({size.x, size.y, size.z}), MINIMUM_SIZE);
    BuiltShape built;
    built.shape =
        SharedShape(ColliderShape::Sphere, radius, 0.0f, 0.0f, 0.0f, [&] { return new btSphereShape(radius); });
    built.geometry.kind = ColliderShape::Sphere;
    built.geometry.radius = radius;
    return built;
}

} // namespace Engine::Physics
