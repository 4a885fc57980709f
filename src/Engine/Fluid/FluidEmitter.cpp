/*
 * Pours a stream of particles into the shared solver and tracks each one by a stable index of its
 * own. m_solverIndex maps that index to the solver's particle, with -1 for none, m_life holds its
 * remaining seconds and m_freeIndices stacks the indices ready for use. OnCreate must find the
 * solver before anything can be added. Each Update then moves particles along with the carrier,
 * removes expired ones, ages the rest and finally pours new layers.
 */
#include "Engine/Fluid/FluidEmitter.h"

#include "Engine/Base/Assert.h"
#include "Engine/Base/Errors.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine::Fluid
{

namespace
{

// Each layer of the stream is turned by the golden angle against the one before, so that the particles of
// successive layers never line up into columns.
constexpr float GOLDEN_ANGLE = 2.39996323f;

} // namespace

// Negative settings are raised to 0 before the arrays are sized from them.
FluidEmitter::FluidEmitter(const EmitterSettings& settings) : m_settings(settings)
{
    m_settings.maxParticles = std::max(m_settings.maxParticles, 0);
    m_settings.nozzleRadius = std::max(m_settings.nozzleRadius, 0.0f);
    m_settings.emissionSpeed = std::max(m_settings.emissionSpeed, 0.0f);
    const auto count = static_cast<std::size_t>(m_settings.maxParticles);
    m_life.assign(count, 0.0f);
    m_solverIndex.assign(count, -1);
    m_freeIndices.reserve(count);
    // Pushed from high to low because TakeFreeIndex pops from the back, so index 0 is handed out
    // first.
    for (int index = m_settings.maxParticles - 1; index >= 0; --index)
    {
        m_freeIndices.push_back(static_cast<std::uint32_t>(index));
    }
}

FluidEmitter::~FluidEmitter()
{
    // OnDestroy and ForgetSolver both null the pointer, so an emitter that went through either is
    // not unregistered again here.
    if (m_solver != nullptr)
    {
        m_solver->Unregister(*this);
    }
}

void FluidEmitter::OnCreate()
{
    m_solver = &GetScene().System<FluidSolver>();
    m_slot = m_solver->Register(*this);
}

void FluidEmitter::OnDestroy()
{
    if (m_solver != nullptr)
    {
        // KillAll does nothing without a solver, so it has to run before the pointer is cleared.
        KillAll();
        m_solver->Unregister(*this);
        m_solver = nullptr;
    }
}

// Drops the solver without calling it. With every entry at -1, IsLive is false and the particle
// getters return zero instead of following the null pointer.
void FluidEmitter::ForgetSolver()
{
    m_solver = nullptr;
    m_liveCount = 0;
    std::fill(m_solverIndex.begin(), m_solverIndex.end(), -1);
}

void FluidEmitter::SetEmissionSpeed(float speed)
{
    // NaN and infinity count as 0, which stops the stream.
    speed = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
    if (m_settings.emissionSpeed <= 0.0f && speed > 0.0f && m_solver != nullptr)
    {
        // A stream that starts pours its first layer at the next update rather than one spacing later.
        m_travelled = m_solver->ParticleSpacing();
    }
    m_settings.emissionSpeed = speed;
}

void FluidEmitter::SetNozzleRadius(float radius)
{
    m_settings.nozzleRadius = std::isfinite(radius) ? std::max(radius, 0.0f) : 0.0f;
}

// Live particles below the new count keep their index and life; those at or above it are removed.
void FluidEmitter::SetMaxParticles(int count)
{
    count = std::max(count, 0);
    if (m_solver != nullptr)
    {
        // Must come before the resize, which would discard the solver indices needed for the
        // removal.
        for (int index = count; index < m_settings.maxParticles; ++index)
        {
            if (m_solverIndex[static_cast<std::size_t>(index)] >= 0)
            {
                m_solver->RemoveParticle(m_solverIndex[static_cast<std::size_t>(index)]);
            }
        }
    }
    const auto size = static_cast<std::size_t>(count);
    m_life.resize(size, 0.0f);
    m_solverIndex.resize(size, -1);
    m_settings.maxParticles = count;
    // Rebuilt from scratch, since the old list may name indices past the new end. With a count of
    // 4 and index 1 live it becomes 3, 2, 0, and 0 is taken next.
    m_freeIndices.clear();
    for (int index = count - 1; index >= 0; --index)
    {
        if (m_solverIndex[static_cast<std::size_t>(index)] < 0)
        {
            m_freeIndices.push_back(static_cast<std::uint32_t>(index));
        }
    }
}

void FluidEmitter::SetCarrier(SceneObject* carrier)
{
    m_carrier = carrier;
    // The stored pose belongs to the previous carrier. Forgetting it makes the next Carry only
    // record a pose, so particles do not jump by the distance between the two carriers.
    m_carrierKnown = false;
}

void FluidEmitter::Carry()
{
    SceneObject* carrier = m_carrier.Get();
    if (carrier == nullptr)
    {
        m_carrierKnown = false;
        return;
    }
    const Transform& transform = carrier->GetTransform();
    const Vector3 position = transform.Position();
    const Quaternion rotation = transform.Rotation();
    const bool moved = position != m_carrierPosition || rotation != m_carrierRotation;
    if (m_carrierKnown && moved && m_liveCount > 0)
    {
        // The rotation from the carrier's last pose to its present one. Each particle's offset
        // from the old position is turned and added to the new one: a carrier going from (0,0,0)
        // to (1,0,0) unturned takes a particle at (0,2,0) to (1,2,0). Velocities are turned too,
        // but the carrier's own speed is not added.
        const Quaternion turn = glm::normalize(rotation * glm::inverse(m_carrierRotation));
        for (const std::int32_t particle : m_solverIndex)
        {
            if (particle >= 0)
            {
                const Vector3 p = m_solver->ParticlePosition(particle);
                m_solver->PlaceParticle(particle, position + turn * (p - m_carrierPosition),
                                        turn * m_solver->ParticleVelocity(particle));
            }
        }
    }
    m_carrierPosition = position;
    m_carrierRotation = rotation;
    m_carrierKnown = true;
}

void FluidEmitter::KillAll()
{
    if (m_solver == nullptr)
    {
        return;
    }
    for (std::size_t index = 0; index < m_solverIndex.size(); ++index)
    {
        if (m_solverIndex[index] < 0)
        {
            continue;
        }
        if (m_solver->IsRaisingContacts())
        {
            // The contacts being handed out name solver indices that a removal now would reshuffle.
            m_life[index] = 0.0f;
        }
        else
        {
            m_solver->RemoveParticle(m_solverIndex[index]);
        }
    }
}

bool FluidEmitter::IsLive(int index) const
{
    return index >= 0 && index < m_settings.maxParticles && m_solverIndex[static_cast<std::size_t>(index)] >= 0;
}

// Zero, a negative value or NaN makes the next Update remove the particle. An index in range
// without a live particle is ignored; one out of range throws.
void FluidEmitter::SetRemainingLife(int index, float seconds)
{
    if (index < 0 || index >= m_settings.maxParticles)
    {
        throw OutOfRangeError("particle index " + std::to_string(index) + " is outside the emitter's " +
                              std::to_string(m_settings.maxParticles) + " particles");
    }
    if (m_solverIndex[static_cast<std::size_t>(index)] >= 0)
    {
        m_life[static_cast<std::size_t>(index)] = seconds;
    }
}

int FluidEmitter::SolverIndex(int index) const
{
    return IsLive(index) ? m_solverIndex[static_cast<std::size_t>(index)] : -1;
}

Vector3 FluidEmitter::ParticlePosition(int index) const
{
    const int particle = SolverIndex(index);
    return particle >= 0 ? m_solver->ParticlePosition(particle) : Vector3(0.0f);
}

Vector3 FluidEmitter::ParticleVelocity(int index) const
{
    const int particle = SolverIndex(index);
    return particle >= 0 ? m_solver->ParticleVelocity(particle) : Vector3(0.0f);
}

// Appends in index order and leaves what the vector already holds.
void FluidEmitter::CollectPositions(std::vector<Vector3>& positions) const
{
    if (m_solver == nullptr)
    {
        return;
    }
    for (const std::int32_t particle : m_solverIndex)
    {
        if (particle >= 0)
        {
            positions.push_back(m_solver->ParticlePosition(particle));
        }
    }
}

int FluidEmitter::TakeFreeIndex()
{
    if (m_freeIndices.empty())
    {
        return -1;
    }
    const auto index = static_cast<int>(m_freeIndices.back());
    m_freeIndices.pop_back();
    return index;
}

// Takes positions from the front until the free indices run out and returns how many were added:
// ten positions with four free indices add the first four.
int FluidEmitter::AddParticles(std::span<const Vector3> positions, const Vector3& velocity)
{
    SCOOPS_ASSERT(m_solver != nullptr, "an emitter adds particles only once it has been created in its scene");
    const auto room = std::min(positions.size(), m_freeIndices.size());
    m_solver->ReserveParticles(m_solver->ParticleCount() + static_cast<int>(room));
    int added = 0;
    for (const Vector3& position : positions)
    {
        const int index = TakeFreeIndex();
        if (index < 0)
        {
            break;
        }
        m_solver->AddParticle(*this, static_cast<std::uint32_t>(index), position, velocity);
        ++added;
    }
    return added;
}

void FluidEmitter::Update(float seconds)
{
    // What rides on the carrier goes with it before anything else happens this step; new particles leave the
    // nozzle where it is now.
    Carry();
    // Lives that ran out (or were set to 0 since the last update) go first, so their indices can be poured again.
    for (std::size_t index = 0; index < m_solverIndex.size(); ++index)
    {
        if (m_solverIndex[index] < 0)
        {
            continue;
        }
        // Written as a negation so that NaN counts as expired. The test precedes the subtraction,
        // so a life that drops below 0 in this update lasts until the next: 0.02 with steps of
        // 0.016 goes to 0.004, then -0.012, and is removed on the third update.
        if (!(m_life[index] > 0.0f))
        {
            m_solver->RemoveParticle(m_solverIndex[index]);
            continue;
        }
        m_life[index] -= seconds;
    }
    // A disabled emitter stops pouring, but its particles have still been carried and aged above.
    if (IsActiveAndEnabled() && m_settings.emissionSpeed > 0.0f)
    {
        Pour(seconds);
    }
}

void FluidEmitter::Pour(float seconds)
{
    const float spacing = m_solver->ParticleSpacing();
    // Layers one spacing apart, each a hexagonal pattern with one spacing squared of area per particle (a pattern
    // one spacing across would pour the stream 15 % too dense, and it would burst sideways).
    const float across = spacing * 1.0745699f;
    const float speed = m_settings.emissionSpeed;
    const Transform& transform = GetTransform();
    const Vector3 origin = transform.Position();
    const Vector3 forward = glm::normalize(transform.Forward());
    const Vector3 right = glm::normalize(transform.Right());
    const Vector3 up = glm::normalize(glm::cross(forward, right));
    const Vector3 velocity = forward * speed;
    const float radius = m_settings.nozzleRadius;
    // Rows of a hexagonal pattern lie sqrt(3)/2 of the particle distance apart. Area per particle
    // is across * rowStep, or 1.07457 * 0.93061 = 1 in squared spacings.
    const float rowStep = across * 0.8660254f;
    const int rows = static_cast<int>(std::floor(radius / rowStep));

    // The remainder carries over between updates, so layer distance does not depend on the step
    // length. With spacing 0.1, speed 5 and a step of 0.05 the stream advances 0.25: layers are
    // placed 0.15 and 0.05 ahead of the nozzle, and 0.05 is kept.
    m_travelled += speed * seconds;
    while (m_travelled >= spacing)
    {
        m_travelled -= spacing;
        // This layer left the nozzle m_travelled / speed seconds ago and has moved on since.
        const Vector3 centre = origin + forward * m_travelled;
        const float angle = GOLDEN_ANGLE * static_cast<float>(m_layer++);
        const float c = std::cos(angle), s = std::sin(angle);
        // u and v are the nozzle's right and up axes turned by the layer's angle, still
        // perpendicular to the flow.
        const Vector3 u = right * c + up * s;
        const Vector3 v = up * c - right * s;
        for (int row = -rows; row <= rows; ++row)
        {
            const float b = static_cast<float>(row) * rowStep;
            // Odd rows, negative ones included, sit half a step sideways to form the hexagons.
            const float shift = (row & 1) != 0 ? 0.5f * across : 0.0f;
            const float halfWidth = std::sqrt(std::max(radius * radius - b * b, 0.0f));
            // Keeps the columns whose shifted centre lies inside the circle. For spacing 0.1 and
            // radius 0.25, row 0 spans -2 to 2, rows 1 and -1 span -2 to 1, and rows 2 and -2 span
            // -1 to 1, giving 19 particles. A radius of 0 gives one particle at the centre.
            const int first = static_cast<int>(std::ceil((-halfWidth - shift) / across));
            const int last = static_cast<int>(std::floor((halfWidth - shift) / across));
            for (int column = first; column <= last; ++column)
            {
                const int index = TakeFreeIndex();
                if (index < 0)
                {
                    // Running out of indices ends the pour for this update, even partway through a
                    // layer.
                    return;
                }
                const float a = static_cast<float>(column) * across + shift;
                m_solver->AddParticle(*this, static_cast<std::uint32_t>(index), centre + u * a + v * b, velocity);
                ++m_emitted;
            }
        }
    }
}

} // namespace Engine::Fluid
