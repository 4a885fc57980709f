/*
 * Builds a box collider's Bullet shape and the matching geometry for point queries, both from the
 * same scaled half extents. A changed size is stored and announced through ShapeChanged, and Build
 * later works from it.
 */
#include "Engine/Physics/BoxCollider.h"

#include "Engine/Physics/BulletConversions.h"
#include "Engine/Physics/ShapeCache.h"
#include "Engine/Physics/ShapeSizes.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>

namespace Engine::Physics
{

BoxCollider::BoxCollider(const Vector3& size, const ColliderSettings& settings)
    : Collider(ColliderShape::Box, settings), m_size(size)
{
}

void BoxCollider::SetSize(const Vector3& size)
{
    if (size == m_size)
    {
        return;
    }
    m_size = size;
    ShapeChanged();
}

BuiltShape BoxCollider::Build(const Vector3& scale) const
{
    // The absolute value makes a mirrored scale give the same box, and the lower bound keeps a
    // flattened axis from reaching zero. A size of 2 at scale -3 gives a half extent of 3.
    const Vector3 halfExtents = glm::max(glm::abs(m_size * scale) * 0.5f, Vector3(MINIMUM_SIZE));
    // Bullet keeps the box's outer size and rounds its edges by the margin.
    const float margin =
        std::min(MAXIMUM_MARGIN, MARGIN_SHARE * std::min({halfExtents.x, halfExtents.y, halfExtents.z}));
    BuiltShape built;
    built.shape = SharedShape(ColliderShape::Box, halfExtents.x, halfExtents.y, halfExtents.z, margin,
                              [&]
                              {
                                  auto* box = new btBoxShape(ToBullet(halfExtents));
                                  box->setMargin(margin);
                                  return box;
                              });
    built.geometry.kind = ColliderShape::Box;
    built.geometry.halfExtents = halfExtents;
    return built;
}

} // namespace Engine::Physics
