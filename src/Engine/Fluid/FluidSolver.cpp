#include "Engine/Fluid/FluidSolver.h"

#include "Engine/Base/Assert.h"
#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/Float4.h"
#include "Engine/Fluid/FluidPairSums.h"
#include "Engine/Fluid/PhysicsSolids.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Index
// [SECTION] Set-up: settings, kernel calibration, emitters and particles
// [SECTION] The step: emitters, prediction, sorting, iterations, velocities
// [SECTION] Solids: shapes, bounds, near pairs
// [SECTION] The pair loops: density constraint, position correction, normals, viscosity and cohesion
// [SECTION] Contacts and the collision event

namespace Engine::Fluid
{

namespace
{

constexpr int CHUNK = NeighbourGrid::CHUNK;
// Chunks of the loops that touch each particle alone (no neighbours): plain streaming, so larger.
constexpr int LINEAR_CHUNK = CHUNK * 8;
// A particle touches a solid (and feels its friction) within this share of its radius beyond the surface.
constexpr float TOUCHING = 0.1f;

float Length(const Vector3& v)
{
    return std::sqrt(glm::dot(v, v));
}

} // namespace

// ------------------------------------------------------------------------------------------------------------------
// [SECTION] Set-up
// ------------------------------------------------------------------------------------------------------------------

FluidSolver::FluidSolver(Scene& scene) : m_scene(scene)
{

    ApplySettings();
}

FluidSolver::~FluidSolver()
{
    for (FluidEmitter* emitter : m_emitters)
    {
        if (emitter != nullptr)
        {
            emitter->ForgetSolver();
        }
    }
}

void FluidSolver::SetSettings(const SolverSettings& settings)
{
    m_settings = settings;
    ApplySettings();
}

void FluidSolver::ApplySettings()
{
    SolverSettings& s = m_settings;
    s.particleRadius = std::isfinite(s.particleRadius) && s.particleRadius > 1e-5f ? s.particleRadius : 0.025f;
    s.restDensity = std::isfinite(s.restDensity) && s.restDensity > 0.0f ? s.restDensity : 1000.0f;
    s.iterations = std::clamp(s.iterations, 1, 100);
    s.substeps = std::clamp(s.substeps, 1, 16);
    s.viscosity = Maths::Clamp01(s.viscosity);
    s.solidFriction = Maths::Clamp01(s.solidFriction);
    s.freshFriction = Maths::Clamp01(s.freshFriction);
    s.settingSeconds = std::isfinite(s.settingSeconds) ? std::max(s.settingSeconds, 0.0f) : 0.0f;
    m_particles.KeepAges(s.settingSeconds > 0.0f);
    s.relaxation = std::max(s.relaxation, 1e-6f);
    s.overRelaxation = std::clamp(s.overRelaxation, 0.1f, 2.0f);

    m_kernel = SphKernel::Make(4.0f * s.particleRadius);
    m_pool.SetThreadCount(s.threadCount);

    // Calibration on a cubic lattice at rest spacing: the particle volume that gives it exactly the rest
    // density, and the constraint gradient of a full neighbourhood that the softening is measured against.
    const float spacing = 2.0f * s.particleRadius;
    double sum = 0.0, gradientSquared = 0.0;
    for (int i = -2; i <= 2; ++i)
    {
        for (int j = -2; j <= 2; ++j)
        {
            for (int k = -2; k <= 2; ++k)
            {
                const float r2 = spacing * spacing * static_cast<float>(i * i + j * j + k * k);
                sum += m_kernel.Value(r2);
                if (r2 > 0.0f)
                {
                    const float g = m_kernel.GradientFactor(r2);
                    gradientSquared += static_cast<double>(g * g * r2);
                }
            }
        }
    }
    m_particleVolume = static_cast<float>(1.0 / sum);
    m_selfDensity = m_particleVolume * m_kernel.Value(0.0f);
    // The constraint's gradient is taken to be a full neighbourhood's everywhere: exact inside the fluid, where
    // the constraint acts (it only pushes apart, so particles short of neighbours at the surface are left alone),
    // and it spares the density loop a gradient sum per pair.
    const double v2 = static_cast<double>(m_particleVolume) * m_particleVolume;
    m_inverseDenominator = static_cast<float>(1.0 / ((1.0 + s.relaxation) * v2 * gradientSquared));
}

std::uint16_t FluidSolver::Register(FluidEmitter& emitter)
{
    for (std::size_t slot = 0; slot < m_emitters.size(); ++slot)
    {
        if (m_emitters[slot] == nullptr)
        {
            m_emitters[slot] = &emitter;
            return static_cast<std::uint16_t>(slot);
        }
    }
    SCOOPS_ASSERT(m_emitters.size() < 65535, "a solver holds at most 65535 emitters");
    m_emitters.push_back(&emitter);
    return static_cast<std::uint16_t>(m_emitters.size() - 1);
}

void FluidSolver::Unregister(FluidEmitter& emitter)
{
    const std::size_t slot = emitter.m_slot;
    if (slot < m_emitters.size() && m_emitters[slot] == &emitter)
    {
        // Whatever is left of its particles goes with it.
        for (int particle = m_particles.Count() - 1; particle >= 0; --particle)
        {
            if (m_particles.EmitterSlots()[static_cast<std::size_t>(particle)] == slot)
            {
                RemoveParticle(particle);
            }
        }
        m_emitters[slot] = nullptr;
    }
    emitter.ForgetSolver();
}

int FluidSolver::AddParticle(FluidEmitter& emitter, std::uint32_t indexInEmitter, const Vector3& position,
                             const Vector3& velocity)
{
    const int particle = m_particles.Add(position, velocity, emitter.m_slot, indexInEmitter);
    emitter.m_solverIndex[indexInEmitter] = particle;
    emitter.m_life[indexInEmitter] = emitter.m_settings.lifetime;
    ++emitter.m_liveCount;
    return particle;
}

void FluidSolver::RemoveParticle(int particle)
{
    const auto s = static_cast<std::size_t>(particle);
    FluidEmitter* owner = m_emitters[m_particles.EmitterSlots()[s]];
    const std::uint32_t index = m_particles.IndicesInEmitter()[s];
    if (owner != nullptr)
    {
        owner->m_solverIndex[index] = -1;
        owner->m_life[index] = 0.0f;
        owner->m_freeIndices.push_back(index);
        --owner->m_liveCount;
    }
    if (m_particles.RemoveBySwap(particle) >= 0)
    {
        FluidEmitter* moved = m_emitters[m_particles.EmitterSlots()[s]];
        if (moved != nullptr)
        {
            moved->m_solverIndex[m_particles.IndicesInEmitter()[s]] = particle;
        }
    }
}

Vector3 FluidSolver::ParticlePosition(int particle) const
{
    SCOOPS_ASSERT(particle >= 0 && particle < m_particles.Count(), "particle index outside the solver's particles");
    return m_particles.Positions().Get(static_cast<std::size_t>(particle));
}

void FluidSolver::PlaceParticle(int particle, const Vector3& position, const Vector3& velocity)
{
    SCOOPS_ASSERT(particle >= 0 && particle < m_particles.Count(), "particle index outside the solver's particles");
    m_particles.Positions().Set(static_cast<std::size_t>(particle), position);
    m_particles.Velocities().Set(static_cast<std::size_t>(particle), velocity);
}

Vector3 FluidSolver::ParticleVelocity(int particle) const
{
    SCOOPS_ASSERT(particle >= 0 && particle < m_particles.Count(), "particle index outside the solver's particles");
    return m_particles.Velocities().Get(static_cast<std::size_t>(particle));
}

float FluidSolver::ParticleDensity(int particle) const
{
    const std::vector<float>& densities = m_particles.Densities();
    if (particle < 0 || static_cast<std::size_t>(particle) >= densities.size() || particle >= m_particles.Count())
    {
        return 0.0f;
    }
    return densities[static_cast<std::size_t>(particle)] * m_settings.restDensity;
}

ParticleActor FluidSolver::ActorOf(int particle) const
{
    if (particle < 0 || particle >= m_particles.Count())
    {
        return {};
    }
    const auto s = static_cast<std::size_t>(particle);
    return {m_emitters[m_particles.EmitterSlots()[s]], static_cast<int>(m_particles.IndicesInEmitter()[s])};
}

std::size_t FluidSolver::MemoryBytes() const
{
    std::size_t bytes = m_particles.Bytes() + m_grid.Bytes();
    for (const ChunkSolids& chunk : m_chunkSolids)
    {
        bytes += sizeof(ChunkSolids) + chunk.pairs.capacity() * sizeof(SolidPair) +
                 chunk.boundary.capacity() * sizeof(BoundaryGradient) + chunk.near.capacity() * sizeof(std::uint32_t);
    }
    bytes += m_contacts.capacity() * sizeof(FluidContact);
    for (const FluidEmitter* emitter : m_emitters)
    {
        if (emitter != nullptr)
        {
            bytes += emitter->m_life.capacity() * sizeof(float) + emitter->m_solverIndex.capacity() * sizeof(int) +
                     emitter->m_freeIndices.capacity() * sizeof(std::uint32_t);
        }
    }
    return bytes;
}

// ------------------------------------------------------------------------------------------------------------------
// [SECTION] The step
// ------------------------------------------------------------------------------------------------------------------

void FluidSolver::PhysicsStep(float fixedStep)
{
    if (!(fixedStep > 0.0f))
    {
        return;
    }
    const int substeps = m_settings.substeps;
    for (int i = 0; i < substeps; ++i)
    {
        Step(fixedStep / static_cast<float>(substeps));
    }
}

void FluidSolver::Step(float seconds)
{
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
    {
        return;
    }
    UpdateEmitters(seconds);
    m_contacts.clear();
    m_statistics = {};
    if (m_particles.Count() > 0)
    {
        Simulate(seconds);
        CollectContacts();
    }
    m_statistics.particles = m_particles.Count();
    m_statistics.contacts = static_cast<int>(m_contacts.size());
    RaiseContacts();
}

void FluidSolver::UpdateEmitters(float seconds)
{
    m_carried.assign(m_emitters.size(), 0);
    for (std::size_t slot = 0; slot < m_emitters.size(); ++slot)
    {
        if (m_emitters[slot] != nullptr)
        {
            m_emitters[slot]->Update(seconds);
            m_carried[slot] = m_emitters[slot]->Carrier() != nullptr ? 1 : 0;
        }
    }
}

// The buffers of a step: the positions at its start stay in Positions() until the velocities are written; the
// velocity arrays hold the predicted positions (the neighbour search reads them there); the iterations go from
// packed buffer A to B (density pass: B = positions and multiplier changes) and back (correction: A = corrected
// positions), so the step's result ends in A.
void FluidSolver::Simulate(float seconds)
{
    const int count = m_particles.Count();
    const bool cohesive = m_settings.cohesion > 0.0f || m_settings.surfaceTension > 0.0f;
    m_particles.PrepareStep(cohesive);

    Vec3Array& start = m_particles.Positions();
    Vec3Array& predicted = m_particles.Velocities();

    // Prediction: gravity, the speed limit, and where each particle would go unhindered.
    const Vector3 dv = m_settings.gravity * seconds;
    const float maxSpeed = m_settings.maxSpeed;
    if (m_particles.KeepsAges())
    {
        for (float& age : m_particles.Ages())
        {
            age += seconds;
        }
    }
    m_pool.For(count, LINEAR_CHUNK, [&](int begin, int end, int) {
        for (int i = begin; i < end; ++i)
        {
            const auto s = static_cast<std::size_t>(i);
            Vector3 v = predicted.Get(s) + dv;
            const float speed = Length(v);
            if (speed > maxSpeed)
            {
                v *= maxSpeed / speed;
            }
            else if (!std::isfinite(speed))
            {
                v = Vector3(0.0f);
            }
            predicted.Set(s, start.Get(s) + v * seconds);
        }
    });

    // Sorting by cell once per step: everything after it walks memory in grid order.
    m_grid.Sort(predicted, count, m_kernel.h, m_pool);
    m_particles.Reorder(m_grid.Order(), m_pool);
    const std::vector<std::uint16_t>& slots = m_particles.EmitterSlots();
    const std::vector<std::uint32_t>& indices = m_particles.IndicesInEmitter();
    m_pool.For(count, LINEAR_CHUNK, [&](int begin, int end, int) {
        for (int i = begin; i < end; ++i)
        {
            FluidEmitter* owner = m_emitters[slots[static_cast<std::size_t>(i)]];
            if (owner != nullptr)
            {
                owner->m_solverIndex[indices[static_cast<std::size_t>(i)]] = i;
            }
        }
    });
    m_grid.BuildLists(predicted, count, m_pool);

    const float margin = m_kernel.h;
    PrepareSolids(margin);
    FindSolidPairs(predicted, margin);

    // Each step starts from (a share of) the last step's pressure, applied in one pass before the iterations: a
    // resting pool then needs the iterations only for what changed, not to build its pressure up from nothing
    // every step. (Folding this pass into the last step's velocity update instead made resting water jitter, and
    // folding it into the first iteration flung sauce off its ball.)
    std::vector<Packed>& a = m_particles.PackedA();
    std::vector<Packed>& b = m_particles.PackedB();
    float* lambda = m_particles.Lambdas().data();
    const float warmStart = m_settings.warmStart;
    m_chunkPressure.assign(static_cast<std::size_t>(WorkerPool::ChunkCount(count, LINEAR_CHUNK)), 0);
    m_pool.For(count, LINEAR_CHUNK, [&](int begin, int end, int chunk) {
        bool any = false;
        for (int i = begin; i < end; ++i)
        {
            const auto s = static_cast<std::size_t>(i);
            lambda[s] *= warmStart;
            any = any || lambda[s] != 0.0f;
            a[s] = {predicted.x[s], predicted.y[s], predicted.z[s], 0.0f};
            b[s] = {predicted.x[s], predicted.y[s], predicted.z[s], lambda[s]};
        }
        m_chunkPressure[static_cast<std::size_t>(chunk)] = any ? 1 : 0;
    });
    if (std::find(m_chunkPressure.begin(), m_chunkPressure.end(), 1) != m_chunkPressure.end())
    {
        Correct(b, a, false, false, seconds);
    }
    for (int iteration = 0; iteration < m_settings.iterations; ++iteration)
    {
        const bool last = iteration + 1 == m_settings.iterations;
        SolveDensity(last);
        Correct(b, a, true, last, seconds);
    }
    PrepareVelocities(cohesive, seconds);
    UpdateVelocities(cohesive, seconds);

    m_statistics.neighbourPairs = m_grid.DirectedPairs() / 2;
    double errorSum = 0.0;
    double errorMax = 0.0;
    for (int chunk = 0; chunk < WorkerPool::ChunkCount(count, CHUNK); ++chunk)
    {
        errorSum += m_chunkError[static_cast<std::size_t>(chunk)];
        errorMax = std::max(errorMax, static_cast<double>(m_chunkMaxError[static_cast<std::size_t>(chunk)]));
    }
    m_statistics.meanDensityError = errorSum / count;
    m_statistics.maxDensityError = errorMax;
}

// ------------------------------------------------------------------------------------------------------------------
// [SECTION] Solids
// ------------------------------------------------------------------------------------------------------------------

namespace
{

// Signed distance from p to the solid's surface and the outward normal there.
float SolidDistance(const Solid& solid, const Quaternion& toLocal, const Vector3& p, Vector3& normal)
{
    switch (solid.shape)
    {
    case SolidShape::Sphere:
    {
        const Vector3 d = p - solid.position;
        const float length = Length(d);
        normal = length > 1e-12f ? d / length : Vector3(0.0f, 1.0f, 0.0f);
        return length - solid.radius;
    }
    case SolidShape::Box:
    {
        const Vector3 local = toLocal * (p - solid.position);
        const Vector3 q = glm::abs(local) - solid.halfExtents;
        const Vector3 outside = glm::max(q, Vector3(0.0f));
        const float outsideLength = Length(outside);
        Vector3 localNormal(0.0f);
        float distance = 0.0f;
        if (outsideLength > 0.0f)
        {
            localNormal = outside / outsideLength;
            distance = outsideLength;
        }
        else
        {
            // Inside: out through the nearest face.
            int axis = 0;
            if (q.y > q[axis])
            {
                axis = 1;
            }
            if (q.z > q[axis])
            {
                axis = 2;
            }
            localNormal[axis] = 1.0f;
            distance = q[axis];
        }
        localNormal = Vector3(local.x < 0.0f ? -localNormal.x : localNormal.x,
                              local.y < 0.0f ? -localNormal.y : localNormal.y,
                              local.z < 0.0f ? -localNormal.z : localNormal.z);
        normal = solid.rotation * localNormal;
        return distance;
    }
    case SolidShape::Capsule:
    {
        const Vector3 local = toLocal * (p - solid.position);
        const Vector3 axisPoint(0.0f, std::clamp(local.y, -solid.halfHeight, solid.halfHeight), 0.0f);
        const Vector3 d = local - axisPoint;
        const float length = Length(d);
        const Vector3 localNormal = length > 1e-12f ? d / length : Vector3(1.0f, 0.0f, 0.0f);
        normal = solid.rotation * localNormal;
        return length - solid.radius;
    }
    case SolidShape::Query:
        if (solid.signedDistance)
        {
            const float distance = solid.signedDistance(p, normal);
            const float length = Length(normal);
            normal = length > 1e-12f ? normal / length : Vector3(0.0f, 1.0f, 0.0f);
            return distance;
        }
        normal = Vector3(0.0f, 1.0f, 0.0f);
        return std::numeric_limits<float>::max();
    }
    return std::numeric_limits<float>::max();
}

void ClosedFormBounds(Solid& solid)
{
    if (solid.boundsMin.x <= solid.boundsMax.x)
    {
        return;
    }
    Vector3 half(0.0f);
    switch (solid.shape)
    {
    case SolidShape::Sphere:
        half = Vector3(solid.radius);
        break;
    case SolidShape::Box:
    {
        const glm::mat3 m = glm::mat3_cast(solid.rotation);
        const glm::mat3 a(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2]));
        half = a * solid.halfExtents;
        break;
    }
    case SolidShape::Capsule:
        half = glm::abs(solid.rotation * Vector3(0.0f, solid.halfHeight, 0.0f)) + Vector3(solid.radius);
        break;
    case SolidShape::Query:
        // A queried shape without bounds is near everything.
        half = Vector3(std::numeric_limits<float>::max() * 0.25f);
        break;
    }
    solid.boundsMin = solid.position - half;
    solid.boundsMax = solid.position + half;
}

} // namespace

void FluidSolver::PrepareSolids(float margin)
{
    m_solids.clear();
    if (m_solidSource)
    {
        m_solidSource(m_solids);
    }
    else
    {
        PhysicsSolids::Collect(m_scene, m_grid.BoundsMin(), m_grid.BoundsMax(), margin + m_settings.particleRadius,
                               m_solids);
    }
    for (Solid& solid : m_solids)
    {
        ClosedFormBounds(solid);
    }
}

void FluidSolver::FindSolidPairs(const Vec3Array& predicted, float margin)
{
    const int count = m_particles.Count();
    const auto chunks = static_cast<std::size_t>(WorkerPool::ChunkCount(count, CHUNK));
    if (m_chunkSolids.size() < chunks)
    {
        m_chunkSolids.resize(chunks);
    }
    // Near enough to matter this step: the kernel's reach plus the particle, plus a radius of slack for the
    // corrections of the iterations.
    const float reach = margin + m_settings.particleRadius;
    const float keep = reach + m_settings.particleRadius;
    m_pool.For(count, CHUNK, [&](int begin, int end, int chunk) {
        std::vector<SolidPair>& pairs = m_chunkSolids[static_cast<std::size_t>(chunk)].pairs;
        std::vector<std::uint32_t>& near = m_chunkSolids[static_cast<std::size_t>(chunk)].near;
        pairs.clear();
        near.clear();
        if (m_solids.empty())
        {
            return;
        }
        // Broad phase: the solids whose bounds reach the chunk's (sorted particles make compact chunks), so that
        // particles far from every solid cost one pass over their chunk.
        Vector3 low(std::numeric_limits<float>::max());
        Vector3 high(-std::numeric_limits<float>::max());
        for (int i = begin; i < end; ++i)
        {
            const Vector3 p = predicted.Get(static_cast<std::size_t>(i));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        low -= Vector3(reach);
        high += Vector3(reach);
        for (std::size_t k = 0; k < m_solids.size(); ++k)
        {
            const Solid& solid = m_solids[k];
            if (glm::all(glm::lessThanEqual(solid.boundsMin, high)) && glm::all(glm::lessThanEqual(low, solid.boundsMax)))
            {
                near.push_back(static_cast<std::uint32_t>(k));
            }
        }
        if (near.empty())
        {
            return;
        }
        for (int i = begin; i < end; ++i)
        {
            const Vector3 p = predicted.Get(static_cast<std::size_t>(i));
            for (const std::uint32_t k : near)
            {
                const Solid& solid = m_solids[k];
                if (p.x >= solid.boundsMin.x - reach && p.x <= solid.boundsMax.x + reach &&
                    p.y >= solid.boundsMin.y - reach && p.y <= solid.boundsMax.y + reach &&
                    p.z >= solid.boundsMin.z - reach && p.z <= solid.boundsMax.z + reach)
                {
                    Vector3 normal;
                    const float distance = SolidDistance(solid, glm::conjugate(solid.rotation), p, normal);
                    if (distance < keep)
                    {
                        pairs.push_back({static_cast<std::uint32_t>(i), k, distance, normal});
                    }
                }
            }
        }
    });
}

// ------------------------------------------------------------------------------------------------------------------
// [SECTION] The pair loops
// ------------------------------------------------------------------------------------------------------------------

float FluidSolver::BoundaryDensity(const Vector3& p, const SolidPair* pairs, std::size_t pairCount,
                                   Vector3& gradient) const
{
    // Walls and solids count as fluid at rest on their far side, so that particles next to them are not short
    // of neighbours (which would let them pack tighter against a wall than anywhere else).
    float density = 0.0f;
    gradient = Vector3(0.0f);
    float slope = 0.0f;
    if (m_settings.useContainer)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            density += m_kernel.WallDensity(p[axis] - m_settings.containerMin[axis], slope);
            gradient[axis] += slope;
            density += m_kernel.WallDensity(m_settings.containerMax[axis] - p[axis], slope);
            gradient[axis] -= slope;
        }
    }
    // Solids overlap each other (a ball sits in its cone): adding their shares would count the overlap twice
    // and squeeze a particle in the crease between them, so only the nearest solid counts.
    float solidDensity = 0.0f;
    Vector3 solidGradient(0.0f);
    for (std::size_t k = 0; k < pairCount; ++k)
    {
        if (m_solids[pairs[k].solid].trigger)
        {
            continue;
        }
        const float share = m_kernel.WallDensity(pairs[k].distance, slope);
        if (share > solidDensity)
        {
            solidDensity = share;
            solidGradient = pairs[k].normal * slope;
        }
    }
    // Never more than a flat wall right against the particle gives (the container's corners included).
    const float limit = m_kernel.WallDensity(0.0f, slope);
    const float total = density + solidDensity;
    if (total > limit)
    {
        const float scale = limit / total;
        gradient = (gradient + solidGradient) * scale;
        return limit;
    }
    gradient += solidGradient;
    return total;
}

Vector3 FluidSolver::SolidVelocity(const Solid& solid, std::size_t particle) const
{
    return m_carried[m_particles.EmitterSlots()[particle]] != 0 ? Vector3(0.0f) : solid.velocity;
}

// The solid pairs of particle i: pairs of a chunk are in particle order, and the loops walk them with a cursor.
std::size_t FluidSolver::PairsOf(int i, const std::vector<SolidPair>* pairs, std::size_t& cursor) const
{
    if (pairs == nullptr)
    {
        return 0;
    }
    const std::size_t first = cursor;
    while (cursor < pairs->size() && (*pairs)[cursor].particle == static_cast<std::uint32_t>(i))
    {
        ++cursor;
    }
    return cursor - first;
}

PairSums::Kernel FluidSolver::SumKernel() const
{
    return {.h = m_kernel.h,
            .hSquared = m_kernel.hSquared,
            .gradientScale = m_kernel.gradientScale,
            .cohesionScale = m_kernel.cohesionScale,
            .cohesionOffset = m_kernel.cohesionOffset};
}

void FluidSolver::SolveDensity(bool lastIteration)
{
    const int count = m_particles.Count();
    const Packed* from = m_particles.PackedA().data();
    Packed* to = m_particles.PackedB().data();
    float* lambda = m_particles.Lambdas().data();
    float* density = m_particles.Densities().data();
    // The sums leave out the poly6 scale, and count h^6 for each padding entry of a list.
    const float sumScale = m_particleVolume * m_kernel.valueScale;
    const float padding = m_kernel.hSquared * m_kernel.hSquared * m_kernel.hSquared;
    const float self = m_selfDensity;
    const float inverseDenominator = m_inverseDenominator;
    const PairSums::Kernel kernel = SumKernel();
    const auto chunks = static_cast<std::size_t>(WorkerPool::ChunkCount(count, CHUNK));
    if (lastIteration)
    {
        m_chunkError.assign(chunks, 0.0);
        m_chunkMaxError.assign(chunks, 0.0f);
    }

    const bool boundaries = m_settings.useContainer || !m_solids.empty();
    const float boundaryReach = m_settings.useContainer ? m_kernel.h : 0.0f;
    const Vector3 innerLow = m_settings.containerMin + Vector3(boundaryReach);
    const Vector3 innerHigh = m_settings.containerMax - Vector3(boundaryReach);

    // Walls as -inf..inf in the fourth lane, which holds no coordinate.
    constexpr float INFINITE = std::numeric_limits<float>::infinity();
    const Float4 wallLow = Float4::Set(innerLow.x, innerLow.y, innerLow.z, -INFINITE);
    const Float4 wallHigh = Float4::Set(innerHigh.x, innerHigh.y, innerHigh.z, INFINITE);

    m_pool.For(count, CHUNK, [&](int begin, int end, int chunk) {
        float sums[CHUNK];
        PairSums::Density(m_grid, from, begin, end, kernel, sums);

        // Copies of what the loop reads: the calls and stores in it would otherwise have it read again from the
        // closure for every particle.
        const Packed* const positions = from;
        Packed* const out = to;
        float* const multipliers = lambda;
        float* const densities = density;
        const bool nearWalls = boundaryReach > 0.0f;
        const bool counting = lastIteration;
        double errorSum = 0.0;
        float errorMax = 0.0f;
        ChunkSolids& solids = m_chunkSolids[static_cast<std::size_t>(chunk)];
        std::vector<SolidPair>* pairs = m_solids.empty() ? nullptr : &solids.pairs;
        std::vector<BoundaryGradient>& gradients = solids.boundary;
        gradients.clear();
        std::size_t cursor = 0;
        for (int i = begin; i < end; ++i)
        {
            const auto si = static_cast<std::size_t>(i);
            const Packed own = positions[si];
            float rho = self + sumScale * (sums[i - begin] - static_cast<float>(m_grid.Padding(i)) * padding);
            if (boundaries)
            {
                const std::size_t first = cursor;
                const std::size_t pairCount = PairsOf(i, pairs, cursor);
                const Vector3 p(own.x, own.y, own.z);
                const Float4 at = Float4::LoadAligned(&positions[si].x);
                const bool nearWall = nearWalls && (MoveMask(Less(at, wallLow)) | MoveMask(Less(wallHigh, at))) != 0;
                if (pairCount > 0 || nearWall)
                {
                    BoundaryGradient& entry = gradients.emplace_back();
                    entry.particle = static_cast<std::uint32_t>(i);
                    rho += BoundaryDensity(p, pairs != nullptr ? pairs->data() + first : nullptr, pairCount,
                                           entry.gradient);
                }
            }
            const float c = rho - 1.0f;
            densities[si] = rho;
            // The multiplier accumulates over iterations and steps but never turns positive: the constraint only
            // pushes apart. A particle short of neighbours (at the free surface) is not pulled inwards, which
            // would clump the surface; cohesion is a force of its own.
            const float before = multipliers[si];
            const float total = MinWithoutBranch(before - c * inverseDenominator, 0.0f);
            out[si] = {own.x, own.y, own.z, total - before};
            multipliers[si] = total;
            if (counting)
            {
                errorSum += static_cast<double>(c > 0.0f ? c : 0.0f);
                errorMax = c > errorMax ? c : errorMax;
            }
        }
        if (counting)
        {
            m_chunkError[static_cast<std::size_t>(chunk)] = errorSum;
            m_chunkMaxError[static_cast<std::size_t>(chunk)] = errorMax;
        }
    });
}

void FluidSolver::Correct(const std::vector<Packed>& fromBuffer, std::vector<Packed>& toBuffer, bool storedBoundary,
                          bool lastIteration, float seconds)
{
    const Packed* from = fromBuffer.data();
    Packed* to = toBuffer.data();
    const Vec3Array& start = m_particles.Positions();
    const float overRelaxation = m_settings.overRelaxation;
    const float scale = m_particleVolume * overRelaxation;
    const float radius = m_settings.particleRadius;
    const bool contain = m_settings.useContainer;
    const Vector3 low = m_settings.containerMin + Vector3(radius);
    const Vector3 high = glm::max(m_settings.containerMax - Vector3(radius), low);
    // Friction works on the last iteration's corrections, each particle's by how far its sauce has set.
    const bool rubbing = lastIteration && (m_settings.solidFriction > 0.0f || m_settings.freshFriction > 0.0f);
    const float setFriction = m_settings.solidFriction;
    const float freshFriction = m_settings.settingSeconds > 0.0f ? m_settings.freshFriction : setFriction;
    const float settingRate = m_settings.settingSeconds > 0.0f ? 1.0f / m_settings.settingSeconds : 0.0f;
    const float* ages = m_particles.Ages().data();
    const float touching = radius * (1.0f + TOUCHING);
    const float boundaryReach = contain ? m_kernel.h : 0.0f;
    const Vector3 innerLow = m_settings.containerMin + Vector3(boundaryReach);
    const Vector3 innerHigh = m_settings.containerMax - Vector3(boundaryReach);
    const PairSums::Kernel kernel = SumKernel();

    // The particles near no wall and no solid, most of them, are corrected four lanes at a time (the same
    // operations, so the same values): walls as -inf..inf in the fourth lane, which holds no coordinate.
    constexpr float INFINITE = std::numeric_limits<float>::infinity();
    const Float4 scale4 = Float4::Splat(scale);
    const Float4 wallLow = Float4::Set(innerLow.x, innerLow.y, innerLow.z, -INFINITE);
    const Float4 wallHigh = Float4::Set(innerHigh.x, innerHigh.y, innerHigh.z, INFINITE);
    const Float4 clampLow = Float4::Set(low.x, low.y, low.z, 0.0f);
    const Float4 clampHigh = Float4::Set(high.x, high.y, high.z, 0.0f);
    const Float4 coordinates = Float4::FirstLanes(3);

    m_pool.For(m_particles.Count(), CHUNK, [&](int begin, int end, int chunk) {
        // One more than the chunk: the last sum is read four floats at a time too (its fourth lane, the next sum's
        // first, is set, though no result takes it).
        Vector3 sums[CHUNK + 1];
        PairSums::Correct(m_grid, from, begin, end, kernel, sums);
        sums[end - begin] = Vector3(0.0f);

        std::vector<SolidPair>* pairs = m_solids.empty() ? nullptr : &m_chunkSolids[static_cast<std::size_t>(chunk)].pairs;
        const std::vector<BoundaryGradient>& gradients = m_chunkSolids[static_cast<std::size_t>(chunk)].boundary;
        std::size_t pair = 0;
        std::size_t gradient = 0;
        for (int i = begin; i < end; ++i)
        {
            const auto si = static_cast<std::size_t>(i);
            if (pairs == nullptr || pair >= pairs->size() || (*pairs)[pair].particle != static_cast<std::uint32_t>(i))
            {
                const Float4 at = Float4::LoadAligned(&from[si].x);
                if (!contain || (MoveMask(Less(at, wallLow)) | MoveMask(Less(wallHigh, at))) == 0)
                {
                    const Float4 moved = MulAdd(scale4, Float4::Load(&sums[i - begin].x), at);
                    const Float4 p = contain ? Min(Max(moved, clampLow), clampHigh) : Keep(coordinates, moved);
                    float lanes[4];
                    p.Store(lanes);
                    if (std::isfinite(lanes[0] + lanes[1] + lanes[2]))
                    {
                        p.StoreAligned(&to[si].x);
                        continue;
                    }
                }
            }
            const Packed own = from[si];
            const Vector3 from3(own.x, own.y, own.z);
            Vector3 p = from3 + scale * sums[i - begin];
            const std::size_t first = pair;
            const std::size_t pairCount = PairsOf(i, pairs, pair);
            // Near a boundary or not is alike for particles next to each other in the sorted order; whether a
            // particle's multiplier changed is not, so that is left to the arithmetic (a push times 0).
            if (pairCount > 0 || (contain && (glm::any(glm::lessThan(from3, innerLow)) ||
                                              glm::any(glm::greaterThan(from3, innerHigh)))))
            {
                Vector3 push(0.0f);
                if (storedBoundary)
                {
                    while (gradient < gradients.size() && gradients[gradient].particle < static_cast<std::uint32_t>(i))
                    {
                        ++gradient;
                    }
                    if (gradient < gradients.size() && gradients[gradient].particle == static_cast<std::uint32_t>(i))
                    {
                        push = gradients[gradient].gradient;
                    }
                }
                else
                {
                    BoundaryDensity(from3, pairs != nullptr ? pairs->data() + first : nullptr, pairCount, push);
                }
                // Walls have no constraint of their own, so only this particle's multiplier pushes it off them.
                p += (overRelaxation * own.w) * push;
            }
            if (contain)
            {
                p = glm::clamp(p, low, high);
            }
            for (std::size_t k = first; k < first + pairCount; ++k)
            {
                SolidPair& near = (*pairs)[k];
                const Solid& solid = m_solids[near.solid];
                if (solid.trigger)
                {
                    continue;
                }
                // The distance last measured or carried, carried on along the normal to where the particle is
                // now (pushed out of the solids before this one included).
                const Vector3& normal = near.normal;
                const float distance = near.distance + glm::dot(normal, p - from3);
                if (distance < radius)
                {
                    p += normal * (radius - distance);
                }
                // Friction holds what touches the solid, not only what the last iteration still pushes out of
                // it: the first iteration's push leaves a resting particle right at the surface, and a coat held
                // only by the particles that happen to sink in again slid off its ball after a few seconds.
                if (rubbing && distance < touching)
                {
                    const float set = settingRate > 0.0f ? std::min(ages[si] * settingRate, 1.0f) : 1.0f;
                    const float friction = freshFriction + (setFriction - freshFriction) * set;
                    if (friction > 0.0f)
                    {
                        // Sliding along the solid, relative to its own motion, is partly taken back.
                        const Vector3 moved = p - start.Get(si) - SolidVelocity(solid, si) * seconds;
                        const Vector3 sliding = moved - normal * glm::dot(moved, normal);
                        p -= sliding * friction;
                    }
                }
            }
            if (!std::isfinite(p.x + p.y + p.z))
            {
                p = start.Get(si);
            }
            // The distances are carried once over the particle's whole move, once it is known: they live through
            // all the iterations of the step, and a share of a move left out of them (a push out of another solid,
            // the friction, the fall-back above) would stay in them until the next step measures them again.
            for (std::size_t k = first; k < first + pairCount; ++k)
            {
                SolidPair& near = (*pairs)[k];
                near.distance += glm::dot(near.normal, p - from3);
            }
            to[si] = {p.x, p.y, p.z, 0.0f};
        }
    });
}

void FluidSolver::PrepareVelocities(bool cohesive, float seconds)
{
    const int count = m_particles.Count();
    const Packed* positions = m_particles.PackedA().data();
    Packed* velocities = m_particles.PackedB().data();
    Packed* normals = m_particles.PackedNormals().data();
    const Vec3Array& start = m_particles.Positions();
    const float* density = m_particles.Densities().data();
    const float inverseStep = 1.0f / seconds;
    const auto velocity = [&](std::size_t s) {
        const Packed& p = positions[s];
        velocities[s] = {(p.x - start.x[s]) * inverseStep, (p.y - start.y[s]) * inverseStep,
                         (p.z - start.z[s]) * inverseStep, density[s]};
    };
    if (!cohesive)
    {
        m_pool.For(count, LINEAR_CHUNK, [&](int begin, int end, int) {
            for (int i = begin; i < end; ++i)
            {
                velocity(static_cast<std::size_t>(i));
            }
        });
        return;
    }
    const float scale = -m_kernel.h * m_particleVolume;
    const PairSums::Kernel kernel = SumKernel();
    m_pool.For(count, CHUNK, [&](int begin, int end, int) {
        Vector3 sums[CHUNK];
        PairSums::Normals(m_grid, positions, begin, end, kernel, sums);
        for (int i = begin; i < end; ++i)
        {
            // Points out of the fluid at its surface, about unit length there; near zero deep inside.
            const Vector3 n = scale * sums[i - begin];
            normals[i] = {n.x, n.y, n.z, 0.0f};
            velocity(static_cast<std::size_t>(i));
        }
    });
}

void FluidSolver::UpdateVelocities(bool cohesive, float seconds)
{
    const Packed* positions = m_particles.PackedA().data();
    const Packed* velocityOf = m_particles.PackedB().data();
    const Packed* normals = cohesive ? m_particles.PackedNormals().data() : nullptr;
    Vec3Array& outPositions = m_particles.Positions();
    Vec3Array& outVelocities = m_particles.Velocities();
    // The sums leave out the poly6 scale.
    const float viscosity = m_settings.viscosity * m_particleVolume * m_kernel.valueScale;
    // The cohesion spline peaks at 1 / (2 pi h^3); scaled so that `cohesion` is about the pull, in m/s², on a
    // particle at the surface of a resting fluid.
    const float cohesion = m_settings.cohesion * 2.0f * Maths::PI * m_particleVolume;
    const float tension = m_settings.surfaceTension;
    const float adhesion = m_settings.adhesion;
    const float reach = m_kernel.h;
    const float radius = m_settings.particleRadius;
    const float maxSpeed = m_settings.maxSpeed;
    const PairSums::Kernel kernel = SumKernel();

    m_pool.For(m_particles.Count(), CHUNK, [&](int begin, int end, int chunk) {
        PairSums::VelocityTerms sums[CHUNK];
        PairSums::Velocity(m_grid, positions, velocityOf, normals, begin, end, kernel, cohesion, tension, sums);

        const std::vector<SolidPair>* pairs =
            m_solids.empty() ? nullptr : &m_chunkSolids[static_cast<std::size_t>(chunk)].pairs;
        std::size_t pair = 0;
        for (int i = begin; i < end; ++i)
        {
            const auto si = static_cast<std::size_t>(i);
            const Packed own = positions[si];
            const Packed ownVelocity = velocityOf[si];
            const PairSums::VelocityTerms& terms = sums[i - begin];
            Vector3 v = Vector3(ownVelocity.x, ownVelocity.y, ownVelocity.z) + viscosity * terms.viscosity -
                        seconds * terms.pull;
            const std::size_t first = pair;
            const std::size_t pairCount = PairsOf(i, pairs, pair);

            // Adhesion: within one kernel radius of a solid, a pull towards it that fades with distance.
            for (std::size_t k = first; k < first + pairCount; ++k)
            {
                const SolidPair& near = (*pairs)[k];
                const Solid& solid = m_solids[near.solid];
                const float gap = near.distance - radius;
                if (solid.trigger || gap >= reach)
                {
                    continue;
                }
                if (gap < 1e-4f)
                {
                    // Contacts are inelastic: the push out of a solid must not become a speed away from it, or a
                    // particle squeezed against it would be flung off.
                    const float away = glm::dot(v - SolidVelocity(solid, si), near.normal);
                    if (away > 0.0f)
                    {
                        v -= near.normal * away;
                    }
                }
                if (adhesion > 0.0f)
                {
                    const float strength = adhesion * (1.0f - std::max(gap, 0.0f) / reach);
                    v -= near.normal * (strength * seconds);
                }
            }

            const float speed = Length(v);
            if (speed > maxSpeed)
            {
                v *= maxSpeed / speed;
            }
            else if (!std::isfinite(speed))
            {
                v = Vector3(0.0f);
            }
            outVelocities.Set(si, v);
            outPositions.Set(si, Vector3(own.x, own.y, own.z));
        }
    });
}

// ------------------------------------------------------------------------------------------------------------------
// [SECTION] Contacts and the collision event
// ------------------------------------------------------------------------------------------------------------------

void FluidSolver::CollectContacts()
{
    if (m_solids.empty())
    {
        return;
    }
    const Vec3Array& positions = m_particles.Positions();
    const float radius = m_settings.particleRadius;
    const float offset = m_settings.contactOffset;
    const int chunks = WorkerPool::ChunkCount(m_particles.Count(), CHUNK);
    for (int chunk = 0; chunk < chunks; ++chunk)
    {
        for (const SolidPair& pair : m_chunkSolids[static_cast<std::size_t>(chunk)].pairs)
        {
            const Solid& solid = m_solids[pair.solid];
            // The carried distance is good to far less than a radius within a step: only pairs it puts near
            // contact are measured again, at the particle's final place. Triggers carry nothing.
            if (!solid.trigger && pair.distance - radius >= offset + radius)
            {
                continue;
            }
            const Vector3 p = positions.Get(pair.particle);
            Vector3 normal;
            const float distance = SolidDistance(solid, glm::conjugate(solid.rotation), p, normal) - radius;
            if (distance < offset)
            {
                m_contacts.push_back({.distance = distance,
                                      .particle = static_cast<int>(pair.particle),
                                      .other = solid.colliderId,
                                      .normal = normal,
                                      .point = p - normal * (distance + radius)});
            }
        }
    }
}


int FluidSolver::SubscribeContacts(ContactHandler handler)
{
    const int id = m_nextSubscription++;
    m_handlers.push_back({id, std::move(handler)});
    return id;
}

void FluidSolver::UnsubscribeContacts(int subscription)
{
    for (Subscription& entry : m_handlers)
    {
        if (entry.id == subscription)
        {
            // While the event is being raised the entry stays (emptied) so the loop over handlers stays valid.
            entry.handler = nullptr;
        }
    }
    if (!m_raising)
    {
        std::erase_if(m_handlers, [](const Subscription& entry) { return !entry.handler; });
    }
}

void FluidSolver::RaiseContacts()
{
    if (m_handlers.empty())
    {
        return;
    }
    m_raising = true;
    // Handlers subscribed while raising hear the next step, not this one.
    const std::size_t count = m_handlers.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (m_handlers[i].handler)
        {
            // A copy: the handler may unsubscribe itself.
            const ContactHandler handler = m_handlers[i].handler;
            handler(*this, m_contacts);
        }
    }
    m_raising = false;
    std::erase_if(m_handlers, [](const Subscription& entry) { return !entry.handler; });
}

} // namespace Engine::Fluid
