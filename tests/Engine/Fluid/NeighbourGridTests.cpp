// The neighbour search finds exactly the pairs closer than the kernel radius, however the particles are spread.
#include "Engine/Fluid/NeighbourGrid.h"
#include "Engine/Fluid/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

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

} // namespace
} // namespace Engine::Fluid
