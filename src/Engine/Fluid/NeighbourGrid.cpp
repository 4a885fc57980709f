#include "Engine/Fluid/NeighbourGrid.h"

#include "Engine/Fluid/Float4.h"
#include "Engine/Fluid/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::Fluid
{

namespace
{

// The cell coordinate, clamped into 0..cells-1; a NaN lands in cell 0 (a comparison with NaN is false).
int Clamped(float coordinate, int cells)
{
    const float low = coordinate > 0.0f ? coordinate : 0.0f;
    const float last = static_cast<float>(cells - 1);
    return static_cast<int>(low < last ? low : last);
}

} // namespace

int NeighbourGrid::CellOf(float x, float y, float z, int& ix, int& iy, int& iz) const
{
    // Clamping keeps a particle far outside the grid in an edge cell: clamping never pulls two cells that are
    // neighbours apart, so every neighbour is still found (only more slowly).
    ix = Clamped((x - m_origin.x) * m_inverseCellSize, m_nx);
    iy = Clamped((y - m_origin.y) * m_inverseCellSize, m_ny);
    iz = Clamped((z - m_origin.z) * m_inverseCellSize, m_nz);
    return ix + m_nx * (iy + m_ny * iz);
}

void NeighbourGrid::Sort(const Vec3Array& positions, int count, float kernelRadius, WorkerPool& pool)
{
    m_kernelRadius = kernelRadius;
    const int chunks = WorkerPool::ChunkCount(count, CHUNK);
    m_chunkMin.assign(static_cast<std::size_t>(std::max(chunks, 1)), Vector3(std::numeric_limits<float>::max()));
    m_chunkMax.assign(static_cast<std::size_t>(std::max(chunks, 1)), Vector3(-std::numeric_limits<float>::max()));
    pool.For(count, CHUNK, [&](int begin, int end, int chunk) {
        Vector3 low(std::numeric_limits<float>::max());
        Vector3 high(-std::numeric_limits<float>::max());
        for (int i = begin; i < end; ++i)
        {
            const Vector3 p = positions.Get(static_cast<std::size_t>(i));
            // A NaN never wins a comparison, so it cannot stretch the grid.
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        m_chunkMin[static_cast<std::size_t>(chunk)] = low;
        m_chunkMax[static_cast<std::size_t>(chunk)] = high;
    });
    Vector3 low(0.0f), high(0.0f);
    if (count > 0)
    {
        low = m_chunkMin[0];
        high = m_chunkMax[0];
        for (int chunk = 1; chunk < chunks; ++chunk)
        {
            low = glm::min(low, m_chunkMin[static_cast<std::size_t>(chunk)]);
            high = glm::max(high, m_chunkMax[static_cast<std::size_t>(chunk)]);
        }
    }

    // Cells one kernel radius wide; when the particles spread so far that the grid would be huge (a few strays
    // far from the rest), the cells grow until the grid fits its budget.
    m_cellSize = kernelRadius;
    const Vector3 extent = glm::max(high - low, Vector3(0.0f));
    const double budget = MaximumCells(count);
    for (;;)
    {
        const double cells = (std::floor(extent.x / m_cellSize) + 1.0) * (std::floor(extent.y / m_cellSize) + 1.0) *
                             (std::floor(extent.z / m_cellSize) + 1.0);
        if (cells <= budget || !std::isfinite(cells))
        {
            break;
        }
        m_cellSize *= 1.5f;
    }
    if (!std::isfinite(extent.x + extent.y + extent.z))
    {
        m_cellSize = std::numeric_limits<float>::max();
    }
    m_inverseCellSize = 1.0f / m_cellSize;
    m_origin = low;
    m_low = low;
    m_high = high;
    m_nx = static_cast<int>(std::min(std::floor(extent.x * m_inverseCellSize) + 1.0f, 1.0e6f));
    m_ny = static_cast<int>(std::min(std::floor(extent.y * m_inverseCellSize) + 1.0f, 1.0e6f));
    m_nz = static_cast<int>(std::min(std::floor(extent.z * m_inverseCellSize) + 1.0f, 1.0e6f));
    const std::size_t cellCount = static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny) *
                                  static_cast<std::size_t>(m_nz);

    m_cellKey.resize(static_cast<std::size_t>(count));
    pool.For(count, CHUNK * 4, [&](int begin, int end, int) {
        int ix = 0, iy = 0, iz = 0;
        for (int i = begin; i < end; ++i)
        {
            const auto s = static_cast<std::size_t>(i);
            m_cellKey[s] = static_cast<std::uint32_t>(CellOf(positions.x[s], positions.y[s], positions.z[s], ix, iy, iz));
        }
    });

    // Counting sort: stable, so equal cells keep the particles' previous order and the result is the same on
    // every run.
    m_cellStart.assign(cellCount + 1, 0u);
    for (int i = 0; i < count; ++i)
    {
        ++m_cellStart[m_cellKey[static_cast<std::size_t>(i)] + 1];
    }
    for (std::size_t c = 0; c < cellCount; ++c)
    {
        m_cellStart[c + 1] += m_cellStart[c];
    }
    m_order.resize(static_cast<std::size_t>(count));
    // m_cellStart[c] is used as the running insertion point of cell c and ends as the start of cell c + 1; the
    // starts are then shifted back by one cell.
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t key = m_cellKey[static_cast<std::size_t>(i)];
        m_order[m_cellStart[key]++] = static_cast<std::uint32_t>(i);
    }
    for (std::size_t c = cellCount; c > 0; --c)
    {
        m_cellStart[c] = m_cellStart[c - 1];
    }
    m_cellStart[0] = 0;
}

int NeighbourGrid::Find(const Vec3Array& positions, int i, std::uint32_t* found) const
{
    const float* px = positions.x.data();
    const float* py = positions.y.data();
    const float* pz = positions.z.data();
    const auto s = static_cast<std::size_t>(i);
    const float hSquared = m_kernelRadius * m_kernelRadius;
    const float xi = px[s], yi = py[s], zi = pz[s];
    const Float4 x4 = Float4::Splat(xi), y4 = Float4::Splat(yi), z4 = Float4::Splat(zi);
    const Float4 limit = Float4::Splat(hSquared);
    int ix = 0, iy = 0, iz = 0;
    CellOf(xi, yi, zi, ix, iy, iz);
    const int x0 = std::max(ix - 1, 0);
    const int x1 = std::min(ix + 1, m_nx - 1);
    // Room for a whole round past the limit: hits are written without a branch and counted afterwards.
    std::uint32_t* out = found;
    std::uint32_t* const outEnd = found + MAX_NEIGHBOURS;
    for (int z = std::max(iz - 1, 0); z <= std::min(iz + 1, m_nz - 1); ++z)
    {
        for (int y = std::max(iy - 1, 0); y <= std::min(iy + 1, m_ny - 1); ++y)
        {
            // The three cells of this row are one contiguous run of sorted particles.
            const std::size_t row =
                static_cast<std::size_t>(m_nx) * (static_cast<std::size_t>(y) + static_cast<std::size_t>(m_ny) * z);
            int j = static_cast<int>(m_cellStart[row + static_cast<std::size_t>(x0)]);
            const int rowEnd = static_cast<int>(m_cellStart[row + static_cast<std::size_t>(x1) + 1]);
            for (; j + 4 <= rowEnd && out < outEnd; j += 4)
            {
                const auto js = static_cast<std::size_t>(j);
                const Float4 dx = Float4::Load(px + js) - x4;
                const Float4 dy = Float4::Load(py + js) - y4;
                const Float4 dz = Float4::Load(pz + js) - z4;
                int near = MoveMask(Less(dx * dx + dy * dy + dz * dz, limit));
                const unsigned self = static_cast<unsigned>(i - j);
                if (self < 4u)
                {
                    near &= ~(1 << self);
                }
                // Branch-free: whether a candidate is a neighbour is a coin toss the predictor cannot learn.
                const auto base = static_cast<std::uint32_t>(j);
                out[0] = base;
                out += near & 1;
                out[0] = base + 1;
                out += (near >> 1) & 1;
                out[0] = base + 2;
                out += (near >> 2) & 1;
                out[0] = base + 3;
                out += (near >> 3) & 1;
            }
            for (; j < rowEnd && out < outEnd; ++j)
            {
                const auto js = static_cast<std::size_t>(j);
                const float dx = px[js] - xi, dy = py[js] - yi, dz = pz[js] - zi;
                out[0] = static_cast<std::uint32_t>(j);
                out += (dx * dx + dy * dy + dz * dz < hSquared && j != i) ? 1 : 0;
            }
        }
    }
    return static_cast<int>(std::min(out, outEnd) - found);
}

void NeighbourGrid::BuildLists(const Vec3Array& positions, int count, WorkerPool& pool)
{
    const int chunks = WorkerPool::ChunkCount(count, CHUNK);
    m_listEnd.resize(static_cast<std::size_t>(count));
    if (m_lists.size() < static_cast<std::size_t>(chunks))
    {
        m_lists.resize(static_cast<std::size_t>(chunks));
    }
    m_chunkPairs.assign(static_cast<std::size_t>(chunks), 0);

    pool.For(count, CHUNK, [&](int begin, int end, int chunk) {
        ChunkLists& lists = m_lists[static_cast<std::size_t>(chunk)];
        // A list left much larger than it needs by an earlier, denser step gives its memory back, keeping room
        // for neighbour counts to grow a little before it has to grow again.
        const std::size_t lastSize = std::max(lists.offsets.size(), lists.indices.size());
        if (lists.offsets.capacity() > lastSize + lastSize / 3 + 256)
        {
            std::vector<std::int16_t>().swap(lists.offsets);
            lists.offsets.reserve(lastSize + lastSize / 8 + 64);
        }
        std::uint32_t found[MAX_NEIGHBOURS + 4];
        // Offsets fit whenever every index does; past that a chunk tries offsets and falls back to indices.
        bool wide = false;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            lists.offsets.clear();
            lists.indices.clear();
            bool fits = true;
            for (int i = begin; i < end && fits; ++i)
            {
                const int n = Find(positions, i, found);
                if (wide)
                {
                    lists.indices.insert(lists.indices.end(), found, found + n);
                    m_listEnd[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(lists.indices.size());
                    continue;
                }
                std::int16_t offsets[MAX_NEIGHBOURS + 4];
                for (int k = 0; k < n && fits; ++k)
                {
                    const int offset = static_cast<int>(found[k]) - i;
                    fits = offset >= -32768 && offset <= 32767;
                    offsets[k] = static_cast<std::int16_t>(offset);
                }
                if (!fits)
                {
                    break;
                }
                lists.offsets.insert(lists.offsets.end(), offsets, offsets + n);
                m_listEnd[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(lists.offsets.size());
            }
            if (fits)
            {
                break;
            }
            wide = true;
        }
        lists.wide = wide;
        m_chunkPairs[static_cast<std::size_t>(chunk)] =
            static_cast<std::int64_t>(wide ? lists.indices.size() : lists.offsets.size());
    });
    m_directedPairs = 0;
    for (std::int64_t pairs : m_chunkPairs)
    {
        m_directedPairs += pairs;
    }
}

std::size_t NeighbourGrid::Bytes() const
{
    std::size_t bytes = (m_cellKey.capacity() + m_cellStart.capacity() + m_order.capacity() + m_listEnd.capacity()) *
                        sizeof(std::uint32_t);
    for (const ChunkLists& lists : m_lists)
    {
        bytes += lists.offsets.capacity() * sizeof(std::int16_t) + lists.indices.capacity() * sizeof(std::uint32_t);
    }
    return bytes;
}

} // namespace Engine::Fluid
