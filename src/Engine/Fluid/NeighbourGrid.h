// Neighbour search for the fluid solver: cells one kernel radius high and deep and half of one wide (along x), a
// counting sort of the particles by cell (so neighbours are near each other in memory, and the cells of a grid
// row are one contiguous run of particles), and one neighbour list per particle, made once per step and used by
// every iteration. A particle's candidates are, in each of the nine rows around it, the four or five half cells
// within one kernel radius along x; a corner row further than that across y and z is skipped. The particles of a
// half cell share those runs (but for the corners), so they are looked up once for all of them. Candidates are
// tested eight at a time where the processor has AVX2, else four at a time; the lists are the same.
//
// The cell table is dense (one entry per cell of the particles' bounds) while that stays within a few entries per
// particle. When a few particles stray far from the rest (a drop flung off the table, falling for ever) the bounds
// would need a huge table: rows of cells are then hashed into a table of about two entries per particle instead,
// so the cells keep their size and a stray costs what any particle costs. Rows that share table entries only add
// candidates that the distance test turns away.
//
// Lists are stored per chunk of particles, the same chunks the solver's loops use, so that threads fill them
// without sharing. A neighbour is stored as its offset from the particle, doubled, in 16 bits (sorted neighbours
// are close in index): the pair loops read 16-byte particles at 8 bytes times the stored value, an address the
// processor forms within the load. A chunk whose offsets do not all fit stores 32-bit indices.
#pragma once

#include "Engine/Fluid/ParticleData.h"

#include <cstdint>
#include <vector>

namespace Engine::Fluid
{

class WorkerPool;

class NeighbourGrid
{
public:
    // Particles per chunk of every neighbour loop.
    static constexpr int CHUNK = 256;
    // A particle keeps at most this many neighbours (a clump of particles squeezed into one spot would
    // otherwise make lists without bound); at rest it has about 30.
    static constexpr int MAX_NEIGHBOURS = 96;

    NeighbourGrid();

    // Entries a dense cell table may have; past it rows are hashed.
    static int MaximumCells(int particleCount) { return particleCount * 4 + 4096; }

    // Finds each particle's cell from `positions` and the order that sorts them by cell: order[new] = old.
    void Sort(const Vec3Array& positions, int count, float kernelRadius, WorkerPool& pool);
    const std::vector<std::uint32_t>& Order() const { return m_order; }

    // After the particles were put into Order(): every particle's neighbours closer than the kernel radius.
    void BuildLists(const Vec3Array& positions, int count, WorkerPool& pool);

    // Lists are padded to whole rounds of this many entries (the widest round of the pair loops).
    static constexpr int ROUND = 8;

    // Offsets that fit the 16-bit lists, doubled: -OFFSET_REACH .. OFFSET_REACH - 1.
    static constexpr int OFFSET_REACH = 16384;

    // The neighbours of one particle (never the particle itself), valid until the next Sort: either doubled
    // offsets from the particle's own index or plain indices. Each list is padded to whole rounds with the particle
    // itself (offset 0), so that the pair loops need no partial round: `count` neighbours, `padded` entries.
    struct List
    {
        const std::int16_t* offsets = nullptr;
        const std::uint32_t* indices = nullptr;
        int count = 0;
        int padded = 0;

        std::uint32_t operator()(std::uint32_t self, int k) const
        {
            return offsets != nullptr ? static_cast<std::uint32_t>(static_cast<int>(self) + offsets[k] / 2)
                                      : indices[k];
        }
    };
    List Neighbours(int i) const
    {
        const auto s = static_cast<std::size_t>(i);
        const ChunkLists& lists = m_lists[s / CHUNK];
        const std::uint32_t begin = (s % CHUNK == 0) ? 0u : (m_listEnd[s - 1] & END_MASK);
        const std::uint32_t end = m_listEnd[s];
        List list;
        list.padded = static_cast<int>((end & END_MASK) - begin);
        list.count = list.padded - static_cast<int>(end >> PAD_SHIFT);
        if (lists.wide)
        {
            list.indices = lists.indices.data() + begin;
        }
        else
        {
            list.offsets = lists.offsets.data() + begin;
        }
        return list;
    }
    // The padding entries of particle i's list (Neighbours(i).padded - count), read alone.
    int Padding(int i) const { return static_cast<int>(m_listEnd[static_cast<std::size_t>(i)] >> PAD_SHIFT); }
    // Whether the lists of a chunk hold plain indices rather than offsets.
    bool IsWide(int chunk) const { return m_lists[static_cast<std::size_t>(chunk)].wide; }

    // A chunk's lists one after another, as whole rounds of ROUND entries, and the particle (counted from the
    // chunk's first) that each round belongs to: a loop over them all needs no loop per particle.
    struct ChunkRounds
    {
        const std::uint8_t* owners = nullptr;
        int count = 0;
        const std::int16_t* offsets = nullptr; // or, in a wide chunk,
        const std::uint32_t* indices = nullptr;
    };
    ChunkRounds Rounds(int chunk) const
    {
        const ChunkLists& lists = m_lists[static_cast<std::size_t>(chunk)];
        return {.owners = lists.owners.data(),
                .count = static_cast<int>(lists.used / ROUND),
                .offsets = lists.wide ? nullptr : lists.offsets.data(),
                .indices = lists.wide ? lists.indices.data() : nullptr};
    }

    // Directed pairs in the lists of the last build (each unordered pair counts twice).
    std::int64_t DirectedPairs() const { return m_directedPairs; }
    float CellSize() const { return m_cellSize; }
    // Whether the last Sort hashed its rows (the particles were spread too far for a dense table).
    bool IsHashed() const { return m_hashed; }
    // The particles' bounds at the last Sort.
    const Vector3& BoundsMin() const { return m_low; }
    const Vector3& BoundsMax() const { return m_high; }
    std::size_t Bytes() const;

    // Whether candidates are tested eight at a time (the processor has AVX2, unless turned off); the lists are the
    // same either way. Off tests them four at a time everywhere; on only takes effect where the processor has AVX2.
    bool EightLanes() const { return m_eightLanes; }
    void SetEightLanes(bool on);

private:
    // A list's end in its chunk's buffer, with the number of padding entries in the top four bits.
    static constexpr int PAD_SHIFT = 28;
    static constexpr std::uint32_t END_MASK = (1u << PAD_SHIFT) - 1;
    // Owners written for each list: the rounds of the longest.
    static constexpr std::size_t OWNER_ROOM = (MAX_NEIGHBOURS + ROUND - 1) / ROUND;
    static_assert(CHUNK <= 256, "owners are bytes");

    // On cache lines of its own: threads filling neighbouring chunks would otherwise share them.
    struct alignas(64) ChunkLists
    {
        std::vector<std::int16_t> offsets;
        std::vector<std::uint32_t> indices;
        std::vector<std::uint8_t> owners; // per round of ROUND entries
        std::uint32_t used = 0;  // entries, padding included
        std::uint32_t pairs = 0; // neighbours
        bool wide = false;
    };
    // The table entries of the nine rows of cells around a particle's row, kept while the particles that follow
    // share its row; in a dense table also each row's run over the half cells a..b, kept while they share those.
    struct Rows
    {
        int cy = -1, cz = -1;
        int count = 0;
        std::uint32_t base[9];
        std::uint8_t corner[9]; // dense: a corner row's bit in the mask of the corners out of a particle's reach
        std::uint32_t sorted[9]; // hashed: the rows' table entries, lowest first
        // The rows' runs that are not empty, over the half cells a..b (b < a when there are none yet).
        std::uint32_t a = 0, b = 0;
        int runs = 0;
        std::uint32_t begin[9], end[9];
        std::uint8_t runCorner[9];
    };
    // Runs of sorted particles that hold one particle's candidates.
    struct Candidates
    {
        static constexpr int MAX_RUNS = 10; // nine rows, and one more where hashed rows wrap round the table
        std::uint32_t begin[MAX_RUNS];
        std::uint32_t end[MAX_RUNS];
        int runs = 0;
        int cx = -1, cy = -1, cz = -1; // hashed: the cell they were found for
    };

    void CellOf(float x, float y, float z, int& ix, int& iy, int& iz) const;
    std::uint32_t RowBase(int iy, int iz) const;
    void FindRows(int iy, int iz, Rows& rows) const;
    // A particle's candidates in a dense table; in a hashed one those of its half cell.
    void FindCandidates(float x, float y, float z, int iy, int iz, Rows& rows, Candidates& candidates) const;
    void FindHashedCandidates(int ix, int iy, int iz, const Rows& rows, Candidates& candidates) const;
    // Finds particle i's neighbours among the candidates into `out`; returns how many (at most MAX_NEIGHBOURS).
    template <typename Out>
    int Find(const Vec3Array& positions, int i, const Candidates& candidates, Out* out) const;

    Vector3 m_origin{0.0f};
    Vector3 m_low{0.0f}, m_high{0.0f};
    // Cells are one kernel radius high and deep and half of one wide: a particle's candidates in a row are then
    // the half cells within its reach along x, not three whole cells.
    float m_cellSize = 1.0f;
    float m_inverseCellSize = 1.0f;
    float m_inverseHalfCell = 2.0f;
    float m_kernelRadius = 1.0f;
    int m_nx = 1, m_ny = 1, m_nz = 1; // half cells along x, cells along y and z
    bool m_hashed = false;
    bool m_eightLanes = false;
    std::uint32_t m_tableMask = 0;          // hashed: table size - 1 (a power of two)
    std::vector<std::uint32_t> m_cellStart; // per entry plus one: the first sorted particle of each entry
    std::vector<std::uint32_t> m_order;
    std::vector<std::uint32_t> m_listEnd;   // per particle: the end of its list in its chunk's buffer, and padding
    std::vector<ChunkLists> m_lists;
    std::vector<Vector3> m_chunkMin, m_chunkMax;
    std::int64_t m_directedPairs = 0;
};

} // namespace Engine::Fluid
