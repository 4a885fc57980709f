// The scoopable top of the tub: a grid mesh pressed down along the scoop's path, and the mapping between world
// positions over the tub and surface UV coordinates (0..1 on both axes; u follows world x, v follows world z)
// that every scooping class uses. One surface object is made per level from a template and starts flat.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Animation/Curve.h"
#include "Engine/Base/Maths.h"
#include "Engine/Scene/Object.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine
{
class Material;
class Mesh;
class MeshRenderer;
class SceneObject;
class Template;
namespace Physics
{
class TriangleMeshCollider;
}
} // namespace Engine

class Surface : public VLCore::SceneSingleton<Surface>
{
public:
    // An indentation reaches CHANNEL_DEPTH × ball size × the cross-section's value below the flat surface.
    static constexpr float CHANNEL_DEPTH = 0.4f;
    // The material property that shows the untouched top, and the one that shows where the scoop has cut in.
    static constexpr const char* SURFACE_TEXTURE_PROPERTY = "_MainTex2";
    static constexpr const char* SUB_SURFACE_TEXTURE_PROPERTY = "_MainTex";

    // Editor data.
    // The surface object: a mesh renderer (which holds the mesh) and, where physics is wired, a mesh collider.
    std::shared_ptr<const Engine::Template> m_surfaceTemplate;
    // Its world position is the centre of the surface (UV 0.5, 0.5).
    Engine::Ref<Engine::SceneObject> m_surfaceParent;
    // Grid cells along world x (W) and z (H); at least 1 each.
    Engine::Vector2Int m_meshDimensions{1, 1};
    // World size along x and z.
    Engine::Vector2 m_meshSize{1.0f, 1.0f};
    // Depth fraction (larger is deeper) by distance from the dent's centre in hole radii: 0 centre, 1 rim.
    Engine::Curve m_holeCrossSection;

    // Replaces the surface object with a fresh flat one showing the current level's textures.
    void CreateNewSurface();
    // Rebuilds the flat mesh and hands it to the renderer and the collider.
    void RefreshSurface();
    // Presses a round dent of diameter `ballSize` (world units) centred at `uvPosition` into the mesh.
    void IndentSurface(Engine::Vector2 uvPosition, float ballSize);
    // Depth of the dent profile at `offset` (UV) from the dent's centre; negative below the rim.
    float HoleDepth(Engine::Vector2 offset) const;
    // The height of `point` is ignored; values outside 0..1 lie beyond the surface.
    Engine::Vector2 UVFromWorldSpace(const Engine::Vector3& point) const;
    // y is always 0.
    Engine::Vector3 WorldSpaceFromUV(Engine::Vector2 uv) const;
    // The height of the vertex at the grid corner the UV truncates to (0 before the first surface).
    float SurfaceDepth(Engine::Vector2 uv) const;
    void SetMaterial(std::shared_ptr<Engine::Material> material);
    std::shared_ptr<Engine::Material> GetMaterial() const;

    // The current surface object and its mesh (none before the first level).
    Engine::SceneObject* SurfaceObject() const;
    std::shared_ptr<Engine::Mesh> CurrentMesh() const;
    // The flat mesh last handed to the collider (it is not dented: indentation changes only the drawn mesh), and
    // the surface object's mesh collider, when its template has one.
    const std::shared_ptr<Engine::Mesh>& ColliderMesh() const { return m_colliderMesh; }
    Engine::Physics::TriangleMeshCollider* MeshCollider() const { return m_meshCollider.Get(); }
    Engine::Vector2 HoleSize() const { return m_holeSize; }
    // W and H as used: the editor's values held at 1 or more.
    Engine::Vector2Int GridDimensions() const;

protected:
    void Init() override {}

private:
    void GetPlaneVertices();
    std::shared_ptr<Engine::Mesh> BuildPlaneMesh() const;
    Engine::Vector3 ParentPosition() const;
    void RecalculateNormal(int column, int row, int width, int height, std::span<const Engine::Vector3> vertices,
                           std::span<Engine::Vector3> normals) const;

    std::vector<Engine::Vector3> m_vertices;
    std::vector<Engine::Vector3> m_normals;
    std::vector<Engine::Vector2> m_uvs;
    std::vector<std::uint32_t> m_triangles;
    Engine::Ref<Engine::MeshRenderer> m_meshFilter;
    Engine::Ref<Engine::Physics::TriangleMeshCollider> m_meshCollider;
    std::shared_ptr<Engine::Mesh> m_mesh;
    // The live positions and normals of m_mesh, which indentation edits in place.
    std::span<Engine::Vector3> m_verticesArray;
    std::span<Engine::Vector3> m_normalsArray;
    // Per vertex: a neighbour (or the vertex) moved since its normal was last worked out.
    std::vector<std::uint8_t> m_staleNormals;
    std::shared_ptr<Engine::Mesh> m_colliderMesh;
    Engine::Ref<Engine::SceneObject> m_surfaceObject;
    // The grid the current mesh was built with (editor values may change between levels).
    Engine::Vector2Int m_builtDimensions{1, 1};
    Engine::Vector2 m_holeSize{0.0f};
};
