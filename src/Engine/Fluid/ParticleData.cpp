#include "Engine/Fluid/ParticleData.h"

#include "Engine/Base/Assert.h"

namespace Engine::Fluid
{

int ParticleData::Add(const Vector3& position, const Vector3& velocity, std::uint16_t emitterSlot,
                      std::uint32_t indexInEmitter)
{
    const int index = m_count++;
    const auto size = static_cast<std::size_t>(m_count);
    Vec3Array& positions = Positions();
    Vec3Array& velocities = Velocities();
    positions.Resize(size);
    velocities.Resize(size);
    positions.Set(static_cast<std::size_t>(index), position);
    velocities.Set(static_cast<std::size_t>(index), velocity);
    m_emitterSlot.push_back(emitterSlot);
    m_indexInEmitter.push_back(indexInEmitter);
    m_lambda.push_back(0.0f);
    return index;
}

int ParticleData::RemoveBySwap(int index)
{
    SCOOPS_ASSERT(index >= 0 && index < m_count, "particle index outside the solver's particles");
    const int last = m_count - 1;
    Vec3Array& positions = Positions();
    Vec3Array& velocities = Velocities();
    const auto to = static_cast<std::size_t>(index);
    const auto from = static_cast<std::size_t>(last);
    if (index != last)
    {
        positions.Set(to, positions.Get(from));
        velocities.Set(to, velocities.Get(from));
        m_emitterSlot[to] = m_emitterSlot[from];
        m_indexInEmitter[to] = m_indexInEmitter[from];
        m_lambda[to] = m_lambda[from];
    }
    m_lambda.pop_back();
    m_count = last;
    positions.Resize(from);
    velocities.Resize(from);
    m_emitterSlot.pop_back();
    m_indexInEmitter.pop_back();
    return index != last ? last : -1;
}

void ParticleData::Clear()
{
    m_count = 0;
    for (Vec3Array& buffer : m_buffers)
    {
        buffer.Resize(0);
    }
    m_emitterSlot.clear();
    m_indexInEmitter.clear();
    m_lambda.clear();
}

void ParticleData::PrepareStep(bool needsNormals)
{
    const auto size = static_cast<std::size_t>(m_count);
    Free().Resize(size);
    m_lambdaChange.resize(size);
    m_density.resize(size);
    if (needsNormals)
    {
        m_normal.Resize(size);
    }
}

void ParticleData::ReorderFloats(std::vector<float>& values, const std::vector<std::uint32_t>& order)
{
    // The multiplier changes are scratch until the iterations begin: they serve as the spare array here.
    const std::size_t count = order.size();
    m_lambdaChange.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        m_lambdaChange[i] = values[order[i]];
    }
    values.swap(m_lambdaChange);
}

void ParticleData::Reorder(const std::vector<std::uint32_t>& order, Vec3Array& predicted)
{
    SCOOPS_ASSERT(order.size() == static_cast<std::size_t>(m_count), "an order must name every particle once");
    Vec3Array& positions = Positions();
    for (std::vector<float>* values : {&positions.x, &positions.y, &positions.z, &predicted.x, &predicted.y,
                                       &predicted.z, &m_lambda})
    {
        ReorderFloats(*values, order);
    }
    const std::size_t count = order.size();
    m_scratchIndices.resize(count);
    m_scratchSlots.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        m_scratchIndices[i] = m_indexInEmitter[order[i]];
        m_scratchSlots[i] = m_emitterSlot[order[i]];
    }
    m_indexInEmitter.swap(m_scratchIndices);
    m_emitterSlot.swap(m_scratchSlots);
}

std::size_t ParticleData::Bytes() const
{
    std::size_t bytes = m_normal.Bytes();
    for (const Vec3Array& buffer : m_buffers)
    {
        bytes += buffer.Bytes();
    }
    bytes += (m_lambda.capacity() + m_lambdaChange.capacity() + m_density.capacity()) * sizeof(float);
    bytes += (m_indexInEmitter.capacity() + m_scratchIndices.capacity()) * sizeof(std::uint32_t);
    bytes += (m_emitterSlot.capacity() + m_scratchSlots.capacity()) * sizeof(std::uint16_t);
    return bytes;
}

} // namespace Engine::Fluid
