/*
 * Keeps the particles in parallel arrays in which one index names the same particle everywhere,
 * with the live ones packed at 0 to m_count - 1. Adding appends, removal fills the gap with the
 * last particle and reordering permutes them all, so an index holds only until the next removal or
 * reordering. Density and the packed buffers belong to a single step: Add and RemoveBySwap leave
 * them alone, so PrepareStep has to run once the count is settled and before they are read.
 */
#include "Engine/Fluid/ParticleData.h"

#include "Engine/Base/Assert.h"
#include "Engine/Fluid/WorkerPool.h"

#include <algorithm>
#include <limits>

namespace Engine::Fluid
{

namespace
{

// Particles per chunk of the reordering loops: plain copies, so larger than the pair loops' chunks.
constexpr int REORDER_CHUNK = 2048;

} // namespace

void ParticleData::Reserve(int count)
{
    const auto wanted = static_cast<std::size_t>(std::max(count, 0));
    // The multipliers' capacity stands for that of all the arrays, since they grow together here.
    // A zero or negative count ends here too.
    if (wanted <= m_lambda.capacity())
    {
        return;
    }
    // At least a quarter more than now, so that many small additions do not move the arrays every time.
    const std::size_t capacity = std::max(wanted, m_lambda.capacity() + m_lambda.capacity() / 4);
    for (std::vector<float>* values : {&m_positions.x, &m_positions.y, &m_positions.z, &m_velocities.x,
                                       &m_velocities.y, &m_velocities.z, &m_lambda, &m_density})
    {
        values->reserve(capacity);
    }
    if (m_keepAges)
    {
        m_age.reserve(capacity);
    }
    m_emitterSlot.reserve(capacity);
    m_indexInEmitter.reserve(capacity);
}

int ParticleData::Add(const Vector3& position, const Vector3& velocity, std::uint16_t emitterSlot,
                      std::uint32_t indexInEmitter)
{
    // The old count is the new particle's index, and the raised count is the size the arrays need.
    const int index = m_count++;
    const auto size = static_cast<std::size_t>(m_count);
    if (size > m_lambda.capacity())
    {
        // A quarter more at a time (not twice as much): the solver's memory is counted by capacity, and a pour
        // grows by a few dozen particles a step.
        Reserve(static_cast<int>(size) + 64);
    }
    // Set writes to elements that already exist, so the arrays must grow first.
    m_positions.Resize(size);
    m_velocities.Resize(size);
    m_positions.Set(static_cast<std::size_t>(index), position);
    m_velocities.Set(static_cast<std::size_t>(index), velocity);
    m_emitterSlot.push_back(emitterSlot);
    m_indexInEmitter.push_back(indexInEmitter);
    // A new particle has no pressure from an earlier step to start from.
    m_lambda.push_back(0.0f);
    if (m_keepAges)
    {
        // Zero means freshly poured, unlike the infinity that KeepAges gives to particles of
        // unknown age.
        m_age.push_back(0.0f);
    }
    return index;
}

int ParticleData::RemoveBySwap(int index)
{
    SCOOPS_ASSERT(index >= 0 && index < m_count, "particle index outside the solver's particles");
    const int last = m_count - 1;
    const auto to = static_cast<std::size_t>(index);
    const auto from = static_cast<std::size_t>(last);
    // With five particles, removing index 1 copies particle 4 into it and returns 4; removing
    // index 4 copies nothing and returns -1. The caller needs the result to correct whatever still
    // refers to the moved particle by its old index.
    if (index != last)
    {
        m_positions.Set(to, m_positions.Get(from));
        m_velocities.Set(to, m_velocities.Get(from));
        m_emitterSlot[to] = m_emitterSlot[from];
        m_indexInEmitter[to] = m_indexInEmitter[from];
        m_lambda[to] = m_lambda[from];
        if (m_keepAges)
        {
            m_age[to] = m_age[from];
        }
    }
    m_lambda.pop_back();
    if (m_keepAges)
    {
        m_age.pop_back();
    }
    m_count = last;
    // The last index equals the new count, so this drops exactly one element.
    m_positions.Resize(from);
    m_velocities.Resize(from);
    m_emitterSlot.pop_back();
    m_indexInEmitter.pop_back();
    return index != last ? last : -1;
}

void ParticleData::KeepAges(bool keep)
{
    // Asking again for what is already kept must not reset the running ages to infinity.
    if (keep == m_keepAges)
    {
        return;
    }
    m_keepAges = keep;
    if (keep)
    {
        m_age.reserve(m_lambda.capacity());
        m_age.assign(static_cast<std::size_t>(m_count), std::numeric_limits<float>::infinity());
    }
    else
    {
        // Swapping with an empty vector gives the memory back, while clear() would keep the
        // capacity that Bytes counts.
        std::vector<float>().swap(m_age);
    }
}

void ParticleData::Clear()
{
    // Only the counts drop: the arrays keep their memory for the next pour, and whether ages are
    // kept stays as it was.
    m_count = 0;
    m_positions.Resize(0);
    m_velocities.Resize(0);
    m_emitterSlot.clear();
    m_indexInEmitter.clear();
    m_lambda.clear();
    m_age.clear();
}

void ParticleData::PrepareStep(bool needsNormals)
{
    const auto size = static_cast<std::size_t>(m_count);
    // Resizing leaves existing elements as they were, so these buffers start a step with old
    // values and a pass has to write them before reading.
    m_packedA.resize(size);
    m_packedB.resize(size);
    m_density.resize(size);
    if (needsNormals)
    {
        m_packedNormals.resize(size);
    }
    else
    {
        std::vector<Packed>().swap(m_packedNormals);
    }
}

void ParticleData::Reorder(const std::vector<std::uint32_t>& order, WorkerPool& pool)
{
    // Only the length is checked. A repeated index would duplicate one particle and lose another.
    SCOOPS_ASSERT(order.size() == static_cast<std::size_t>(m_count), "an order must name every particle once");
    const auto count = static_cast<std::size_t>(m_count);
    // The packed buffers are scratch until the iterations begin: the gather goes through them, so that the whole
    // reordering is two loops however many arrays it moves.
    m_packedA.resize(count);
    m_packedB.resize(count);
    m_scratchIndices.resize(count);
    m_scratchSlots.resize(count);
    // Gathers by the new index: with order {2, 0, 1}, new particle 0 is read from old index 2.
    // Each chunk writes only its own range and the source arrays stay untouched, so the chunks
    // need no locks.
    pool.For(m_count, REORDER_CHUNK, [&](int begin, int end, int) {
        for (auto i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i)
        {
            const std::uint32_t old = order[i];
            m_packedA[i] = {m_positions.x[old], m_positions.y[old], m_positions.z[old], m_lambda[old]};
            // The age travels in the spare fourth value. Without ages m_age is empty and must not
            // be indexed.
            m_packedB[i] = {m_velocities.x[old], m_velocities.y[old], m_velocities.z[old],
                            m_keepAges ? m_age[old] : 0.0f};
            m_scratchIndices[i] = m_indexInEmitter[old];
            m_scratchSlots[i] = m_emitterSlot[old];
        }
    });
    // The owners are already complete in their new order, so trading buffers saves copying them
    // back; the old ones serve as scratch next time.
    m_indexInEmitter.swap(m_scratchIndices);
    m_emitterSlot.swap(m_scratchSlots);
    // This overwrites the arrays the first loop reads from, so it can start only when that loop
    // has finished.
    pool.For(m_count, REORDER_CHUNK, [&](int begin, int end, int) {
        for (auto i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i)
        {
            const Packed& a = m_packedA[i];
            const Packed& b = m_packedB[i];
            m_positions.Set(i, Vector3(a.x, a.y, a.z));
            m_lambda[i] = a.w;
            m_velocities.Set(i, Vector3(b.x, b.y, b.z));
            if (m_keepAges)
            {
                m_age[i] = b.w;
            }
        }
    });
}

std::size_t ParticleData::Bytes() const
{
    std::size_t bytes = m_positions.Bytes() + m_velocities.Bytes();
    bytes += (m_packedA.capacity() + m_packedB.capacity() + m_packedNormals.capacity()) * sizeof(Packed);
    bytes += (m_lambda.capacity() + m_age.capacity() + m_density.capacity()) * sizeof(float);
    bytes += (m_indexInEmitter.capacity() + m_scratchIndices.capacity()) * sizeof(std::uint32_t);
    bytes += (m_emitterSlot.capacity() + m_scratchSlots.capacity()) * sizeof(std::uint16_t);
    return bytes;
}

} // namespace Engine::Fluid
