// The camera's viewport fitted to the target portrait aspect before the first frame and after every change of the
// screen's size: bars left and right on a wider screen, above and below on a narrower one, always centred.
#include "Engine/Base/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"
#include "Game/Camera/CameraAutoFit.h"

#include "Engine/Platform/FrameLoop.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Engine;

struct FitCase
{
    const char* name;
    Vector2Int screen;
    Rect viewport;
};

class FitTable : public testing::TestWithParam<FitCase>
{
};

TEST_P(FitTable, CentresTheTargetAspect)
{
    const Rect fitted = CameraAutoFit::FitViewport(GetParam().screen);
    const Rect& expected = GetParam().viewport;
    EXPECT_NEAR(fitted.x, expected.x, 1e-4f);
    EXPECT_NEAR(fitted.y, expected.y, 1e-4f);
    EXPECT_NEAR(fitted.width, expected.width, 1e-4f);
    EXPECT_NEAR(fitted.height, expected.height, 1e-4f);
    // Centred: the bars on either side are equal.
    EXPECT_NEAR(fitted.x * 2.0f + fitted.width, 1.0f, 1e-6f);
    EXPECT_NEAR(fitted.y * 2.0f + fitted.height, 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    CameraAutoFit, FitTable,
    testing::Values(
        // 9:16, a = 1.0027: thin bars left and right.
        FitCase{"Phone9x16", {1080, 1920}, {0.00136f, 0.0f, 0.99728f, 1.0f}},
        // 9:19.5, a = 0.8228: letterboxed above and below.
        FitCase{"Phone9x19_5", {1080, 2340}, {0.0f, 0.08863f, 1.0f, 0.82275f}},
        // The desktop window's default 540 x 960 is 9:16 too.
        FitCase{"DefaultWindow", {540, 960}, {0.00136f, 0.0f, 0.99728f, 1.0f}},
        // A landscape window: wide bars left and right.
        FitCase{"Landscape", {1920, 1080}, {0.34221f, 0.0f, 0.31555f, 1.0f}},
        // No pixels: the whole viewport.
        FitCase{"NoPixels", {0, 0}, {0.0f, 0.0f, 1.0f, 1.0f}}),
    [](const testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

TEST(CameraAutoFit, TheTargetAspectIsTheEightDigitFloat)
{
    EXPECT_EQ(CameraAutoFit::TARGET_ASPECT, 0.56097174f);
    EXPECT_NE(CameraAutoFit::TARGET_ASPECT, 0.5609717f);
    const Rect fitted = CameraAutoFit::FitViewport({1080, 1920});
    EXPECT_NEAR(fitted.width, 0.9973f, 5e-5f);
    // 0.822748...: the quoted 0.8228 comes from rounding 0.82275 once more.
    EXPECT_NEAR(CameraAutoFit::FitViewport({1080, 2340}).height, 0.8228f, 1e-4f);
}

TEST(CameraAutoFit, FitsItsCameraBeforeTheFirstFrameAndAfterEverySizeChange)
{
    Scene scene;
    scene.System<RenderSystem>().SetScreenSize({1080, 2340});
    SceneObject& object = scene.CreateObject("Camera");
    Camera& camera = object.AddComponent<Camera>();
    object.AddComponent<CameraAutoFit>();
    EXPECT_EQ(camera.Viewport(), (Rect{0.0f, 0.0f, 1.0f, 1.0f})) << "not before the first frame";
    scene.StepFrame();
    const Rect fitted = camera.Viewport();
    EXPECT_EQ(fitted, CameraAutoFit::FitViewport({1080, 2340}));

    scene.System<RenderSystem>().SetScreenSize({1080, 1920});
    scene.StepFrame();
    EXPECT_EQ(camera.Viewport(), CameraAutoFit::FitViewport({1080, 1920})) << "a desktop window is resized";
}

// Through the platform layer: a window resized to a wide shape letterboxes the scene and the canvas alike.
TEST(CameraAutoFit, AWindowResizeLetterboxesTheCameraAndTheCanvas)
{
    Scene scene;
    FrameLoop loop({.display = Display::Offscreen});
    if (!loop.Open())
    {
        GTEST_SKIP() << "no offscreen OpenGL context (SDL offscreen driver with EGL) on this machine";
    }
    SceneObject& cameraObject = scene.CreateObject("Camera", nullptr, false);
    Camera& camera = cameraObject.AddComponent<Camera>();
    CameraAutoFit& fit = cameraObject.AddComponent<CameraAutoFit>();
    SceneObject& canvasObject = scene.CreateObject("Canvas");
    UI::Canvas& canvas = canvasObject.AddComponent<UI::Canvas>();
    canvasObject.AddComponent<UI::CanvasScaler>();
    fit.m_canvas = &canvas;
    cameraObject.SetActive(true);
    loop.Attach(scene);
    ASSERT_TRUE(loop.Step(scene));
    const float portraitScale = canvas.Scale();

    loop.GetWindow()->Resize({1200, 600});
    ASSERT_TRUE(loop.Step(scene));
    const RectInt pixels = camera.PixelRect();
    EXPECT_EQ(pixels.height, 600);
    EXPECT_NEAR(static_cast<float>(pixels.width) / 600.0f, CameraAutoFit::TARGET_ASPECT, 0.01f);
    EXPECT_NEAR(static_cast<float>(pixels.x), (1200.0f - static_cast<float>(pixels.width)) / 2.0f, 1.0f);
    const Rect area = canvas.ScreenArea();
    EXPECT_NEAR(area.x, static_cast<float>(pixels.x), 1.0f);
    EXPECT_NEAR(area.width, static_cast<float>(pixels.width), 1.0f);
    EXPECT_NEAR(canvas.Scale(), portraitScale * 600.0f / 960.0f, 0.02f) << "the canvas follows the new height";
    scene.System<RenderSystem>().SetBackend(nullptr);
}

TEST(CameraAutoFit, WithoutACameraItSaysSoAndGoesOn)
{
    Scene scene;
    SceneObject& object = scene.CreateObject("NoCamera");
    object.AddComponent<CameraAutoFit>();
    Log::Capture log;
    scene.StepFrame();
    EXPECT_TRUE(log.Contains("CameraAutoFit on \"NoCamera\" has no camera to fit"));
}

} // namespace
