/*
 * Gathers the particles of the renderers in its slots, meshes them into one surface and hands the
 * camera a single draw item for it. CollectDraws drives this and rebuilds when the scene's frame
 * count has changed. BuildSurface fills the position and colour lists side by side, lets the
 * mesher turn them into m_built, and loads that into the mesh that the draw item points to.
 */
#include "Engine/Fluid/FluidRenderer.h"

#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/FluidShaders.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Fluid/ParticleRenderer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace Engine::Fluid
{

FluidRenderer::FluidRenderer(const FluidRendererSettings& settings)
    : m_type(settings.type), m_mesh(std::make_shared<Mesh>("Fluid surface"))
{
    // The clamp comes before the cast, because a negative count cast to size_t would ask for an
    // enormous list.
    m_slots.resize(static_cast<std::size_t>(std::max(settings.slots, 0)));
    m_material = std::make_shared<Material>(
        m_type == FluidRenderType::Opaque ? FluidShaders::Opaque() : FluidShaders::SemiTransparent(), "Fluid surface");
    // The colour comes from each particle renderer, through the vertex colours.
    m_material->SetColour(Colour(1.0f));
}

void FluidRenderer::SetSlotCount(int count)
{
    // Shrinking drops the references in the slots cut off; growing adds empty slots at the end.
    m_slots.resize(static_cast<std::size_t>(std::max(count, 0)));
}

bool FluidRenderer::SetSlot(int slot, ParticleRenderer* renderer)
{
    if (slot < 0 || slot >= SlotCount())
    {
        return false;
    }
    m_slots[static_cast<std::size_t>(slot)] = renderer;
    return true;
}

ParticleRenderer* FluidRenderer::Slot(int slot) const
{
    return slot >= 0 && slot < SlotCount() ? m_slots[static_cast<std::size_t>(slot)].Get() : nullptr;
}

// False while this renderer is disabled or inactive, even if a slot still refers to the particle
// renderer. Empty slots cannot match, as the address of a reference is not null.
bool FluidRenderer::Holds(const ParticleRenderer& renderer) const
{
    if (!IsActiveAndEnabled())
    {
        return false;
    }
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [&](const Ref<ParticleRenderer>& slot) { return slot.Get() == &renderer; });
}

void FluidRenderer::BuildSurface()
{
    m_positions.clear();
    m_colours.clear();
    float radius = 0.0f;
    bool oneColour = true;
    for (const Ref<ParticleRenderer>& slot : m_slots)
    {
        const ParticleRenderer* renderer = slot.Get();
        if (renderer == nullptr || !renderer->GetSceneObject().IsActiveInHierarchy())
        {
            continue;
        }
        const FluidEmitter* emitter = renderer->Emitter();
        if (emitter == nullptr || emitter->Solver() == nullptr)
        {
            continue;
        }
        radius = emitter->Solver()->Settings().particleRadius;
        const std::size_t before = m_positions.size();
        renderer->CollectParticles(m_positions);
        const Colour colour = renderer->GetColour();
        // The last colour belongs to the latest slot that added particles, so comparing neighbours
        // is enough: brown, red, brown is already caught at red.
        if (!m_colours.empty() && before > 0 && m_colours.back() != colour)
        {
            oneColour = false;
        }
        // Keeps one colour per particle: with 100 positions before and 150 now, entries 100 to 149
        // get this renderer's colour and the earlier ones stay.
        m_colours.resize(m_positions.size(), colour);
    }
    // One sauce needs no colour grid: the material's colour does.
    const bool mixed = !oneColour;
    m_mesher.Build(m_positions, mixed ? std::span<const Colour>(m_colours) : std::span<const Colour>(), radius,
                   m_surface, m_built);
    // The shader multiplies material and vertex colour, so white leaves mixed colours as they are
    // and also undoes the tint of an earlier frame with one sauce.
    m_material->SetColour(mixed || m_colours.empty() ? Colour(1.0f) : m_colours.front());
    // Needed before refilling: colours are set only for a mixed surface, so those of an earlier
    // mixed frame must go first.
    m_mesh->Clear();
    m_mesh->SetVertices(m_built.positions);
    m_mesh->SetNormals(m_built.normals);
    if (!m_built.colours.empty())
    {
        m_mesh->SetColours(m_built.colours);
    }
    m_mesh->SetTriangles(m_built.indices);
}

void FluidRenderer::CollectDraws(const Camera& camera, std::vector<DrawItem>& items)
{
    // Only for the camera it belongs to.
    if (GetComponent<Camera>() != &camera)
    {
        return;
    }
    const RenderSystem* system = GetScene().FindSystem<RenderSystem>();
    // Checked before building, so that a run without pictures does not pay for meshing.
    if (system == nullptr || !system->Backend().DrawsPictures())
    {
        return;
    }
    const std::int64_t frame = GetScene().GetClock().FrameCount();
    // Later calls in the same frame reuse the mesh, so a slot changed after the first one shows in
    // the next frame. The starting value of -1 lets frame 0 build too.
    if (frame != m_builtFrame)
    {
        m_builtFrame = frame;
        BuildSurface();
    }
    if (m_built.indices.empty() || m_material == nullptr)
    {
        return;
    }
    DrawItem item;
    // The item holds plain pointers, so this renderer must keep its mesh and material alive until
    // the item has been drawn.
    item.mesh = m_mesh.get();
    item.material = m_material.get();
    item.worldBounds = m_mesh->Bounds();
    item.hasBounds = true;
    item.sortOrder = SortOrder();
    items.push_back(item);
}

} // namespace Engine::Fluid
