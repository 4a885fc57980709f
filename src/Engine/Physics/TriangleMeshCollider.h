// A static triangle mesh (vertices and three indices per triangle) in the collider's local space around its centre.
// It never joins a body's shape: under a rigid body it follows the body as a collider of its own. It has no inside
// for collisions, and the penetration test refuses it; point queries read a triangle's front (the side its
// clockwise winding faces, as the renderer's) as outside. A broken index list leaves the collider out of the world
// with one log line.
#pragma once

#include "Engine/Physics/Collider.h"

#include <cstdint>
#include <vector>

namespace Engine::Physics
{

class TriangleMeshCollider : public Collider
{
public:
    TriangleMeshCollider(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices,
                         const ColliderSettings& settings = {});

    const std::vector<Vector3>& Vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& Indices() const { return m_indices; }
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);

protected:
    BuiltShape Build(const Vector3& scale) const override;

private:
    std::vector<Vector3> m_vertices;
    std::vector<std::uint32_t> m_indices;
};

} // namespace Engine::Physics
