// The ice-cream ball through the real scene: samples at the sample spacing (several in one fast frame), a strip as
// wide as the ball and square to the path at every heading, dents that wait for the first three samples and then
// trail by two and later one sample, nothing taken from dug cells or while standing still, growth, the curl-to-ball
// transition with BallIsReady sent once, strip lookups that stay inside the strip, and UVs remapped every frame.
#include "ScoopingTestScene.h"

#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Scooping/DepthMap.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace
{
using namespace Engine;
using Content::Scooping::ScoopingSettings;
using ScoopingTests::ScoopingSceneTest;

// Counts BallIsReady while it lives.
class BallIsReadyCounter
{
public:
    BallIsReadyCounter() { GameplayEvents::BallIsReady.Subscribe(m_handler); }
    ~BallIsReadyCounter() { GameplayEvents::BallIsReady.Unsubscribe(m_handler); }
    BallIsReadyCounter(const BallIsReadyCounter&) = delete;
    BallIsReadyCounter& operator=(const BallIsReadyCounter&) = delete;
    int count = 0;

private:
    BasicDelegate m_handler = BasicDelegate::FromFunction(this, [this] { ++count; });
};

// Big, sparse samples on a fine grid: one sample per frame of 2 units, dents 1.5 across that never overlap, and
// vertices exactly under every sample point. The strip is trimmed only past 22 pairs.
ScoopingSettings SparseSamples()
{
    ScoopingSettings settings;
    settings.meshSize = {40.0f, 40.0f};
    settings.meshDimensions = {160, 160};
    settings.distanceBetweenUVSamples = 2.0f;
    settings.ballStartSize = 1.5f;
    settings.ballGrowthRate = 0.0f;
    return settings;
}

using IceCreamBallTest = ScoopingSceneTest;

TEST_F(IceCreamBallTest, DentsWaitForThreeSamplesThenTrailByTwoThenByOne)
{
    Build(SparseSamples());
    const Vector3 start(0.0f, 0.0f, -16.0f);
    Place(start);
    // Vertex (80, 16 + 8k) lies exactly under sample k.
    const auto dented = [&](int sample)
    {
        const Mesh& mesh = *m_rig.surface->CurrentMesh();
        return mesh.Vertices()[static_cast<size_t>(80 + (16 + 8 * sample) * 161)].y < -0.01f;
    };
    const auto dentedSamples = [&](int upTo)
    {
        std::vector<int> samples;
        for (int k = 1; k <= upTo; ++k)
        {
            if (dented(k))
            {
                samples.push_back(k);
            }
        }
        return samples;
    };
    const std::vector<std::vector<int>> expected{
        {}, {}, {}, {}, {}, {4}, {4, 5, 6}, {4, 5, 6, 7}, {4, 5, 6, 7, 8},
    };
    for (int n = 1; n <= static_cast<int>(expected.size()); ++n)
    {
        Frame(start + Vector3(0.0f, 0.0f, 2.0f * static_cast<float>(n)));
        ASSERT_EQ(m_rig.ball->StripLength(), n);
        EXPECT_EQ(dentedSamples(n), expected[static_cast<size_t>(n - 1)]) << "after sample " << n;
    }
    EXPECT_EQ(m_rig.ball->IndentationQueue().size(), 1u);
}

TEST_F(IceCreamBallTest, AFastFrameRecordsSeveralSamplesAtSpacingFromThePreviousPosition)
{
    ScoopingSettings settings;
    settings.distanceBetweenUVSamples = 0.3f;
    settings.ballGrowthRate = 0.0f;
    Build(settings);
    const Vector3 start(-2.0f, 0.0f, 1.0f);
    Place(start, 90.0f);
    Frame(start + Vector3(1.05f, 0.0f, 0.0f), 90.0f);
    ASSERT_EQ(m_rig.ball->StripLength(), 3);
    for (int k = 0; k < 3; ++k)
    {
        // Newest first: the third sample is 0.9 along, the first 0.3.
        const Vector2 middle = (m_rig.ball->StripEntry(2 * k) + m_rig.ball->StripEntry(2 * k + 1)) * 0.5f;
        const Vector2 expected =
            m_rig.surface->UVFromWorldSpace(start + Vector3(0.3f * static_cast<float>(3 - k), 0, 0));
        EXPECT_NEAR(middle.x, expected.x, 1e-5f) << k;
        EXPECT_NEAR(middle.y, expected.y, 1e-5f) << k;
    }
    EXPECT_NEAR(m_rig.ball->DistanceSinceLastSample(), 0.15f, 1e-5f);
    EXPECT_NEAR(m_rig.ball->ProgressBetweenSamples(), 0.5f, 1e-4f);
    EXPECT_NEAR(m_rig.ball->DistanceTravelled(), 1.05f, 1e-5f);
}

struct HeadingCase
{
    const char* name;
    float heading;
};

class StripHeadingTable : public ScoopingSceneTest, public testing::WithParamInterface<HeadingCase>
{
};

TEST_P(StripHeadingTable, TheStripIsAsWideAsTheBallAndSquareToThePath)
{
    Build();
    const float h = GetParam().heading * Maths::DEG_TO_RAD;
    const Vector3 forward(std::sin(h), 0.0f, std::cos(h));
    const Vector3 start(0.5f, 0.0f, -0.5f);
    Place(start, GetParam().heading);
    Frame(start + forward * (m_settings.distanceBetweenUVSamples * 1.01f), GetParam().heading);
    ASSERT_EQ(m_rig.ball->StripLength(), 1);
    // Side B minus side A, back in world units.
    const Vector2 across = (m_rig.ball->StripEntry(0) - m_rig.ball->StripEntry(1)) * m_settings.meshSize;
    const float width = 2.0f * m_settings.rayCastersRadius * m_settings.ballStartSize;
    EXPECT_NEAR(glm::length(across), width, 1e-4f);
    EXPECT_NEAR(across.x * forward.x + across.y * forward.z, 0.0f, 1e-4f) << "square to the path";
    // Side B is on the node's right.
    const Vector3 right = m_node->GetTransform().Right();
    EXPECT_GT(across.x * right.x + across.y * right.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(IceCreamBall, StripHeadingTable,
                         testing::Values(HeadingCase{"North", 0.0f}, HeadingCase{"NorthEast", 45.0f},
                                         HeadingCase{"East", 90.0f}, HeadingCase{"South", 180.0f},
                                         HeadingCase{"AlmostWest", 271.3f}),
                         [](const testing::TestParamInfo<HeadingCase>& param)
                         { return std::string(param.param.name); });

TEST_F(IceCreamBallTest, StandingStillTakesNothing)
{
    Build();
    const Vector3 spot = AtUV(0.3f, 0.4f);
    Place(spot);
    for (int i = 0; i < 120; ++i)
    {
        Frame(spot);
    }
    EXPECT_EQ(m_rig.ball->StripLength(), 0);
    EXPECT_EQ(m_rig.ball->Size(), m_settings.ballStartSize);
    EXPECT_TRUE(m_rig.ball->OverIceCream(spot));
    for (float cell : DepthMap::Instance()->DepthArray())
    {
        ASSERT_EQ(cell, 0.0f);
    }
    for (const Vector3& vertex : m_rig.surface->CurrentMesh()->Vertices())
    {
        ASSERT_EQ(vertex.y, 0.0f);
    }
}

TEST_F(IceCreamBallTest, NeverDigsUnderItselfButDigsWhatItLeavesBehind)
{
    Build();
    const Vector3 from = AtUV(0.2f, 0.3f);
    const Vector3 to = AtUV(0.8f, 0.3f);
    Place(from);
    for (int i = 1; i <= 90; ++i)
    {
        const Vector3 position = from + (to - from) * (static_cast<float>(i) / 90.0f);
        Frame(position, 90.0f);
        ASSERT_EQ(DepthMap::Instance()->GetDepth(m_rig.surface->UVFromWorldSpace(position)), 0.0f) << i;
    }
    EXPECT_EQ(DepthMap::Instance()->GetDepth({0.3f, 0.3f}), 1.0f);
    EXPECT_GT(m_rig.ball->StripLength(), 0);
}

TEST_F(IceCreamBallTest, OverDugCellsNothingIsRecordedAndTheBallStaysACurl)
{
    Build();
    for (float u = 0.25f; u <= 0.75f; u += 0.02f)
    {
        DepthMap::Instance()->DigHole({u, 0.5f});
    }
    Place(AtUV(0.3f, 0.5f));
    Drag(AtUV(0.3f, 0.5f), AtUV(0.7f, 0.5f), 60);
    EXPECT_EQ(m_rig.ball->StripLength(), 0);
    EXPECT_EQ(m_rig.ball->DistanceTravelled(), 0.0f);
    EXPECT_EQ(m_rig.ball->Size(), m_settings.ballStartSize);
    EXPECT_FALSE(m_rig.ball->InBallPhase());
    EXPECT_TRUE(m_rig.curl->IsActiveSelf());
}

TEST_F(IceCreamBallTest, WithGrowthRateOneTheBallPhaseIsNeverReached)
{
    ScoopingSettings settings;
    settings.ballGrowthRate = 1.0f;
    settings.ballStartSize = 1.0f;
    Build(settings);
    BallIsReadyCounter ready;
    // 60 units, far beyond the surface (where every cell counts as ice cream): 1.6 × (1 + d) always exceeds d.
    Place({0.0f, 0.0f, -30.0f});
    Drag({0.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 30.0f}, 600);
    EXPECT_GT(m_rig.ball->DistanceTravelled(), 59.0f);
    EXPECT_FALSE(m_rig.ball->InBallPhase());
    EXPECT_EQ(ready.count, 0);
    EXPECT_TRUE(m_rig.curl->IsActiveSelf());
    EXPECT_FALSE(m_rig.ballMesh->IsActiveSelf());
    EXPECT_FALSE(m_rig.pixelBall->IsActiveSelf());
}

TEST_F(IceCreamBallTest, WithGrowthRateHalfTheBallPhaseComesOnceWithOneBallIsReady)
{
    ScoopingSettings settings;
    settings.ballGrowthRate = 0.5f;
    Build(settings);
    BallIsReadyCounter ready;
    Place({0.0f, 0.0f, -30.0f});
    // About d ≥ 1.6 × (1 + 0.5 d), from d = 8 on; from 6.9 here, as the size grows only at each sample.
    Drag({0.0f, 0.0f, -30.0f}, {0.0f, 0.0f, -23.5f}, 65);
    EXPECT_FALSE(m_rig.ball->InBallPhase());
    EXPECT_EQ(ready.count, 0);
    Drag({0.0f, 0.0f, -23.5f}, {0.0f, 0.0f, 10.0f}, 335);
    EXPECT_TRUE(m_rig.ball->InBallPhase());
    EXPECT_TRUE(m_rig.ball->BallIsReady());
    EXPECT_EQ(ready.count, 1);
    EXPECT_FALSE(m_rig.curl->IsActiveSelf());
    EXPECT_TRUE(m_rig.ballMesh->IsActiveSelf());
    EXPECT_TRUE(m_rig.pixelBall->IsActiveSelf());
    // In ball phase the strip keeps 1.5 turns.
    EXPECT_LE(m_rig.ball->StripLength(), static_cast<int>(m_rig.ball->SamplesPerTurn() * 1.5f));
    EXPECT_EQ(m_rig.ball->StripEntryCount(), 2 * m_rig.ball->StripLength());
    // The grown ball's own scale is its size.
    EXPECT_FLOAT_EQ(m_rig.ballObject->GetTransform().LocalScale().x, m_rig.ball->Size());
    // A fresh ball starts over: curl phase, start size, empty strip, and the event comes again once.
    m_rig.ball->ResetForNextScoop();
    Place({0.0f, 0.0f, 10.0f});
    EXPECT_FALSE(m_rig.ball->InBallPhase());
    EXPECT_EQ(m_rig.ball->StripLength(), 0);
    EXPECT_EQ(m_rig.ball->Size(), m_settings.ballStartSize);
    Drag({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 30.0f}, 200);
    EXPECT_EQ(ready.count, 2);
}

TEST_F(IceCreamBallTest, TheContentSettingsReachTheBallPhaseInAShortDrag)
{
    Build();
    BallIsReadyCounter ready;
    Place(AtUV(0.2f, 0.5f));
    // About 1.6 / (1 - 1.6 × 0.25) = 2.67 units; a little sooner, as the size grows only at each sample.
    Drag(AtUV(0.2f, 0.5f), AtUV(0.2f, 0.5f) + Vector3(2.3f, 0, 0), 23);
    EXPECT_EQ(ready.count, 0);
    Drag(AtUV(0.2f, 0.5f) + Vector3(2.3f, 0, 0), AtUV(0.2f, 0.5f) + Vector3(3.0f, 0, 0), 7);
    EXPECT_EQ(ready.count, 1);
    EXPECT_NEAR(m_rig.ball->Size(), 1.65f, 0.15f);
}

// A strip of known pairs: five samples one spacing apart along +x at heading 90 (side B towards -z).
class StripLookupTest : public ScoopingSceneTest
{
protected:
    void MakeStrip(int samples, float startSize = 0.5f)
    {
        ScoopingSettings settings;
        settings.distanceBetweenUVSamples = 0.5f;
        settings.ballStartSize = startSize;
        settings.ballGrowthRate = 0.0f;
        Build(settings);
        const Vector3 start = AtUV(0.2f, 0.5f);
        Place(start, 90.0f);
        for (int i = 1; i <= samples; ++i)
        {
            Frame(start + Vector3(0.5f * static_cast<float>(i), 0, 0), 90.0f);
        }
    }
    IceCreamBall& Ball() { return *m_rig.ball; }
    int Pairs() { return Ball().StripLength(); }
    Vector2 B(int pair) { return Ball().StripEntry(2 * pair); }
    Vector2 A(int pair) { return Ball().StripEntry(2 * pair + 1); }
};

TEST_F(StripLookupTest, LookupsAtAndBeyondTheEndsStayInsideTheStrip)
{
    MakeStrip(5);
    ASSERT_EQ(Pairs(), 5);
    // The last pair is its own successor: u = pairs - 1 and anything past it read the oldest pair.
    for (float u : {4.0f, 4.5f, 5.0f, 1e9f, INFINITY})
    {
        const Vector2 uv = Ball().LerpedUVCoord({u, 0.0f});
        if (std::isfinite(u))
        {
            EXPECT_EQ(uv, B(4)) << u;
        }
    }
    EXPECT_EQ(Ball().LerpedUVCoord({2.5f, 1.0f}), (A(2) + A(3)) * 0.5f);
    // Below 0 and not a number read the newest pair.
    for (float u : {0.0f, -0.5f, -7.0f, -1e9f, std::nanf("")})
    {
        EXPECT_EQ(Ball().LerpedUVCoord({u, 0.0f}), B(0)) << u;
    }
    // The whole strip: u = 1 is the oldest pair, exactly (a mesh UV of 1).
    EXPECT_EQ(Ball().UVFromWholeStrip({1.0f, 0.0f}, 0.0f), B(4));
    EXPECT_EQ(Ball().UVFromWholeStrip({1.0f, 1.0f}, 0.0f), A(4));
    EXPECT_EQ(Ball().UVFromWholeStrip({0.0f, 0.5f}, 0.0f), (B(0) + A(0)) * 0.5f);
    // The tail: u = 1 is the oldest pair; far enough back everything reads the newest.
    EXPECT_EQ(Ball().UVFromTailOfStrip({1.0f, 0.0f}), B(4));
    EXPECT_EQ(Ball().UVFromTailOfStrip({-5.0f, 1.0f}), A(0));
}

TEST_F(StripLookupTest, TheHeadCoversTheNewestTurnOnceTheStripIsLongerThanThat)
{
    // Size 0.5: a = 5 samples per turn. The ball phase comes after 0.8 units, and from then on the strip keeps
    // (int)(1.5 × 5) = 7 pairs.
    MakeStrip(12);
    ASSERT_EQ(Pairs(), 7);
    ASSERT_FLOAT_EQ(Ball().SamplesPerTurn(), 5.0f);
    EXPECT_EQ(Ball().UVFromHeadOfStrip({1.0f, 0.0f}, 0.0f), B(5));
    EXPECT_EQ(Ball().UVFromHeadOfStrip({0.0f, 1.0f}, 0.0f), A(0));
    EXPECT_EQ(Ball().UVFromHeadOfStrip({1.0f, 0.0f}, 1.0f), B(6));
    // The painter's cross line is the same lookup for every v.
    const IceCreamBall::StripCrossing crossing = Ball().HeadOfStripCrossing(0.37f, 0.8f);
    for (float v : {0.0f, 0.25f, 0.999f})
    {
        EXPECT_EQ(crossing.At(v), Ball().UVFromHeadOfStrip({0.37f, v}, 0.8f));
    }
}

TEST_F(StripLookupTest, ShortStripsGiveTheOriginAndTheMeshesFollowTheStripEveryFrame)
{
    MakeStrip(0);
    const auto allZero = [](const std::vector<Vector2>& uvs)
    {
        for (const Vector2& uv : uvs)
        {
            if (uv != Vector2(0.0f))
            {
                return false;
            }
        }
        return !uvs.empty();
    };
    ASSERT_TRUE(Ball().BallMesh());
    ASSERT_TRUE(Ball().CurlMesh());
    EXPECT_TRUE(allZero(Ball().BallMesh()->Uvs(0)));
    EXPECT_TRUE(allZero(Ball().CurlMesh()->Uvs(0))) << "fewer than 2 entries";
    // The authored curl UVs went to the second channel, where the curl material cuts them.
    EXPECT_FALSE(allZero(Ball().CurlMesh()->Uvs(1)));
    const Vector3 start = m_node->GetTransform().Position();
    Frame(start + Vector3(0.5f, 0, 0), 90.0f);
    ASSERT_EQ(Pairs(), 1);
    EXPECT_TRUE(allZero(Ball().BallMesh()->Uvs(0))) << "fewer than 4 entries";
    EXPECT_FALSE(allZero(Ball().CurlMesh()->Uvs(0)));
    Frame(start + Vector3(1.0f, 0, 0), 90.0f);
    Frame(start + Vector3(1.5f, 0, 0), 90.0f);
    // Every ball vertex now reads the head of the strip at its authored UV; the curl reads the tail.
    const Mesh& ball = *Ball().BallMesh();
    const Mesh& curl = *Ball().CurlMesh();
    for (size_t i = 0; i < curl.Uvs(0).size(); ++i)
    {
        ASSERT_EQ(curl.Uvs(0)[i], Ball().UVFromTailOfStrip(curl.Uvs(1)[i]));
    }
    ASSERT_EQ(ball.Uvs(0).size(), ball.Uvs(1).size());
    for (size_t i = 0; i < ball.Uvs(0).size(); ++i)
    {
        // The sphere's second channel still holds its authored UVs.
        ASSERT_EQ(ball.Uvs(0)[i], Ball().UVFromHeadOfStrip(ball.Uvs(1)[i], 0.0f));
    }
}

TEST_F(IceCreamBallTest, TheCurlTurnsAndIsCutOffAsTheBallTravels)
{
    Build();
    Place(AtUV(0.2f, 0.5f), 90.0f);
    Frame(AtUV(0.2f, 0.5f) + Vector3(m_settings.distanceBetweenUVSamples * 1.01f, 0, 0), 90.0f);
    ASSERT_EQ(m_rig.ball->StripLength(), 1);
    // A sample's worth of travel turns the curl by 360 / a degrees (a samples per turn at the current size).
    const float rotation = m_rig.ball->CurlRotation();
    EXPECT_NEAR(rotation,
                m_rig.ball->DistanceTravelled() / m_settings.distanceBetweenUVSamples * 360.0f /
                    m_rig.ball->SamplesPerTurn(),
                1e-3f);
    EXPECT_GT(rotation, 30.0f);
    EXPECT_NEAR(m_rig.ball->m_curlMaterial->GetFloat("_UVCutOff"), rotation / -540.0f * 0.8f + 1.0f, 1e-6f);
    EXPECT_EQ(m_rig.ball->m_curlMaterial->MainTexture(), m_level->iceCreamSurfaceImage);
}

// Random drags near and beyond the borders, at every heading, on grids of several shapes: the whole scooping
// frame (sampling, dents, the depth map, the painter's columns, the UV remapping) stays inside its arrays.
struct RandomDragCase
{
    const char* name;
    Vector2Int cells;
    Vector2 size;
};

class RandomDragTable : public ScoopingSceneTest, public testing::WithParamInterface<RandomDragCase>
{
};

TEST_P(RandomDragTable, ScoopingAnywhereStaysInsideEveryArray)
{
    ScoopingSettings settings;
    settings.meshDimensions = GetParam().cells;
    settings.meshSize = GetParam().size;
    settings.ballGrowthRate = 0.3f;
    Build(settings);
    std::mt19937 generator(99);
    const auto range = [&](float low, float high)
    { return std::uniform_real_distribution<float>(low, high)(generator); };
    const float headings[] = {0.0f, 45.0f, 90.0f, 180.0f, 271.3f};
    Vector3 position = AtUV(0.5f, 0.5f);
    Place(position);
    for (int i = 0; i < 1500; ++i)
    {
        if (i % 150 == 0)
        {
            // Somewhere near or beyond a border.
            position = AtUV(range(-0.2f, 1.2f), range(-0.2f, 1.2f));
            Place(position);
        }
        const float heading = headings[static_cast<size_t>(i / 30) % 5];
        const float h = heading * Maths::DEG_TO_RAD;
        position += Vector3(std::sin(h), 0.0f, std::cos(h)) * range(0.0f, 0.4f);
        Frame(position, heading);
        if (i % 400 == 399)
        {
            m_rig.painter->DetachBallAndReparent(m_tub != nullptr ? &m_tub->GetTransform() : nullptr);
        }
    }
    EXPECT_GT(m_rig.ball->DistanceTravelled() + 1.0f, 0.0f);
    for (const Vector3& normal : m_rig.surface->CurrentMesh()->Normals())
    {
        ASSERT_TRUE(std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z));
    }
}

INSTANTIATE_TEST_SUITE_P(IceCreamBall, RandomDragTable,
                         testing::Values(RandomDragCase{"OneCell", {1, 1}, {14.0f, 14.0f}},
                                         RandomDragCase{"SevenByFive", {7, 5}, {14.0f, 10.0f}},
                                         RandomDragCase{"Square64", {64, 64}, {14.0f, 14.0f}},
                                         RandomDragCase{"HundredBy37", {100, 37}, {20.0f, 7.4f}}),
                         [](const testing::TestParamInfo<RandomDragCase>& param)
                         { return std::string(param.param.name); });

} // namespace
