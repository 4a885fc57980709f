/*
 * Holds a vertex and index list and, in Build, checks it, scales a copy and puts Bullet's tree
 * over that copy. A list that fails a check returns early with `problem` set and no shape. The
 * result's collision shape and query geometry share one MeshGeometry.
 */
#include "Engine/Physics/TriangleMeshCollider.h"

#include "Engine/Physics/ShapeData.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <fmt/format.h>

namespace Engine::Physics
{

MeshGeometry::MeshGeometry() = default;
MeshGeometry::~MeshGeometry()
{
    shape.reset(); // the tree reads the triangles while it goes
}

TriangleMeshCollider::TriangleMeshCollider(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices,
                                           const ColliderSettings& settings)
    : Collider(ColliderShape::TriangleMesh, settings), m_vertices(std::move(vertices)), m_indices(std::move(indices))
{
}

// Takes the lists as they come; Build does the checking.
void TriangleMeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices)
{
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    ShapeChanged();
}

BuiltShape TriangleMeshCollider::Build(const Vector3& scale) const
{
    BuiltShape built;
    if (m_indices.empty())
    {
        built.problem = "the mesh has no triangles";
        return built;
    }
    if (m_indices.size() % 3 != 0)
    {
        built.problem = fmt::format("{} indices do not make whole triangles", m_indices.size());
        return built;
    }
    for (std::uint32_t index : m_indices)
    {
        if (index >= m_vertices.size())
        {
            built.problem = fmt::format("index {} lies outside the {} vertices", index, m_vertices.size());
            return built;
        }
    }
    // One zero axis is enough to flatten the mesh, which would leave triangles without area.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
    {
        built.problem = "the mesh is scaled to nothing";
        return built;
    }

    auto mesh = std::make_shared<MeshGeometry>();
    mesh->vertices.reserve(m_vertices.size());
    for (const Vector3& vertex : m_vertices)
    {
        mesh->vertices.push_back(vertex * scale);
    }
    mesh->indices.assign(m_indices.begin(), m_indices.end());
    // A mirroring scale turns every triangle over: wind them back so their fronts still face out.
    if (scale.x * scale.y * scale.z < 0.0f)
    {
        // The product is negative for one or three mirrored axes; two amount to a half turn and
        // need no change. Swapping the last two corners turns (0, 1, 2) into (0, 2, 1).
        for (size_t i = 0; i < mesh->indices.size(); i += 3)
        {
            std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
        }
    }
    const int triangleCount = static_cast<int>(mesh->indices.size() / 3);
    // Bullet keeps pointers into these two vectors rather than copies, so neither may be resized
    // from here on. Taking vertices[0] is sound because the index checks above passed, which needs
    // at least one vertex.
    mesh->triangles = std::make_unique<btTriangleIndexVertexArray>(
        triangleCount, mesh->indices.data(), static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->vertices.size()),
        &mesh->vertices[0].x, static_cast<int>(sizeof(Vector3)));
    mesh->shape = std::shared_ptr<btBvhTriangleMeshShape>(new btBvhTriangleMeshShape(mesh->triangles.get(), true));

    // The Bullet shape keeps the whole mesh (and so its triangles) alive.
    built.shape = std::shared_ptr<btCollisionShape>(mesh, mesh->shape.get());
    built.geometry.kind = ColliderShape::TriangleMesh;
    // This move empties `mesh`, so built.shape has to be made before it.
    built.geometry.mesh = std::move(mesh);
    return built;
}

} // namespace Engine::Physics
