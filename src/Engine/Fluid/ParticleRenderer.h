// Draws the particles of the fluid emitter on its own scene object as a smooth, glossy sauce surface in the
// emitter's colour (through SurfaceMesher and the "Fluid/Sauce" shader), unless an enabled fluid renderer holds it
// in one of its slots: then that camera's fluid renderer draws these particles, merged with the others it holds.
#pragma once

#include "Engine/Fluid/SurfaceMesher.h"
#include "Engine/Render/Drawable.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::Fluid
{

class FluidEmitter;

class ParticleRenderer : public Drawable
{
public:
    ParticleRenderer();

    // The emitter on the same object, or none.
    FluidEmitter* Emitter() const;
    // The emitter's colour, unless a colour of its own was set.
    Colour GetColour() const;
    void SetColour(const Colour& colour) { m_colour = colour; m_ownColour = true; }
    void UseEmitterColour() { m_ownColour = false; }

    // The material the surface is drawn with when this renderer draws it itself (its colour follows GetColour).
    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }
    const SurfaceSettings& Surface() const { return m_surface; }
    void SetSurface(const SurfaceSettings& surface) { m_surface = surface; }

    // Appends the emitter's live particles (world positions).
    void CollectParticles(std::vector<Vector3>& positions) const;
    // True while an enabled fluid renderer on an active camera holds this renderer in a slot.
    bool IsHeldByFluidRenderer() const;

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& items) override;

private:
    std::shared_ptr<Material> m_material;
    SurfaceSettings m_surface;
    Colour m_colour{1.0f};
    bool m_ownColour = false;
    std::shared_ptr<Mesh> m_mesh;
    SurfaceMesher m_mesher;
    SurfaceMesh m_built;
    std::vector<Vector3> m_positions;
    std::int64_t m_builtFrame = -1;
};

} // namespace Engine::Fluid
