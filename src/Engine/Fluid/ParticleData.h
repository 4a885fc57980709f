// The solver's particles. Between steps, as a structure of arrays: one float array per coordinate of the
// positions and velocities, so that the neighbour search reads only what it uses and neighbours (sorted by cell)
// share cache lines. During a step the pair loops work on packed copies (x, y, z and one more value per particle
// in 16 bytes), so that one load brings a neighbour's position with the value the loop needs beside it.
#pragma once

#include "Engine/Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Fluid
{

class WorkerPool;

struct Vec3Array
{
    std::vector<float> x, y, z;

    void Resize(std::size_t count)
    {
        x.resize(count);
        y.resize(count);
        z.resize(count);
    }
    Vector3 Get(std::size_t i) const { return {x[i], y[i], z[i]}; }
    void Set(std::size_t i, const Vector3& value)
    {
        x[i] = value.x;
        y[i] = value.y;
        z[i] = value.z;
    }
    std::size_t Bytes() const { return (x.capacity() + y.capacity() + z.capacity()) * sizeof(float); }
};

// One particle's position and a value of the pass that uses it.
struct alignas(16) Packed
{
    float x, y, z, w;
};

class ParticleData
{
public:
    int Count() const { return m_count; }

    // Between steps: where each particle is and how fast it goes. During a step the velocity arrays hold the
    // predicted positions until the velocities are written back.
    Vec3Array& Positions() { return m_positions; }
    const Vec3Array& Positions() const { return m_positions; }
    Vec3Array& Velocities() { return m_velocities; }
    const Vec3Array& Velocities() const { return m_velocities; }

    // Owner of each particle: the emitter's slot in the solver and the particle's index in that emitter.
    std::vector<std::uint16_t>& EmitterSlots() { return m_emitterSlot; }
    const std::vector<std::uint16_t>& EmitterSlots() const { return m_emitterSlot; }
    std::vector<std::uint32_t>& IndicesInEmitter() { return m_indexInEmitter; }
    const std::vector<std::uint32_t>& IndicesInEmitter() const { return m_indexInEmitter; }

    // The density constraint's accumulated multiplier (the particle's pressure, in effect): kept from step to step
    // so that each step starts from the last one's pressure.
    std::vector<float>& Lambdas() { return m_lambda; }
    // Seconds since each particle was poured (or added), kept only while KeepsAges (for a sauce that sets: the
    // ages cost four bytes a particle). Particles already there when keeping starts count as long set.
    void KeepAges(bool keep);
    bool KeepsAges() const { return m_keepAges; }
    std::vector<float>& Ages() { return m_age; }
    const std::vector<float>& Ages() const { return m_age; }
    // The density at the last iteration, relative to the rest density.
    std::vector<float>& Densities() { return m_density; }
    const std::vector<float>& Densities() const { return m_density; }

    // Per-step scratch: two packed buffers that the iterations take turns with, and the surface normals.
    std::vector<Packed>& PackedA() { return m_packedA; }
    std::vector<Packed>& PackedB() { return m_packedB; }
    std::vector<Packed>& PackedNormals() { return m_packedNormals; }

    void Reserve(int count);
    // Appends a particle and returns its solver index.
    int Add(const Vector3& position, const Vector3& velocity, std::uint16_t emitterSlot, std::uint32_t indexInEmitter);
    // Moves the last particle into `index` (unless it is the last) and drops the last. Returns the solver index
    // the last particle had, which now lives at `index` (or -1 when index was the last).
    int RemoveBySwap(int index);
    void Clear();

    // Sizes every per-step array for the current count.
    void PrepareStep(bool needsNormals);
    // Puts particles into the order new-from-old: the particle at new index i is the one that was at order[i].
    // Only what lives across the step is moved: positions, velocities (the predicted positions by then),
    // multipliers, ages and owners.
    void Reorder(const std::vector<std::uint32_t>& order, WorkerPool& pool);

    // Bytes held by every array (capacities, not counts).
    std::size_t Bytes() const;

private:
    int m_count = 0;
    Vec3Array m_positions;
    Vec3Array m_velocities;
    std::vector<std::uint16_t> m_emitterSlot;
    std::vector<std::uint32_t> m_indexInEmitter;
    std::vector<float> m_lambda;
    std::vector<float> m_age;
    bool m_keepAges = false;
    std::vector<float> m_density;
    std::vector<Packed> m_packedA;
    std::vector<Packed> m_packedB;
    std::vector<Packed> m_packedNormals;
    std::vector<std::uint32_t> m_scratchIndices;
    std::vector<std::uint16_t> m_scratchSlots;
};

} // namespace Engine::Fluid
