// A source of fluid particles on a scene object: while enabled and with an emission speed above 0 it pours a
// steady round stream from its position along its forward (+z) axis, at that speed, out of a nozzle of the set
// radius. Emission speed 0 stops new particles at once; the particles already poured stay in the simulation.
// Each particle has an index within the emitter (0 .. maxParticles-1) that never changes while it lives, and a
// remaining life in seconds, indexed the same way: a life of 0 or less removes the particle at the emitter's
// next update (the start of the solver's next step). A disabled emitter pours nothing; its particles live on.
// Destroying the emitter removes its particles.
//
// An emitter may have a carrier, a scene object its particles ride on: at the start of every step they are moved
// as the carrier moved (shifted and turned) since the step before, and then flow within the carrier's frame, where
// every solid counts as standing still (right for what the carrier carries, as a cone its balls; a solid moving on
// its own drags carried particles less than it would drag others). Sauce on a cone thus stays on it however fast
// the cone is carried off. Without a carrier the particles live in the world: what moves under them leaves them
// behind.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Engine::Fluid
{

class FluidSolver;

struct EmitterSettings
{
    int maxParticles = 2000;
    // Radius of the round stream.
    float nozzleRadius = 0.04f;
    // Speed of the stream, m/s (0: nothing new is poured).
    float emissionSpeed = 0.0f;
    // Life of a new particle in seconds (infinite: sauce stays until something removes it).
    float lifetime = std::numeric_limits<float>::infinity();
    Colour colour{0.78f, 0.45f, 0.16f, 1.0f};
};

class FluidEmitter : public Component
{
public:
    explicit FluidEmitter(const EmitterSettings& settings = {});
    ~FluidEmitter() override;

    void OnCreate() override;
    void OnDestroy() override;

    float EmissionSpeed() const { return m_settings.emissionSpeed; }
    void SetEmissionSpeed(float speed);
    float NozzleRadius() const { return m_settings.nozzleRadius; }
    void SetNozzleRadius(float radius);
    float Lifetime() const { return m_settings.lifetime; }
    void SetLifetime(float seconds) { m_settings.lifetime = seconds; }
    const Colour& GetColour() const { return m_settings.colour; }
    void SetColour(const Colour& colour) { m_settings.colour = colour; }
    int MaxParticles() const { return m_settings.maxParticles; }
    // Lowering it below the live count removes the particles with the highest indices.
    void SetMaxParticles(int count);

    // What the particles ride on (none: the world). The carrier's motion counts from the first step after this.
    void SetCarrier(SceneObject* carrier);
    SceneObject* Carrier() const { return m_carrier.Get(); }

    // Removes every particle of this emitter now (from inside a collision-event handler: at the next update, so
    // that the solver indices of the contacts being handled stay valid).
    void KillAll();

    // Live particles.
    int ParticleCount() const { return m_liveCount; }
    bool IsLive(int index) const;
    // Remaining life per particle index (0 for an index without a live particle). Writing 0 (or less) removes the
    // particle at the next update; writing to an index without a particle changes nothing.
    std::span<float> RemainingLife() { return m_life; }
    std::span<const float> RemainingLife() const { return m_life; }
    // The same as writing RemainingLife()[index]; an index outside 0..maxParticles-1 is the runtime's out-of-range
    // error.
    void SetRemainingLife(int index, float seconds);

    // The solver index of a live particle (valid until the next step), or -1.
    int SolverIndex(int index) const;
    Vector3 ParticlePosition(int index) const;
    Vector3 ParticleVelocity(int index) const;
    // Appends the positions of every live particle, in index order.
    void CollectPositions(std::vector<Vector3>& positions) const;

    // Puts particles straight into the simulation (a block of sauce for a test, a prefilled tank): up to the
    // free capacity, in the order given. Returns how many were added. Works whether or not the emitter pours.
    int AddParticles(std::span<const Vector3> positions, const Vector3& velocity = Vector3(0.0f));

    // The solver this emitter's particles live in (none before creation).
    FluidSolver* Solver() const { return m_solver; }
    std::uint16_t Slot() const { return m_slot; }
    // Particles poured since creation (for tests and statistics).
    std::int64_t EmittedCount() const { return m_emitted; }

private:
    friend class FluidSolver;

    // Called by the solver at the start of each step: removes particles whose life ran out, counts lives down,
    // pours new particles.
    void Update(float seconds);
    // Moves the live particles as the carrier moved since the last step.
    void Carry();
    int TakeFreeIndex();
    void Pour(float seconds);
    void ForgetSolver();

    EmitterSettings m_settings;
    FluidSolver* m_solver = nullptr;
    std::uint16_t m_slot = 0;
    std::vector<float> m_life;
    std::vector<std::int32_t> m_solverIndex; // by index within the emitter; -1 when there is no particle
    std::vector<std::uint32_t> m_freeIndices; // a stack: the lowest free index on top
    int m_liveCount = 0;
    float m_travelled = 0.0f; // how far the stream moved since its last layer of particles
    int m_layer = 0;
    std::int64_t m_emitted = 0;
    Ref<SceneObject> m_carrier;
    // The carrier's world pose at the last step; not known until a step has seen the carrier.
    bool m_carrierKnown = false;
    Vector3 m_carrierPosition{0.0f};
    Quaternion m_carrierRotation = Maths::Identity();
};

} // namespace Engine::Fluid
