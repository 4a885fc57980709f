// Draws a mesh with one material per sub-mesh (the last material serves any sub-meshes beyond the list).
// Materials are shared until a renderer's own is asked for: Material() copies the shared material into an instance
// that only this renderer uses, once; SharedMaterial() hands out the shared one, whose changes every user sees.
#pragma once

#include "Engine/Render/Drawable.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"

#include <memory>
#include <vector>

namespace Engine
{

class MeshRenderer : public Drawable
{
public:
    const std::shared_ptr<Mesh>& GetMesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }

    // The first material, shared. Setting it (either way) makes the next Material() call copy it again.
    const std::shared_ptr<Engine::Material>& SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Engine::Material> material);
    void SetMaterial(std::shared_ptr<Engine::Material> material) { SetSharedMaterial(std::move(material)); }
    // This renderer's own instance of the first material, made on first use (from a "Lit" material when none is
    // set) and then kept.
    const std::shared_ptr<Engine::Material>& Material();

    const std::vector<std::shared_ptr<Engine::Material>>& SharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> materials);
    // Instances of every material, made on first use like Material().
    const std::vector<std::shared_ptr<Engine::Material>>& Materials();

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& items) override;

private:
    std::shared_ptr<Engine::Material>& InstanceAt(size_t index);

    std::shared_ptr<Mesh> m_mesh;
    std::vector<std::shared_ptr<Engine::Material>> m_materials;
    std::vector<bool> m_ownInstance; // per slot: the material there is this renderer's own copy
};

} // namespace Engine
