// Neighbour search for the fluid solver: a uniform grid of cells one kernel radius wide over the particles'
// bounds, a counting sort of the particles by cell (so neighbours are near each other in memory, and the three
// cells of a grid row are one contiguous run that is scanned four candidates at a time), and one neighbour list
// per particle, made once per step and used by every iteration.
//
// Lists are stored per chunk of particles, the same chunks the solver's loops use, so that threads fill them
// without sharing. A neighbour is stored as its 16-bit offset from the particle (sorted neighbours are close in
// index); a chunk whose offsets do not all fit (only possible past 32767 particles) stores 32-bit indices.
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

    // Cells the grid may have, whatever the spread of the particles; beyond it the cells grow.
    static int MaximumCells(int particleCount) { return particleCount * 4 + 4096; }

    // Finds each particle's cell from `positions` and the order that sorts them by cell: order[new] = old.
    void Sort(const Vec3Array& positions, int count, float kernelRadius, WorkerPool& pool);
    const std::vector<std::uint32_t>& Order() const { return m_order; }

    // After the particles were put into Order(): every particle's neighbours closer than the kernel radius.
    void BuildLists(const Vec3Array& positions, int count, WorkerPool& pool);

    // The neighbours of one particle (never the particle itself), valid until the next Sort: either offsets from
    // the particle's own index or plain indices.
    struct List
    {
        const std::int16_t* offsets = nullptr;
        const std::uint32_t* indices = nullptr;
        int count = 0;

        std::uint32_t operator()(std::uint32_t self, int k) const
        {
            return offsets != nullptr ? static_cast<std::uint32_t>(static_cast<int>(self) + offsets[k]) : indices[k];
        }
    };
    List Neighbours(int i) const
    {
        const auto s = static_cast<std::size_t>(i);
        const ChunkLists& lists = m_lists[s / CHUNK];
        const std::uint32_t begin = (s % CHUNK == 0) ? 0u : m_listEnd[s - 1];
        List list;
        list.count = static_cast<int>(m_listEnd[s] - begin);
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

    // Directed pairs in the lists of the last build (each unordered pair counts twice).
    std::int64_t DirectedPairs() const { return m_directedPairs; }
    float CellSize() const { return m_cellSize; }
    // The particles' bounds at the last Sort.
    const Vector3& BoundsMin() const { return m_low; }
    const Vector3& BoundsMax() const { return m_high; }
    std::size_t Bytes() const;

private:
    struct ChunkLists
    {
        std::vector<std::int16_t> offsets;
        std::vector<std::uint32_t> indices;
        bool wide = false;
    };

    int CellOf(float x, float y, float z, int& ix, int& iy, int& iz) const;
    // Finds particle i's neighbours into `found`; returns how many.
    int Find(const Vec3Array& positions, int i, std::uint32_t* found) const;

    Vector3 m_origin{0.0f};
    Vector3 m_low{0.0f}, m_high{0.0f};
    float m_cellSize = 1.0f;
    float m_inverseCellSize = 1.0f;
    float m_kernelRadius = 1.0f;
    int m_nx = 1, m_ny = 1, m_nz = 1;
    std::vector<std::uint32_t> m_cellKey;   // per particle, before sorting
    std::vector<std::uint32_t> m_cellStart; // per cell plus one: the first sorted particle of each cell
    std::vector<std::uint32_t> m_order;
    std::vector<std::uint32_t> m_listEnd;   // per particle: the end of its list in its chunk's list buffer
    std::vector<ChunkLists> m_lists;
    std::vector<std::int64_t> m_chunkPairs;
    std::vector<Vector3> m_chunkMin, m_chunkMax;
    std::int64_t m_directedPairs = 0;
};

} // namespace Engine::Fluid
