// The scoops program as a player or a script runs it: the sphere sample's headless picture shows the ball on its
// table under the sky, pictures go where the options say, and the sample list and bad sample names behave.
#include "Engine/Render/Texture.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace Engine;
using RenderTests::RunScoops;

int LineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Pinkish: clearly more red than green, as strawberry is and cream, mint and sky are not.
float PinkShare(const Texture& picture, const RectInt& area)
{
    int pink = 0, count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
    {
        for (int x = area.x; x < area.x + area.width; ++x)
        {
            const Colour c = picture.GetPixel(x, y);
            pink += (c.r - c.g > 0.18f && c.r > 0.6f) ? 1 : 0;
            ++count;
        }
    }
    return static_cast<float>(pink) / static_cast<float>(count);
}

TEST(Program, TheSphereSamplesHeadlessPictureShowsTheBall)
{
    const std::string picturePath = RenderTests::TestFolder("sphere") + "/out.png";
    const auto result = RunScoops("--headless --sample sphere --frames 5 --screenshot " + picturePath);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto picture = Texture::Load(picturePath);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Size(), (Vector2Int{540, 960}));

    // The ball sits in the middle of the portrait frame: a good part of the middle is strawberry pink, and
    // nothing in the top band (sky) or the bottom band (table) is.
    EXPECT_GT(PinkShare(*picture, {170, 330, 200, 260}), 0.2f);
    EXPECT_EQ(PinkShare(*picture, {0, 900, 540, 60}), 0.0f);
    EXPECT_EQ(PinkShare(*picture, {0, 0, 540, 120}), 0.0f);
    // Sky above: pale blue. Table below: cream and mint, lit.
    const Colour sky = RenderTests::Average(*picture, {0, 920, 540, 40});
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 0.8f);
    const Colour table = RenderTests::Average(*picture, {0, 0, 540, 120});
    EXPECT_GT(table.g, table.b);
    EXPECT_GT(table.g, 0.6f);
    // Lit, not flat: the ball's brightest and darkest parts differ clearly.
    float brightest = 0.0f, darkest = 1.0f;
    for (int y = 330; y < 590; y += 4)
    {
        for (int x = 170; x < 370; x += 4)
        {
            const Colour c = picture->GetPixel(x, y);
            if (c.r - c.g > 0.18f)
            {
                const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
                brightest = std::max(brightest, luma);
                darkest = std::min(darkest, luma);
            }
        }
    }
    EXPECT_GT(brightest - darkest, 0.12f);
}

TEST(Program, PicturesFolderGetsTheFirstFrameAndTheLast)
{
    const std::string folder = RenderTests::TestFolder("frames") + "/pictures";
    const auto result = RunScoops("--headless --sample sphere --frames 3 --screenshots " + folder);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(folder + "/frame-000001.png"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/frame-000003-last.png"));
}

TEST(Program, PicturesFolderTakesEveryNthFrameWhenAsked)
{
    const std::string folder = RenderTests::TestFolder("interval") + "/pictures";
    const auto result =
        RunScoops("--headless --sample sphere --frames 8 --screenshot-interval 3 --screenshots " + folder);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000001.png", "frame-000004.png", "frame-000007.png",
                                               "frame-000008-last.png"}));
}

TEST(Program, HeadlessWithoutPicturesNeedsNoGraphics)
{
    // An impossible video driver: if the run touched the display or GL at all, it would fail.
    const auto result = RunScoops("--headless --sample sphere --frames 30", "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("stopped after 30 frames"), std::string::npos) << result.err;
}

TEST(Program, AWindowWithoutADisplayIsOneClearLine)
{
    // The offscreen driver is all SDL finds when there is no display: a windowed run says so instead of running
    // unseen.
    const auto result = RunScoops("--sample sphere --frames 1", "SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "error: window: there is no display to open a window on (video driver \"offscreen\"); run with "
              "--headless\n");
}

TEST(Program, SampleListNamesEverySampleOnItsOwnLine)
{
    const auto result = RunScoops("--sample list");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("sphere\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\ncanvas\n"), std::string::npos);
    EXPECT_EQ(result.err, "");
}

TEST(Program, AnUnknownSampleIsOneLineAndExitCode2)
{
    const auto result = RunScoops("--headless --sample teapot");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("teapot"), std::string::npos);
}

TEST(Program, FramesMustBeAWholeNumberSaidPlainly)
{
    const auto result = RunScoops("--headless --frames x");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "scoops: --frames: 'x' is not a number of frames (a whole number, 0 or more) "
                          "(see scoops --help)\n");
}

} // namespace
