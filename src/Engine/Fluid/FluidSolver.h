// The scene's particle fluid: every emitter's particles in one solver, moved by position-based fluids (a density
// constraint per particle, solved by a fixed number of Jacobi iterations per step) with XSPH viscosity, cohesion
// and surface tension, adhesion and friction against solids, and collisions with the scene's colliders. After
// each step it raises its collision event with the step's contacts, and its particle-to-actor table tells which
// emitter owns a solver particle.
//
// A scene system (scene.System<FluidSolver>()): its physics step runs in frame step 4, after the physics world,
// in `substeps` solver steps. It simulates and reports; it draws nothing. Its renderers (ParticleRenderer on an
// emitter, FluidRenderer on a camera) read the particles' positions after the step, and decide alone how the
// sauce looks: colour, surface smoothing and thickness are theirs.
//
// Particle indices change in every step (particles are sorted by grid cell for speed): a solver index is valid
// from one step to the next, for the contacts of that step; an emitter's own particle indices never change.
//
// Its loops run on a small pool of threads (SolverSettings::threadCount). Every particle's arithmetic is the
// same whichever thread does it, so a run gives the same bits on any number of threads and on every repeat; the
// pair sums take four or eight lanes a round as the processor allows (FluidPairSums.h), which changes only the
// last bits between processors.
#pragma once

#include "Engine/Fluid/FluidContact.h"
#include "Engine/Fluid/FluidPairSums.h"
#include "Engine/Fluid/NeighbourGrid.h"
#include "Engine/Fluid/ParticleData.h"
#include "Engine/Fluid/Solid.h"
#include "Engine/Fluid/SolverSettings.h"
#include "Engine/Fluid/SphKernel.h"
#include "Engine/Fluid/WorkerPool.h"
#include "Engine/Scene/Scene.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Engine::Fluid
{

class FluidEmitter;

// What the last step did, for benchmarks, tests and a debug overlay.
struct StepStatistics
{
    int particles = 0;
    // Unordered neighbour pairs closer than the kernel radius (each counted once).
    std::int64_t neighbourPairs = 0;
    // Over all particles, at the last iteration: the mean and the largest of max(density / rest density - 1, 0).
    double meanDensityError = 0.0;
    double maxDensityError = 0.0;
    int contacts = 0;
};

class FluidSolver final : public SceneSystem
{
public:
    using ContactHandler = std::function<void(FluidSolver& sender, std::span<const FluidContact> contacts)>;
    using SolidSource = std::function<void(std::vector<Solid>& solids)>;

    explicit FluidSolver(Scene& scene);
    ~FluidSolver() override;
    FluidSolver(const FluidSolver&) = delete;
    FluidSolver& operator=(const FluidSolver&) = delete;

    const SolverSettings& Settings() const { return m_settings; }
    // Takes effect from the next step; particles keep their places.
    void SetSettings(const SolverSettings& settings);

    // Frame step 4: `substeps` solver steps of fixedStep / substeps each.
    void PhysicsStep(float fixedStep) override;
    // One solver step of `seconds`: emitters update (removals, then new particles), the particles move, then the
    // collision event is raised.
    void Step(float seconds);

    // --- Particles -------------------------------------------------------------------------------------------
    int ParticleCount() const { return m_particles.Count(); }
    Vector3 ParticlePosition(int particle) const;
    Vector3 ParticleVelocity(int particle) const;
    // Every particle's position and owner, by solver index (for renderers: read between steps).
    const Vec3Array& Positions() const { return m_particles.Positions(); }
    const std::vector<std::uint16_t>& EmitterSlots() const { return m_particles.EmitterSlots(); }

    // The particle-to-actor table: the emitter that owns a solver particle and the particle's index within it;
    // an empty answer for an index outside the particles.
    ParticleActor ActorOf(int particle) const;

    // --- Collision event ------------------------------------------------------------------------------------
    // The handler hears every contact of every step, on the thread that steps the scene. A handler may
    // unsubscribe (itself or another) while the event is being raised.
    [[nodiscard]] int SubscribeContacts(ContactHandler handler);
    void UnsubscribeContacts(int subscription);
    // The contacts of the last step.
    std::span<const FluidContact> LastContacts() const { return m_contacts; }

    // --- Solids ---------------------------------------------------------------------------------------------
    // Where the solver learns, once per step, which solids there are. Without a source of its own it takes the
    // colliders of the scene's physics world near the particles (PhysicsSolids); tests and tools can give their
    // own instead.
    void SetSolidSource(SolidSource source) { m_solidSource = std::move(source); }
    const std::vector<Solid>& Solids() const { return m_solids; }

    // --- Measures -------------------------------------------------------------------------------------------
    const StepStatistics& LastStep() const { return m_statistics; }
    // Bytes the solver holds for its particles, grid, lists and contacts (capacities), emitters included.
    std::size_t MemoryBytes() const;
    // The kernel radius h (four particle radii) and the rest spacing (two).
    float KernelRadius() const { return m_kernel.h; }
    float ParticleSpacing() const { return 2.0f * m_settings.particleRadius; }
    // Volume of one particle at rest, and its mass.
    float ParticleVolume() const { return m_particleVolume; }
    float ParticleMass() const { return m_particleVolume * m_settings.restDensity; }
    // The density of a particle at the last iteration of the last step, in kg/m³.
    float ParticleDensity(int particle) const;
    const std::vector<FluidEmitter*>& Emitters() const { return m_emitters; }

private:
    friend class FluidEmitter;

    // Emitters, by slot (a slot of a gone emitter is none until reused).
    std::uint16_t Register(FluidEmitter& emitter);
    void Unregister(FluidEmitter& emitter);
    // Room for `count` particles in all, so that a block added at once takes no more memory than it needs.
    void ReserveParticles(int count) { m_particles.Reserve(count); }
    int AddParticle(FluidEmitter& emitter, std::uint32_t indexInEmitter, const Vector3& position,
                    const Vector3& velocity);
    void RemoveParticle(int particle);
    // Puts a particle somewhere else (an emitter carrying its particles along).
    void PlaceParticle(int particle, const Vector3& position, const Vector3& velocity);
    bool IsRaisingContacts() const { return m_raising; }

    void ApplySettings();
    void UpdateEmitters(float seconds);
    void Simulate(float seconds);
    void PrepareSolids(float margin);
    void FindSolidPairs(const Vec3Array& predicted, float margin);
    // A particle near a solid, with the distance from the particle's centre to the solid's surface and the
    // surface normal: measured once per step, and carried along the normal as the particle moves in between.
    struct SolidPair
    {
        std::uint32_t particle;
        std::uint32_t solid;
        float distance;
        Vector3 normal;
    };
    // The boundary's density gradient at a particle next to a wall or solid, as the density pass found it for
    // the correction that follows.
    struct BoundaryGradient
    {
        std::uint32_t particle;
        Vector3 gradient;
    };
    float BoundaryDensity(const Vector3& p, const SolidPair* pairs, std::size_t pairCount, Vector3& gradient) const;
    // The solid's velocity as particle i sees it: none for a particle that rides on a carrier, whose solids move
    // with it (the cone's balls with the cone).
    Vector3 SolidVelocity(const Solid& solid, std::size_t particle) const;
    std::size_t PairsOf(int i, const std::vector<SolidPair>* pairs, std::size_t& cursor) const;
    PairSums::Kernel SumKernel() const;
    void SolveDensity(bool lastIteration);
    // From `from` (positions and each particle's multiplier) into `to`; `storedBoundary` takes the boundary
    // gradients of the density pass just run instead of working them out again.
    void Correct(const std::vector<Packed>& from, std::vector<Packed>& to, bool storedBoundary, bool lastIteration,
                 float seconds);
    // Into the packed buffer B: each particle's velocity over the step and its density; with cohesion also the
    // surface normals.
    void PrepareVelocities(bool cohesive, float seconds);
    void UpdateVelocities(bool cohesive, float seconds);
    void CollectContacts();
    void RaiseContacts();

    Scene& m_scene;
    SolverSettings m_settings;
    SphKernel m_kernel;
    float m_particleVolume = 0.0f;
    float m_selfDensity = 0.0f;  // V0 W(0): a particle's own share of its density
    float m_inverseDenominator = 0.0f; // 1 / (constraint gradient of a full neighbourhood, softened)
    WorkerPool m_pool;
    ParticleData m_particles;
    NeighbourGrid m_grid;

    std::vector<FluidEmitter*> m_emitters;
    // By emitter slot, for this step: whether its particles ride on a carrier (and so take the solids as still).
    std::vector<std::uint8_t> m_carried;

    // Solids of this step, and per chunk of particles the solids whose bounds reach the chunk's, the
    // (particle, solid) pairs near enough to touch, and the boundary gradients of the last density pass. Each
    // chunk's on cache lines of its own: threads filling neighbouring chunks would otherwise share them.
    struct alignas(64) ChunkSolids
    {
        std::vector<std::uint32_t> near;
        std::vector<SolidPair> pairs;
        std::vector<BoundaryGradient> boundary;
    };
    SolidSource m_solidSource;
    std::vector<Solid> m_solids;
    std::vector<ChunkSolids> m_chunkSolids;

    std::vector<double> m_chunkError;
    std::vector<float> m_chunkMaxError;
    std::vector<std::uint8_t> m_chunkPressure;

    std::vector<FluidContact> m_contacts;
    struct Subscription
    {
        int id;
        ContactHandler handler;
    };
    std::vector<Subscription> m_handlers;
    int m_nextSubscription = 1;
    bool m_raising = false;

    StepStatistics m_statistics;
};

} // namespace Engine::Fluid
