/*
 * Builds a capsule collider's Bullet shape and query geometry from a radius, a tip-to-tip height
 * and an axis. Each setter ignores an unchanged value and otherwise calls ShapeChanged, so that
 * Build runs again with the new one. Build settles the radius first, because the straight part is
 * what the two caps leave of the height.
 */
#include "Engine/Physics/CapsuleCollider.h"

#include "Engine/Physics/ShapeCache.h"
#include "Engine/Physics/ShapeSizes.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace Engine::Physics
{

CapsuleCollider::CapsuleCollider(float radius, float height, Axis axis, const ColliderSettings& settings)
    : Collider(ColliderShape::Capsule, settings), m_radius(radius), m_height(height), m_axis(axis)
{
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_radius)
    {
        return;
    }
    m_radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_height)
    {
        return;
    }
    m_height = height;
    ShapeChanged();
}

void CapsuleCollider::SetAxis(Axis axis)
{
    if (axis == m_axis)
    {
        return;
    }
    m_axis = axis;
    ShapeChanged();
}

BuiltShape CapsuleCollider::Build(const Vector3& scale) const
{
    const Vector3 size = glm::abs(scale);
    const int axis = static_cast<int>(m_axis);
    // The axis doubles as an index into the scale, and the remainder wraps round to the other two:
    // axis 1 gives 2 and 0.
    const float across = std::max(size[(axis + 1) % 3], size[(axis + 2) % 3]);
    const float radius = std::max(std::abs(m_radius) * across, MINIMUM_SIZE);
    // Bullet's capsule height leaves out the caps, so a diameter is taken off. Radius 0.5 and
    // height 2 at scale 1 leave 1; height 0.8 would leave less than nothing, so it becomes 0, a
    // plain ball.
    const float straight = std::max(std::abs(m_height) * size[axis] - 2.0f * radius, 0.0f);
    BuiltShape built;
    // The axis is passed along with the sizes because capsules of equal size along different axes
    // are different shapes.
    built.shape = SharedShape(ColliderShape::Capsule, radius, straight, static_cast<float>(axis), 0.0f,
                              [&]() -> btCollisionShape*
                              {
                                  switch (m_axis)
                                  {
                                  case Axis::X:
                                      return new btCapsuleShapeX(radius, straight);
                                  case Axis::Y:
                                      // Bullet's plain capsule already lies along y, so this case
                                      // uses the return after the switch.
                                      break;
                                  case Axis::Z:
                                      return new btCapsuleShapeZ(radius, straight);
                                  }
                                  return new btCapsuleShape(radius, straight);
                              });
    built.geometry.kind = ColliderShape::Capsule;
    built.geometry.radius = radius;
    built.geometry.halfSegment = 0.5f * straight;
    built.geometry.axis = m_axis;
    return built;
}

} // namespace Engine::Physics
