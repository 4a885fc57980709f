// The scooping content: patch masks that are soft blobs of the sizes the painter expects, the same on every run
// and drawn again where a file is missing; a curl whose two UV channels index the strip and its own length; and
// the settings the scene uses.
#include "content/Scooping/CurlMesh.h"
#include "content/Scooping/PatchMasks.h"
#include "content/Scooping/ScoopingSettings.h"

#include "Engine/Base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace Engine;
using namespace Content::Scooping;

TEST(PatchMasks, AreSoftBlobsOfVariedSizesAlwaysDrawnTheSame)
{
    int narrowest = 1000, widest = 0;
    for (int i = 0; i < PATCH_MASK_COUNT; ++i)
    {
        const auto mask = MakePatchMask(i);
        narrowest = std::min(narrowest, mask->Width());
        widest = std::max(widest, mask->Width());
        EXPECT_GE(mask->Width(), 60);
        EXPECT_LE(mask->Width(), 180);
        EXPECT_LE(mask->Height(), 256);
        // Inside at the centre, outside along the whole border, a soft edge between.
        EXPECT_GT(mask->GetPixel(mask->Width() / 2, mask->Height() / 2).a, 0.5f) << i;
        int inside = 0, soft = 0;
        for (int y = 0; y < mask->Height(); ++y)
        {
            for (int x = 0; x < mask->Width(); ++x)
            {
                const std::uint8_t a = mask->GetPixels32()[static_cast<size_t>(x + mask->Width() * y)].a;
                inside += a >= 128 ? 1 : 0;
                soft += (a > 0 && a < 255) ? 1 : 0;
                if (x == 0 || y == 0 || x == mask->Width() - 1 || y == mask->Height() - 1)
                {
                    ASSERT_EQ(a, 0) << "mask " << i << " touches its border at " << x << ", " << y;
                }
            }
        }
        const float fill = static_cast<float>(inside) / static_cast<float>(mask->Width() * mask->Height());
        EXPECT_GT(fill, 0.4f) << i;
        EXPECT_LT(fill, 0.85f) << i << ": a blob, not a box";
        EXPECT_GT(soft, 0) << i;
        EXPECT_EQ(MakePatchMask(i)->GetPixels32(), mask->GetPixels32()) << "deterministic";
    }
    EXPECT_LE(narrowest, 70);
    EXPECT_GE(widest, 170);
}

TEST(PatchMasks, TheShippedFilesAreTheDrawnMasks)
{
    const std::string folder = SCOOPS_ASSETS_DIR "/scooping";
    Log::Capture capture;
    const auto masks = LoadPatchMasks(folder);
    ASSERT_EQ(masks.size(), static_cast<size_t>(PATCH_MASK_COUNT));
    EXPECT_TRUE(capture.Lines().empty()) << "every file is there";
    for (int i = 0; i < PATCH_MASK_COUNT; ++i)
    {
        EXPECT_EQ(masks[static_cast<size_t>(i)]->GetPixels32(), MakePatchMask(i)->GetPixels32()) << i;
    }
}

TEST(PatchMasks, AMissingFolderDrawsEveryMaskWithALine)
{
    Log::Capture capture;
    Log::SetEchoToStandardError(false);
    const auto masks = LoadPatchMasks("/nonexistent/scooping");
    Log::SetEchoToStandardError(true);
    ASSERT_EQ(masks.size(), static_cast<size_t>(PATCH_MASK_COUNT));
    EXPECT_EQ(capture.Lines().size(), static_cast<size_t>(PATCH_MASK_COUNT));
    EXPECT_EQ(masks[3]->GetPixels32(), MakePatchMask(3)->GetPixels32());
}

TEST(CurlMesh, IndexesTheStripAlongItsLengthAndKeepsACopyToCutBy)
{
    const auto curl = CurlMesh();
    ASSERT_TRUE(curl->IsValid());
    ASSERT_EQ(curl->Uvs(0), curl->Uvs(1));
    // u runs from the outer edge (0, on the outer radius) to the innermost tip (1).
    float outerAtZero = 0.0f, innerAtOne = 1.0f;
    for (int i = 0; i < curl->VertexCount(); ++i)
    {
        const Vector2 uv = curl->Uvs(0)[static_cast<size_t>(i)];
        const Vector3 p = curl->Vertices()[static_cast<size_t>(i)];
        const float radius = std::sqrt(p.x * p.x + p.z * p.z);
        if (uv.x == 0.0f)
        {
            outerAtZero = radius;
        }
        if (uv.x == 1.0f)
        {
            innerAtOne = radius;
        }
        EXPECT_GE(uv.y, 0.0f);
        EXPECT_LE(uv.y, 1.0f);
    }
    EXPECT_NEAR(outerAtZero, 0.5f, 1e-5f);
    EXPECT_NEAR(innerAtOne, 0.12f, 1e-5f);
}

TEST(ScoopingSettings, TheBallPhaseIsReachableAndTheSpacingRollsTrue)
{
    const ScoopingSettings settings;
    EXPECT_LT(settings.ballGrowthRate, 1.0f / 1.6f);
    // One turn of samples is the circumference of a ball of that size.
    EXPECT_NEAR(settings.distanceBetweenUVSamples * settings.lengthOfStripTexturedOnBall, Maths::PI, 1e-5f);
    // The dug square of the depth map is as wide as the start-size ball.
    EXPECT_NEAR(0.07f * settings.meshSize.x, settings.ballStartSize, 0.05f);
    const float ready = 1.6f * settings.ballStartSize / (1.0f - 1.6f * settings.ballGrowthRate);
    EXPECT_NEAR(settings.pixelSphereRollingSize, settings.ballStartSize + settings.ballGrowthRate * ready, 0.01f);
    // The profile: deepest at the centre, nothing at the rim.
    EXPECT_FLOAT_EQ(settings.holeCrossSection.Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(settings.holeCrossSection.Evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(settings.holeCrossSection.Evaluate(1.5f), 0.0f);
}

} // namespace
