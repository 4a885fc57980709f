// The neighbour search finds exactly the pairs closer than the kernel radius, however the particles are spread.
#include "Engine/Fluid/NeighbourGrid.h"
#include "Engine/Fluid/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Engine::Fluid
{
namespace
{

struct Spread
{
    const char* name;
    int count;
    float extent;    // side of the cube the bulk is scattered in
    int strays;      // particles far from the rest
    int clumps = 0;  // the bulk split into this many small clumps, scattered far apart
};

class NeighbourGridSpread : public ::testing::TestWithParam<Spread>
{
};

TEST_P(NeighbourGridSpread, FindsExactlyThePairsWithinTheKernelRadius)
{
    const Spread spread = GetParam();
    constexpr float KERNEL = 0.1f;
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> bulk(0.0f, spread.extent);
    Vec3Array positions;
    positions.Resize(static_cast<std::size_t>(spread.count));
    for (int i = 0; i < spread.count; ++i)
    {
        Vector3 p(bulk(random), bulk(random), bulk(random));
        if (spread.clumps > 0)
        {
            // Clumps 0.15 across, 1000 apart along a diagonal: far too spread for a dense cell table, so rows
            // are hashed, and their table entries collide and wrap round the table's end.
            std::uniform_real_distribution<float> inClump(0.0f, 0.15f);
            const float offset = 1000.0f * static_cast<float>(i % spread.clumps);
            p = Vector3(offset + inClump(random), 0.5f * offset + inClump(random), -offset + inClump(random));
        }
        if (i < spread.strays)
        {
            p = Vector3(1000.0f * static_cast<float>(i + 1), -500.0f, 3.0f);
        }
        positions.Set(static_cast<std::size_t>(i), p);
    }

    WorkerPool pool(3);
    NeighbourGrid grid;
    grid.Sort(positions, spread.count, KERNEL, pool);
    if (spread.strays > 0 || spread.clumps > 0)
    {
        EXPECT_TRUE(grid.IsHashed()) << "strays must not make the cells grow";
    }
    EXPECT_FLOAT_EQ(grid.CellSize(), KERNEL);
    Vec3Array sorted;
    sorted.Resize(static_cast<std::size_t>(spread.count));
    for (int i = 0; i < spread.count; ++i)
    {
        sorted.Set(static_cast<std::size_t>(i), positions.Get(grid.Order()[static_cast<std::size_t>(i)]));
    }
    grid.BuildLists(sorted, spread.count, pool);

    std::int64_t expectedPairs = 0;
    for (int i = 0; i < spread.count; ++i)
    {
        std::set<std::uint32_t> expected;
        for (int j = 0; j < spread.count; ++j)
        {
            const Vector3 d = sorted.Get(static_cast<std::size_t>(i)) - sorted.Get(static_cast<std::size_t>(j));
            if (j != i && glm::dot(d, d) < KERNEL * KERNEL)
            {
                expected.insert(static_cast<std::uint32_t>(j));
            }
        }
        const NeighbourGrid::List list = grid.Neighbours(i);
        std::set<std::uint32_t> found;
        for (int k = 0; k < list.count; ++k)
        {
            found.insert(list(static_cast<std::uint32_t>(i), k));
        }
        ASSERT_EQ(found.size(), static_cast<std::size_t>(list.count)) << "a neighbour listed twice";
        ASSERT_EQ(found, expected) << "particle " << i;
        expectedPairs += static_cast<std::int64_t>(expected.size());
    }
    EXPECT_EQ(grid.DirectedPairs(), expectedPairs);
}

INSTANTIATE_TEST_SUITE_P(Spreads, NeighbourGridSpread,
                         ::testing::Values(Spread{"dense", 1000, 0.4f, 0}, Spread{"sparse", 800, 2.0f, 0},
                                           Spread{"strays", 1200, 0.5f, 5}, Spread{"one", 1, 1.0f, 0},
                                           Spread{"clumps", 1500, 1.0f, 0, 60}),
                         [](const auto& spreadInfo) { return std::string(spreadInfo.param.name); });

// Layouts where the eight-lane and four-lane searches take their rarer paths.
struct Layout
{
    const char* name;
    std::vector<Vector3> (*make)();
};

constexpr float KERNEL = 0.1f;

std::vector<Vector3> Crowd()
{
    // 600 particles in a ball far smaller than the kernel: runs of hundreds of candidates, and lists cut at
    // MAX_NEIGHBOURS; a loose cloud around it keeps the table dense.
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Vector3> points;
    for (int i = 0; i < 600; ++i)
    {
        points.emplace_back(0.5f + 0.01f * unit(random), 0.5f + 0.01f * unit(random), 0.5f + 0.01f * unit(random));
    }
    for (int i = 0; i < 900; ++i)
    {
        points.emplace_back(0.5f + 0.4f * unit(random), 0.5f + 0.4f * unit(random), 0.5f + 0.4f * unit(random));
    }
    return points;
}

std::vector<Vector3> Edges()
{
    // Pairs exactly one kernel radius apart along an axis and on cell edges, particles sharing one spot, and a
    // lattice whose spacing divides the cells.
    std::vector<Vector3> points;
    for (int i = 0; i < 12; ++i)
    {
        for (int j = 0; j < 10; ++j)
        {
            for (int k = 0; k < 8; ++k)
            {
                points.emplace_back(0.05f * static_cast<float>(i), 0.05f * static_cast<float>(j),
                                    0.05f * static_cast<float>(k));
            }
        }
    }
    for (int i = 0; i < 40; ++i)
    {
        points.emplace_back(0.2f, 0.2f, 0.2f);
        points.emplace_back(0.2f + KERNEL, 0.2f, 0.2f);
        points.emplace_back(0.2f, 0.2f + KERNEL, 0.2f);
    }
    return points;
}

std::vector<Vector3> Layers()
{
    // Two wide layers half a kernel radius apart in neighbouring rows of cells: a particle's neighbours in the
    // other layer lie more than 32767 places away in the sorted order, so its chunk stores plain indices. (The
    // particle at z = 0 puts the layers at 0.07 and 0.12 in cells 0 and 1.)
    std::vector<Vector3> points{Vector3(0.0f)};
    for (int layer = 0; layer < 2; ++layer)
    {
        for (int i = 0; i < 190; ++i)
        {
            for (int j = 0; j < 190; ++j)
            {
                points.emplace_back(0.03f * static_cast<float>(i), 0.03f * static_cast<float>(j),
                                    layer == 0 ? 0.07f : 0.12f);
            }
        }
    }
    return points;
}

std::vector<Vector3> Strays()
{
    // Hashed rows: a few particles very far off.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 0.5f);
    std::vector<Vector3> points;
    for (int i = 0; i < 1500; ++i)
    {
        points.emplace_back(unit(random), unit(random), unit(random));
    }
    for (int i = 0; i < 4; ++i)
    {
        points.emplace_back(2000.0f * static_cast<float>(i + 1), 7.0f, -3000.0f);
    }
    return points;
}

std::vector<Vector3> Clumps()
{
    // Hashed rows whose table entries collide and wrap round the table's end: the merged runs must still come in
    // the order of the sorted particles.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> inClump(0.0f, 0.15f);
    std::vector<Vector3> points;
    for (int i = 0; i < 1500; ++i)
    {
        const float offset = 1000.0f * static_cast<float>(i % 60);
        points.emplace_back(offset + inClump(random), 0.5f * offset + inClump(random), -offset + inClump(random));
    }
    return points;
}

class NeighbourGridLanes : public ::testing::TestWithParam<Layout>
{
};

// The eight-lane search (where the processor has it) must give exactly the lists of the four-lane one, and both
// the neighbours in sorted order, cut at MAX_NEIGHBOURS.
TEST_P(NeighbourGridLanes, EightAndFourLanesListTheSameNeighboursInOrder)
{
    const std::vector<Vector3> points = GetParam().make();
    const int count = static_cast<int>(points.size());
    Vec3Array positions;
    positions.Resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        positions.Set(i, points[i]);
    }

    WorkerPool pool(2);
    NeighbourGrid eight, four;
    four.SetEightLanes(false);
    ASSERT_FALSE(four.EightLanes());
    eight.Sort(positions, count, KERNEL, pool);
    four.Sort(positions, count, KERNEL, pool);
    ASSERT_EQ(eight.Order(), four.Order());
    Vec3Array sorted;
    sorted.Resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        sorted.Set(i, positions.Get(eight.Order()[i]));
    }
    eight.BuildLists(sorted, count, pool);
    four.BuildLists(sorted, count, pool);
    EXPECT_EQ(eight.DirectedPairs(), four.DirectedPairs());
    for (int chunk = 0; chunk * NeighbourGrid::CHUNK < count; ++chunk)
    {
        ASSERT_EQ(eight.IsWide(chunk), four.IsWide(chunk)) << "chunk " << chunk;
    }

    bool cut = false, wide = false;
    std::vector<std::uint32_t> expected;
    for (int i = 0; i < count; ++i)
    {
        const auto self = static_cast<std::uint32_t>(i);
        const NeighbourGrid::List a = eight.Neighbours(i);
        const NeighbourGrid::List b = four.Neighbours(i);
        ASSERT_EQ(a.count, b.count) << "particle " << i;
        ASSERT_EQ(a.padded, b.padded) << "particle " << i;
        ASSERT_EQ(a.padded % NeighbourGrid::ROUND, 0);
        for (int k = 0; k < a.padded; ++k)
        {
            ASSERT_EQ(a(self, k), b(self, k)) << "particle " << i << ", entry " << k;
        }
        for (int k = a.count; k < a.padded; ++k)
        {
            ASSERT_EQ(a(self, k), self) << "padding is the particle itself";
        }
        wide = wide || eight.IsWide(i / NeighbourGrid::CHUNK);

        // Brute force for a sample of the particles (the layers are too many to check each against each).
        if (count > 20000 && i % 101 != 0)
        {
            continue;
        }
        expected.clear();
        for (int j = 0; j < count && static_cast<int>(expected.size()) < NeighbourGrid::MAX_NEIGHBOURS; ++j)
        {
            const Vector3 d = sorted.Get(static_cast<std::size_t>(i)) - sorted.Get(static_cast<std::size_t>(j));
            if (j != i && glm::dot(d, d) < KERNEL * KERNEL)
            {
                expected.push_back(static_cast<std::uint32_t>(j));
            }
        }
        cut = cut || static_cast<int>(expected.size()) == NeighbourGrid::MAX_NEIGHBOURS;
        std::vector<std::uint32_t> found;
        for (int k = 0; k < a.count; ++k)
        {
            found.push_back(a(self, k));
        }
        ASSERT_EQ(found, expected) << "particle " << i;
    }
    if (std::string(GetParam().name) == "crowd")
    {
        EXPECT_TRUE(cut) << "the crowd must fill whole lists";
    }
    if (std::string(GetParam().name) == "layers")
    {
        EXPECT_TRUE(wide) << "the layers must need plain indices";
    }
    if (std::string(GetParam().name) == "strays" || std::string(GetParam().name) == "clumps")
    {
        EXPECT_TRUE(eight.IsHashed());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, NeighbourGridLanes,
                         ::testing::Values(Layout{"crowd", Crowd}, Layout{"edges", Edges},
                                           Layout{"layers", Layers}, Layout{"strays", Strays},
                                           Layout{"clumps", Clumps}),
                         [](const auto& layoutInfo) { return std::string(layoutInfo.param.name); });

} // namespace
} // namespace Engine::Fluid
