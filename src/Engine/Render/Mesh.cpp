/*
 * Keeps a mesh's vertex channels and sub-mesh index lists, and derives bounds, normals and
 * validity from them. Changes to a channel go through Changed, which raises that channel's count
 * so that a backend can tell what to upload again. Position changes also mark the bounds dirty,
 * and Bounds recomputes them on the next request. Channel lengths and index ranges are not checked
 * when set; IsValid checks them on demand.
 */
#include "Engine/Render/Mesh.h"

#include "Engine/Base/Assert.h"

#include <algorithm>
#include <limits>

namespace Engine
{

AxisBox AxisBox::Transformed(const Matrix4& m) const
{
    // Arvo's method: each axis of the matrix stretches the box by its column times the extent along that axis.
    const Vector3 centre = Maths::TransformPoint(m, Centre());
    const Vector3 half = (max - min) * 0.5f;
    Vector3 extent{0.0f};
    for (int column = 0; column < 3; ++column)
    {
        // The absolute value stops opposite signs from cancelling. Turning a box of half size (1,
        // 1, 0) by 45 degrees about z gives columns of about (0.71, 0.71, 0) and (-0.71, 0.71, 0):
        // x reaches 1.41, where signed terms would sum to 0.
        extent += glm::abs(Vector3(m[column])) * half[column];
    }
    return {centre - extent, centre + extent};
}

void Mesh::SetVertices(std::vector<Vector3> positions)
{
    m_positions = std::move(positions);
    Changed(MeshChannel::Positions);
    m_boundsDirty = true;
}

// The change is counted at this call, not when the span is written. Ask for a new span for each
// round of edits, because writes made after a draw or a Bounds call through an old one go
// unnoticed. Replacing the positions also invalidates the span.
std::span<Vector3> Mesh::EditVertices()
{
    Changed(MeshChannel::Positions);
    m_boundsDirty = true;
    return m_positions;
}

void Mesh::SetNormals(std::vector<Vector3> normals)
{
    m_normals = std::move(normals);
    Changed(MeshChannel::Normals);
}

std::span<Vector3> Mesh::EditNormals()
{
    Changed(MeshChannel::Normals);
    return m_normals;
}

const std::vector<Vector2>& Mesh::Uvs(int channel) const
{
    SCOOPS_ASSERT(channel == 0 || channel == 1, "a mesh has UV channels 0 and 1");
    return m_uvs[channel];
}

void Mesh::SetUvs(int channel, std::vector<Vector2> uvs)
{
    SCOOPS_ASSERT(channel == 0 || channel == 1, "a mesh has UV channels 0 and 1");
    m_uvs[channel] = std::move(uvs);
    Changed(channel == 0 ? MeshChannel::Uv0 : MeshChannel::Uv1);
}

std::span<Vector2> Mesh::EditUvs(int channel)
{
    SCOOPS_ASSERT(channel == 0 || channel == 1, "a mesh has UV channels 0 and 1");
    Changed(channel == 0 ? MeshChannel::Uv0 : MeshChannel::Uv1);
    return m_uvs[channel];
}

void Mesh::SetColours(std::vector<Colour> colours)
{
    m_colours = std::move(colours);
    Changed(MeshChannel::Colours);
}

const std::vector<std::uint32_t>& Mesh::Triangles(int subMesh) const
{
    SCOOPS_ASSERT(subMesh >= 0 && subMesh < SubMeshCount(), "sub-mesh index outside the mesh");
    return m_subMeshes[static_cast<size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices, int subMesh)
{
    SCOOPS_ASSERT(subMesh >= 0, "sub-mesh index cannot be negative");
    SCOOPS_ASSERT(indices.size() % 3 == 0, "triangles take three indices each");
    // Sub-mesh 2 on a new mesh, which starts with one, resizes to three and leaves sub-mesh 1
    // empty.
    if (subMesh >= SubMeshCount())
    {
        m_subMeshes.resize(static_cast<size_t>(subMesh) + 1);
    }
    m_subMeshes[static_cast<size_t>(subMesh)] = std::move(indices);
    Changed(MeshChannel::Indices);
}

// Shrinking discards the index lists past the new count; growing appends empty ones.
void Mesh::SetSubMeshCount(int count)
{
    SCOOPS_ASSERT(count >= 1, "a mesh has at least one sub-mesh");
    m_subMeshes.resize(static_cast<size_t>(count));
    Changed(MeshChannel::Indices);
}

int Mesh::TriangleCount() const
{
    size_t count = 0;
    for (const auto& indices : m_subMeshes)
    {
        count += indices.size() / 3;
    }
    return static_cast<int>(count);
}

void Mesh::RecalculateNormals()
{
    std::vector<Vector3> normals(m_positions.size(), Vector3(0.0f));
    for (const auto& indices : m_subMeshes)
    {
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // Skips triangles with an index outside the positions, so this can run on a mesh that
            // IsValid would reject.
            if (a >= m_positions.size() || b >= m_positions.size() || c >= m_positions.size())
            {
                continue;
            }
            // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out of the front.
            const Vector3 faceNormal = glm::cross(m_positions[b] - m_positions[a], m_positions[c] - m_positions[a]);
            // The cross product is left unnormalised: its length is twice the triangle's area,
            // which gives larger faces more weight. For a (0,0,0), b (0,1,0), c (1,0,0) it is
            // (0,0,-1), facing a viewer who looks along +z.
            normals[a] += faceNormal;
            normals[b] += faceNormal;
            normals[c] += faceNormal;
        }
    }
    for (Vector3& normal : normals)
    {
        const float length = glm::length(normal);
        // Vertices that no triangle uses, or whose face normals cancel out, point up instead of
        // dividing by zero.
        normal = length > 1e-12f ? normal / length : Vector3(0.0f, 1.0f, 0.0f);
    }
    SetNormals(std::move(normals));
}

const AxisBox& Mesh::Bounds() const
{
    if (m_boundsDirty)
    {
        RecalculateBounds();
    }
    return m_bounds;
}

void Mesh::RecalculateBounds() const
{
    m_boundsDirty = false;
    // Without this exit an empty mesh would keep the inverted starting corners below as its
    // bounds.
    if (m_positions.empty())
    {
        m_bounds = {};
        return;
    }
    Vector3 low(std::numeric_limits<float>::max());
    Vector3 high(std::numeric_limits<float>::lowest());
    for (const Vector3& p : m_positions)
    {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    m_bounds = {low, high};
}

// With no positions any index is out of range, so leftover triangles make the mesh invalid, while
// a wholly empty mesh passes.
bool Mesh::IsValid() const
{
    const size_t count = m_positions.size();
    const auto fits = [count](size_t size) { return size == 0 || size == count; };
    if (!fits(m_normals.size()) || !fits(m_uvs[0].size()) || !fits(m_uvs[1].size()) || !fits(m_colours.size()))
    {
        return false;
    }
    for (const auto& indices : m_subMeshes)
    {
        if (indices.size() % 3 != 0)
        {
            return false;
        }
        if (std::any_of(indices.begin(), indices.end(), [count](std::uint32_t index) { return index >= count; }))
        {
            return false;
        }
    }
    return true;
}

void Mesh::Clear()
{
    m_positions.clear();
    m_normals.clear();
    m_uvs[0].clear();
    m_uvs[1].clear();
    m_colours.clear();
    // One empty sub-mesh remains, so Triangles(0) still works after clearing.
    m_subMeshes.assign(1, {});
    // Counts go up rather than back to zero, so a count remembered from before the clear no longer
    // matches.
    for (int channel = 0; channel < MESH_CHANNEL_COUNT; ++channel)
    {
        ++m_changes[channel];
    }
    m_bounds = {};
    m_boundsDirty = false;
}

} // namespace Engine
