#include "Engine/Fluid/FluidSolver.h"

#include "Engine/Base/Assert.h"
#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/PhysicsSolids.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Index
// [SECTION] Set-up: settings, kernel calibration, emitters and particles
// [SECTION] The step: emitters, prediction, sorting, iterations, velocities
// [SECTION] Solids: shapes, near pairs, collision projection
// [SECTION] The pair loops: density constraint, position correction, normals, viscosity and cohesion
// [SECTION] Contacts and the collision event

namespace Engine::Fluid
{

namespace
{

constexpr int CHUNK = NeighbourGrid::CHUNK;

// Four neighbour indices for one round of a pair loop, from list entry k on; past the end of the list the lanes
// hold the particle itself and are masked off. The indices stay in registers: each gather of a round reuses them.
struct NeighbourRound
{
    std::uint32_t i0, i1, i2, i3;
    Float4 use;

    NeighbourRound(const NeighbourGrid::List& list, int k, std::uint32_t self)
    {
        const int remaining = list.count - k;
        if (remaining >= 4)
        {
            if (list.offsets != nullptr)
            {
                const std::int16_t* offsets = list.offsets + k;
                const int base = static_cast<int>(self);
                i0 = static_cast<std::uint32_t>(base + offsets[0]);
                i1 = static_cast<std::uint32_t>(base + offsets[1]);
                i2 = static_cast<std::uint32_t>(base + offsets[2]);
                i3 = static_cast<std::uint32_t>(base + offsets[3]);
            }
            else
            {
                i0 = list.indices[k];
                i1 = list.indices[k + 1];
                i2 = list.indices[k + 2];
                i3 = list.indices[k + 3];
            }
            use = Float4::FirstLanes(4);
            return;
        }
        i0 = list(self, k);
        i1 = remaining > 1 ? list(self, k + 1) : self;
        i2 = remaining > 2 ? list(self, k + 2) : self;
        i3 = self;
        use = Float4::FirstLanes(remaining);
    }

    Float4 Gather(const float* base) const { return Float4::Gather(base, i0, i1, i2, i3); }
};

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
    for (const auto& pairs : m_solidPairs)
    {
        bytes += pairs.capacity() * sizeof(SolidPair);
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
    for (std::size_t slot = 0; slot < m_emitters.size(); ++slot)
    {
        if (m_emitters[slot] != nullptr)
        {
            m_emitters[slot]->Update(seconds);
        }
    }
}

void FluidSolver::Simulate(float seconds)
{
    const int count = m_particles.Count();
    const bool cohesive = m_settings.cohesion > 0.0f || m_settings.surfaceTension > 0.0f;
    m_particles.PrepareStep(cohesive);

    Vec3Array& start = m_particles.Positions();
    Vec3Array& velocity = m_particles.Velocities();
    Vec3Array& predicted = m_particles.Free();
    const int startIndex = m_particles.BufferIndex(start);
    int current = m_particles.BufferIndex(predicted);
    int spare = m_particles.BufferIndex(velocity);

    // Prediction: gravity, the speed limit, and where each particle would go unhindered.
    const Vector3 dv = m_settings.gravity * seconds;
    const float maxSpeed = m_settings.maxSpeed;
    m_pool.For(count, CHUNK * 4, [&](int begin, int end, int) {
        for (int i = begin; i < end; ++i)
        {
            const auto s = static_cast<std::size_t>(i);
            Vector3 v = velocity.Get(s) + dv;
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
    m_particles.Reorder(m_grid.Order(), predicted);
    for (int i = 0; i < count; ++i)
    {
        const auto s = static_cast<std::size_t>(i);
        FluidEmitter* owner = m_emitters[m_particles.EmitterSlots()[s]];
        if (owner != nullptr)
        {
            owner->m_solverIndex[m_particles.IndicesInEmitter()[s]] = i;
        }
    }
    m_grid.BuildLists(predicted, count, m_pool);

    const float margin = m_kernel.h;
    PrepareSolids(margin);
    FindSolidPairs(predicted, margin);

    // Each step starts from (a share of) the last step's pressure, applied in one pass before the iterations: a
    // resting pool then needs the iterations only for what changed, not to build its pressure up from nothing
    // every step. (Folding this pass into the last step's velocity update instead made resting water jitter.)
    bool anyPressure = false;
    for (float& lambda : m_particles.Lambdas())
    {
        lambda *= m_settings.warmStart;
        anyPressure = anyPressure || lambda != 0.0f;
    }
    if (anyPressure)
    {
        Correct(m_particles.Buffer(current), m_particles.Buffer(spare), m_particles.Buffer(startIndex),
                m_particles.Lambdas().data(), false, seconds);
        std::swap(current, spare);
    }
    for (int iteration = 0; iteration < m_settings.iterations; ++iteration)
    {
        const bool last = iteration + 1 == m_settings.iterations;
        SolveDensity(m_particles.Buffer(current), last);
        Correct(m_particles.Buffer(current), m_particles.Buffer(spare), m_particles.Buffer(startIndex),
                m_particles.LambdaChanges().data(), last, seconds);
        std::swap(current, spare);
    }
    if (cohesive)
    {
        ComputeNormals(m_particles.Buffer(current));
    }
    UpdateVelocities(m_particles.Buffer(startIndex), m_particles.Buffer(current), m_particles.Buffer(spare), seconds);
    m_particles.SetRoles(current, spare);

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
    if (m_solidPairs.size() < chunks)
    {
        m_solidPairs.resize(chunks);
    }
    // Near enough to matter this step: the kernel's reach plus the particle, plus a radius of slack for the
    // corrections of the iterations.
    const float reach = margin + m_settings.particleRadius;
    const float keep = reach + m_settings.particleRadius;
    m_pool.For(count, CHUNK, [&](int begin, int end, int chunk) {
        std::vector<SolidPair>& pairs = m_solidPairs[static_cast<std::size_t>(chunk)];
        pairs.clear();
        if (m_solids.empty())
        {
            return;
        }
        for (int i = begin; i < end; ++i)
        {
            const Vector3 p = predicted.Get(static_cast<std::size_t>(i));
            for (std::size_t k = 0; k < m_solids.size(); ++k)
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
                        pairs.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(k), distance, normal});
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

void FluidSolver::MeasurePairs(const Vector3& p, SolidPair* pairs, std::size_t pairCount) const
{
    for (std::size_t k = 0; k < pairCount; ++k)
    {
        const Solid& solid = m_solids[pairs[k].solid];
        pairs[k].distance = SolidDistance(solid, glm::conjugate(solid.rotation), p, pairs[k].normal);
    }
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

void FluidSolver::SolveDensity(const Vec3Array& predicted, bool lastIteration)
{
    const int count = m_particles.Count();
    const float* px = predicted.x.data();
    const float* py = predicted.y.data();
    const float* pz = predicted.z.data();
    float* lambda = m_particles.Lambdas().data();
    float* change = m_particles.LambdaChanges().data();
    float* density = m_particles.Densities().data();
    const float volume = m_particleVolume;
    const float self = m_selfDensity;
    const float inverseDenominator = m_inverseDenominator;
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

    m_pool.For(count, CHUNK, [&](int begin, int end, int chunk) {
        double errorSum = 0.0;
        float errorMax = 0.0f;
        std::vector<SolidPair>* pairs = m_solids.empty() ? nullptr : &m_solidPairs[static_cast<std::size_t>(chunk)];
        std::size_t cursor = 0;
        for (int i = begin; i < end; ++i)
        {
            const auto si = static_cast<std::size_t>(i);
            const Float4 xi = Float4::Splat(px[si]), yi = Float4::Splat(py[si]), zi = Float4::Splat(pz[si]);
            Float4 sumW = Float4::Zero();
            const NeighbourGrid::List list = m_grid.Neighbours(i);
            for (int k = 0; k < list.count; k += 4)
            {
                const NeighbourRound round(list, k, static_cast<std::uint32_t>(i));
                const Float4 dx = xi - round.Gather(px);
                const Float4 dy = yi - round.Gather(py);
                const Float4 dz = zi - round.Gather(pz);
                sumW += m_kernel.Value(dx * dx + dy * dy + dz * dz, round.use);
            }
            float rho = self + volume * Sum(sumW);
            if (boundaries)
            {
                const std::size_t first = cursor;
                const std::size_t pairCount = PairsOf(i, pairs, cursor);
                const Vector3 p(px[si], py[si], pz[si]);
                const bool nearWall = boundaryReach > 0.0f && (glm::any(glm::lessThan(p, innerLow)) ||
                                                                glm::any(glm::greaterThan(p, innerHigh)));
                if (pairCount > 0 || nearWall)
                {
                    SolidPair* own = pairs != nullptr ? pairs->data() + first : nullptr;
                    MeasurePairs(p, own, pairCount);
                    Vector3 unused;
                    rho += BoundaryDensity(p, own, pairCount, unused);
                }
            }
            const float c = rho - 1.0f;
            density[si] = rho;
            // The multiplier accumulates over iterations and steps but never turns positive: the constraint only
            // pushes apart. A particle short of neighbours (at the free surface) is not pulled inwards, which
            // would clump the surface; cohesion is a force of its own.
            const float total = std::min(lambda[si] - c * inverseDenominator, 0.0f);
            change[si] = total - lambda[si];
            lambda[si] = total;
            if (lastIteration && c > 0.0f)
            {
                errorSum += c;
                errorMax = std::max(errorMax, c);
            }
        }
        if (lastIteration)
        {
            m_chunkError[static_cast<std::size_t>(chunk)] = errorSum;
            m_chunkMaxError[static_cast<std::size_t>(chunk)] = errorMax;
        }
    });
}

void FluidSolver::Correct(const Vec3Array& from, Vec3Array& to, const Vec3Array& start, const float* lambda,
                          bool lastIteration, float seconds)
{
    const int count = m_particles.Count();
    const float* px = from.x.data();
    const float* py = from.y.data();
    const float* pz = from.z.data();
    const float scale = m_particleVolume * m_settings.overRelaxation;
    const float radius = m_settings.particleRadius;
    const bool contain = m_settings.useContainer;
    const Vector3 low = m_settings.containerMin + Vector3(radius);
    const Vector3 high = glm::max(m_settings.containerMax - Vector3(radius), low);
    const float friction = lastIteration ? m_settings.solidFriction : 0.0f;
    const float boundaryReach = contain ? m_kernel.h : 0.0f;
    const Vector3 innerLow = m_settings.containerMin + Vector3(boundaryReach);
    const Vector3 innerHigh = m_settings.containerMax - Vector3(boundaryReach);

    m_pool.For(count, CHUNK, [&](int begin, int end, int chunk) {
        std::vector<SolidPair>* pairs = m_solids.empty() ? nullptr : &m_solidPairs[static_cast<std::size_t>(chunk)];
        std::size_t pair = 0;
        for (int i = begin; i < end; ++i)
        {
            const auto si = static_cast<std::size_t>(i);
            const Float4 xi = Float4::Splat(px[si]), yi = Float4::Splat(py[si]), zi = Float4::Splat(pz[si]);
            const Float4 li = Float4::Splat(lambda[si]);
            Float4 cx = Float4::Zero(), cy = Float4::Zero(), cz = Float4::Zero();
            const NeighbourGrid::List list = m_grid.Neighbours(i);
            for (int k = 0; k < list.count; k += 4)
            {
                const NeighbourRound round(list, k, static_cast<std::uint32_t>(i));
                const Float4 dx = xi - round.Gather(px);
                const Float4 dy = yi - round.Gather(py);
                const Float4 dz = zi - round.Gather(pz);
                const Float4 g = m_kernel.Gradient(dx * dx + dy * dy + dz * dz, round.use);
                const Float4 f = g * (li + round.Gather(lambda));
                cx += f * dx;
                cy += f * dy;
                cz += f * dz;
            }
            const Vector3 from3(px[si], py[si], pz[si]);
            Vector3 p = from3 + scale * Vector3(Sum(cx), Sum(cy), Sum(cz));
            const std::size_t first = pair;
            const std::size_t pairCount = PairsOf(i, pairs, pair);
            if (lambda[si] != 0.0f && (pairCount > 0 || (contain && (glm::any(glm::lessThan(from3, innerLow)) ||
                                                                      glm::any(glm::greaterThan(from3, innerHigh))))))
            {
                Vector3 gradient;
                BoundaryDensity(from3, pairs != nullptr ? pairs->data() + first : nullptr, pairCount, gradient);
                // Walls have no constraint of their own, so only this particle's multiplier pushes it off them.
                p += (m_settings.overRelaxation * lambda[si]) * gradient;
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
                // The distance measured at the start of the iteration, carried along the normal.
                const Vector3& normal = near.normal;
                const float distance = near.distance + glm::dot(normal, p - from3);
                near.distance = distance;
                if (distance < radius)
                {
                    p += normal * (radius - distance);
                    near.distance = radius;
                    if (friction > 0.0f)
                    {
                        // Sliding along the solid, relative to its own motion, is partly taken back.
                        const Vector3 moved = p - start.Get(si) - solid.velocity * seconds;
                        const Vector3 sliding = moved - normal * glm::dot(moved, normal);
                        p -= sliding * friction;
                    }
                }
            }
            if (!std::isfinite(p.x + p.y + p.z))
            {
                p = start.Get(si);
            }
            to.Set(si, p);
        }
    });
}

void FluidSolver::ComputeNormals(const Vec3Array& predicted)
{
    const int count = m_particles.Count();
    const float* px = predicted.x.data();
    const float* py = predicted.y.data();
    const float* pz = predicted.z.data();
    Vec3Array& normals = m_particles.Normals();
    const float scale = m_kernel.h * m_particleVolume;
    m_pool.For(count, CHUNK, [&](int begin, int end, int) {
        for (int i = begin; i < end; ++i)
        {
            const auto si = static_cast<std::size_t>(i);
            const Float4 xi = Float4::Splat(px[si]), yi = Float4::Splat(py[si]), zi = Float4::Splat(pz[si]);
            Float4 nx = Float4::Zero(), ny = Float4::Zero(), nz = Float4::Zero();
            const NeighbourGrid::List list = m_grid.Neighbours(i);
            for (int k = 0; k < list.count; k += 4)
            {
                const NeighbourRound round(list, k, static_cast<std::uint32_t>(i));
                const Float4 dx = xi - round.Gather(px);
                const Float4 dy = yi - round.Gather(py);
                const Float4 dz = zi - round.Gather(pz);
                const Float4 g = m_kernel.Gradient(dx * dx + dy * dy + dz * dz, round.use);
                nx += g * dx;
                ny += g * dy;
                nz += g * dz;
            }
            // Points out of the fluid at its surface, about unit length there; near zero deep inside.
            normals.Set(si, Vector3(-scale * Sum(nx), -scale * Sum(ny), -scale * Sum(nz)));
        }
    });
}

void FluidSolver::UpdateVelocities(const Vec3Array& start, const Vec3Array& predicted, Vec3Array& velocities,
                                   float seconds)
{
    const int count = m_particles.Count();
    const float* px = predicted.x.data();
    const float* py = predicted.y.data();
    const float* pz = predicted.z.data();
    const float* sx = start.x.data();
    const float* sy = start.y.data();
    const float* sz = start.z.data();
    const float* density = m_particles.Densities().data();
    const Vec3Array& normals = m_particles.Normals();
    const bool cohesive = m_settings.cohesion > 0.0f || m_settings.surfaceTension > 0.0f;
    const float inverseStep = 1.0f / seconds;
    const float viscosity = m_settings.viscosity * m_particleVolume;
    // The cohesion spline peaks at 1 / (2 pi h^3); scaled so that `cohesion` is about the pull, in m/s², on a
    // particle at the surface of a resting fluid.
    const float cohesion = m_settings.cohesion * 2.0f * Maths::PI * m_particleVolume;
    const float tension = m_settings.surfaceTension;
    const float adhesion = m_settings.adhesion;
    const float reach = m_kernel.h;
    const float radius = m_settings.particleRadius;
    const float maxSpeed = m_settings.maxSpeed;

    m_pool.For(count, CHUNK, [&](int begin, int end, int chunk) {
        const std::vector<SolidPair>* pairs =
            m_solids.empty() ? nullptr : &m_solidPairs[static_cast<std::size_t>(chunk)];
        std::size_t pair = 0;
        for (int i = begin; i < end; ++i)
        {
            const auto si = static_cast<std::size_t>(i);
            const Vector3 vi((px[si] - sx[si]) * inverseStep, (py[si] - sy[si]) * inverseStep,
                             (pz[si] - sz[si]) * inverseStep);
            const Float4 xi = Float4::Splat(px[si]), yi = Float4::Splat(py[si]), zi = Float4::Splat(pz[si]);
            const Float4 vxi = Float4::Splat(vi.x), vyi = Float4::Splat(vi.y), vzi = Float4::Splat(vi.z);
            const Float4 step = Float4::Splat(inverseStep);
            Float4 ax = Float4::Zero(), ay = Float4::Zero(), az = Float4::Zero(); // viscosity
            Float4 fx = Float4::Zero(), fy = Float4::Zero(), fz = Float4::Zero(); // cohesion and tension
            const NeighbourGrid::List list = m_grid.Neighbours(i);
            for (int k = 0; k < list.count; k += 4)
            {
                const NeighbourRound round(list, k, static_cast<std::uint32_t>(i));
                const Float4 pxj = round.Gather(px);
                const Float4 pyj = round.Gather(py);
                const Float4 pzj = round.Gather(pz);
                const Float4 dx = xi - pxj, dy = yi - pyj, dz = zi - pzj;
                const Float4 r2 = dx * dx + dy * dy + dz * dz;
                const Float4 w = m_kernel.Value(r2, round.use);
                ax += w * ((pxj - round.Gather(sx)) * step - vxi);
                ay += w * ((pyj - round.Gather(sy)) * step - vyi);
                az += w * ((pzj - round.Gather(sz)) * step - vzi);
                if (cohesive)
                {
                    // Akinci-style: pairs attract by the cohesion spline, and the surface is pulled flat by the
                    // difference of normals; both are boosted where neighbours are few (K).
                    const Float4 k2 = Float4::Splat(2.0f) /
                                      (Float4::Splat(density[si]) + round.Gather(density));
                    const Float4 pull = k2 * Float4::Splat(cohesion) * m_kernel.CohesionOverDistance(r2, round.use);
                    const Float4 flat = Keep(And(round.use, Less(r2, Float4::Splat(m_kernel.hSquared))),
                                             k2 * Float4::Splat(tension));
                    fx += pull * dx + flat * (Float4::Splat(normals.x[si]) - round.Gather(normals.x.data()));
                    fy += pull * dy + flat * (Float4::Splat(normals.y[si]) - round.Gather(normals.y.data()));
                    fz += pull * dz + flat * (Float4::Splat(normals.z[si]) - round.Gather(normals.z.data()));
                }
            }
            Vector3 v = vi + viscosity * Vector3(Sum(ax), Sum(ay), Sum(az)) -
                        seconds * Vector3(Sum(fx), Sum(fy), Sum(fz));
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
                    const float away = glm::dot(v - solid.velocity, near.normal);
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
            velocities.Set(si, v);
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
        for (const SolidPair& pair : m_solidPairs[static_cast<std::size_t>(chunk)])
        {
            const Solid& solid = m_solids[pair.solid];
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
