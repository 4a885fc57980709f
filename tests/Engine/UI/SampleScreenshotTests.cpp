// The UI sample as a player sees it: the real program, headless, draws five frames of the "ui" sample offscreen
// and writes a picture; the picture must show the 3D scoop in the middle, the pink play button with its white
// caption, the title and card texts, and the timer ring, each where the layout puts it.
#include "Engine/Render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
using namespace Engine;

#ifdef SCOOPS_BINARY

// Pixels of a 540 x 960 picture (origin bottom-left), from canvas units of the sample's 1080 x 1920 layout.
Vector2Int PixelOf(Vector2 canvas)
{
    return {static_cast<int>(270.0f + canvas.x * 0.5f), static_cast<int>(480.0f + canvas.y * 0.5f)};
}

// The share of the pixels in a rectangle (canvas units, centre and half size) that pass a test.
float Share(const Texture& picture, Vector2 centre, Vector2 halfSize, const std::function<bool(const Colour&)>& test)
{
    const Vector2Int low = PixelOf(centre - halfSize);
    const Vector2Int high = PixelOf(centre + halfSize);
    int passed = 0;
    int total = 0;
    for (int y = low.y; y < high.y; ++y)
    {
        for (int x = low.x; x < high.x; ++x)
        {
            passed += test(picture.GetPixel(x, y)) ? 1 : 0;
            ++total;
        }
    }
    return total > 0 ? static_cast<float>(passed) / static_cast<float>(total) : 0.0f;
}

bool IsPink(const Colour& c)
{
    return c.r > 0.8f && c.g < 0.55f && c.b > 0.3f && c.b < 0.75f;
}
bool IsWhite(const Colour& c)
{
    return c.r > 0.92f && c.g > 0.92f && c.b > 0.92f;
}
bool IsPlum(const Colour& c)
{
    return c.r < 0.45f && c.g < 0.35f && c.b < 0.45f;
}
bool IsTeal(const Colour& c)
{
    return c.r < 0.35f && c.g > 0.6f && c.b > 0.55f;
}
bool IsSky(const Colour& c)
{
    return std::abs(c.r - 0.80f) < 0.04f && std::abs(c.g - 0.90f) < 0.04f && c.b > 0.9f;
}
// The strawberry-and-vanilla scoop (the cloth's cream is greyer than the vanilla) and its wafer cone.
bool IsScoop(const Colour& c)
{
    const bool strawberry = c.r > 0.85f && c.r - c.g > 0.2f && c.b < 0.85f;
    const bool vanilla = c.r > 0.85f && c.g > 0.75f && c.b < c.r - 0.09f;
    return strawberry || vanilla;
}
bool IsCone(const Colour& c)
{
    return c.r > 0.6f && c.r < 0.95f && c.g > 0.35f && c.g < 0.7f && c.b < 0.45f;
}

TEST(UISample, TheScreenshotShowsTheScoopTheButtonAndTheTexts)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "ui-sample";
    std::filesystem::create_directories(folder);
    const std::filesystem::path picture = folder / "out.png";
    std::filesystem::remove(picture);
    const std::string command = std::string("\"") + SCOOPS_BINARY +
                                "\" --headless --sample ui --frames 5 --screenshot \"" + picture.string() + "\" > \"" +
                                (folder / "log.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (folder / "log.txt");
    const std::shared_ptr<Texture> shot = Texture::Load(picture.string());
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->Size(), Vector2Int(540, 960));
    const Texture& image = *shot;

    // The 3D scoop on its cone fills the middle of the screen between the card and the buttons.
    EXPECT_GT(Share(image, {0, 160}, {120, 120}, IsScoop), 0.6f);
    EXPECT_GT(Share(image, {0, -140}, {30, 80}, IsCone), 0.8f);
    // Sky above the table, beside the title.
    EXPECT_GT(Share(image, {-500, 860}, {30, 30}, IsSky), 0.9f);

    // The play button: pink, with its white caption and the plum outline around the letters.
    const Vector2 button(150, -960 + 260);
    EXPECT_GT(Share(image, button + Vector2(0, -60), {240, 20}, IsPink), 0.8f);
    EXPECT_GT(Share(image, button, {150, 40}, IsWhite), 0.1f);
    EXPECT_GT(Share(image, button, {150, 40}, IsPlum), 0.1f);
    // Its outline just outside its left end.
    EXPECT_GT(Share(image, button + Vector2(-282, 0), {4, 20}, IsPlum), 0.5f);

    // The title: white letters with a plum outline over the sky.
    const Vector2 title(0, 960 - 70 - 90);
    EXPECT_GT(Share(image, title, {260, 50}, IsWhite), 0.08f);
    EXPECT_GT(Share(image, title, {260, 50}, IsPlum), 0.08f);
    // The card: a white panel with plum writing in it.
    const Vector2 card(0, 960 - 280 - 140);
    EXPECT_GT(Share(image, card, {420, 90}, IsWhite), 0.6f);
    EXPECT_GT(Share(image, card + Vector2(0, 60), {400, 30}, IsPlum), 0.03f);

    // The timer ring: teal along its right side, where the fill starts from the top.
    const Vector2 ring(-330, -960 + 260);
    EXPECT_GT(Share(image, ring + Vector2(85, 0), {8, 30}, IsTeal), 0.5f);
}

#else
TEST(UISample, TheScreenshotShowsTheScoopTheButtonAndTheTexts)
{
    GTEST_SKIP() << "built without the scoops program";
}
#endif

} // namespace
