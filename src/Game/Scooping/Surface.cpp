#include "Game/Scooping/Surface.h"

#include "Engine/Base/Log.h"
#include "Engine/Physics/TriangleMeshCollider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Template.h"
#include "Game/Scooping/CellIndex.h"
#include "Game/Scooping/CurrentLevelTextures.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace
{
bool IsFinite(Vector2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The unit normal of a face; a degenerate face (a surface of no size) adds nothing rather than NaNs.
Vector3 Unit(const Vector3& v)
{
    const float length = glm::length(v);
    return length > 0.0f ? v / length : Vector3(0.0f);
}
} // namespace

Vector2Int Surface::GridDimensions() const
{
    return {std::max(1, m_meshDimensions.x), std::max(1, m_meshDimensions.y)};
}

void Surface::CreateNewSurface()
{
    if (SceneObject* old = m_surfaceObject.Get(); old != nullptr)
    {
        // At once: the old surface must not be drawn beside the new one for the rest of this frame.
        GetScene().Destroy(*old, Destruction::Now);
    }
    m_surfaceObject.Reset();
    m_meshFilter.Reset();
    m_meshCollider.Reset();
    m_mesh.reset();
    m_verticesArray = {};
    m_normalsArray = {};
    m_vertices.clear();
    m_normals.clear();

    Transform* parent = m_surfaceParent ? &m_surfaceParent->GetTransform() : nullptr;
    if (parent == nullptr)
    {
        Log::Error("Surface: no surface parent is set; the surface is made under the surface manager's own object");
        parent = &GetTransform();
    }
    SceneObject* object = nullptr;
    if (m_surfaceTemplate)
    {
        object = &m_surfaceTemplate->Instantiate(GetScene(), parent);
    }
    else
    {
        Log::Error("Surface: no surface template is set; the surface is a bare mesh with the default material");
        object = &GetScene().CreateObject("Surface", parent);
        object->AddComponent<MeshRenderer>();
    }
    m_surfaceObject = object;
    m_meshFilter = object->GetComponentInChildren<MeshRenderer>(true);
    m_meshCollider = object->GetComponentInChildren<Physics::TriangleMeshCollider>(true);
    if (MeshRenderer* renderer = m_meshFilter.Get(); renderer != nullptr)
    {
        const std::shared_ptr<Material>& material = renderer->Material();
        material->SetTexture(SURFACE_TEXTURE_PROPERTY, CurrentLevelTextures::Surface());
        material->SetTexture(SUB_SURFACE_TEXTURE_PROPERTY, CurrentLevelTextures::SubSurface());
    }
    RefreshSurface();
}

void Surface::RefreshSurface()
{
    GetPlaneVertices();
    m_mesh = BuildPlaneMesh();
    m_verticesArray = m_mesh->EditVertices();
    m_normalsArray = m_mesh->EditNormals();
    m_staleNormals.assign(m_vertices.size(), 0); // flat: every normal is what its faces give
    if (MeshRenderer* renderer = m_meshFilter.Get(); renderer != nullptr)
    {
        renderer->SetMesh(m_mesh);
    }
    // The collider keeps the flat mesh as it is now; later dents change only the drawn mesh.
    m_colliderMesh = std::make_shared<Mesh>(*m_mesh);
    m_colliderMesh->SetName("SurfaceCollider");
    if (Physics::TriangleMeshCollider* collider = m_meshCollider.Get(); collider != nullptr)
    {
        collider->SetMesh(m_vertices, m_triangles);
    }
}

void Surface::GetPlaneVertices()
{
    m_builtDimensions = GridDimensions();
    const int w = m_builtDimensions.x;
    const int h = m_builtDimensions.y;
    const Vector2 size = m_meshSize;
    m_vertices.clear();
    m_normals.clear();
    m_uvs.clear();
    m_vertices.reserve(static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1));
    m_normals.reserve(m_vertices.capacity());
    m_uvs.reserve(m_vertices.capacity());
    for (int r = 0; r <= h; ++r)
    {
        for (int c = 0; c <= w; ++c)
        {
            m_vertices.emplace_back(size.x / static_cast<float>(w) * static_cast<float>(c) - size.x * 0.5f, 0.0f,
                                    size.y / static_cast<float>(h) * static_cast<float>(r) - size.y * 0.5f);
            m_normals.emplace_back(0.0f, 1.0f, 0.0f);
            m_uvs.emplace_back(static_cast<float>(c) / static_cast<float>(w),
                               static_cast<float>(r) / static_cast<float>(h));
        }
    }
    m_triangles.clear();
    m_triangles.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 6);
    const auto row = static_cast<std::uint32_t>(w + 1);
    for (int k = 0; k < h; ++k)
    {
        for (int c = 0; c < w; ++c)
        {
            const auto b = static_cast<std::uint32_t>(k) * row + static_cast<std::uint32_t>(c);
            m_triangles.insert(m_triangles.end(), {b, b + row, b + 1, b + row, b + row + 1, b + 1});
        }
    }
}

std::shared_ptr<Mesh> Surface::BuildPlaneMesh() const
{
    auto mesh = std::make_shared<Mesh>("Surface");
    mesh->SetVertices(m_vertices);
    mesh->SetNormals(m_normals);
    mesh->SetUvs(0, m_uvs);
    mesh->SetTriangles(m_triangles);
    return mesh;
}

void Surface::IndentSurface(Vector2 uvPosition, float ballSize)
{
    // No surface yet, or nothing sensible to press: a position or size that is not a number, a surface of no size.
    if (!m_mesh || !IsFinite(uvPosition) || !std::isfinite(ballSize) || !(ballSize > 0.0f) ||
        !(m_meshSize.x > 0.0f && m_meshSize.y > 0.0f) || !IsFinite(m_meshSize))
    {
        return;
    }
    const int w = m_builtDimensions.x;
    const int h = m_builtDimensions.y;
    m_holeSize = Vector2(ballSize / m_meshSize.x, ballSize / m_meshSize.y);
    const Vector2 cell(1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
    const Vector2 lo(std::max(0.0f, uvPosition.x - m_holeSize.x / 2.0f),
                     std::max(0.0f, uvPosition.y - m_holeSize.y / 2.0f));
    const Vector2 hi(std::min(1.0f, uvPosition.x + m_holeSize.x / 2.0f),
                     std::min(1.0f, uvPosition.y + m_holeSize.y / 2.0f));
    // The box as the truncated bounds give it, then cut to the grid: lo / cell rounds to at most W (or H) only
    // because the bounds are held inside 0..1, and 1 / (1 / W) may come out a hair above or below W. A dent
    // entirely off the surface has hi below lo and presses nothing.
    const int columnLo = CellIndex::Truncate(lo.x / cell.x);
    const int columnHi = CellIndex::Truncate(hi.x / cell.x);
    const int rowLo = CellIndex::Truncate(lo.y / cell.y);
    const int rowHi = CellIndex::Truncate(hi.y / cell.y);
    if (columnLo > columnHi || rowLo > rowHi)
    {
        return;
    }
    const int c0 = std::clamp(columnLo, 0, w), c1 = std::clamp(columnHi, 0, w);
    const int r0 = std::clamp(rowLo, 0, h), r1 = std::clamp(rowHi, 0, h);

    m_verticesArray = m_mesh->EditVertices();
    m_normalsArray = m_mesh->EditNormals();
    const std::span<Vector3> vertices = m_verticesArray;
    const auto stride = static_cast<size_t>(w + 1);
    const auto markStale = [&](int c, int r)
    {
        if (c >= 0 && c <= w && r >= 0 && r <= h)
        {
            m_staleNormals[static_cast<size_t>(c) + static_cast<size_t>(r) * stride] = 1;
        }
    };
    for (int r = r0; r <= r1; ++r)
    {
        for (int c = c0; c <= c1; ++c)
        {
            const Vector2 offset(cell.x * static_cast<float>(c) - uvPosition.x,
                                 cell.y * static_cast<float>(r) - uvPosition.y);
            const float target = ballSize * CHANNEL_DEPTH * HoleDepth(offset);
            Vector3& vertex = vertices[static_cast<size_t>(c) + static_cast<size_t>(r) * stride];
            // Only ever down: a second pass over the same place keeps the deepest dent so far.
            if (vertex.y > target)
            {
                vertex.y = target;
                // Every vertex with a face through this one: itself, and the neighbours that reach it as their
                // left, lower, lower-left, right, upper or upper-right neighbour.
                markStale(c, r);
                markStale(c + 1, r);
                markStale(c, r + 1);
                markStale(c + 1, r + 1);
                markStale(c - 1, r);
                markStale(c, r - 1);
                markStale(c - 1, r - 1);
            }
        }
    }
    // The normals of the box, from the dented positions. A normal whose faces did not move since it was last
    // worked out would come out the same, so only those marked stale are worked out again; stale ones outside
    // the box wait until a dent's box covers them, as they would if every normal in the box were redone.
    for (int r = r0; r <= r1; ++r)
    {
        for (int c = c0; c <= c1; ++c)
        {
            std::uint8_t& stale = m_staleNormals[static_cast<size_t>(c) + static_cast<size_t>(r) * stride];
            if (stale != 0)
            {
                RecalculateNormal(c, r, w, h, vertices, m_normalsArray);
                stale = 0;
            }
        }
    }
}

// The normal of vertex (column, row): the average of the unit normals of the three faces on the row below and
// the three on the row above. A face that would need a neighbour outside the vertex's own row or outside the
// array is skipped: at column 0 the lower faces (they use column - 1), at column W the upper ones (column + 1),
// on row 0 the lower ones and from row H - 1 up the upper ones. A vertex left with no face keeps its normal.
void Surface::RecalculateNormal(int column, int row, int width, int height, std::span<const Vector3> vertices,
                                std::span<Vector3> normals) const
{
    const size_t m = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(width + 1);
    const size_t up = static_cast<size_t>(width) + 1; // one row further
    const Vector3& v = vertices[m];
    Vector3 sum(0.0f);
    int faces = 0;
    if (row >= 1 && column >= 1)
    {
        const Vector3 left = vertices[m - 1] - v;
        const Vector3 below = vertices[m - up] - v;
        const Vector3 belowLeft = vertices[m - up - 1] - v;
        sum -= Unit(glm::cross(left, below));
        sum -= Unit(glm::cross(left, belowLeft));
        sum += Unit(glm::cross(below, belowLeft));
        faces += 3;
    }
    if (row < height - 1 && column < width)
    {
        const Vector3 right = vertices[m + 1] - v;
        const Vector3 above = vertices[m + up] - v;
        const Vector3 aboveRight = vertices[m + up + 1] - v;
        sum -= Unit(glm::cross(right, above));
        sum -= Unit(glm::cross(right, aboveRight));
        sum += Unit(glm::cross(above, aboveRight));
        faces += 3;
    }
    if (faces > 0)
    {
        normals[m] = sum / static_cast<float>(faces);
    }
}

float Surface::HoleDepth(Vector2 offset) const
{
    return -m_holeCrossSection.Evaluate(glm::length(offset) / (m_holeSize.x * 0.5f));
}

Vector3 Surface::ParentPosition() const
{
    const SceneObject* parent = m_surfaceParent.Get();
    return parent != nullptr ? parent->GetTransform().Position() : GetTransform().Position();
}

Vector2 Surface::UVFromWorldSpace(const Vector3& point) const
{
    const Vector3 p = ParentPosition();
    return {(point.x - p.x) / m_meshSize.x + 0.5f, (point.z - p.z) / m_meshSize.y + 0.5f};
}

Vector3 Surface::WorldSpaceFromUV(Vector2 uv) const
{
    const Vector3 p = ParentPosition();
    return {(uv.x - 0.5f) * m_meshSize.x + p.x, 0.0f, (uv.y - 0.5f) * m_meshSize.y + p.z};
}

float Surface::SurfaceDepth(Vector2 uv) const
{
    if (!m_mesh)
    {
        return 0.0f;
    }
    const int w = m_builtDimensions.x;
    const int h = m_builtDimensions.y;
    const int column = CellIndex::Clamped(uv.x * static_cast<float>(w), 0, w);
    const int row = CellIndex::Clamped(uv.y * static_cast<float>(h), 0, h);
    return m_mesh->Vertices()[static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(w + 1)].y;
}

void Surface::SetMaterial(std::shared_ptr<Material> material)
{
    if (MeshRenderer* renderer = m_meshFilter.Get(); renderer != nullptr)
    {
        renderer->SetSharedMaterial(std::move(material));
    }
}

std::shared_ptr<Material> Surface::GetMaterial() const
{
    MeshRenderer* renderer = m_meshFilter.Get();
    return renderer != nullptr ? renderer->Material() : nullptr;
}

SceneObject* Surface::SurfaceObject() const
{
    return m_surfaceObject.Get();
}

std::shared_ptr<Mesh> Surface::CurrentMesh() const
{
    return m_mesh;
}
