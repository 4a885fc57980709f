// The convex hull of a set of points (a mesh's vertices, say), in the collider's local space around its centre.
// Points inside the hull add nothing. Fewer than four points that span a volume make a flat hull; fewer than three
// make no shape, and the collider stays out of the world with one log line.
#pragma once

#include "Engine/Physics/Collider.h"

#include <vector>

namespace Engine::Physics
{

class ConvexMeshCollider : public Collider
{
public:
    explicit ConvexMeshCollider(std::vector<Vector3> points = {}, const ColliderSettings& settings = {});

    const std::vector<Vector3>& Points() const { return m_points; }
    void SetPoints(std::vector<Vector3> points);

protected:
    BuiltShape Build(const Vector3& scale) const override;

private:
    std::vector<Vector3> m_points;
};

} // namespace Engine::Physics
