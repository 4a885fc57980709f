// The physics layer's own view of convex hulls and triangle meshes, scaled to world size: what collisions use (the
// Bullet shapes) and what point queries use (planes, faces, triangles). Only the physics layer's sources include it.
#pragma once

#include "Engine/Base/Maths.h"

#include <cstdint>
#include <memory>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace Engine::Physics
{

// A convex polytope: its faces as planes with their corner loops. Normals point out; a point x lies on face f's
// plane when dot(normal, x) == offset.
struct HullGeometry
{
    struct Face
    {
        Vector3 normal{0.0f};
        float offset = 0.0f;
        int firstCorner = 0;
        int cornerCount = 0;
    };
    std::vector<Vector3> vertices;
    std::vector<int> corners; // indices into vertices, each face's loop in order
    std::vector<Face> faces;
};

// Triangles with the bounding-volume tree Bullet collides against; the query walks the same tree.
struct MeshGeometry
{
    MeshGeometry();
    ~MeshGeometry();
    MeshGeometry(const MeshGeometry&) = delete;
    MeshGeometry& operator=(const MeshGeometry&) = delete;

    std::vector<Vector3> vertices;
    std::vector<int> indices; // three per triangle; front faces wound so that (b - a) x (c - a) points out
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::shared_ptr<btBvhTriangleMeshShape> shape;
};

} // namespace Engine::Physics
