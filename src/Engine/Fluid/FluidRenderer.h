// A camera's fluid renderer: while enabled, it draws the particles of the particle renderers in its slots as one
// continuous sauce surface, seen by the camera on its own object. Opaque renderers draw a glossy solid sauce;
// semi-transparent ones let what lies behind show through where the sauce faces the eye, and draw after the
// opaque pass. Sauces of different colours that run together blend where they meet. The slot list has a length of
// its own; a slot refers to its particle renderer until another is put in (or it is destroyed).
#pragma once

#include "Engine/Fluid/SurfaceMesher.h"
#include "Engine/Render/Drawable.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Scene/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::Fluid
{

class ParticleRenderer;

enum class FluidRenderType
{
    Opaque = 0,
    SemiTransparent = 1,
};

struct FluidRendererSettings
{
    FluidRenderType type = FluidRenderType::Opaque;
    int slots = 4;
};

class FluidRenderer : public Drawable
{
public:
    explicit FluidRenderer(const FluidRendererSettings& settings = {});

    FluidRenderType Type() const { return m_type; }

    int SlotCount() const { return static_cast<int>(m_slots.size()); }
    void SetSlotCount(int count);
    // Puts a particle renderer (or none) into a slot; false, changing nothing, for a slot outside the list.
    bool SetSlot(int slot, ParticleRenderer* renderer);
    // The particle renderer in a slot: none when empty, outside the list, or destroyed.
    ParticleRenderer* Slot(int slot) const;
    bool Holds(const ParticleRenderer& renderer) const;

    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }
    const SurfaceSettings& Surface() const { return m_surface; }
    void SetSurface(const SurfaceSettings& surface) { m_surface = surface; }

    // The surface it drew last (for tests and tools): empty until it has drawn.
    const SurfaceMesh& LastSurface() const { return m_built; }
    // Builds the surface of what the slots hold now (CollectDraws does this once per frame when it draws).
    void BuildSurface();

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& items) override;

private:
    FluidRenderType m_type;
    std::vector<Ref<ParticleRenderer>> m_slots;
    std::shared_ptr<Material> m_material;
    SurfaceSettings m_surface;
    std::shared_ptr<Mesh> m_mesh;
    SurfaceMesher m_mesher;
    SurfaceMesh m_built;
    std::vector<Vector3> m_positions;
    std::vector<Colour> m_colours;
    std::int64_t m_builtFrame = -1;
};

} // namespace Engine::Fluid
