/*
 * Answers closest-point queries by moving the world point into the shape's frame, running one
 * function per shape kind there, and turning the result back into world space. Those functions
 * return a signed distance, negative inside. A mesh query feeds its triangles to one
 * NearestTriangle, through Bullet's tree or straight from the index list. The constructor settles
 * once whether the shape can answer at all, and ClosestPoint relies on that before it dereferences
 * the hull or mesh.
 */
#include "Engine/Physics/ShapeQuery.h"

#include "Engine/Physics/BulletConversions.h"
#include "Engine/Physics/ShapeData.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>

namespace Engine::Physics
{

namespace
{
// Below this a distance counts as zero: the point lies on the surface and the face normal stands in.
constexpr float ON_SURFACE = 1e-6f;

// Some unit vector at right angles to the given axis (for points that sit exactly on a capsule's core).
Vector3 AnyPerpendicular(int axis)
{
    Vector3 n(0.0f);
    n[(axis + 1) % 3] = 1.0f;
    return n;
}

SurfacePoint SpherePoint(const Vector3& p, float radius)
{
    const float length = glm::length(p);
    // At the centre every direction is equally near, so up stands in, which also avoids dividing
    // by zero; the distance is then -radius.
    const Vector3 n = length > ON_SURFACE ? p / length : Maths::Up();
    return {n * radius, n, length - radius};
}

SurfacePoint BoxPoint(const Vector3& p, const Vector3& h)
{
    const Vector3 clamped = glm::clamp(p, -h, h);
    const Vector3 outside = p - clamped;
    const float length = glm::length(outside);
    // The difference from the clamped point covers faces, edges and corners alike. With half
    // extents of 1, the point (4, 5, 0) clamps to (1, 1, 0), which gives length 5 and the slanted
    // normal (0.6, 0.8, 0).
    if (length > ON_SURFACE)
    {
        return {clamped, outside / length, length};
    }
    // Inside (or on) the box: the nearest face decides.
    const Vector3 gap = h - glm::abs(p);
    // Picks the axis with the smallest gap; a tie keeps the earlier axis. With half extents (1, 2,
    // 3), the point (0.5, 0, 0) has gaps (0.5, 2, 3), so the answer is (1, 0, 0) at distance -0.5.
    int axis = 0;
    if (gap.y < gap[axis])
    {
        axis = 1;
    }
    if (gap.z < gap[axis])
    {
        axis = 2;
    }
    Vector3 n(0.0f);
    // A coordinate of exactly zero takes the positive face, so the normal is never zero.
    n[axis] = p[axis] >= 0.0f ? 1.0f : -1.0f;
    Vector3 q = p;
    q[axis] = n[axis] * h[axis];
    return {q, n, -gap[axis]};
}

SurfacePoint CapsulePoint(const Vector3& p, float radius, float halfSegment, int axis)
{
    Vector3 core(0.0f);
    // Clamping along the axis reduces the capsule to a sphere around the nearest core point. With
    // radius 0.5, half segment 1 and axis Y, the point (0, 3, 0) gets core (0, 1, 0), surface
    // point (0, 1.5, 0) and distance 1.5.
    core[axis] = std::clamp(p[axis], -halfSegment, halfSegment);
    const Vector3 offset = p - core;
    const float length = glm::length(offset);
    const Vector3 n = length > ON_SURFACE ? offset / length : AnyPerpendicular(axis);
    return {core + n * radius, n, length - radius};
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b)
{
    const Vector3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    // Two equal ends would divide by zero below.
    if (lengthSquared <= 0.0f)
    {
        return a;
    }
    const float t = std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
    return a + ab * t;
}

SurfacePoint HullPoint(const Vector3& p, const HullGeometry& hull)
{
    // Inside, the nearest face plane is the answer: were its foot outside the face, another plane would be nearer.
    float maxPlane = -std::numeric_limits<float>::infinity();
    const HullGeometry::Face* nearest = nullptr;
    for (const HullGeometry::Face& face : hull.faces)
    {
        // Signed height above the face's plane. The largest one tells inside from outside: if even
        // that is not positive, the point is behind every plane.
        const float d = glm::dot(face.normal, p) - face.offset;
        if (d > maxPlane)
        {
            maxPlane = d;
            nearest = &face;
        }
    }
    if (nearest == nullptr)
    {
        return SpherePoint(p, 0.0f);
    }
    if (maxPlane <= 0.0f)
    {
        // maxPlane is zero or negative here, so subtracting it moves the point outwards along the
        // normal onto the plane.
        return {p - nearest->normal * maxPlane, nearest->normal, maxPlane};
    }

    // Outside: the closest point lies on one of the faces that look towards the point.
    float bestSquared = std::numeric_limits<float>::infinity();
    Vector3 best = p;
    Vector3 bestNormal = nearest->normal;
    for (const HullGeometry::Face& face : hull.faces)
    {
        const float d = glm::dot(face.normal, p) - face.offset;
        if (d <= 0.0f)
        {
            continue;
        }
        // The point dropped straight onto the face's plane; it is the face's closest point only if
        // it falls within the corner loop.
        const Vector3 foot = p - face.normal * d;
        bool inside = true;
        // The foot is inside when it lies on the same side of every edge. The first nonzero side
        // sets the sign, so loops may wind either way, and a foot exactly on an edge's line does
        // not count against it.
        int sign = 0;
        for (int i = 0; i < face.cornerCount && inside; ++i)
        {
            const Vector3& a =
                hull.vertices[static_cast<size_t>(hull.corners[static_cast<size_t>(face.firstCorner + i)])];
            const Vector3& b = hull.vertices[static_cast<size_t>(
                hull.corners[static_cast<size_t>(face.firstCorner + (i + 1) % face.cornerCount)])];
            const float side = glm::dot(glm::cross(b - a, foot - a), face.normal);
            const int s = side > 0.0f ? 1 : (side < 0.0f ? -1 : 0);
            if (s != 0)
            {
                inside = sign == 0 || sign == s;
                sign = s;
            }
        }
        Vector3 candidate = foot;
        if (!inside)
        {
            // The face's closest point is now on its outline. Measuring from p rather than from
            // the foot picks the same edge point, since both squared distances differ by the
            // constant d * d.
            float edgeBest = std::numeric_limits<float>::infinity();
            for (int i = 0; i < face.cornerCount; ++i)
            {
                const Vector3& a =
                    hull.vertices[static_cast<size_t>(hull.corners[static_cast<size_t>(face.firstCorner + i)])];
                const Vector3& b = hull.vertices[static_cast<size_t>(
                    hull.corners[static_cast<size_t>(face.firstCorner + (i + 1) % face.cornerCount)])];
                const Vector3 q = ClosestOnSegment(p, a, b);
                const float squared = glm::dot(p - q, p - q);
                if (squared < edgeBest)
                {
                    edgeBest = squared;
                    candidate = q;
                }
            }
        }
        const float squared = glm::dot(p - candidate, p - candidate);
        if (squared < bestSquared)
        {
            bestSquared = squared;
            best = candidate;
            bestNormal = face.normal;
        }
    }
    const float length = std::sqrt(bestSquared);
    // Over an edge or corner the normal points from the surface to the query point, not along a
    // face; dividing is only sound when that length is not close to zero.
    return {best, length > ON_SURFACE ? (p - best) / length : bestNormal, length};
}

// The closest point of triangle abc to p (the Voronoi-region walk of real-time collision detection texts).
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    // These dot products, taken from each corner in turn, tell which corner, edge or the face is
    // nearest. The tests run corners before the edges that use them, and each return leaves fewer
    // cases for the next.
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        return a;
    }
    const Vector3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        return b;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        // For a (0, 0, 0), b (4, 0, 0), c (0, 4, 0) and p (1, -2, 0), d1 is 4, d3 is -12 and vc is
        // -128, so the fraction is 4 / 16 and the result is (1, 0, 0).
        return a + ab * (d1 / (d1 - d3));
    }
    const Vector3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        return c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        return a + ac * (d2 / (d2 - d6));
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    // The three values are the corner weights before scaling, and their sum is the squared length
    // of ab x ac. Consider drops triangles without area before calling, as they would make this a
    // division by zero. With the same triangle and p (1, 1, 5) they are 128, 64 and 64, giving (1,
    // 1, 0).
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// Keeps the nearest triangle point. Where several triangles share the nearest point (an edge or a corner), the one
// whose face looks most squarely at the query point decides the side, which reads a closed mesh's inside right.
struct NearestTriangle
{
    explicit NearestTriangle(const Vector3& queryPoint) : p(queryPoint) {}

    void Consider(const Vector3& a, const Vector3& b, const Vector3& c)
    {
        const Vector3 cross = glm::cross(b - a, c - a);
        const float area = glm::length(cross);
        if (area <= 0.0f)
        {
            return; // a degenerate triangle has no side
        }
        const Vector3 n = cross / area;
        const Vector3 q = ClosestOnTriangle(p, a, b, c);
        const Vector3 offset = p - q;
        const float squared = glm::dot(offset, offset);
        const float length = std::sqrt(squared);
        // Cosine between the face normal and the direction to the query point: positive in front,
        // negative behind. A point on the surface has no direction and counts as squarely in
        // front.
        const float facing = length > ON_SURFACE ? glm::dot(offset, n) / length : 1.0f;
        const float tolerance = 1e-6f * std::max(1.0f, bestSquared);
        // `found` has to be tested first: bestSquared starts at infinity, and so does the
        // tolerance, so their difference would be NaN. Facings are compared by size, so a triangle
        // seen squarely from behind beats one seen at a slant from the front.
        if (!found || squared < bestSquared - tolerance ||
            (squared <= bestSquared + tolerance && std::abs(facing) > std::abs(bestFacing)))
        {
            found = true;
            bestSquared = squared;
            bestFacing = facing;
            best = q;
            bestNormal = n;
        }
    }

    SurfacePoint Result() const
    {
        const float length = std::sqrt(bestSquared);
        if (length <= ON_SURFACE)
        {
            return {best, bestNormal, 0.0f};
        }
        // Behind the face, p - best points into the shape, so the side flips it outwards. For a
        // face with normal (0, 0, 1) and a point 2 below it, the normal stays (0, 0, 1) and the
        // distance is -2.
        const float side = bestFacing >= 0.0f ? 1.0f : -1.0f;
        return {best, (p - best) * (side / length), side * length};
    }

    Vector3 p;
    bool found = false;
    float bestSquared = std::numeric_limits<float>::infinity();
    float bestFacing = 0.0f;
    Vector3 best{0.0f};
    Vector3 bestNormal{0.0f};
};

class TriangleVisitor : public btTriangleCallback
{
public:
    explicit TriangleVisitor(NearestTriangle& nearest) : m_nearest(nearest) {}
    void processTriangle(btVector3* triangle, int /*partId*/, int /*triangleIndex*/) override
    {
        m_nearest.Consider(FromBullet(triangle[0]), FromBullet(triangle[1]), FromBullet(triangle[2]));
    }

private:
    NearestTriangle& m_nearest;
};

std::optional<SurfacePoint> MeshPoint(const Vector3& p, const MeshGeometry& mesh, float maxDistance)
{
    NearestTriangle nearest(p);
    // An infinite reach gives no usable box for the tree, so that case walks every triangle
    // instead.
    if (std::isfinite(maxDistance) && mesh.shape != nullptr)
    {
        TriangleVisitor visitor(nearest);
        const Vector3 reach(maxDistance);
        // The box reaches farther than maxDistance at its corners, so a triangle found here may
        // still be too far; ClosestPoint checks the distance afterwards.
        mesh.shape->processAllTriangles(&visitor, ToBullet(p - reach), ToBullet(p + reach));
    }
    else
    {
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        {
            nearest.Consider(mesh.vertices[static_cast<size_t>(mesh.indices[i])],
                             mesh.vertices[static_cast<size_t>(mesh.indices[i + 1])],
                             mesh.vertices[static_cast<size_t>(mesh.indices[i + 2])]);
        }
    }
    if (!nearest.found)
    {
        return std::nullopt;
    }
    return nearest.Result();
}
} // namespace

// The inverse is taken from the normalised m_rotation, which works because m_rotation is declared
// before m_inverseRotation.
ShapeQuery::ShapeQuery(ShapeGeometry geometry, const Vector3& position, const Quaternion& rotation, int colliderId)
    : m_geometry(std::move(geometry)), m_position(position), m_rotation(glm::normalize(rotation)),
      m_inverseRotation(glm::inverse(m_rotation)), m_colliderId(colliderId), m_valid(true)
{
    if ((m_geometry.kind == ColliderShape::ConvexMesh &&
         (m_geometry.hull == nullptr || m_geometry.hull->faces.empty())) ||
        (m_geometry.kind == ColliderShape::TriangleMesh &&
         (m_geometry.mesh == nullptr || m_geometry.mesh->indices.empty())))
    {
        m_valid = false;
    }
}

std::optional<SurfacePoint> ShapeQuery::ClosestPoint(const Vector3& worldPoint, float maxDistance) const
{
    if (!m_valid)
    {
        return std::nullopt;
    }
    // Only translation and rotation are undone: the geometry is already scaled, so local distances
    // are world distances.
    const Vector3 local = m_inverseRotation * (worldPoint - m_position);
    std::optional<SurfacePoint> found;
    switch (m_geometry.kind)
    {
    case ColliderShape::Sphere:
        found = SpherePoint(local, m_geometry.radius);
        break;
    case ColliderShape::Box:
        found = BoxPoint(local, m_geometry.halfExtents);
        break;
    case ColliderShape::Capsule:
        found = CapsulePoint(local, m_geometry.radius, m_geometry.halfSegment, static_cast<int>(m_geometry.axis));
        break;
    case ColliderShape::ConvexMesh:
        found = HullPoint(local, *m_geometry.hull);
        break;
    case ColliderShape::TriangleMesh:
        found = MeshPoint(local, *m_geometry.mesh, maxDistance);
        break;
    }
    // The limit counts inside too: the centre of a sphere of radius 5 asked with maxDistance 1 has
    // distance -5 and gives none.
    if (!found || std::abs(found->distance) > maxDistance)
    {
        return std::nullopt;
    }
    found->point = m_position + m_rotation * found->point;
    // A normal is a direction, so it turns with the shape but takes no offset.
    found->normal = m_rotation * found->normal;
    return found;
}

} // namespace Engine::Physics
