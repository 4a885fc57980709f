// The depth map: not dug anywhere off the map, squares of cells dug inside it without ever reaching past its last
// row or column, positions queued at their spacing and dug only once the ball has moved far enough away, and a
// reset that clears the cells and the queue but keeps the last queued position.
#include "ScoopingTestScene.h"

#include "Engine/Render/Texture.h"
#include "Game/Scooping/DepthMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace Engine;
using ScoopingTests::ScoopingSceneTest;

using DepthMapTest = ScoopingSceneTest;

int DugCells(const DepthMap& map)
{
    int dug = 0;
    for (float cell : map.DepthArray())
    {
        EXPECT_TRUE(cell == 0.0f || cell == 1.0f);
        dug += cell == 1.0f ? 1 : 0;
    }
    return dug;
}

TEST_F(DepthMapTest, ReadsNotDugOutsideTheMapEvenWhereEveryCellIsDug)
{
    DepthMap& map = *DepthMap::Instance();
    for (int i = 0; i <= 20; ++i)
    {
        for (int j = 0; j <= 20; ++j)
        {
            map.DigHole({static_cast<float>(i) * 0.05f, static_cast<float>(j) * 0.05f});
        }
    }
    ASSERT_EQ(DugCells(map), 128 * 128);
    const Vector2 outside[] = {{-0.001f, 0.5f},  {0.5f, -0.001f}, {-1e-7f, 0.0f}, {1.0f, 0.5f},
                               {0.5f, 1.0f},     {1.5f, 1.5f},    {-3.0f, 0.2f},  {std::nanf(""), 0.5f},
                               {0.5f, INFINITY}, {1e30f, -1e30f}};
    for (const Vector2& uv : outside)
    {
        EXPECT_EQ(map.GetDepth(uv), 0.0f) << uv.x << ", " << uv.y;
    }
    EXPECT_EQ(map.GetDepth({0.0f, 0.0f}), 1.0f);
    EXPECT_EQ(map.GetDepth({std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 0.0f)}), 1.0f);
}

struct DigCase
{
    const char* name;
    Vector2 uv;
    int columns; // of the dug square
    int rows;
};

class DigTable : public ScoopingSceneTest, public testing::WithParamInterface<DigCase>
{
};

TEST_P(DigTable, DigsASquareClippedToTheMap)
{
    DepthMap& map = *DepthMap::Instance();
    map.DigHole(GetParam().uv);
    EXPECT_EQ(DugCells(map), GetParam().columns * GetParam().rows);
    // The debug picture shows the same cells in red.
    int red = 0;
    for (const Colour32& pixel : map.DebugTexture()->GetPixels32())
    {
        red += pixel == Colour32{255, 0, 0, 255} ? 1 : 0;
    }
    EXPECT_EQ(red, GetParam().columns * GetParam().rows);
}

// Columns and rows (int)((uv ± 0.035) × 128), inclusive, held to 0..127.
const DigCase DIG_CASES[] = {
    // 59..68
    {"Middle", {0.5f, 0.5f}, 10, 10},
    // 60..68: the 8.96 cells of the square's width fall on 9
    {"NineWide", {0.504f, 0.3f}, 9, 10},
    // 123..127, not 128
    {"CornerAtOne", {1.0f, 1.0f}, 5, 5},
    // the same square clipped on one side
    {"EdgeAtOne", {1.0f, 0.5f}, 5, 10},
    // 0..4
    {"Origin", {0.0f, 0.0f}, 5, 5},
    // x0 = 0.995: column 127 only
    {"JustOutside", {1.03f, 0.5f}, 1, 10},
    // nothing left after clamping
    {"FarOutside", {1.2f, 0.5f}, 0, 0},
    {"NotANumber", {std::nanf(""), 0.5f}, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(DepthMap, DigTable, testing::ValuesIn(DIG_CASES),
                         [](const testing::TestParamInfo<DigCase>& param) { return std::string(param.param.name); });

TEST_F(DepthMapTest, QueuesAtSpacingAndDigsOnlyWhatTheBallHasLeftBehind)
{
    DepthMap& map = *DepthMap::Instance();
    // The last queued position starts at (0, 0): a first position far from it is queued at once.
    map.UpdateQueue({0.5f, 0.5f});
    ASSERT_EQ(map.PositionQueue().size(), 1u);
    // Within 0.02 of the last queued one: not queued.
    map.UpdateQueue({0.51f, 0.5f});
    EXPECT_EQ(map.PositionQueue().size(), 1u);
    EXPECT_EQ(DugCells(map), 0);
    map.UpdateQueue({0.53f, 0.5f});
    ASSERT_EQ(map.PositionQueue().size(), 2u);
    EXPECT_EQ(DugCells(map), 0) << "the ball is within 0.06 of both";
    // More than 0.06 from the first, not from the second: the first is dug and leaves the queue.
    map.UpdateQueue({0.565f, 0.5f});
    EXPECT_EQ(DugCells(map), 100);
    EXPECT_EQ(map.GetDepth({0.5f, 0.5f}), 1.0f);
    EXPECT_EQ(map.GetDepth({0.565f, 0.5f}), 0.0f) << "never under the ball";
    ASSERT_EQ(map.PositionQueue().size(), 2u);
    EXPECT_EQ(map.PositionQueue()[0], Vector2(0.53f, 0.5f));
}

TEST_F(DepthMapTest, StandingStillDigsNothing)
{
    DepthMap& map = *DepthMap::Instance();
    for (int i = 0; i < 600; ++i)
    {
        map.UpdateQueue({0.4f, 0.6f});
    }
    EXPECT_EQ(DugCells(map), 0);
    EXPECT_EQ(map.PositionQueue().size(), 1u);
}

TEST_F(DepthMapTest, ResetClearsCellsAndQueueButKeepsTheLastQueuedPosition)
{
    DepthMap& map = *DepthMap::Instance();
    map.UpdateQueue({0.2f, 0.2f});
    map.UpdateQueue({0.4f, 0.2f});
    ASSERT_GT(DugCells(map), 0);
    const auto oldDebug = map.DebugTexture();
    map.Reset();
    EXPECT_EQ(DugCells(map), 0);
    EXPECT_TRUE(map.PositionQueue().empty());
    EXPECT_NE(map.DebugTexture(), oldDebug) << "a fresh debug picture";
    EXPECT_EQ(map.LastPosition(), Vector2(0.4f, 0.2f));
    // So a position near it is not queued after the reset.
    map.UpdateQueue({0.41f, 0.2f});
    EXPECT_TRUE(map.PositionQueue().empty());
}

} // namespace
