/*
 * Keeps two lists in step: the material of each slot, and a flag telling whether that material is
 * already a private copy. The setters store materials and lower the flags, while Material() and
 * Materials() go through InstanceAt, which swaps a shared material for a copy in place.
 * CollectDraws reads whatever the slots hold at that moment, so it need not know which are copies.
 */
#include "Engine/Render/MeshRenderer.h"

#include "Engine/Scene/SceneObject.h"

namespace Engine
{

namespace
{
// SharedMaterial() returns a reference, so an empty list needs a null pointer that outlives the
// call.
const std::shared_ptr<Engine::Material> NO_MATERIAL;
}

const std::shared_ptr<Engine::Material>& MeshRenderer::SharedMaterial() const
{
    return m_materials.empty() ? NO_MATERIAL : m_materials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Engine::Material> material)
{
    if (m_materials.empty())
    {
        m_materials.push_back(std::move(material));
        m_ownInstance.push_back(false);
        return;
    }
    // Later slots keep their materials and any copies already made of them.
    m_materials.front() = std::move(material);
    m_ownInstance.front() = false;
}

const std::shared_ptr<Engine::Material>& MeshRenderer::Material()
{
    if (m_materials.empty())
    {
        m_materials.push_back(nullptr);
        m_ownInstance.push_back(false);
    }
    return InstanceAt(0);
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> materials)
{
    m_materials = std::move(materials);
    m_ownInstance.assign(m_materials.size(), false);
}

const std::vector<std::shared_ptr<Engine::Material>>& MeshRenderer::Materials()
{
    for (size_t i = 0; i < m_materials.size(); ++i)
    {
        InstanceAt(i);
    }
    return m_materials;
}

std::shared_ptr<Engine::Material>& MeshRenderer::InstanceAt(size_t index)
{
    std::shared_ptr<Engine::Material>& slot = m_materials[index];
    if (!m_ownInstance[index])
    {
        if (slot)
        {
            auto instance = std::make_shared<Engine::Material>(*slot);
            instance->SetName(slot->Name() + " (instance)");
            slot = std::move(instance);
        }
        else
        {
            // An empty slot gets a material here too, so CollectDraws no longer skips its
            // sub-mesh.
            slot = std::make_shared<Engine::Material>("Lit", "Default (instance)");
        }
        m_ownInstance[index] = true;
    }
    return slot;
}

void MeshRenderer::CollectDraws(const Camera& /*camera*/, std::vector<DrawItem>& items)
{
    if (!m_mesh || m_materials.empty() || m_mesh->VertexCount() == 0)
    {
        return;
    }
    const Matrix4& objectToWorld = GetTransform().LocalToWorld();
    // The box covers the whole mesh, so its sub-meshes are culled or kept together.
    const AxisBox bounds = m_mesh->Bounds().Transformed(objectToWorld);
    for (int subMesh = 0; subMesh < m_mesh->SubMeshCount(); ++subMesh)
    {
        // Three sub-meshes with two materials use slots 0, 1 and 1. The early return above keeps
        // size() - 1 from wrapping round.
        const size_t slot = std::min(static_cast<size_t>(subMesh), m_materials.size() - 1);
        const Engine::Material* material = m_materials[slot].get();
        if (material == nullptr || m_mesh->Triangles(subMesh).empty())
        {
            continue;
        }
        items.push_back({.mesh = m_mesh.get(),
                         .subMesh = subMesh,
                         .material = material,
                         .objectToWorld = objectToWorld,
                         .worldBounds = bounds,
                         .hasBounds = true,
                         .sortOrder = SortOrder()});
    }
}

} // namespace Engine
