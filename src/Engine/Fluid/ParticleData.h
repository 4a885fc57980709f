// The solver's particles as a structure of arrays: one float array per coordinate, so that the pair loops read
// only what they use and neighbours (sorted by cell) share cache lines. Three position-sized buffers take turns
// as positions, velocities, predicted positions and the iterations' second buffer; the rest is per-step scratch.
#pragma once

#include "Engine/Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Fluid
{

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

class ParticleData
{
public:
    int Count() const { return m_count; }

    // Between steps: where each particle is and how fast it goes.
    Vec3Array& Positions() { return m_buffers[m_positions]; }
    const Vec3Array& Positions() const { return m_buffers[m_positions]; }
    Vec3Array& Velocities() { return m_buffers[m_velocities]; }
    const Vec3Array& Velocities() const { return m_buffers[m_velocities]; }
    // The buffer that holds neither: the predicted positions during a step.
    Vec3Array& Free() { return m_buffers[3 - m_positions - m_velocities]; }

    // Owner of each particle: the emitter's slot in the solver and the particle's index in that emitter.
    std::vector<std::uint16_t>& EmitterSlots() { return m_emitterSlot; }
    const std::vector<std::uint16_t>& EmitterSlots() const { return m_emitterSlot; }
    std::vector<std::uint32_t>& IndicesInEmitter() { return m_indexInEmitter; }
    const std::vector<std::uint32_t>& IndicesInEmitter() const { return m_indexInEmitter; }

    // The density constraint's accumulated multiplier (the particle's pressure, in effect): kept from step to step
    // so that each step starts from the last one's pressure.
    std::vector<float>& Lambdas() { return m_lambda; }

    // Per-step scratch.
    std::vector<float>& LambdaChanges() { return m_lambdaChange; }
    std::vector<float>& Densities() { return m_density; }
    const std::vector<float>& Densities() const { return m_density; }
    Vec3Array& Normals() { return m_normal; }

    // Gives the three position-sized buffers their roles at the end of a step: `positions` and `velocities`
    // are buffer numbers 0..2, as returned by BufferIndex.
    int BufferIndex(const Vec3Array& buffer) const { return static_cast<int>(&buffer - m_buffers); }
    Vec3Array& Buffer(int index) { return m_buffers[index]; }
    void SetRoles(int positions, int velocities)
    {
        m_positions = positions;
        m_velocities = velocities;
    }

    // Appends a particle and returns its solver index.
    int Add(const Vector3& position, const Vector3& velocity, std::uint16_t emitterSlot, std::uint32_t indexInEmitter);
    // Moves the last particle into `index` (unless it is the last) and drops the last. Returns the solver index
    // the last particle had, which now lives at `index` (or -1 when index was the last).
    int RemoveBySwap(int index);
    void Clear();

    // Sizes every per-step array for the current count.
    void PrepareStep(bool needsNormals);
    // Puts particles into the order new-from-old: the particle at new index i is the one that was at order[i].
    // Only what lives across the step is moved: positions, predicted positions, multipliers and owners.
    void Reorder(const std::vector<std::uint32_t>& order, Vec3Array& predicted);

    // Bytes held by every array (capacities, not counts).
    std::size_t Bytes() const;

private:
    void ReorderFloats(std::vector<float>& values, const std::vector<std::uint32_t>& order);

    int m_count = 0;
    Vec3Array m_buffers[3];
    int m_positions = 0;
    int m_velocities = 1;
    std::vector<std::uint16_t> m_emitterSlot;
    std::vector<std::uint32_t> m_indexInEmitter;
    std::vector<float> m_lambda;
    std::vector<float> m_lambdaChange;
    std::vector<float> m_density;
    Vec3Array m_normal;
    std::vector<std::uint32_t> m_scratchIndices;
    std::vector<std::uint16_t> m_scratchSlots;
};

} // namespace Engine::Fluid
