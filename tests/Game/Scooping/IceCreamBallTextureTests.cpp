// The ball painter through the real scene: the first paint fills the whole ball from the strip, later frames only
// refresh pixels inside the patches (both pixel for pixel what the rule gives, for drags of every kind), strip
// positions off the surface paint black, the census counts every flavour pixel for its nearest palette entry (ties
// to the earlier one) with the shares a drag over the regions gives, and a placed ball is handed over whole while a
// fresh red one takes its place.
#include "ScoopingTestScene.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Scooping/CellIndex.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <utility>

namespace
{
using namespace Engine;
using Content::Scooping::ScoopingSettings;
using ScoopingTests::BLACK;
using ScoopingTests::MINT;
using ScoopingTests::RED;
using ScoopingTests::ScoopingSceneTest;
using ScoopingTests::ShareOf;
using ScoopingTests::STRAWBERRY;
using ColourPercentage = IceCreamBallTexture::ColourPercentage;

std::vector<ColourPercentage> Palette(std::initializer_list<Colour> colours)
{
    std::vector<ColourPercentage> palette;
    for (const Colour& colour : colours)
    {
        palette.emplace_back(colour);
    }
    return palette;
}

// The census as written: every pixel against every entry, strictly nearer wins.
std::vector<float> NaiveCensus(const Texture& flavour, const std::vector<ColourPercentage>& palette)
{
    std::vector<int> counts(palette.size(), 0);
    for (const Colour32& pixel32 : flavour.GetPixels32())
    {
        const Colour pixel = ToColour(pixel32);
        size_t best = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (size_t j = 0; j < palette.size(); ++j)
        {
            const Colour& c = palette[j].colour;
            const float d = (pixel.r - c.r) * (pixel.r - c.r) + (pixel.g - c.g) * (pixel.g - c.g) +
                            (pixel.b - c.b) * (pixel.b - c.b);
            if (d < bestDistance)
            {
                best = j;
                bestDistance = d;
            }
        }
        ++counts[best];
    }
    std::vector<float> shares;
    for (int count : counts)
    {
        shares.push_back(static_cast<float>(count) / 131072.0f);
    }
    return shares;
}

class BallTextureTest : public ScoopingSceneTest
{
protected:
    IceCreamBallTexture& Painter() { return *m_rig.painter; }

    std::vector<float> Census(std::vector<ColourPercentage> palette)
    {
        Painter().CountUpColours(palette);
        std::vector<float> shares;
        float sum = 0.0f;
        for (const ColourPercentage& entry : palette)
        {
            shares.push_back(entry.percentage);
            sum += entry.percentage;
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << "every pixel counts for one entry";
        return shares;
    }

    // Along z (heading 0, side B on +x) at surface u, from v0 to v1, far enough to be in ball phase.
    void DragAlongV(float u, float v0, float v1, int frames)
    {
        Place(AtUV(u, v0));
        Drag(AtUV(u, v0), AtUV(u, v1), frames);
    }
};

TEST_F(BallTextureTest, AnUnpaintedBallCountsAllRed)
{
    Build();
    EXPECT_EQ(Census(Palette({MINT, RED, STRAWBERRY})), (std::vector<float>{0.0f, 1.0f, 0.0f}));
    // Without red in the palette, everything goes to the entry nearest to (1, 0, 0).
    EXPECT_EQ(Census(Palette({MINT, STRAWBERRY})), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(ShareOf(*Painter().BallTexture(), RED), 1.0f);
}

TEST_F(BallTextureTest, TiesGoToTheEarlierEntry)
{
    Build();
    // Red lies at the same distance from both: 0.25.
    const Colour orange(1.0f, 0.5f, 0.0f, 1.0f);
    const Colour pink(1.0f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(Census(Palette({orange, pink})), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(Census(Palette({pink, orange})), (std::vector<float>{1.0f, 0.0f}));
    // The same colour twice: the first gets it all.
    EXPECT_EQ(Census(Palette({MINT, RED, RED})), (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

TEST_F(BallTextureTest, TheCensusMatchesCountingEveryPixelOnAnyPicture)
{
    Build();
    std::mt19937 generator(7);
    const auto byte = [&] { return static_cast<std::uint8_t>(generator() & 0xFF); };
    for (int round = 0; round < 6; ++round)
    {
        // Runs of random lengths of a few colours (a few distinct alphas too, which do not count), and noise.
        std::vector<Colour32> colours;
        for (int i = 0; i < 2 + round; ++i)
        {
            colours.push_back({byte(), byte(), byte(), byte()});
        }
        const std::span<Colour32> pixels = Painter().BallFlavourTexture()->EditPixels32();
        size_t i = 0;
        while (i < pixels.size())
        {
            const size_t run = 1 + generator() % (round % 2 == 0 ? 300 : 9);
            Colour32 colour = colours[generator() % colours.size()];
            colour.a = (generator() % 4 == 0) ? byte() : colour.a;
            for (size_t k = 0; k < run && i < pixels.size(); ++k, ++i)
            {
                pixels[i] = (generator() % 97 == 0) ? Colour32{byte(), byte(), byte(), 255} : colour;
            }
        }
        std::vector<ColourPercentage> palette;
        for (int j = 0; j < 1 + round; ++j)
        {
            palette.emplace_back(Colour(static_cast<float>(byte()) / 255.0f, static_cast<float>(byte()) / 255.0f,
                                        static_cast<float>(byte()) / 255.0f, 1.0f));
        }
        EXPECT_EQ(Census(palette), NaiveCensus(*Painter().BallFlavourTexture(), palette)) << "round " << round;
    }
}

TEST_F(BallTextureTest, AnEmptyPaletteIsLeftAlone)
{
    Build();
    Log::Capture capture;
    std::vector<ColourPercentage> none;
    Painter().CountUpColours(none);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(capture.Lines().empty());
}

TEST_F(BallTextureTest, DraggingOverOneRegionGivesThatColour)
{
    Build();
    DragAlongV(0.25f, 0.1f, 0.9f, 120);
    ASSERT_TRUE(m_rig.ball->InBallPhase());
    const std::vector<float> shares = Census(Palette({STRAWBERRY, MINT}));
    EXPECT_GE(shares[0], 0.9f);
    // The visible ball shows the surface's colours.
    EXPECT_GE(ShareOf(*Painter().BallTexture(), STRAWBERRY), 0.9f);
    EXPECT_EQ(Painter().BallMaterial()->MainTexture(), Painter().BallTexture());
}

TEST_F(BallTextureTest, DraggingAlongTheBoundaryGivesTheSharesOfTheStripOnEachSide)
{
    ScoopingSettings settings;
    settings.ballGrowthRate = 0.01f; // the strip stays about 1 unit wide
    Build(settings);
    // The node 0.2 units left of the boundary at u = 0.5: side B (right, +x) reaches 0.3 units into the mint.
    const float u = 0.5f - 0.2f / settings.meshSize.x;
    DragAlongV(u, 0.1f, 0.9f, 120);
    ASSERT_TRUE(m_rig.ball->InBallPhase());
    const float size = m_rig.ball->Size();
    const float mint = 0.5f - 0.2f / size;
    const std::vector<float> shares = Census(Palette({STRAWBERRY, MINT}));
    EXPECT_NEAR(shares[1], mint, 0.04f);
    EXPECT_NEAR(shares[0], 1.0f - mint, 0.04f);
}

TEST_F(BallTextureTest, StripPositionsOffTheSurfacePaintBlack)
{
    Build();
    // Along x above the surface's top edge: every strip point has v > 1, past the last row of the picture.
    Place(AtUV(0.1f, 1.3f), 90.0f);
    Drag(AtUV(0.1f, 1.3f), AtUV(0.9f, 1.3f), 100);
    ASSERT_TRUE(m_rig.ball->InBallPhase()) << "off the map counts as ice cream";
    EXPECT_EQ(Census(Palette({STRAWBERRY, MINT, BLACK})), (std::vector<float>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(ShareOf(*Painter().BallTexture(), BLACK), 1.0f);
}

TEST_F(BallTextureTest, APainterThatHasNotReadALevelPaintsBlack)
{
    Build();
    DragAlongV(0.25f, 0.1f, 0.6f, 80);
    // A second painter on the same ball, never told of the level.
    auto& stray = m_scene.CreateObject("StrayPainter").AddComponent<IceCreamBallTexture>();
    stray.m_iceCreamBall = m_rig.ball;
    m_scene.StepFrame();
    stray.WriteLines(0, IceCreamBallTexture::TEXTURE_X_DIM, true);
    EXPECT_EQ(ShareOf(*stray.BallTexture(), BLACK), 1.0f);
    EXPECT_EQ(ShareOf(*stray.BallFlavourTexture(), BLACK), 1.0f);
}

TEST_F(BallTextureTest, AStripAcrossTheTopEdgePaintsBlackOnlyBeyondIt)
{
    Build();
    // Heading 90: side B towards -z (into the surface), side A beyond the top edge.
    const float v = 1.0f - 0.3f / m_settings.meshSize.y;
    Place(AtUV(0.1f, v), 90.0f);
    Drag(AtUV(0.1f, v), AtUV(0.45f, v), 60);
    ASSERT_TRUE(m_rig.ball->InBallPhase());
    const std::vector<float> shares = Census(Palette({STRAWBERRY, MINT, BLACK}));
    EXPECT_GT(shares[2], 0.05f);
    EXPECT_GT(shares[0], 0.05f);
    // Black is on the A side (high rows), strawberry on the B side (low rows).
    const Texture& ball = *Painter().BallTexture();
    EXPECT_EQ(ball.GetPixel(100, 255), BLACK);
    EXPECT_EQ(ToColour32(ball.GetPixel(100, 0)), ToColour32(STRAWBERRY));
}

TEST_F(BallTextureTest, TheFullPaintIsTheStripHeadAtEveryPixel)
{
    Build();
    DragAlongV(0.25f, 0.1f, 0.6f, 80);
    Drag(AtUV(0.25f, 0.6f), AtUV(0.75f, 0.6f), 40); // a bend, so the strip is not one straight line
    ASSERT_TRUE(m_rig.ball->InBallPhase());
    Painter().WriteLines(0, IceCreamBallTexture::TEXTURE_X_DIM, true);
    const IceCreamBall& ball = *m_rig.ball;
    const float offset = 1.0f - ball.DistanceSinceLastSample() / ball.DistanceBetweenUVSamples();
    const Texture& surface = *m_level->iceCreamSurfaceImage;
    const int w = surface.Width(), h = surface.Height();
    const std::vector<Colour32>& painted = Painter().BallTexture()->GetPixels32();
    for (int y = 0; y < 256; ++y)
    {
        for (int k = 0; k < 512; ++k)
        {
            const Vector2 s = ball.UVFromHeadOfStrip(
                {static_cast<float>(k) * (1.0f / 512.0f), static_cast<float>(y) * (1.0f / 256.0f)}, offset);
            const int i =
                static_cast<int>(s.x * static_cast<float>(w)) + w * static_cast<int>(s.y * static_cast<float>(h));
            const Colour32 expected =
                (i >= 0 && i < w * h) ? surface.GetPixels32()[static_cast<size_t>(i)] : Colour32{0, 0, 0, 255};
            ASSERT_EQ(painted[static_cast<size_t>(k + 512 * y)], expected) << k << ", " << y;
        }
    }
}

// What the rule paints at column k (counted from the sweep's first column), row y of the ball: the surface and
// flavour pixels (int)(s.x × W) + W × (int)(s.y × H) under the strip point s = UVFromHeadOfStrip((k / 512,
// y / 256)), or black off the picture.
struct RulePixel
{
    Colour32 colour;
    Colour32 flavour;
    bool onPicture;
};

RulePixel ByTheRule(const IceCreamBall& ball, const Level& level, int k, int y)
{
    const float offset = 1.0f - ball.DistanceSinceLastSample() / ball.DistanceBetweenUVSamples();
    const Texture& surface = *level.iceCreamSurfaceImage;
    const int w = surface.Width(), h = surface.Height();
    const Vector2 s = ball.UVFromHeadOfStrip(
        {static_cast<float>(k) * (1.0f / 512.0f), static_cast<float>(y) * (1.0f / 256.0f)}, offset);
    const std::int64_t i = CellIndex::Truncate(s.x * static_cast<float>(w)) +
                           static_cast<std::int64_t>(w) * CellIndex::Truncate(s.y * static_cast<float>(h));
    if (i < 0 || i >= static_cast<std::int64_t>(w) * h)
    {
        return {ToColour32(BLACK), ToColour32(BLACK), false};
    }
    return {surface.GetPixels32()[static_cast<size_t>(i)],
            level.iceCreamFlavoursImage->GetPixels32()[static_cast<size_t>(i)], true};
}

// Drags of every kind, each ending in a full paint held to the rule at every pixel of both textures.
struct FullPaintCase
{
    const char* name;
    std::vector<std::pair<Vector2, Vector2>> legs; // surface UV from, to
    int framesPerLeg;
    float growthRate;
    Vector2Int pictureSize;
    bool reachesPastTheTopOrBottom = false; // some strip points lie above or below the picture: black pixels
};

void PrintTo(const FullPaintCase& paintCase, std::ostream* out)
{
    *out << paintCase.name;
}

class FullPaintRule : public ScoopingSceneTest, public testing::WithParamInterface<FullPaintCase>
{
};

TEST_P(FullPaintRule, EveryPixelIsTheSurfacePixelUnderItsStripPoint)
{
    const FullPaintCase& paintCase = GetParam();
    ScoopingSettings settings;
    settings.ballGrowthRate = paintCase.growthRate;
    Build(settings, ScoopingTests::DistinctPixelLevel(paintCase.pictureSize));
    Place(AtUV(paintCase.legs.front().first.x, paintCase.legs.front().first.y));
    for (const auto& [from, to] : paintCase.legs)
    {
        Drag(AtUV(from.x, from.y), AtUV(to.x, to.y), paintCase.framesPerLeg);
    }
    IceCreamBallTexture& painter = *m_rig.painter;
    painter.WriteLines(0, IceCreamBallTexture::TEXTURE_X_DIM, true);

    ASSERT_GT(m_rig.ball->StripLength(), 2) << "the strip has something to paint";
    const std::vector<Colour32>& ballPixels = painter.BallTexture()->GetPixels32();
    const std::vector<Colour32>& flavourPixels = painter.BallFlavourTexture()->GetPixels32();
    int offPicture = 0;
    for (int y = 0; y < 256; ++y)
    {
        for (int x = 0; x < 512; ++x)
        {
            const RulePixel expected = ByTheRule(*m_rig.ball, *m_level, x, y);
            offPicture += expected.onPicture ? 0 : 1;
            const size_t pixel = static_cast<size_t>(x + 512 * y);
            ASSERT_EQ(ballPixels[pixel], expected.colour) << "pixel " << x << ", " << y;
            ASSERT_EQ(flavourPixels[pixel], expected.flavour) << "flavour pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(offPicture > 0, paintCase.reachesPastTheTopOrBottom) << offPicture << " pixels off the picture";
}

INSTANTIATE_TEST_SUITE_P(
    Drags, FullPaintRule,
    testing::Values(
        FullPaintCase{"UpTheMiddle", {{{0.3f, 0.2f}, {0.3f, 0.8f}}}, 100, 0.25f, {256, 256}},
        FullPaintCase{"AcrossAtASlant", {{{0.2f, 0.3f}, {0.8f, 0.7f}}}, 100, 0.25f, {256, 256}},
        FullPaintCase{"BackDownOnAnOddSizedPicture", {{{0.8f, 0.85f}, {0.25f, 0.15f}}}, 110, 0.25f, {200, 120}},
        // Its second leg ends near the top, where the grown ball's strip reaches past it.
        FullPaintCase{"ABigBallAcrossTheTub",
                      {{{0.05f, 0.1f}, {0.95f, 0.6f}}, {{0.95f, 0.6f}, {0.1f, 0.95f}}},
                      90,
                      0.25f,
                      {512, 512},
                      true},
        FullPaintCase{"ASmallBall", {{{0.4f, 0.4f}, {0.55f, 0.5f}}}, 40, 0.01f, {256, 256}},
        FullPaintCase{
            "AroundABend", {{{0.2f, 0.2f}, {0.2f, 0.5f}}, {{0.2f, 0.5f}, {0.6f, 0.55f}}}, 50, 0.25f, {256, 256}},
        // Half the strip beyond the top edge (black there), and beyond the left edge (u < 0 reads the row
        // below's last pixels).
        FullPaintCase{"AlongTheTopEdge", {{{0.1f, 0.99f}, {0.6f, 0.99f}}}, 80, 0.25f, {256, 256}, true},
        FullPaintCase{"AlongTheLeftEdge", {{{0.01f, 0.2f}, {0.01f, 0.7f}}}, 80, 0.25f, {256, 256}},
        FullPaintCase{"OffTheSurface", {{{0.1f, 1.3f}, {0.9f, 1.3f}}}, 80, 0.25f, {256, 256}, true}),
    [](const testing::TestParamInfo<FullPaintCase>& param) { return param.param.name; });

TEST_F(BallTextureTest, ASweepInsideThePatchesPaintsTheRuleThereAndNothingElse)
{
    Build({}, ScoopingTests::DistinctPixelLevel({256, 256}));
    DragAlongV(0.3f, 0.1f, 0.5f, 60);
    // On, frame by frame, until the sweep is crossing a patch.
    Vector3 position = AtUV(0.3f, 0.5f);
    const auto drawing = [this]
    {
        int count = 0;
        for (const auto& patch : Painter().ActivePatches())
        {
            count += patch.isDrawing ? 1 : 0;
        }
        return count;
    };
    for (int i = 0; i < 200 && drawing() == 0; ++i)
    {
        position.x += 0.05f;
        Frame(position, 90.0f);
    }
    ASSERT_GT(drawing(), 0);
    const std::vector<Colour32> before = Painter().BallTexture()->GetPixels32();
    const std::vector<Colour32> flavourBefore = Painter().BallFlavourTexture()->GetPixels32();
    // A sweep of 300 columns from column 400: it wraps past 511 and covers every drawing patch's columns but not
    // every column.
    constexpr int FROM = 400, COUNT = 300;
    Painter().WriteLines(FROM, FROM + COUNT, false);

    const std::vector<Colour32>& after = Painter().BallTexture()->GetPixels32();
    const std::vector<Colour32>& flavourAfter = Painter().BallFlavourTexture()->GetPixels32();
    int painted = 0;
    for (int y = 0; y < 256; ++y)
    {
        for (int x = 0; x < 512; ++x)
        {
            const int k = (x - FROM + 512) % 512;
            const size_t pixel = static_cast<size_t>(x + 512 * y);
            if (k >= COUNT || !Painter().PixelIsInMask(x, y))
            {
                ASSERT_EQ(after[pixel], before[pixel]) << "pixel " << x << ", " << y << " is outside the sweep";
                ASSERT_EQ(flavourAfter[pixel], flavourBefore[pixel]);
                continue;
            }
            const RulePixel expected = ByTheRule(*m_rig.ball, *m_level, k, y);
            ASSERT_EQ(after[pixel], expected.colour) << "pixel " << x << ", " << y;
            ASSERT_EQ(flavourAfter[pixel], expected.flavour) << "flavour pixel " << x << ", " << y;
            ++painted;
        }
    }
    EXPECT_GT(painted, 100);
}

TEST_F(BallTextureTest, AfterTheFirstPaintOnlyPatchPixelsChange)
{
    Build();
    DragAlongV(0.3f, 0.2f, 0.5f, 60);
    ASSERT_TRUE(m_rig.ball->InBallPhase());
    ASSERT_GT(Painter().NumFramesActive(), 0);
    const float strawberryAfterFirstPaint = ShareOf(*Painter().BallTexture(), STRAWBERRY);
    EXPECT_GT(strawberryAfterFirstPaint, 0.99f);
    // Across the boundary into the mint, frame by frame.
    Vector3 position = AtUV(0.3f, 0.5f);
    Place(position, 90.0f);
    int changedFrames = 0;
    float mintShare = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        const std::vector<IceCreamBallTexture::ActivePatch> patches = Painter().ActivePatches();
        const std::vector<Colour32> before = Painter().BallTexture()->GetPixels32();
        position.x += 0.06f;
        Frame(position, 90.0f);
        const std::vector<Colour32>& after = Painter().BallTexture()->GetPixels32();
        bool changed = false;
        for (int y = 0; y < 256; ++y)
        {
            for (int x = 0; x < 512; ++x)
            {
                if (before[static_cast<size_t>(x + 512 * y)] == after[static_cast<size_t>(x + 512 * y)])
                {
                    continue;
                }
                changed = true;
                bool covered = false;
                for (const auto& patch : patches)
                {
                    const int dx = (patch.left > x ? x + 512 : x) - patch.left;
                    const int dy = y - patch.bottom;
                    covered = covered ||
                              (dx >= 0 && dx < patch.width && dy >= 0 && dy < patch.height && patch.Covers(dx, dy));
                }
                ASSERT_TRUE(covered) << "pixel " << x << ", " << y << " changed outside every patch";
            }
        }
        changedFrames += changed ? 1 : 0;
        const float share = ShareOf(*Painter().BallTexture(), MINT);
        EXPECT_GE(share, mintShare - 1e-6f) << "the mint only comes in";
        mintShare = share;
    }
    EXPECT_GT(changedFrames, 5);
    EXPECT_GT(mintShare, 0.02f) << "patches bring the new colour in";
    EXPECT_LT(mintShare, 0.9f) << "but not everywhere at once";
    EXPECT_GT(Painter().totalPatchesDrawn, 0);
    EXPECT_GT(Painter().totalPatchesDeleted, 0);
}

TEST_F(BallTextureTest, ThePatchScheduleStartsWithFourPatches)
{
    Build();
    const std::vector<IceCreamBallTexture::Patch>& schedule = Painter().Patches();
    ASSERT_EQ(schedule.size(), 18u);
    EXPECT_EQ(schedule[0].index, 6);
    EXPECT_EQ(schedule[0].position, Vector2Int(351, 150));
    EXPECT_EQ(schedule[12].position, Vector2Int(540, 34));
    EXPECT_EQ(schedule[17].index, 1);
    EXPECT_EQ(schedule[17].position, Vector2Int(62, 241));
    const auto& active = Painter().ActivePatches();
    ASSERT_EQ(active.size(), 4u);
    EXPECT_EQ(active[0].index, 6);
    EXPECT_EQ(active[1].index, 9);
    EXPECT_EQ(active[2].index, 8);
    EXPECT_EQ(active[3].index, 5);
    // Left column = x - width / 2 (wrapped), centre row = 256 - y, top = centre + height / 2.
    const auto& first = active[0];
    EXPECT_EQ(first.left, 351 - first.width / 2);
    EXPECT_EQ(first.right, first.left + first.width);
    EXPECT_EQ(first.top, 256 - 150 + first.height / 2);
    EXPECT_EQ(first.bottom, first.top - first.height);
    const auto& second = active[1]; // x 8: wraps to the right end
    EXPECT_EQ(second.left, 8 - second.width / 2 + 512);
    EXPECT_FALSE(first.isDrawing);
    EXPECT_EQ(Painter().PatchIndex(), 4);
    EXPECT_EQ(Painter().NextPatchAtRot(), 0.25f);
}

TEST_F(BallTextureTest, NarrowMasksAtWrappingEntriesStayInsideTheirPixels)
{
    // 10 × 6 masks, solid: entry 12 (x 540) then starts at column 535, past the texture's last column, and the
    // columns before the wrap must not read before the mask's first pixel.
    std::vector<std::shared_ptr<Texture>> tiny;
    for (int i = 0; i < 11; ++i)
    {
        tiny.push_back(
            std::make_shared<Texture>(TextureSettings{.width = 10, .height = 6, .fill = {255, 255, 255, 255}}));
    }
    Build({}, ScoopingTests::TwoColourLevel(), tiny);
    // Back and forth over the surface, into the mint and out again, long enough to run through the whole
    // schedule several times (a quarter revolution per patch, 18 entries).
    Vector3 position = AtUV(0.2f, 0.1f);
    Place(position);
    bool sawWrappedEntry = false;
    for (int lap = 0; lap < 6; ++lap)
    {
        const Vector3 to = AtUV(lap % 2 == 0 ? 0.8f : 0.2f, 0.1f + 0.13f * static_cast<float>(lap + 1));
        Drag(position, to, 80);
        position = to;
        for (const auto& patch : Painter().ActivePatches())
        {
            sawWrappedEntry = sawWrappedEntry || patch.left > 511;
        }
    }
    EXPECT_TRUE(sawWrappedEntry);
    EXPECT_GT(Painter().totalPatchesAdded, 18);
    for (int x = 0; x < 512; ++x)
    {
        for (int y = 0; y < 256; ++y)
        {
            (void)Painter().PixelIsInMask(x, y);
        }
    }
}

TEST_F(BallTextureTest, APlacedBallIsHandedOverWholeAndAFreshRedOneTakesItsPlace)
{
    Build();
    int resets = 0;
    const BasicDelegate onReset = BasicDelegate::FromFunction(this, [&] { ++resets; });
    GameplayEvents::ResetScoop.Subscribe(onReset);
    DragAlongV(0.25f, 0.1f, 0.6f, 80);
    ASSERT_TRUE(m_rig.ball->InBallPhase());
    SceneObject* painted = Painter().PixelSphere();
    ASSERT_NE(painted, nullptr);
    const auto paintedTexture = Painter().BallTexture();
    SceneObject& cone = m_scene.CreateObject("Cone");
    Painter().DetachBallAndReparent(&cone.GetTransform());
    GameplayEvents::ResetScoop.Unsubscribe(onReset);

    EXPECT_EQ(resets, 1);
    EXPECT_EQ(painted->GetTransform().Parent(), &cone.GetTransform());
    EXPECT_EQ(painted->GetComponent<MeshRenderer>()->Material()->MainTexture(), paintedTexture)
        << "it keeps its material and texture";
    EXPECT_GT(ShareOf(*paintedTexture, STRAWBERRY), 0.9f);
    ASSERT_NE(Painter().PixelSphere(), nullptr);
    EXPECT_NE(Painter().PixelSphere(), painted);
    EXPECT_NE(Painter().BallTexture(), paintedTexture);
    EXPECT_EQ(ShareOf(*Painter().BallTexture(), RED), 1.0f);
    EXPECT_EQ(ShareOf(*Painter().BallFlavourTexture(), RED), 1.0f);
    EXPECT_EQ(Painter().NumFramesActive(), 0);
    EXPECT_FALSE(m_rig.pixelBall->IsActiveSelf());
    EXPECT_EQ(m_rig.ball->StripLength(), 0);
    EXPECT_EQ(m_rig.ball->Size(), m_settings.ballStartSize);
}

TEST_F(BallTextureTest, AFlavourMapOfAnotherSizeIsReadAtTheSurfacesSize)
{
    auto level = ScoopingTests::TwoColourLevel(0.5f, {256, 256});
    level->iceCreamFlavoursImage =
        ScoopingTests::PaintedTexture({64, 32}, [](float u, float) { return u < 0.5f ? STRAWBERRY : MINT; });
    Log::Capture capture;
    Build({}, level);
    bool reported = false;
    for (const std::string& line : capture.Texts())
    {
        reported = reported || line.find("resampled") != std::string::npos;
    }
    EXPECT_TRUE(reported);
    DragAlongV(0.7f, 0.1f, 0.6f, 80);
    EXPECT_GE(Census(Palette({STRAWBERRY, MINT}))[1], 0.9f);
}

} // namespace
