// Point queries against one collider's shape frozen at a world pose: the closest surface point, the outward normal
// there and the signed distance (negative inside). The fluid asks this of every collider near its particles, so a
// query is made once per step (Collider::MakeShapeQuery) and then answers any number of points cheaply. It keeps the
// shape's data alive by itself: it stays valid after its collider changes or goes, and then answers for the shape
// it was made from.
#pragma once

#include "Engine/Base/Maths.h"

#include <limits>
#include <memory>
#include <optional>

namespace Engine::Physics
{

enum class ColliderShape
{
    Sphere,
    Box,
    Capsule,
    ConvexMesh,
    TriangleMesh,
};

// The axis a capsule lies along, in its object's local space.
enum class Axis
{
    X = 0,
    Y = 1,
    Z = 2,
};

inline constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

struct SurfacePoint
{
    Vector3 point{0.0f};   // on the surface, world space
    Vector3 normal{0.0f};  // unit, pointing out of the shape
    float distance = 0.0f; // from the queried point to the surface: negative inside the shape
};

struct HullGeometry;
struct MeshGeometry;

// A shape's dimensions in its own frame, already scaled by its object's world scale (sizes in world units).
struct ShapeGeometry
{
    ColliderShape kind = ColliderShape::Sphere;
    float radius = 0.0f;                      // sphere, capsule
    Vector3 halfExtents{0.0f};                // box
    float halfSegment = 0.0f;                 // capsule: half the length of its straight part
    Axis axis = Axis::Y;                      // capsule
    std::shared_ptr<const HullGeometry> hull; // convex mesh
    std::shared_ptr<const MeshGeometry> mesh; // triangle mesh
};

class ShapeQuery
{
public:
    ShapeQuery() = default;
    // `position` and `rotation` place the shape's frame (its centre) in the world.
    ShapeQuery(ShapeGeometry geometry, const Vector3& position, const Quaternion& rotation, int colliderId);

    // The closest point of the surface to `worldPoint`, or none when the surface is farther than `maxDistance` (or
    // the shape holds nothing). Triangle meshes only look at triangles within `maxDistance`, so give one there.
    std::optional<SurfacePoint> ClosestPoint(const Vector3& worldPoint, float maxDistance = INFINITE_DISTANCE) const;

    bool IsValid() const { return m_valid; }
    int ColliderId() const { return m_colliderId; }
    ColliderShape Kind() const { return m_geometry.kind; }
    const ShapeGeometry& Geometry() const { return m_geometry; }
    const Vector3& Position() const { return m_position; }
    const Quaternion& Rotation() const { return m_rotation; }

private:
    ShapeGeometry m_geometry;
    Vector3 m_position{0.0f};
    Quaternion m_rotation = Maths::Identity();
    Quaternion m_inverseRotation = Maths::Identity();
    int m_colliderId = 0;
    bool m_valid = false;
};

} // namespace Engine::Physics
