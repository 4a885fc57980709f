// Textures keep their pixels on the CPU (rows from the bottom up), upload only what was applied, and go to and
// from PNG files the right way up; a broken file gives none and a log line naming it.
#include "Engine/Base/Log.h"
#include "Engine/Render/Texture.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <fstream>

namespace
{

using namespace Engine;

TEST(Texture, StartsFilledAndKeepsWhatIsPainted)
{
    Texture texture({.width = 4, .height = 2, .fill = {10, 20, 30, 255}});
    EXPECT_EQ(texture.GetPixels32().size(), 8u);
    EXPECT_EQ(texture.GetPixels32()[7], (Colour32{10, 20, 30, 255}));
    texture.SetPixel(3, 1, {1.0f, 0.0f, 0.5f, 1.0f});
    // index x + width * y, stored in 8 bits per channel.
    EXPECT_EQ(texture.GetPixels32()[3 + 4 * 1], (Colour32{255, 0, 128, 255}));
    EXPECT_NEAR(texture.GetPixel(3, 1).b, 128.0f / 255.0f, 1e-6f);
    // Outside the texture reads and writes the nearest edge pixel.
    EXPECT_EQ(texture.GetPixel(9, 9), texture.GetPixel(3, 1));
}

TEST(Texture, PixelArraysRoundTripAtEightBits)
{
    Texture texture({.width = 2, .height = 2});
    const std::vector<Colour> pixels = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0.5f, 0.25f, 0.75f, 0.5f}, {1, 0, 0, 0}};
    texture.SetPixels(pixels);
    const std::vector<Colour> back = texture.GetPixels();
    ASSERT_EQ(back.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(back[i][c], pixels[i][c], 0.5f / 255.0f + 1e-6f);
        }
    }
}

TEST(Texture, OnlyApplyHandsPixelsToTheRenderer)
{
    Texture texture({.width = 2, .height = 2});
    const std::uint32_t version = texture.PixelVersion();
    texture.SetPixel(0, 0, {1, 0, 0, 1});
    texture.Fill({0, 1, 0, 1});
    EXPECT_EQ(texture.PixelVersion(), version);
    texture.Apply();
    EXPECT_EQ(texture.PixelVersion(), version + 1);
    const std::uint32_t sampler = texture.SamplerVersion();
    texture.SetFilter(TextureFilter::Point);
    texture.SetFilter(TextureFilter::Point);
    EXPECT_EQ(texture.SamplerVersion(), sampler + 1);
}

TEST(Texture, BilinearReadsBetweenTexelCentresAndWraps)
{
    Texture texture({.width = 2, .height = 1, .wrap = TextureWrap::Repeat});
    texture.SetPixels({{0, 0, 0, 1}, {1, 1, 1, 1}});
    EXPECT_NEAR(texture.GetPixelBilinear(0.25f, 0.5f).r, 0.0f, 1e-6f); // the first texel's centre
    EXPECT_NEAR(texture.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-6f);
    // Past the right edge, repeating blends back towards the first texel.
    EXPECT_NEAR(texture.GetPixelBilinear(1.0f, 0.5f).r, 0.5f, 1e-6f);
    texture.SetWrap(TextureWrap::Clamp);
    EXPECT_NEAR(texture.GetPixelBilinear(1.0f, 0.5f).r, 1.0f, 1e-6f);
}

TEST(Texture, PngRoundTripKeepsPixelsAndOrientation)
{
    const std::string path = RenderTests::TestFolder("png") + "/picture.png";
    Texture texture({.width = 3, .height = 2, .fill = {0, 0, 255, 255}});
    texture.SetPixel(0, 1, {1, 0, 0, 1});    // top-left
    texture.SetPixel(2, 0, {0, 1, 0, 0.5f}); // bottom-right, half transparent
    ASSERT_TRUE(texture.WritePng(path));

    // A PNG lists rows from the top: its first pixel is the texture's top-left one.
    int width = 0, height = 0, channels = 0;
    unsigned char* raw = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(raw[0], 255);
    EXPECT_EQ(raw[2], 0);
    stbi_image_free(raw);

    const auto loaded = Texture::Load(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Size(), texture.Size());
    EXPECT_EQ(loaded->GetPixels32(), texture.GetPixels32());
}

TEST(Texture, BrokenOrMissingFilesGiveNoneAndSaySo)
{
    const std::string folder = RenderTests::TestFolder("broken");
    const std::string broken = folder + "/broken.png";
    std::ofstream(broken) << "\x89PNG not really";
    Log::Capture capture;
    EXPECT_EQ(Texture::Load(broken), nullptr);
    EXPECT_EQ(Texture::Load(folder + "/missing.png"), nullptr);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_NE(capture.Lines()[0].text.find("broken.png"), std::string::npos);
    EXPECT_NE(capture.Lines()[1].text.find("missing.png"), std::string::npos);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
}

TEST(Texture, ReinitialiseChangesTheSizeAndRefills)
{
    Texture texture({.width = 2, .height = 2});
    texture.Reinitialise(5, 3, {1, 2, 3, 4});
    EXPECT_EQ(texture.Size(), (Vector2Int{5, 3}));
    EXPECT_EQ(texture.GetPixels32().size(), 15u);
    EXPECT_EQ(texture.GetPixels32().back(), (Colour32{1, 2, 3, 4}));
}

} // namespace
