// A solid the fluid collides with, as the solver sees it for one step: the collider's id, its shape and world
// pose, its world bounds and how fast it moves. Spheres, boxes and capsules are answered by the solver's own
// closed forms; any other shape (convex hulls, triangle meshes) brings a signed-distance query of its own.
#pragma once

#include "Engine/Base/Maths.h"

#include <functional>

namespace Engine::Fluid
{

enum class SolidShape
{
    Sphere,  // radius
    Box,     // halfExtents
    Capsule, // radius, halfHeight: a segment along the local y axis
    Query,   // signedDistance
};

// Signed distance from a world point to the solid's surface (negative inside) and the outward surface normal
// there. A shape without an inside (an open triangle mesh) answers with the distance to its nearest face and
// that face's normal turned towards the point.
using SignedDistanceQuery = std::function<float(const Vector3& point, Vector3& normal)>;

struct Solid
{
    // The collider's id in the physics layer's registry; reported with every contact.
    int colliderId = -1;
    SolidShape shape = SolidShape::Sphere;
    Vector3 position{0.0f};
    Quaternion rotation = Maths::Identity();
    float radius = 0.5f;
    Vector3 halfExtents{0.5f};
    float halfHeight = 0.5f;
    SignedDistanceQuery signedDistance;
    // World bounds of the shape; filled in by the solver for the closed-form shapes when left empty (min > max).
    Vector3 boundsMin{1.0f};
    Vector3 boundsMax{-1.0f};
    // The solid's velocity, so that sauce on a moving ball moves with it.
    Vector3 velocity{0.0f};
    // A trigger pushes nothing and holds nothing; particles touching it are still reported.
    bool trigger = false;
};

} // namespace Engine::Fluid
