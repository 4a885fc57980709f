// The scooping sample as a player sees it: the real program, headless, draws the sample's frames 50, 200 and 400
// offscreen. The same sample run here without pictures (headless runs are identical) says where the channel, the
// curl and the ball are on the screen; the pictures must show them there: at frame 200 the surface where the scoop
// has been is cut (it looks different from frame 50, while the untouched ice cream beside it does not) and the curl
// of ice cream stands in front of the scoop; at frame 400 the ball is painted in the colours the scoop went over.
#include "SceneTestSupport.h"

#include "content/Scene/Parlour.h"
#include "samples/Sample.h"

#include "Engine/Base/Random.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Texture.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Engine;

#ifdef SCOOPS_BINARY

// The camera as it was in one frame: world points to pixels of the picture (origin bottom-left).
struct View
{
    Matrix4 worldToClip{1.0f};
    RectInt pixels;

    Vector2 Pixel(const Vector3& world) const
    {
        const Vector4 clip = worldToClip * Vector4(world, 1.0f);
        const Vector2 ndc = Vector2(clip) / clip.w;
        return {static_cast<float>(pixels.x) + (ndc.x + 1.0f) * 0.5f * static_cast<float>(pixels.width),
                static_cast<float>(pixels.y) + (ndc.y + 1.0f) * 0.5f * static_cast<float>(pixels.height)};
    }
};

// What the sample's own run says about frames 50, 200 and 400.
struct Replay
{
    std::map<int, View> views;
    // Where the scoop cut, by distance travelled over ice cream, and the scoop's place at frame 200.
    std::vector<std::pair<float, Vector3>> cut;
    Vector3 scoopAt200{0.0f};
    float travelAt200 = 0.0f;
    bool curlAt200 = false;
    // The curl's vertices that the curl material draws at frame 200 (world).
    std::vector<Vector3> curl;
    // The painted ball at frame 400, and the shares of the level's colours in its flavour texture.
    Vector3 ballCentre{0.0f};
    float ballRadius = 0.0f;
    bool ballAt400 = false;
    std::vector<Colour> palette;
    std::vector<float> census;
};

Replay RunTheSampleHere()
{
    Replay replay;
    Log::SetEchoToStandardError(false);
    VLCore::SceneSingletonRegistry::ResetAllForTests();
    Random::Seed(0);
    {
        Scene scene;
        Samples::Find("scooping")->build(scene);
        auto* scoop = scene.FindComponent<ScoopController>();
        auto* ball = scene.FindComponent<IceCreamBall>();
        auto* painter = scene.FindComponent<IceCreamBallTexture>();
        for (int frame = 1; frame <= 400; ++frame)
        {
            scene.StepFrame();
            if (frame <= 200 && scoop->IsDrawing())
            {
                replay.cut.emplace_back(ball->DistanceTravelled(), scoop->Position());
            }
            if (frame == 50 || frame == 200 || frame == 400)
            {
                Camera* camera = scene.System<RenderSystem>().MainCamera();
                replay.views[frame] = {camera->WorldToClip(), camera->PixelRect()};
            }
            if (frame == 200)
            {
                replay.scoopAt200 = scoop->Position();
                replay.travelAt200 = ball->DistanceTravelled();
                replay.curlAt200 = !ball->InBallPhase();
                SceneObject* curl = ball->m_curl.Get();
                const float cutOff = ball->m_curlMaterial->GetFloat(IceCreamBall::CURL_CUT_OFF_PROPERTY);
                const std::shared_ptr<Mesh>& mesh = ball->CurlMesh();
                for (size_t i = 0; i < mesh->Vertices().size(); ++i)
                {
                    if (mesh->Uvs(1)[i].x <= cutOff)
                    {
                        replay.curl.push_back(curl->GetTransform().TransformPoint(mesh->Vertices()[i]));
                    }
                }
            }
        }
        replay.ballAt400 = ball->InBallPhase();
        SceneObject* sphere = painter->PixelSphere();
        replay.ballCentre = sphere->GetTransform().Position();
        replay.ballRadius = 0.51f * sphere->GetTransform().LossyScale().x;
        replay.palette = LevelManager::Instance()->GetAvailableColours();
        std::vector<IceCreamBallTexture::ColourPercentage> shares;
        for (const Colour& colour : replay.palette)
        {
            shares.emplace_back(colour);
        }
        painter->CountUpColours(shares);
        for (const auto& share : shares)
        {
            replay.census.push_back(share.percentage);
        }
    }
    VLCore::SceneSingletonRegistry::ResetAllForTests();
    VLCore::Cantrel::Shutdown();
    Log::SetEchoToStandardError(true);
    return replay;
}

std::shared_ptr<Texture> Shoot(int frames)
{
    // One folder per test process: CTest runs the cases of this file side by side.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("scooping-sample-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path picture = folder / ("frame" + std::to_string(frames) + ".png");
    std::filesystem::remove(picture);
    const std::string command = std::string("\"") + SCOOPS_BINARY + "\" --headless --sample scooping --frames " +
                                std::to_string(frames) + " --screenshot \"" + picture.string() + "\" > \"" +
                                (folder / "log.txt").string() + "\" 2>&1";
    if (std::system(command.c_str()) != 0)
    {
        ADD_FAILURE() << "the program failed; see " << (folder / "log.txt");
        return nullptr;
    }
    return Texture::Load(picture.string());
}

// The mean colour of a small square of pixels around a point.
Colour Around(const Texture& picture, Vector2 at, int half = 1)
{
    Colour sum(0.0f);
    int count = 0;
    for (int dy = -half; dy <= half; ++dy)
    {
        for (int dx = -half; dx <= half; ++dx)
        {
            sum += picture.GetPixel(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
            ++count;
        }
    }
    return sum / static_cast<float>(count);
}

float Difference(const Colour& a, const Colour& b)
{
    return std::sqrt(Maths::ColourDistanceSquared(a, b));
}

// Colours compared by their hue and saturation, not by how brightly they are lit.
Vector3 Chroma(const Colour& c)
{
    const float top = std::max({c.r, c.g, c.b, 1e-3f});
    return Vector3(c) / top;
}

class ScoopingSamplePictures : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_replay = new Replay(RunTheSampleHere());
        s_frame50 = Shoot(50);
        s_frame200 = Shoot(200);
        s_frame400 = Shoot(400);
    }
    static void TearDownTestSuite()
    {
        delete s_replay;
        s_frame50.reset();
        s_frame200.reset();
        s_frame400.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_frame50 && s_frame200 && s_frame400);
        ASSERT_EQ(s_frame200->Size(), Vector2Int(540, 960));
    }

    static inline Replay* s_replay = nullptr;
    static inline std::shared_ptr<Texture> s_frame50;
    static inline std::shared_ptr<Texture> s_frame200;
    static inline std::shared_ptr<Texture> s_frame400;
};

TEST_F(ScoopingSamplePictures, AtFrame200TheScoopHasCutAChannel)
{
    const Replay& replay = *s_replay;
    ASSERT_TRUE(replay.curlAt200) << "still a curl at frame 200";
    const View& before = replay.views.at(50);
    const View& now = replay.views.at(200);
    // The cut part of the path (the first samples do not dent) that the scoop has left behind it by a ball's width,
    // sampled across the dent, against the same points seen before the scoop came.
    float channel = 0.0f, control = 0.0f;
    int count = 0;
    for (const auto& [travel, at] : replay.cut)
    {
        const float behind = glm::length(Vector2(at.x - replay.scoopAt200.x, at.z - replay.scoopAt200.z));
        if (travel < 1.0f || behind < 1.2f)
        {
            continue;
        }
        for (const float across : {-0.3f, 0.0f, 0.3f})
        {
            const Vector3 point = at + Vector3(0.0f, -0.3f, across);
            channel += Difference(Around(*s_frame200, now.Pixel(point)), Around(*s_frame50, before.Pixel(point)));
            // Beside the channel, well clear of it, in the same band of flavour, on the side away from the handle
            // (which trails up and behind the scoop).
            const Vector3 beside = at + Vector3(0.0f, 0.0f, -1.5f + across);
            control += Difference(Around(*s_frame200, now.Pixel(beside)), Around(*s_frame50, before.Pixel(beside)));
            ++count;
        }
    }
    ASSERT_GE(count, 15) << "enough of the channel is out from under the scoop";
    channel /= static_cast<float>(count);
    control /= static_cast<float>(count);
    EXPECT_GT(channel, 0.1f) << "the cut looks different from the untouched ice cream it was";
    EXPECT_GT(channel, 4.0f * control) << "far more than the zoom and the light change it elsewhere";
}

TEST_F(ScoopingSamplePictures, AtFrame200TheCurlStandsInFrontOfTheScoop)
{
    const Replay& replay = *s_replay;
    ASSERT_GT(replay.curl.size(), 50u);
    const View& now = replay.views.at(200);
    const View& before = replay.views.at(50);
    int iceCream = 0, changed = 0;
    for (const Vector3& vertex : replay.curl)
    {
        const Colour c = Around(*s_frame200, now.Pixel(vertex), 0);
        // Warm cream or pastel, not the grey-blue metal of the scoop or the pink of the ring.
        const bool creamy = c.r > 0.6f && c.r - c.b > 0.08f && c.g > 0.55f;
        iceCream += creamy ? 1 : 0;
        changed += creamy && Difference(c, Around(*s_frame50, before.Pixel(vertex), 0)) > 0.04f ? 1 : 0;
    }
    const float total = static_cast<float>(replay.curl.size());
    EXPECT_GT(static_cast<float>(iceCream) / total, 0.4f) << "most of the curl is in view, in ice cream colours";
    EXPECT_GT(static_cast<float>(changed) / total, 0.2f) << "and rolled up, not lying flat like the surface";
}

TEST_F(ScoopingSamplePictures, AtFrame400TheBallShowsTheScoopedColours)
{
    const Replay& replay = *s_replay;
    ASSERT_TRUE(replay.ballAt400);
    const View& now = replay.views.at(400);
    const Vector2 centre = now.Pixel(replay.ballCentre);
    const float radius = glm::length(now.Pixel(replay.ballCentre + Vector3(replay.ballRadius, 0, 0)) - centre);
    ASSERT_GT(radius, 15.0f);
    std::vector<int> nearest(replay.palette.size(), 0);
    int pixels = 0, unpainted = 0;
    for (int y = static_cast<int>(centre.y - radius); y <= static_cast<int>(centre.y + radius); ++y)
    {
        for (int x = static_cast<int>(centre.x - radius); x <= static_cast<int>(centre.x + radius); ++x)
        {
            // The middle of the ball, where neither the scoop's rim nor the edge shading is.
            if (glm::length(Vector2(static_cast<float>(x), static_cast<float>(y)) - centre) > radius * 0.6f)
            {
                continue;
            }
            const Colour c = s_frame400->GetPixel(x, y);
            ++pixels;
            unpainted += (c.r > 0.8f && c.g < 0.3f && c.b < 0.3f) ? 1 : 0;
            size_t best = 0;
            float bestDistance = 1e9f;
            for (size_t j = 0; j < replay.palette.size(); ++j)
            {
                const float d = glm::length(Chroma(c) - Chroma(replay.palette[j]));
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = j;
                }
            }
            ++nearest[best];
        }
    }
    ASSERT_GT(pixels, 200);
    EXPECT_LT(static_cast<float>(unpainted) / static_cast<float>(pixels), 0.03f) << "no unpainted red shows";
    for (size_t j = 0; j < replay.palette.size(); ++j)
    {
        const float seen = static_cast<float>(nearest[j]) / static_cast<float>(pixels);
        if (replay.census[j] >= 0.25f)
        {
            EXPECT_GT(seen, 0.05f) << "colour " << j << " makes up " << replay.census[j] << " of the ball";
        }
        if (replay.census[j] < 0.01f)
        {
            EXPECT_LT(seen, 0.25f) << "colour " << j << " was never scooped";
        }
    }
}

#else
TEST(ScoopingSamplePictures, AtFrame200TheScoopHasCutAChannel)
{
    GTEST_SKIP() << "built without the scoops program";
}
#endif

} // namespace
