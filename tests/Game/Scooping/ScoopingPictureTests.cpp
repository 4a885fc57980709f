// The scooping shaders drawn offscreen (skipped where there is no offscreen OpenGL context): they build, the
// surface shows its painted top where it is flat and what lies beneath in a dent, the curl is cut off where its
// second UV channel runs past "_UVCutOff", and the ball draws the blocks of its texture smoothly.
#include "ScoopingTestScene.h"

#include "content/Scooping/ScoopRig.h"

#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GlRenderer.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/ScoopingShaders.h"
#include "Game/Scooping/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
using namespace Engine;
using ScoopingTests::ScoopingSceneTest;

const Colour CLEAR{0.1f, 0.1f, 0.1f, 1.0f};

class ScoopingPictureTest : public ScoopingSceneTest
{
protected:
    void SetUp() override
    {
        m_window = Window::Open({.size = {160, 160}, .offscreen = true});
        if (!m_window)
        {
            GTEST_SKIP() << "no offscreen OpenGL context (SDL offscreen driver with EGL) on this machine";
        }
        m_renderer = std::make_unique<GlRenderer>(GlRendererSettings{});
        m_system.SetBackend(m_renderer.get());
        m_system.SetScreenSize({160, 160});
        SceneObject& cameraObject = m_scene.CreateObject("Camera");
        m_camera = &cameraObject.AddComponent<Camera>();
        m_camera->SetClearColour(CLEAR);
        m_camera->SetOrthographic(true);
        m_camera->SetOrthographicSize(1.0f);
        // Straight down at the origin from above.
        cameraObject.GetTransform().SetPositionAndRotation({0.0f, 5.0f, 0.0f}, Maths::Euler(90.0f, 0.0f, 0.0f));
        SceneObject& light = m_scene.CreateObject("Light");
        light.AddComponent<Light>();
        light.GetTransform().SetRotation(Maths::Euler(60.0f, -30.0f, 0.0f));
    }
    void TearDown() override
    {
        if (m_renderer)
        {
            m_system.SetBackend(nullptr);
        }
        m_renderer.reset();
        m_window.reset();
    }
    std::shared_ptr<Texture> Frame()
    {
        m_scene.StepFrame();
        return m_system.ReadScreen();
    }

    std::unique_ptr<Window> m_window;
    std::unique_ptr<GlRenderer> m_renderer;
    RenderSystem& m_system = m_scene.System<RenderSystem>();
    Camera* m_camera = nullptr;
};

TEST_F(ScoopingPictureTest, TheSurfaceShowsItsTopAndWhatLiesBeneathADent)
{
    ScoopingShaders::Register();
    for (const char* name : {ScoopingShaders::SURFACE, ScoopingShaders::CURL})
    {
        const auto shader = Shader::Find(name);
        ASSERT_TRUE(shader) << name;
        EXPECT_TRUE(m_renderer->Prepare(*shader)) << name << " builds";
    }
    auto level = ScoopingTests::TwoColourLevel(2.0f, {64, 64}); // all strawberry on top
    level->iceCreamSubSurfaceImage =
        ScoopingTests::PaintedTexture({8, 8}, [](float, float) { return ScoopingTests::MINT; });
    Content::Scooping::ScoopingSettings settings;
    settings.meshSize = {2.0f, 2.0f};
    settings.meshDimensions = {64, 64};
    Build(settings, level);
    m_rig.ballObject->SetActive(false); // only the surface in the picture
    m_rig.surface->IndentSurface({0.5f, 0.5f}, 0.8f);
    const auto picture = Frame();
    if (std::getenv("SCOOPS_KEEP_PICTURES") != nullptr)
    {
        (void)picture->WritePng("/tmp/scoop-surface.png");
    }
    const Colour top = picture->GetPixel(10, 10);    // far from the dent
    const Colour inside = picture->GetPixel(80, 80); // the dent's centre
    EXPECT_GT(top.r, top.g + 0.1f) << "the painted top (strawberry)";
    EXPECT_GT(inside.g, inside.r + 0.05f) << "what lies beneath (mint)";
}

TEST_F(ScoopingPictureTest, TheCurlIsCutOffBeyondTheCutOff)
{
    ScoopingShaders::Register();
    auto material = std::make_shared<Material>(ScoopingShaders::CURL);
    material->SetMainTexture(
        ScoopingTests::PaintedTexture({4, 4}, [](float, float) { return ScoopingTests::STRAWBERRY; }));
    material->SetFloat(IceCreamBall::CURL_CUT_OFF_PROPERTY, 0.5f);
    // A flat sheet facing up whose second UV's u runs from 0 (left) to 1 (right).
    SceneObject& sheet = m_scene.CreateObject("Sheet");
    auto& renderer = sheet.AddComponent<MeshRenderer>();
    renderer.SetMesh(MeshBuilder::Grid({.size = Vector2(2.0f), .cells = {8, 8}}));
    renderer.SetSharedMaterial(material);
    const auto picture = Frame();
    EXPECT_GT(picture->GetPixel(40, 80).r, 0.3f) << "u below the cut-off is drawn";
    EXPECT_NEAR(picture->GetPixel(120, 80).r, CLEAR.r, 0.02f) << "u beyond it is cut";
    material->SetFloat(IceCreamBall::CURL_CUT_OFF_PROPERTY, 1.0f);
    EXPECT_GT(Frame()->GetPixel(120, 80).r, 0.3f) << "a cut-off of 1 draws the whole curl";
}

// A ball's texture holds each tub texel as a block of several pixels; drawn close up, blocks must not show as
// squares. Stripes eight texels wide, magnified to about 25 screen pixels each: plain filtering steps across a
// border within one texel (3 pixels; its largest step between two pixels is over 0.4 of the contrast), the
// ball's material spreads it over several texels (about 0.2).
TEST_F(ScoopingPictureTest, TheBallDrawsItsTextureBlocksSmoothly)
{
    const auto material = Content::Scooping::BallMaterial();
    ASSERT_TRUE(m_renderer->Prepare(*material->GetShader()));
    const auto stripes = [](float u, float)
    { return static_cast<int>(u * 64.0f) % 2 == 0 ? ScoopingTests::STRAWBERRY : Colour(1.0f); };
    material->SetMainTexture(ScoopingTests::PaintedTexture({512, 256}, stripes));
    material->SetTextureScale(Material::MAIN_TEXTURE, {0.1f, 0.1f});
    SceneObject& sheet = m_scene.CreateObject("Sheet");
    auto& renderer = sheet.AddComponent<MeshRenderer>();
    renderer.SetMesh(MeshBuilder::Grid({.size = Vector2(2.0f), .cells = {8, 8}}));
    renderer.SetSharedMaterial(material);
    const auto picture = Frame();
    float lowest = 1.0f, highest = 0.0f, largestStep = 0.0f;
    for (int x = 20; x < 140; ++x)
    {
        const float g = picture->GetPixel(x, 80).g;
        lowest = std::min(lowest, g);
        highest = std::max(highest, g);
        largestStep = std::max(largestStep, std::fabs(g - picture->GetPixel(x + 1, 80).g));
    }
    ASSERT_GT(highest - lowest, 0.3f) << "both stripes show";
    EXPECT_LT(largestStep, 0.3f * (highest - lowest)) << "no hard edge between two blocks";
}

} // namespace
