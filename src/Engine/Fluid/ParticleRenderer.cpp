/*
 * Turns the emitter's live particles into a surface mesh and offers it as one draw item per call.
 * The mesh is built on the first call of a clock frame that gets past the early exits, and later
 * calls in that frame, such as those for other cameras, reuse it.
 */
#include "Engine/Fluid/ParticleRenderer.h"

#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/FluidRenderer.h"
#include "Engine/Fluid/FluidShaders.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"

namespace Engine::Fluid
{

ParticleRenderer::ParticleRenderer()
    : m_material(std::make_shared<Material>(FluidShaders::Opaque(), "Sauce")), m_mesh(std::make_shared<Mesh>("Sauce"))
{
}

FluidEmitter* ParticleRenderer::Emitter() const
{
    return GetComponent<FluidEmitter>();
}

Colour ParticleRenderer::GetColour() const
{
    // Without an own colour or an emitter this falls through to m_colour, which is white until one
    // is set.
    if (!m_ownColour)
    {
        if (const FluidEmitter* emitter = Emitter(); emitter != nullptr)
        {
            return emitter->GetColour();
        }
    }
    return m_colour;
}

void ParticleRenderer::CollectParticles(std::vector<Vector3>& positions) const
{
    if (const FluidEmitter* emitter = Emitter(); emitter != nullptr)
    {
        emitter->CollectPositions(positions);
    }
}

bool ParticleRenderer::IsHeldByFluidRenderer() const
{
    for (const FluidRenderer* renderer : GetScene().FindComponents<FluidRenderer>())
    {
        if (renderer->Holds(*this))
        {
            return true;
        }
    }
    return false;
}

void ParticleRenderer::CollectDraws(const Camera& /*camera*/, std::vector<DrawItem>& items)
{
    const FluidEmitter* emitter = Emitter();
    const RenderSystem* system = GetScene().FindSystem<RenderSystem>();
    // Meshing is work for the CPU every frame: none when nothing is drawn (headless) or someone else draws it.
    if (emitter == nullptr || emitter->Solver() == nullptr || system == nullptr || !system->Backend().DrawsPictures() ||
        IsHeldByFluidRenderer())
    {
        return;
    }
    const std::int64_t frame = GetScene().GetClock().FrameCount();
    // The frame number starts at -1, so the first frame is built as well.
    if (frame != m_builtFrame)
    {
        m_builtFrame = frame;
        // CollectParticles appends, so the last frame's positions have to go first.
        m_positions.clear();
        CollectParticles(m_positions);
        m_mesher.Build(m_positions, {}, emitter->Solver()->Settings().particleRadius, m_surface, m_built);
        m_mesh->Clear();
        m_mesh->SetVertices(m_built.positions);
        m_mesh->SetNormals(m_built.normals);
        m_mesh->SetTriangles(m_built.indices);
    }
    // Tested outside the rebuild, so that an empty surface is skipped on the frame's later calls
    // too.
    if (m_built.indices.empty() || m_material == nullptr)
    {
        return;
    }
    // Set on every call and not just with the mesh, so a new colour or a replaced material takes
    // effect without a rebuild.
    m_material->SetColour(GetColour());
    DrawItem item;
    // The item borrows plain pointers: this renderer must keep its mesh and material until the
    // items have been drawn.
    item.mesh = m_mesh.get();
    item.material = m_material.get();
    item.worldBounds = m_mesh->Bounds();
    item.hasBounds = true;
    item.sortOrder = SortOrder();
    items.push_back(item);
}

} // namespace Engine::Fluid
