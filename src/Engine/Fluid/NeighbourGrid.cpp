#include "Engine/Fluid/NeighbourGrid.h"

#include "Engine/Fluid/Float4.h"
#include "Engine/Fluid/WorkerPool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

// GCC's target attribute compiles the eight-lane search for AVX2 (and the bit instructions that came with it) inside
// an SSE2 build; it runs only where the processor has them. Other builds take the four-lane search alone.
#if SCOOPS_FLUID_SSE2 && defined(__GNUC__) && !defined(__clang__)
#define SCOOPS_GRID_EIGHT 1
#define SCOOPS_GRID_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))
#include <immintrin.h>
#endif

namespace Engine::Fluid
{

namespace
{

// Hashed cell coordinates stop here: a particle further out shares the edge cell with everything beyond.
constexpr int HASHED_LIMIT = 1 << 20;

// For each 4-bit mask of hits in a round: the lanes of the hits, doubled as the stored offsets are, packed into
// 16-bit fields from the lowest up, and how many there are.
constexpr std::array<std::uint64_t, 16> HitLanes()
{
    std::array<std::uint64_t, 16> lanes{};
    for (int mask = 0; mask < 16; ++mask)
    {
        int field = 0;
        for (int lane = 0; lane < 4; ++lane)
        {
            if ((mask >> lane) & 1)
            {
                lanes[static_cast<std::size_t>(mask)] |= static_cast<std::uint64_t>(2 * lane) << (16 * field++);
            }
        }
    }
    return lanes;
}
constexpr std::array<std::uint64_t, 16> HIT_LANES = HitLanes();
constexpr std::array<int, 16> HIT_COUNT = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

#if SCOOPS_GRID_EIGHT
// For each 8-bit mask of hits in a round of eight: the lanes of the hits packed to the front, one per byte, each
// times `scale` (one 8-byte load, widened to 16 or 32 bits and added to the round's first offset or index; offsets
// take the doubled lanes, indices the plain ones).
constexpr std::array<std::uint64_t, 256> HitLanesEight(int scale)
{
    std::array<std::uint64_t, 256> lanes{};
    for (int mask = 0; mask < 256; ++mask)
    {
        int field = 0;
        for (int lane = 0; lane < 8; ++lane)
        {
            if ((mask >> lane) & 1)
            {
                lanes[static_cast<std::size_t>(mask)] |= static_cast<std::uint64_t>(scale * lane) << (8 * field++);
            }
        }
    }
    return lanes;
}
alignas(64) constexpr std::array<std::uint64_t, 256> HIT_LANES_EIGHT = HitLanesEight(1);
alignas(64) constexpr std::array<std::uint64_t, 256> HIT_OFFSETS_EIGHT = HitLanesEight(2);

// Whether this processor runs the eight-lane search.
bool HasAvx2()
{
    // The feature table is filled by a constructor of the runtime; a grid made before it ran would read it empty.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
           __builtin_cpu_supports("bmi2") != 0 && __builtin_cpu_supports("popcnt") != 0;
}

// NeighbourGrid::Find eight candidates at a time: the same distance test in the same order of operations (no fused
// multiply-adds, which would round differently), so the lists are the same as the four-lane search's.
template <typename Out>
SCOOPS_GRID_AVX2 int FindEight(const float* px, const float* py, const float* pz, int size, float hSquared, int i,
                               const std::uint32_t* runBegin, const std::uint32_t* runEnd, int runs, Out* found)
{
    constexpr bool OFFSETS = sizeof(Out) == sizeof(std::int16_t);
    const auto s = static_cast<std::size_t>(i);
    const __m256 x8 = _mm256_set1_ps(px[s]), y8 = _mm256_set1_ps(py[s]), z8 = _mm256_set1_ps(pz[s]);
    const __m256 limit = _mm256_set1_ps(hSquared);
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    Out* out = found;
    Out* const outEnd = found + NeighbourGrid::MAX_NEIGHBOURS;
    const int bias = OFFSETS ? i : 0;
    for (int run = 0; run < runs; ++run)
    {
        int j = static_cast<int>(runBegin[run]);
        const int end = static_cast<int>(runEnd[run]);
        if constexpr (OFFSETS)
        {
            // Sorted runs hold consecutive indices, so the run's two ends tell whether all its offsets fit.
            if (j - i < -NeighbourGrid::OFFSET_REACH || end - 1 - i > NeighbourGrid::OFFSET_REACH - 1)
            {
                return -1;
            }
        }
        // The run in pieces of up to 64 candidates (one piece but in a crowd), each with a bit for every candidate
        // but the particle itself, eight of them per round: no lane count or self test per round.
        while (j < end && out < outEnd)
        {
            const int length = std::min(end - j, 64);
            const unsigned self = static_cast<unsigned>(i - j);
            std::uint64_t wanted = _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(length)) &
                                   ~(static_cast<std::uint64_t>(self < static_cast<unsigned>(length)) << (self & 63));
            const int stop = j + length;
            // Whole rounds are loaded (past the run's end the lanes read other particles, and are masked off), but
            // at the array's end, where only the run's lanes are read.
            const bool whole = stop + 7 <= size;
            __m128i base = _mm_set1_epi16(static_cast<short>(OFFSETS ? 2 * (j - bias) : j));
            for (; j < stop && out < outEnd; j += 8)
            {
                const auto js = static_cast<std::size_t>(j);
                __m256 dx, dy, dz;
                if (whole)
                {
                    dx = _mm256_sub_ps(_mm256_loadu_ps(px + js), x8);
                    dy = _mm256_sub_ps(_mm256_loadu_ps(py + js), y8);
                    dz = _mm256_sub_ps(_mm256_loadu_ps(pz + js), z8);
                }
                else
                {
                    const __m256i lanes = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(wanted & 0xFF)), bits);
                    const __m256i load = _mm256_cmpeq_epi32(lanes, bits);
                    dx = _mm256_sub_ps(_mm256_maskload_ps(px + js, load), x8);
                    dy = _mm256_sub_ps(_mm256_maskload_ps(py + js, load), y8);
                    dz = _mm256_sub_ps(_mm256_maskload_ps(pz + js, load), z8);
                }
                const __m256 squared = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)),
                                                     _mm256_mul_ps(dz, dz));
                const __m256 near = _mm256_cmp_ps(squared, limit, _CMP_LT_OQ);
                const unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(near)) & static_cast<unsigned>(wanted);
                wanted >>= 8;
                // Branch-free, as in the four-lane search: all eight fields are stored, the hits packed to the front.
                // The offsets' base is carried from round to round.
                if constexpr (OFFSETS)
                {
                    // Offsets are stored doubled (see NeighbourGrid::List).
                    const __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&HIT_OFFSETS_EIGHT[mask]));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi16(base, _mm_cvtepu8_epi16(lanes)));
                    base = _mm_add_epi16(base, _mm_set1_epi16(16));
                }
                else
                {
                    const __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&HIT_LANES_EIGHT[mask]));
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                        _mm256_add_epi32(_mm256_set1_epi32(j), _mm256_cvtepu8_epi32(lanes)));
                }
                out += __builtin_popcount(mask);
            }
        }
    }
    return static_cast<int>(std::min(out, outEnd) - found);
}
#endif

// Along x only the half cells within one kernel radius of a particle hold candidates (4 or 5 of the 6 of three
// whole cells), and a corner row further than the kernel radius across y and z holds none. (Trimming each row's
// reach by its distance, sqrt(h^2 - d^2), turns away a few more candidates than it costs.) The margin keeps
// rounding from turning away a neighbour right at a cell's edge; the distance test decides.
constexpr float MARGIN = 1e-3f;

// The cell coordinate, clamped into 0..last; a NaN lands in cell 0 (a comparison with NaN is false).
int Clamped(float coordinate, int last)
{
    const float low = coordinate > 0.0f ? coordinate : 0.0f;
    const float high = static_cast<float>(last);
    return static_cast<int>(low < high ? low : high);
}

} // namespace

void NeighbourGrid::CellOf(float x, float y, float z, int& ix, int& iy, int& iz) const
{
    // Clamping keeps a particle far outside the table in an edge cell: clamping never pulls two cells that are
    // neighbours apart, so every neighbour is still found (only more slowly).
    ix = Clamped((x - m_origin.x) * m_inverseHalfCell, m_nx - 1);
    iy = Clamped((y - m_origin.y) * m_inverseCellSize, m_ny - 1);
    iz = Clamped((z - m_origin.z) * m_inverseCellSize, m_nz - 1);
}

std::uint32_t NeighbourGrid::RowBase(int iy, int iz) const
{
    if (!m_hashed)
    {
        return static_cast<std::uint32_t>(m_nx) * static_cast<std::uint32_t>(iy + m_ny * iz);
    }
    std::uint32_t h = static_cast<std::uint32_t>(iy) * 0x9E3779B1u + static_cast<std::uint32_t>(iz) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 13;
    return h;
}

void NeighbourGrid::Sort(const Vec3Array& positions, int count, float kernelRadius, WorkerPool& pool)
{
    m_kernelRadius = kernelRadius;
    const int chunks = WorkerPool::ChunkCount(count, CHUNK);
    m_chunkMin.resize(static_cast<std::size_t>(std::max(chunks, 1)));
    m_chunkMax.resize(static_cast<std::size_t>(std::max(chunks, 1)));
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
    if (!std::isfinite(low.x + low.y + low.z + high.x + high.y + high.z))
    {
        // Only particles at infinity: they all share the edge cells.
        low = glm::clamp(low, Vector3(-1.0e30f), Vector3(1.0e30f));
        high = glm::clamp(high, low, Vector3(1.0e30f));
    }
    m_low = low;
    m_high = high;
    m_origin = low;
    m_cellSize = kernelRadius;
    m_inverseCellSize = 1.0f / kernelRadius;
    m_inverseHalfCell = 2.0f / kernelRadius;

    // A dense table while the bounds hold few cells per particle; hashed rows past that.
    const Vector3 extent = glm::max(high - low, Vector3(0.0f));
    const double cellsX = std::floor(static_cast<double>(extent.x) * m_inverseHalfCell) + 1.0;
    const double cellsY = std::floor(static_cast<double>(extent.y) * m_inverseCellSize) + 1.0;
    const double cellsZ = std::floor(static_cast<double>(extent.z) * m_inverseCellSize) + 1.0;
    const double cells = cellsX * cellsY * cellsZ;
    std::size_t tableSize = 0;
    m_hashed = !(cells <= static_cast<double>(MaximumCells(count)));
    if (m_hashed)
    {
        m_nx = 2 * HASHED_LIMIT;
        m_ny = m_nz = HASHED_LIMIT;
        tableSize = 1024;
        while (tableSize < 2 * static_cast<std::size_t>(count))
        {
            tableSize *= 2;
        }
        m_tableMask = static_cast<std::uint32_t>(tableSize - 1);
    }
    else
    {
        m_nx = static_cast<int>(cellsX);
        m_ny = static_cast<int>(cellsY);
        m_nz = static_cast<int>(cellsZ);
        tableSize = static_cast<std::size_t>(cells);
        m_tableMask = 0;
    }

    // The particles' table entries, in the list ends' array until the lists are built.
    std::vector<std::uint32_t>& cellKey = m_listEnd;
    cellKey.resize(static_cast<std::size_t>(count));
    pool.For(count, CHUNK * 4, [&](int begin, int end, int) {
        int ix = 0, iy = 0, iz = 0;
        for (int i = begin; i < end; ++i)
        {
            const auto s = static_cast<std::size_t>(i);
            CellOf(positions.x[s], positions.y[s], positions.z[s], ix, iy, iz);
            std::uint32_t key = RowBase(iy, iz) + static_cast<std::uint32_t>(ix);
            if (m_hashed)
            {
                key &= m_tableMask;
            }
            cellKey[s] = key;
        }
    });

    // Counting sort: stable, so equal entries keep the particles' previous order and the result is the same on
    // every run.
    m_cellStart.assign(tableSize + 1, 0u);
    for (int i = 0; i < count; ++i)
    {
        ++m_cellStart[cellKey[static_cast<std::size_t>(i)] + 1];
    }
    for (std::size_t c = 0; c < tableSize; ++c)
    {
        m_cellStart[c + 1] += m_cellStart[c];
    }
    m_order.resize(static_cast<std::size_t>(count));
    // m_cellStart[c] is used as the running insertion point of entry c and ends as the start of entry c + 1; the
    // starts are then shifted back by one entry.
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t key = cellKey[static_cast<std::size_t>(i)];
        m_order[m_cellStart[key]++] = static_cast<std::uint32_t>(i);
    }
    for (std::size_t c = tableSize; c > 0; --c)
    {
        m_cellStart[c] = m_cellStart[c - 1];
    }
    m_cellStart[0] = 0;
}

void NeighbourGrid::FindRows(int iy, int iz, Rows& rows) const
{
    rows.cy = iy;
    rows.cz = iz;
    rows.count = 0;
    rows.a = 1;
    rows.b = 0;
    for (int z = iz - 1; z <= iz + 1; ++z)
    {
        for (int y = iy - 1; y <= iy + 1; ++y)
        {
            if (!m_hashed && (y < 0 || y >= m_ny || z < 0 || z >= m_nz))
            {
                continue;
            }
            rows.base[rows.count] = RowBase(y, z);
            // A corner row's bit: which side of the particle's row it lies on across y (bit 1) and z (bit 2).
            const bool corner = !m_hashed && y != iy && z != iz;
            const int side = (y > iy ? 1 : 0) + (z > iz ? 2 : 0);
            rows.corner[rows.count] = static_cast<std::uint8_t>(corner ? 1 << side : 0);
            ++rows.count;
        }
    }
    if (m_hashed)
    {
        for (int k = 0; k < rows.count; ++k)
        {
            rows.sorted[k] = rows.base[k] & m_tableMask;
            for (int m = k; m > 0 && rows.sorted[m - 1] > rows.sorted[m]; --m)
            {
                std::swap(rows.sorted[m - 1], rows.sorted[m]);
            }
        }
    }
}

void NeighbourGrid::FindCandidates(float x, float y, float z, int iy, int iz, Rows& rows,
                                   Candidates& candidates) const
{
    const float reach = m_cellSize * (1.0f + MARGIN);
    const auto a = static_cast<std::uint32_t>(Clamped((x - reach - m_origin.x) * m_inverseHalfCell, m_nx - 1));
    const auto b = static_cast<std::uint32_t>(Clamped((x + reach - m_origin.x) * m_inverseHalfCell, m_nx - 1));
    // The particles of a half cell (and mostly its neighbours along x too) share a..b and so every row's run: the
    // runs are looked up once for them, and each particle only drops the corner rows out of its reach.
    if (a != rows.a || b != rows.b)
    {
        rows.a = a;
        rows.b = b;
        rows.runs = 0;
        for (int row = 0; row < rows.count; ++row)
        {
            // The half cells of a row are neighbours in the table.
            const std::uint32_t begin = m_cellStart[rows.base[row] + a];
            const std::uint32_t end = m_cellStart[rows.base[row] + b + 1];
            if (begin < end)
            {
                rows.begin[rows.runs] = begin;
                rows.end[rows.runs] = end;
                rows.runCorner[rows.runs] = rows.corner[row];
                ++rows.runs;
            }
        }
    }
    const float fy = std::clamp((y - m_origin.y) * m_inverseCellSize - static_cast<float>(iy), 0.0f, 1.0f);
    const float fz = std::clamp((z - m_origin.z) * m_inverseCellSize - static_cast<float>(iz), 0.0f, 1.0f);
    const auto outOfReach = [](float ry, float rz) { return ry * ry + rz * rz > 1.0f + MARGIN ? 1 : 0; };
    const float gy = 1.0f - fy, gz = 1.0f - fz;
    const int far = outOfReach(fy, fz) | outOfReach(gy, fz) << 1 | outOfReach(fy, gz) << 2 | outOfReach(gy, gz) << 3;
    int runs = 0;
    for (int run = 0; run < rows.runs; ++run)
    {
        // Branch-free: whether a corner is in reach is a coin toss.
        candidates.begin[runs] = rows.begin[run];
        candidates.end[runs] = rows.end[run];
        runs += (far & rows.runCorner[run]) == 0 ? 1 : 0;
    }
    candidates.runs = runs;
}

void NeighbourGrid::FindHashedCandidates(int ix, int iy, int iz, const Rows& rows, Candidates& candidates) const
{
    candidates.runs = 0;
    candidates.cx = ix;
    candidates.cy = iy;
    candidates.cz = iz;
    const auto add = [&](std::uint32_t firstEntry, std::uint32_t endEntry) {
        const std::uint32_t begin = m_cellStart[firstEntry];
        const std::uint32_t end = m_cellStart[endEntry];
        if (begin < end)
        {
            candidates.begin[candidates.runs] = begin;
            candidates.end[candidates.runs] = end;
            ++candidates.runs;
        }
    };
    // Hashed rows cost a merge per set of candidates, so here the candidates are those of the
    // particle's half cell (two half cells to either side, every row), the same for all the particles in it.
    const auto a = static_cast<std::uint32_t>(ix - 2);
    const auto b = static_cast<std::uint32_t>(ix + 2);
    const int spans = rows.count;
    if (spans == 0)
    {
        return;
    }

    // Hashed: a row's half cells are entries in a row (wrapping at the table's end), and two rows may share
    // entries. The spans are merged into disjoint ones, so that no particle is a candidate twice. They are merged
    // in the order of their first entries: that of the rows' table entries (sorted once per set of rows), turned
    // round so that the rows whose first entry wraps past the table's end come first.
    const std::uint32_t tableSize = m_tableMask + 1;
    const std::uint32_t shift = a & m_tableMask;
    int unwrapped = 0;
    for (int k = 0; k < spans; ++k)
    {
        unwrapped += rows.sorted[k] < tableSize - shift ? 1 : 0;
    }
    std::uint32_t first[9], last[9];
    for (int k = 0; k < spans; ++k)
    {
        const int row = k + unwrapped < spans ? k + unwrapped : k + unwrapped - spans;
        first[k] = (rows.sorted[row] + a) & m_tableMask;
        last[k] = first[k] + (b - a) + 1;
    }
    std::uint32_t spanBegin[9], spanEnd[9]; // in entries; an end past the table wraps to its start
    int merged = 0;
    for (int k = 0; k < spans; ++k)
    {
        if (merged > 0 && first[k] <= spanEnd[merged - 1])
        {
            spanEnd[merged - 1] = std::max(spanEnd[merged - 1], last[k]);
            continue;
        }
        spanBegin[merged] = first[k];
        spanEnd[merged] = last[k];
        ++merged;
    }
    // A last span that wraps ends at the table's end; its wrapped part swallows the spans it reaches at the start.
    std::uint32_t wrapped = 0;
    if (spanEnd[merged - 1] > tableSize)
    {
        wrapped = spanEnd[merged - 1] - tableSize;
        spanEnd[merged - 1] = tableSize;
    }
    int k = 0;
    if (wrapped > 0)
    {
        while (k < merged - 1 && spanBegin[k] <= wrapped)
        {
            wrapped = std::max(wrapped, spanEnd[k]);
            ++k;
        }
        add(0, wrapped);
    }
    for (; k < merged; ++k)
    {
        add(spanBegin[k], spanEnd[k]);
    }
}

template <typename Out>
int NeighbourGrid::Find(const Vec3Array& positions, int i, const Candidates& candidates, Out* found) const
{
    const float* px = positions.x.data();
    const float* py = positions.y.data();
    const float* pz = positions.z.data();
    const auto s = static_cast<std::size_t>(i);
    const float hSquared = m_kernelRadius * m_kernelRadius;
#if SCOOPS_GRID_EIGHT
    if (m_eightLanes)
    {
        return FindEight(px, py, pz, static_cast<int>(positions.x.size()), hSquared, i, candidates.begin,
                         candidates.end, candidates.runs, found);
    }
#endif
    const float xi = px[s], yi = py[s], zi = pz[s];
    const Float4 x4 = Float4::Splat(xi), y4 = Float4::Splat(yi), z4 = Float4::Splat(zi);
    const Float4 limit = Float4::Splat(hSquared);
    const int size = static_cast<int>(positions.x.size());
    constexpr bool OFFSETS = sizeof(Out) == sizeof(std::int16_t);
    // Room for a whole round past the limit: hits are written without a branch and counted afterwards.
    Out* out = found;
    Out* const outEnd = found + MAX_NEIGHBOURS;
    // Hits are written as offsets from the particle or as indices: base + lane.
    const int bias = OFFSETS ? i : 0;
    for (int run = 0; run < candidates.runs; ++run)
    {
        int j = static_cast<int>(candidates.begin[run]);
        const int end = static_cast<int>(candidates.end[run]);
        if constexpr (OFFSETS)
        {
            // Sorted runs hold consecutive indices, so the run's two ends tell whether all its offsets fit.
            if (j - i < -OFFSET_REACH || end - 1 - i > OFFSET_REACH - 1)
            {
                return -1;
            }
        }
        for (; j < end && out < outEnd; j += 4)
        {
            const auto js = static_cast<std::size_t>(j);
            Float4 dx, dy, dz;
            int lanes = 0xF;
            if (j + 4 <= size)
            {
                // Past the run's end the lanes read other particles, and are masked off.
                dx = Float4::Load(px + js) - x4;
                dy = Float4::Load(py + js) - y4;
                dz = Float4::Load(pz + js) - z4;
                lanes = end - j >= 4 ? 0xF : (1 << (end - j)) - 1;
            }
            else
            {
                const auto at = [&](const float* p, int lane) { return j + lane < end ? p[js + lane] : 1.0e30f; };
                dx = Float4::Set(at(px, 0), at(px, 1), at(px, 2), at(px, 3)) - x4;
                dy = Float4::Set(at(py, 0), at(py, 1), at(py, 2), at(py, 3)) - y4;
                dz = Float4::Set(at(pz, 0), at(pz, 1), at(pz, 2), at(pz, 3)) - z4;
            }
            int near = MoveMask(Less(dx * dx + dy * dy + dz * dz, limit)) & lanes;
            const unsigned self = static_cast<unsigned>(i - j);
            if (self < 4u)
            {
                near &= ~(1 << self);
            }
            // Branch-free: whether a candidate is a neighbour is a coin toss the predictor cannot learn.
            // Offsets are stored doubled (see NeighbourGrid::List).
            const int base = OFFSETS ? 2 * (j - bias) : j;
            constexpr int STEP = OFFSETS ? 2 : 1;
            if constexpr (OFFSETS && std::endian::native == std::endian::little)
            {
                // The four offsets in one 8-byte store: the base in each 16-bit field plus the lanes of the
                // hits, packed to the front (added field by field, so no carry crosses into the next).
                constexpr std::uint64_t HIGH = 0x8000800080008000ull;
                const std::uint64_t spread = static_cast<std::uint64_t>(static_cast<std::uint16_t>(base)) *
                                             0x0001000100010001ull;
                const std::uint64_t packed =
                    ((spread & ~HIGH) + HIT_LANES[static_cast<std::size_t>(near)]) ^ (spread & HIGH);
                std::memcpy(out, &packed, sizeof(packed));
                out += HIT_COUNT[static_cast<std::size_t>(near)];
            }
            else
            {
                out[0] = static_cast<Out>(base);
                out += near & 1;
                out[0] = static_cast<Out>(base + STEP);
                out += (near >> 1) & 1;
                out[0] = static_cast<Out>(base + 2 * STEP);
                out += (near >> 2) & 1;
                out[0] = static_cast<Out>(base + 3 * STEP);
                out += (near >> 3) & 1;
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

    pool.For(count, CHUNK, [&](int begin, int end, int chunk) {
        ChunkLists& lists = m_lists[static_cast<std::size_t>(chunk)];
        // Room for one more particle's whole list and its padding, before each particle.
        constexpr std::size_t ROOM = MAX_NEIGHBOURS + ROUND;
        // Grows a buffer to exactly what is asked (a vector left to itself would double its capacity).
        const auto grow = [](auto& buffer, std::size_t size) {
            buffer.reserve(size);
            buffer.resize(size);
        };
        const auto reserve = [&](auto& buffer, std::size_t used) {
            if (buffer.empty())
            {
                // About what a chunk of fluid at rest needs, so that the first step does not grow it by steps.
                grow(buffer, static_cast<std::size_t>(end - begin) * 30 + ROOM);
            }
            if (used + ROOM > buffer.size())
            {
                grow(buffer, std::max(buffer.size() + buffer.size() / 16, used + ROOM));
            }
        };
        // A buffer left much larger than it needs by an earlier, denser step (a splash) gives its memory back,
        // keeping room for neighbour counts to grow a little before it has to grow again.
        const std::size_t lastUsed = lists.used;
        if (!lists.wide && lists.offsets.size() > lastUsed + lastUsed / 4 + 2 * ROOM)
        {
            std::vector<std::int16_t>(lastUsed + lastUsed / 16 + ROOM).swap(lists.offsets);
            std::vector<std::uint8_t>(lists.offsets.size() / ROUND + OWNER_ROOM).swap(lists.owners);
        }
        if (!lists.wide && !lists.indices.empty())
        {
            std::vector<std::uint32_t>().swap(lists.indices);
        }
        // An owner for every round the list buffer can hold.
        const auto fitOwners = [&](std::size_t entries) {
            if (lists.owners.size() < entries / ROUND + OWNER_ROOM)
            {
                grow(lists.owners, entries / ROUND + OWNER_ROOM);
            }
        };

        Rows rows;
        Candidates candidates;
        int ix = 0, iy = 0, iz = 0;
        const auto candidatesOf = [&](int i) {
            const auto s = static_cast<std::size_t>(i);
            const float x = positions.x[s], y = positions.y[s], z = positions.z[s];
            CellOf(x, y, z, ix, iy, iz);
            if (iy != rows.cy || iz != rows.cz)
            {
                FindRows(iy, iz, rows);
            }
            if (!m_hashed)
            {
                FindCandidates(x, y, z, iy, iz, rows, candidates);
            }
            else if (ix != candidates.cx || iy != candidates.cy || iz != candidates.cz)
            {
                FindHashedCandidates(ix, iy, iz, rows, candidates);
            }
        };

        // Pads a list of n to whole rounds with the particle itself, notes where it ends and whose its rounds are.
        std::size_t used = 0;
        std::uint32_t pairs = 0;
        const auto finish = [&](int i, auto* list, int n, auto self) {
            const int padded = (n + ROUND - 1) & ~(ROUND - 1);
            // As many owners as the longest list has rounds: a fixed count, which the next particle's overwrite.
            std::memset(lists.owners.data() + used / ROUND, i - begin, OWNER_ROOM);
            // A whole round is written (there is room for it): a fixed count makes one store, not a loop.
            for (int k = 0; k < ROUND; ++k)
            {
                list[n + k] = self;
            }
            used += static_cast<std::size_t>(padded);
            pairs += static_cast<std::uint32_t>(n);
            m_listEnd[static_cast<std::size_t>(i)] =
                static_cast<std::uint32_t>(used) | (static_cast<std::uint32_t>(padded - n) << PAD_SHIFT);
        };
        // Offsets fit almost always; a chunk where one does not starts again with indices.
        bool wide = false;
        for (int i = begin; i < end; ++i)
        {
            candidatesOf(i);
            reserve(lists.offsets, used);
            fitOwners(lists.offsets.size());
            std::int16_t* list = lists.offsets.data() + used;
            const int n = Find(positions, i, candidates, list);
            if (n < 0)
            {
                wide = true;
                break;
            }
            finish(i, list, n, std::int16_t{0});
        }
        if (wide)
        {
            used = 0;
            pairs = 0;
            for (int i = begin; i < end; ++i)
            {
                candidatesOf(i);
                reserve(lists.indices, used);
                fitOwners(lists.indices.size());
                std::uint32_t* list = lists.indices.data() + used;
                finish(i, list, Find(positions, i, candidates, list), static_cast<std::uint32_t>(i));
            }
        }
        lists.wide = wide;
        lists.used = static_cast<std::uint32_t>(used);
        lists.pairs = pairs;
    });
    m_directedPairs = 0;
    for (int chunk = 0; chunk < chunks; ++chunk)
    {
        m_directedPairs += m_lists[static_cast<std::size_t>(chunk)].pairs;
    }
}

NeighbourGrid::NeighbourGrid()
{
    SetEightLanes(true);
}

void NeighbourGrid::SetEightLanes(bool on)
{
#if SCOOPS_GRID_EIGHT
    m_eightLanes = on && HasAvx2();
#else
    static_cast<void>(on);
    m_eightLanes = false;
#endif
}

std::size_t NeighbourGrid::Bytes() const
{
    std::size_t bytes = (m_cellStart.capacity() + m_order.capacity() + m_listEnd.capacity()) *
                        sizeof(std::uint32_t);
    for (const ChunkLists& lists : m_lists)
    {
        bytes += lists.offsets.capacity() * sizeof(std::int16_t) + lists.indices.capacity() * sizeof(std::uint32_t) +
                 lists.owners.capacity();
    }
    return bytes;
}

} // namespace Engine::Fluid
