// Triangle geometry on the CPU: positions, normals, two UV channels, colours and one index list per sub-mesh.
// Game code edits vertices, normals and UVs every frame (a dented surface, a ball whose UVs follow the scoop);
// each channel carries a change count, so a backend re-uploads only the channels that changed since its last draw.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/GpuCache.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine
{

// An axis-aligned box (min and max corners).
struct AxisBox
{
    Vector3 min{0.0f};
    Vector3 max{0.0f};

    Vector3 Centre() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
    // The box around this one after transforming it by `m` (every corner transformed).
    AxisBox Transformed(const Matrix4& m) const;
};

enum class MeshChannel
{
    Positions,
    Normals,
    Uv0,
    Uv1,
    Colours,
    Indices,
};
inline constexpr int MESH_CHANNEL_COUNT = 6;

class Mesh
{
public:
    Mesh() = default;
    explicit Mesh(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Vertex channels. Every channel is either empty or as long as the positions. Setting positions recomputes
    // the bounds; Edit* hands out the live array (for in-place edits every frame) and counts it as changed.
    int VertexCount() const { return static_cast<int>(m_positions.size()); }
    const std::vector<Vector3>& Vertices() const { return m_positions; }
    void SetVertices(std::vector<Vector3> positions);
    std::span<Vector3> EditVertices();

    const std::vector<Vector3>& Normals() const { return m_normals; }
    void SetNormals(std::vector<Vector3> normals);
    std::span<Vector3> EditNormals();

    // channel 0 or 1.
    const std::vector<Vector2>& Uvs(int channel = 0) const;
    void SetUvs(int channel, std::vector<Vector2> uvs);
    std::span<Vector2> EditUvs(int channel);

    const std::vector<Colour>& Colours() const { return m_colours; }
    void SetColours(std::vector<Colour> colours);

    // Triangles: three indices per triangle, front faces wound clockwise as seen from the front (the world is
    // left-handed). Setting a sub-mesh past the current count adds empty ones up to it.
    int SubMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    const std::vector<std::uint32_t>& Triangles(int subMesh = 0) const;
    void SetTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);
    void SetSubMeshCount(int count);
    int TriangleCount() const;

    // Smooth normals from the triangles (area-weighted), overwriting the normals channel.
    void RecalculateNormals();
    // Bounds follow the positions; after EditVertices they are recomputed when next asked for.
    const AxisBox& Bounds() const;
    void RecalculateBounds() const;

    // Every channel as long as the positions (or empty) and every index inside them. A backend skips a mesh that
    // is not valid rather than reading outside its arrays.
    bool IsValid() const;

    void Clear();

    // For backends: how often each channel changed, and the backend's slot.
    std::uint32_t ChangeCount(MeshChannel channel) const { return m_changes[static_cast<int>(channel)]; }
    const GpuCache& Gpu() const { return m_gpu; }

private:
    void Changed(MeshChannel channel) { ++m_changes[static_cast<int>(channel)]; }

    std::string m_name;
    std::vector<Vector3> m_positions;
    std::vector<Vector3> m_normals;
    std::vector<Vector2> m_uvs[2];
    std::vector<Colour> m_colours;
    std::vector<std::vector<std::uint32_t>> m_subMeshes{1};
    std::uint32_t m_changes[MESH_CHANNEL_COUNT] = {};
    mutable AxisBox m_bounds;
    mutable bool m_boundsDirty = false;
    GpuCache m_gpu;
};

} // namespace Engine
