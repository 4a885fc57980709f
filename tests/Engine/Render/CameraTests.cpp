// The camera's lens and conventions: a left-handed world seen along +z with +x to the right, OpenGL clip space,
// viewport rectangles in pixels, points between world, viewport and screen, and which camera is the main one.
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;

// Perspective divide: the first three components over w, which takes clip space to the -1 to 1
// cube. The caller must make sure w is not zero; a negative w would also flip the signs of x and
// y, so a point behind the camera could look as if it were in view.
Vector3 ToNdc(const Vector4& clip)
{
    return Vector3(clip) / clip.w;
}

class CameraTest : public testing::Test
{
protected:
    // Adds a new object with its own camera to the fixture's scene at each call, so a test can
    // hold several at once. The scene owns them, and the returned reference is good for the length
    // of the test. No screen size is set here, so the pixel numbers in the tests below rest on the
    // default screen of 540 x 960.
    Camera& MakeCamera(const Vector3& position = Vector3(0.0f), const Vector3& euler = Vector3(0.0f))
    {
        SceneObject& object = scene.CreateObject("Camera");
        object.GetTransform().SetLocalPosition(position);
        object.GetTransform().SetLocalEulerAngles(euler);
        return object.AddComponent<Camera>();
    }

    Scene scene;
};

struct ClipCase
{
    const char* name;
    Vector3 cameraPosition;
    Vector3 cameraEuler;
    Vector3 point;
    float expectedXSign; // 0: on the centre line
    // 1: upper half of the picture, -1: lower half, 0: on the centre line
    float expectedYSign;
};

class PointInFrontOfTheCamera : public CameraTest, public testing::WithParamInterface<ClipCase>
{
};

TEST_P(PointInFrontOfTheCamera, LandsInsideClipSpaceOnTheExpectedSide)
{
    const ClipCase& c = GetParam();
    Camera& camera = MakeCamera(c.cameraPosition, c.cameraEuler);
    const Vector4 clip = camera.WorldToClip() * Vector4(c.point, 1.0f);
    // An ASSERT, because with w at zero or below the divide that follows would give numbers that
    // say nothing about the picture.
    ASSERT_GT(clip.w, 0.0f) << "in front of the camera";
    const Vector3 ndc = ToNdc(clip);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_GT(ndc[axis], -1.0f);
        EXPECT_LT(ndc[axis], 1.0f);
    }
    // Values within 1e-5 of zero count as zero, since the rotations leave small rounding errors
    // where the exact result is 0 and an exact comparison would read them as a side.
    const auto sign = [](float v) { return std::abs(v) < 1e-5f ? 0.0f : (v > 0.0f ? 1.0f : -1.0f); };
    EXPECT_EQ(sign(ndc.x), c.expectedXSign) << "x " << ndc.x;
    EXPECT_EQ(sign(ndc.y), c.expectedYSign) << "y " << ndc.y;
}

// Each sign follows from the offset between point and camera. MovedCamera: (2, 1, 1) - (3, 2, -4)
// = (-1, -1, 5), so the point is 5 ahead, 1 to the left and 1 below. LookingDownHasZUp: the offset
// (1, -10, 2) is 10 ahead, 1 to the right and 2 towards the top.
INSTANTIATE_TEST_SUITE_P(
    LeftHanded, PointInFrontOfTheCamera,
    testing::Values(ClipCase{"Ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, 0, 0},
                    ClipCase{"RightIsPlusX", {0, 0, 0}, {0, 0, 0}, {1, 0, 5}, 1, 0},
                    ClipCase{"UpIsPlusY", {0, 0, 0}, {0, 0, 0}, {0, 1, 5}, 0, 1},
                    // Turned 90 degrees about y the camera looks along +x; its right is then -z.
                    ClipCase{"TurnedRightLooksAlongX", {0, 0, 0}, {0, 90, 0}, {5, 0, -1}, 1, 0},
                    // Pitched down 90 degrees it looks along -y, with +z at the top of the picture.
                    ClipCase{"LookingDownHasZUp", {0, 10, 0}, {90, 0, 0}, {1, 0, 2}, 1, 1},
                    ClipCase{"MovedCamera", {3, 2, -4}, {0, 0, 0}, {2, 1, 1}, -1, -1}),
    [](const testing::TestParamInfo<ClipCase>& param) { return param.param.name; });

TEST_F(CameraTest, PointBehindTheCameraHasNegativeW)
{
    Camera& camera = MakeCamera();
    EXPECT_LT((camera.WorldToClip() * Vector4(0.0f, 0.0f, -5.0f, 1.0f)).w, 0.0f);
}

TEST_F(CameraTest, NearAndFarPlanesMapToTheEndsOfClipDepth)
{
    Camera& camera = MakeCamera();
    camera.SetNearClip(0.5f);
    camera.SetFarClip(50.0f);
    // OpenGL depth runs from -1 at the near plane to 1 at the far plane. A projection built for a
    // 0 to 1 range would give 0 here and still pass the far check below.
    EXPECT_NEAR(ToNdc(camera.WorldToClip() * Vector4(0.0f, 0.0f, 0.5f, 1.0f)).z, -1.0f, 1e-4f);
    EXPECT_NEAR(ToNdc(camera.WorldToClip() * Vector4(0.0f, 0.0f, 50.0f, 1.0f)).z, 1.0f, 1e-4f);
}

TEST_F(CameraTest, FieldOfViewIsVerticalAndAspectComesFromThePixelRectangle)
{
    Camera& camera = MakeCamera();
    // Half of 90 degrees is 45, whose tangent is 1, so the visible half height equals the
    // distance. Were the angle horizontal, the right edge would be at x = 1 and not at 0.5625.
    camera.SetFieldOfView(90.0f);
    // 540 x 960: at distance 1 the top edge is 1 up and the right edge 540/960 across.
    EXPECT_NEAR(camera.Aspect(), 540.0f / 960.0f, 1e-6f);
    EXPECT_NEAR(ToNdc(camera.WorldToClip() * Vector4(0.0f, 1.0f, 1.0f, 1.0f)).y, 1.0f, 1e-5f);
    EXPECT_NEAR(ToNdc(camera.WorldToClip() * Vector4(0.5625f, 0.0f, 1.0f, 1.0f)).x, 1.0f, 1e-5f);
}

TEST_F(CameraTest, OrthographicHalfHeightSpansTheView)
{
    Camera& camera = MakeCamera();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(2.0f);
    // The size is half the height, so y = 2 is the top edge. Distances 7 and 30 must agree,
    // because an orthographic view does not shrink with distance.
    EXPECT_NEAR(ToNdc(camera.WorldToClip() * Vector4(0.0f, 2.0f, 7.0f, 1.0f)).y, 1.0f, 1e-5f);
    EXPECT_NEAR(ToNdc(camera.WorldToClip() * Vector4(0.0f, 2.0f, 30.0f, 1.0f)).y, 1.0f, 1e-5f);
}

TEST_F(CameraTest, PixelRectangleFollowsTheViewportAndTheTarget)
{
    Camera& camera = MakeCamera();
    camera.SetViewport({0.25f, 0.1f, 0.5f, 0.8f});
    // The viewport is in fractions of the picture: 0.25 x 540 = 135, 0.1 x 960 = 96, 0.5 x 540 =
    // 270 and 0.8 x 960 = 768.
    EXPECT_EQ(camera.PixelRect(), (RectInt{135, 96, 270, 768}));
    scene.System<RenderSystem>().SetScreenSize({1080, 1920});
    EXPECT_EQ(camera.PixelRect(), (RectInt{270, 192, 540, 1536}));
    camera.SetViewport({0.0f, 0.0f, 1.0f, 1.0f});
    // With a target set, the fractions are taken of the target's size and the screen's 1080 x 1920
    // no longer counts.
    camera.SetTarget(std::make_shared<RenderTarget>(RenderTargetSettings{.width = 512, .height = 731}));
    EXPECT_EQ(camera.PixelRect(), (RectInt{0, 0, 512, 731}));
    // A viewport reaching outside the picture is cut to it.
    camera.SetViewport({-0.5f, 0.5f, 1.0f, 1.0f});
    // Across, -0.5 to 0.5 is cut to 0 to 0.5, or pixels 0 to 256. Upwards, 0.5 to 1.5 is cut to
    // 0.5 to 1: the lower edge 365.5 becomes 366, and the height is what remains up to 731, which
    // is 365.
    EXPECT_EQ(camera.PixelRect(), (RectInt{0, 366, 256, 365}));
}

TEST_F(CameraTest, ViewportAndWorldPointsRoundTrip)
{
    Camera& camera = MakeCamera({1.0f, 2.0f, -3.0f}, {20.0f, 30.0f, 0.0f});
    const Vector3 world(0.5f, 1.0f, 4.0f);
    const Vector3 viewport = camera.WorldToViewportPoint(world);
    // The z of a viewport point is its distance ahead of the camera, and the way back needs it: x
    // and y alone fix a line, not a point.
    EXPECT_GT(viewport.z, 0.0f);
    const Vector3 back = camera.ViewportToWorldPoint(viewport);
    EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-4f);

    // The middle of the view, at a distance, is straight ahead.
    const Vector3 ahead = camera.ViewportToWorldPoint({0.5f, 0.5f, 10.0f});
    EXPECT_NEAR(glm::distance(ahead, camera.GetTransform().Position() + camera.GetTransform().Forward() * 10.0f), 0.0f,
                1e-4f);
}

TEST_F(CameraTest, ScreenPointsAreInPixelsOfTheCamerasRectangle)
{
    Camera& camera = MakeCamera();
    camera.SetViewport({0.5f, 0.0f, 0.5f, 1.0f}); // the right half of 540 x 960
    const Vector3 centre = camera.WorldToScreenPoint({0.0f, 0.0f, 5.0f});
    // The right half covers columns 270 to 540, so its middle is 405; half of 960 rows is 480.
    // Screen pixels are counted from the corner of the whole screen, not from that of the camera's
    // rectangle.
    EXPECT_NEAR(centre.x, 405.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(camera.ScreenToViewportPoint({270.0f, 0.0f, 0.0f}).x, 0.0f, 1e-6f);
}

TEST_F(CameraTest, RayThroughAScreenPointPassesThroughWhatIsDrawnThere)
{
    Camera& camera = MakeCamera({0.0f, 3.0f, -6.0f}, {25.0f, 10.0f, 0.0f});
    const Vector3 world(0.7f, 0.2f, 1.5f);
    const Vector3 screen = camera.WorldToScreenPoint(world);
    const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
    // Checked first because the dot product below is a distance along the ray only when the
    // direction has length 1.
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const Vector3 toPoint = world - ray.origin;
    const float along = glm::dot(toPoint, ray.direction);
    EXPECT_GT(along, 0.0f);
    // Measures how far the world point is from the nearest point on the ray, so the test holds
    // wherever along the line the ray starts.
    EXPECT_NEAR(glm::distance(ray.GetPoint(along), world), 0.0f, 1e-3f);
}

TEST_F(CameraTest, MainCameraIsTheLowestDepthScreenCamera)
{
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& overlay = MakeCamera();
    overlay.SetDepth(5.0f);
    Camera& game = MakeCamera();
    game.SetDepth(-1.0f);
    Camera& picture = MakeCamera();
    picture.SetDepth(-10.0f);
    // Its depth of -10 is the lowest of the three, but a camera that draws into a target does not
    // count as a screen camera and is passed over.
    picture.SetTarget(std::make_shared<RenderTarget>());
    EXPECT_EQ(Camera::Main(), &game);
    game.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &overlay);
    // Switching off the object has the same effect as disabling the component, and the picture
    // camera is still not taken as a substitute.
    overlay.GetSceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, LayerMaskSaysWhichLayersItDraws)
{
    Camera& camera = MakeCamera();
    EXPECT_TRUE(camera.DrawsLayer(0));
    EXPECT_TRUE(camera.DrawsLayer(31));
    // One bit for each layer: 1u << 3 leaves layer 3 alone switched on.
    camera.SetLayerMask(1u << 3);
    EXPECT_TRUE(camera.DrawsLayer(3));
    EXPECT_FALSE(camera.DrawsLayer(0));
    // Shifting a 32-bit value by 32 or by -1 is undefined in C++, so layer numbers outside 0 to 31
    // have to be answered with false and not by looking at a bit.
    EXPECT_FALSE(camera.DrawsLayer(32));
    EXPECT_FALSE(camera.DrawsLayer(-1));
}

} // namespace
