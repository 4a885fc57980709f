/*
 * Makes a collision shape from a point set by computing its convex hull twice at the requested
 * scale. The exact hull becomes the geometry, as planes with corner loops; a slightly shrunk one
 * becomes Bullet's shape, whose margin fills the difference. Build changes nothing in the collider
 * and reports failure through the problem text, leaving the shape empty. SetPoints swaps the
 * points and announces the change.
 */
#include "Engine/Physics/ConvexMeshCollider.h"

#include "Engine/Physics/BulletConversions.h"
#include "Engine/Physics/ShapeData.h"
#include "Engine/Physics/ShapeSizes.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>

namespace Engine::Physics
{

namespace
{
// The hull's faces as planes with corner loops, normals turned away from the hull's middle.
std::shared_ptr<HullGeometry> HullFrom(const btConvexHullComputer& computed)
{
    auto hull = std::make_shared<HullGeometry>();
    Vector3 middle(0.0f);
    for (int i = 0; i < computed.vertices.size(); ++i)
    {
        hull->vertices.push_back(FromBullet(computed.vertices[i]));
        middle += hull->vertices.back();
    }
    // The average of the vertices can't lie outside the hull, which makes it a fair reference for
    // turning normals outward. The 1 avoids dividing by zero when there are no vertices.
    middle /= static_cast<float>(std::max<size_t>(hull->vertices.size(), 1));
    for (int f = 0; f < computed.faces.size(); ++f)
    {
        HullGeometry::Face face;
        face.firstCorner = static_cast<int>(hull->corners.size());
        const btConvexHullComputer::Edge* start = &computed.edges[computed.faces[f]];
        const btConvexHullComputer::Edge* edge = start;
        // Walks the edges round the face. A loop that fails to return to its start is cut off once
        // it has one corner more than the hull has vertices.
        do
        {
            hull->corners.push_back(edge->getTargetVertex());
            edge = edge->getNextEdgeOfFace();
        } while (edge != start &&
                 static_cast<int>(hull->corners.size()) - face.firstCorner <= computed.vertices.size());
        face.cornerCount = static_cast<int>(hull->corners.size()) - face.firstCorner;
        // Newell's normal holds for any planar loop, whichever way it turns.
        Vector3 normal(0.0f);
        Vector3 faceMiddle(0.0f);
        for (int i = 0; i < face.cornerCount; ++i)
        {
            const Vector3& a =
                hull->vertices[static_cast<size_t>(hull->corners[static_cast<size_t>(face.firstCorner + i)])];
            const Vector3& b = hull->vertices[static_cast<size_t>(
                hull->corners[static_cast<size_t>(face.firstCorner + (i + 1) % face.cornerCount)])];
            // For the unit square (0,0), (1,0), (1,1), (0,1) in the xy plane the terms add up to
            // (0, 0, 2), twice its area. A zero length therefore means a face without area.
            normal += Vector3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
            faceMiddle += a;
        }
        const float length = glm::length(normal);
        if (face.cornerCount < 3 || length <= 0.0f)
        {
            // Takes back the corners just added, so that corners holds only loops some face refers
            // to.
            hull->corners.resize(static_cast<size_t>(face.firstCorner));
            continue;
        }
        normal /= length;
        faceMiddle /= static_cast<float>(face.cornerCount);
        // Only the normal is turned. The corner loop keeps its order, so its winding does not tell
        // which side is out.
        if (glm::dot(normal, faceMiddle - middle) < 0.0f)
        {
            normal = -normal;
        }
        face.normal = normal;
        // Points on the face satisfy dot(normal, p) = offset, and points inside the hull give
        // less. A top face at y = 2 has normal (0, 1, 0) and offset 2.
        face.offset = glm::dot(normal, faceMiddle);
        hull->faces.push_back(face);
    }
    return hull;
}
} // namespace

ConvexMeshCollider::ConvexMeshCollider(std::vector<Vector3> points, const ColliderSettings& settings)
    : Collider(ColliderShape::ConvexMesh, settings), m_points(std::move(points))
{
}

void ConvexMeshCollider::SetPoints(std::vector<Vector3> points)
{
    // The new points must be in place before the change is announced, since a rebuild reads them.
    m_points = std::move(points);
    ShapeChanged();
}

BuiltShape ConvexMeshCollider::Build(const Vector3& scale) const
{
    BuiltShape built;
    if (m_points.size() < 3)
    {
        built.problem = "a convex mesh needs at least three points";
        return built;
    }
    std::vector<Vector3> scaled;
    scaled.reserve(m_points.size());
    for (const Vector3& point : m_points)
    {
        // Scaling the points instead of the finished shape keeps the margin below in scaled units,
        // the same on all axes.
        scaled.push_back(point * scale);
    }
    const int count = static_cast<int>(scaled.size());
    btConvexHullComputer exact;
    // Bullet reads three floats per stride, so Vector3 must begin with x, y and z as floats. The
    // zero shrink keeps the hull exact.
    exact.compute(&scaled[0].x, static_cast<int>(sizeof(Vector3)), count, 0.0f, 0.0f);
    std::shared_ptr<HullGeometry> hull = exact.faces.size() > 0 ? HullFrom(exact) : nullptr;
    if (hull == nullptr || hull->faces.empty())
    {
        built.problem = "its points make no hull (all in one place, or on one line)";
        return built;
    }

    // Bullet adds its margin outside the points: the collision hull is shrunk by as much, so its surface stays
    // where the points are (only its edges are rounded).
    Vector3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const Vector3& vertex : hull->vertices)
    {
        low = glm::min(low, vertex);
        high = glm::max(high, vertex);
    }
    const Vector3 halfSize = (high - low) * 0.5f;
    // The margin follows the thinnest side. A flat hull along an axis has no thickness there, so
    // its share is zero and MINIMUM_SIZE takes over.
    const float margin =
        std::clamp(MARGIN_SHARE * std::min({halfSize.x, halfSize.y, halfSize.z}), MINIMUM_SIZE, MAXIMUM_HULL_MARGIN);
    btConvexHullComputer shrunk;
    // The result is the shrink really achieved. The 0.25 caps it at a quarter of the distance from
    // the hull's centre to its nearest face: with 0.1 there, at most 0.025.
    const btScalar shrinkage = shrunk.compute(&scaled[0].x, static_cast<int>(sizeof(Vector3)), count, margin, 0.25f);
    // A hull that can't shrink, such as a flat one, uses its exact points with the full margin
    // around them.
    const btConvexHullComputer& source = (shrinkage > 0.0f && shrunk.vertices.size() > 0) ? shrunk : exact;
    // The shape copies the vertices, so both hull computers may go out of scope.
    auto* shape = new btConvexHullShape(&source.vertices[0].x(), source.vertices.size(), sizeof(btVector3));
    shape->setMargin(shrinkage > 0.0f ? shrinkage : margin);

    built.shape = std::shared_ptr<btCollisionShape>(shape);
    built.geometry.kind = ColliderShape::ConvexMesh;
    built.geometry.hull = std::move(hull);
    return built;
}

} // namespace Engine::Physics
