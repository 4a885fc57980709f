// Canvas positions of viewport points, screen pixels and world points, and a UI element that follows a world
// object: at the centre of the main camera's view it sits at canvas (0, 0) plus its offset.
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Errors.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Rectangle.h"
#include "UserInterface/Positioning/CanvasPositioningExtensions.h"
#include "UserInterface/Positioning/UIFollowWorldSpaceObject.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Engine;
using VLUserInterface::CanvasPositioningExtensions;
using VLUserInterface::UIFollowWorldSpaceObject;

// Checks the conversions to canvas positions first and then the component that uses them each
// frame. The fixture gives a canvas of 1080 x 1920 units on a screen of 540 x 960 pixels, so one
// pixel is two units. Tests add cameras themselves, because some need to run without one. Results
// are compared by component within 0.001, since they come out of floating-point projection and
// scaling.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class CanvasPositioningFixture : public testing::Test
{
protected:
    CanvasPositioningFixture()
    {
        // The screen manager is such a singleton and is handed this test's canvas, so it must not
        // pass from one test to the next. The destructor resets again while m_scene is still
        // alive.
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        SceneObject& canvasObject = m_scene.CreateObject("Canvas");
        m_canvas = &canvasObject.AddComponent<UI::Canvas>();
        canvasObject.AddComponent<UI::CanvasScaler>(); // 540 x 960 pixels: a 1080 x 1920 canvas
    }
    ~CanvasPositioningFixture() override { VLCore::SceneSingletonRegistry::ResetAllForTests(); }

    Camera& MakeCamera()
    {
        return m_scene.CreateObject("Camera").AddComponent<Camera>();
    }

    Scene m_scene;
    UI::Canvas* m_canvas = nullptr;
};

// Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right; the name becomes
// part of the test's name.
struct ViewportCase
{
    const char* name;
    Vector3 viewport;
    Vector3 canvas;
};

class ViewportPositions : public CanvasPositioningFixture, public testing::WithParamInterface<ViewportCase>
{
};

TEST_P(ViewportPositions, AreOffsetsFromTheCanvasCentreInCanvasUnits)
{
    ExpectNear(CanvasPositioningExtensions::ViewportToCanvasPosition(*m_canvas, GetParam().viewport),
               GetParam().canvas);
}

// The result is (viewport - 0.5) times the canvas size. For "Inside", x is 0.25 * 1080 = 270 and y
// is -0.25 * 1920 = -480. The depths 7 and 3 are dropped to 0, and "Outside" shows that points
// beyond the edge are not clamped.
INSTANTIATE_TEST_SUITE_P(CanvasPositioning, ViewportPositions,
                         testing::Values(ViewportCase{"Centre", {0.5f, 0.5f, 7.0f}, {0.0f, 0.0f, 0.0f}},
                                         ViewportCase{"BottomLeft", {0.0f, 0.0f, 0.0f}, {-540.0f, -960.0f, 0.0f}},
                                         ViewportCase{"TopRight", {1.0f, 1.0f, 3.0f}, {540.0f, 960.0f, 0.0f}},
                                         ViewportCase{"Inside", {0.75f, 0.25f, 0.0f}, {270.0f, -480.0f, 0.0f}},
                                         ViewportCase{"Outside", {1.5f, -0.5f, 0.0f}, {1080.0f, -1920.0f, 0.0f}}),
                         [](const testing::TestParamInfo<ViewportCase>& param) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits or underscores.
                             return std::string(param.param.name);
                         });

TEST_F(CanvasPositioningFixture, ScreenPixelsAreViewportPointsOfTheWholeScreen)
{
    // Pixel (270, 480) of 540 x 960 is viewport (0.5, 0.5), the centre. Pixel (540, 0) below is
    // viewport (1, 0), the bottom right corner.
    ExpectNear(CanvasPositioningExtensions::ScreenToCanvasPosition(*m_canvas, {270.0f, 480.0f, 5.0f}), {0, 0, 0});
    ExpectNear(CanvasPositioningExtensions::ScreenToCanvasPosition(*m_canvas, {540.0f, 0.0f, 0.0f}),
               {540.0f, -960.0f, 0.0f});
}

TEST_F(CanvasPositioningFixture, WorldPointsGoThroughTheMainCameraWhenNoneIsGiven)
{
    Camera& camera = MakeCamera(); // at the origin, looking along +z
    ExpectNear(CanvasPositioningExtensions::WorldToCanvasPosition(*m_canvas, {0.0f, 0.0f, 10.0f}), {0, 0, 0});
    const Vector3 right = CanvasPositioningExtensions::WorldToCanvasPosition(*m_canvas, {1.0f, 0.0f, 10.0f});
    // Only the direction is checked, as the exact distance depends on the camera's projection.
    EXPECT_GT(right.x, 0.0f);
    EXPECT_NEAR(right.y, 0.0f, 1e-3f);

    // A given camera wins over the main one.
    Camera& other = MakeCamera();
    // Neither the greater depth nor being created later makes this the main camera, as the last
    // check shows.
    other.SetDepth(5.0f);
    other.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    // The point is straight ahead of the second camera but to the right of the main one, so a zero
    // result proves which camera was used.
    ExpectNear(CanvasPositioningExtensions::WorldToCanvasPosition(*m_canvas, {1.0f, 0.0f, 10.0f}, &other),
               {0, 0, 0});
    EXPECT_EQ(Camera::Main(), &camera);
}

TEST_F(CanvasPositioningFixture, WorldPointsWithoutAnyCameraAreTheNullReferenceError)
{
    // The fixture makes no camera, so there is no main camera to fall back on.
    EXPECT_THROW(CanvasPositioningExtensions::WorldToCanvasPosition(*m_canvas, {0.0f, 0.0f, 10.0f}),
                 NullReferenceError);
}

TEST_F(CanvasPositioningFixture, AFollowerOfAnObjectAtTheViewCentreSitsAtTheCanvasCentrePlusItsOffset)
{
    MakeCamera();
    SceneObject& target = m_scene.CreateObject("Target");
    target.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    // The follower's settings name no canvas, so this must be set before its first frame.
    VLUserInterface::ScreenManager::Instance()->SetRootCanvas(m_canvas);

    SceneObject& element = m_scene.CreateObject("Marker", &m_canvas->GetTransform());
    // Differs from the expected place in all three components, so the check below also shows that
    // z is set to 0.
    element.GetTransform().SetLocalPosition({5.0f, 5.0f, 9.0f});
    UIFollowWorldSpaceObject& follower = element.AddComponent<UIFollowWorldSpaceObject>(
        UIFollowWorldSpaceObject::Settings{.followTarget = &target, .offset = {30.0f, -20.0f}});
    m_scene.StepFrame(); // before the first frame: the screen manager's canvas, then placed
    ExpectNear(element.GetTransform().LocalPosition(), {30.0f, -20.0f, 0.0f});

    // Each frame while following.
    target.GetTransform().SetPosition({1.0f, 0.0f, 10.0f});
    m_scene.StepFrame();
    // Kept as measured and compared later, to show that the element does not move at all.
    const float followedX = element.GetTransform().LocalPosition().x;
    EXPECT_GT(followedX, 30.0f);

    // Not following: the element stays; SetPosition still places it on demand.
    follower.SetFollow(false);
    target.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    m_scene.StepFrame();
    EXPECT_FLOAT_EQ(element.GetTransform().LocalPosition().x, followedX);
    // Places the element once from the target's present position, although following is off.
    follower.SetPosition();
    ExpectNear(element.GetTransform().LocalPosition(), {30.0f, -20.0f, 0.0f});
}

TEST_F(CanvasPositioningFixture, AFollowerWithoutATargetOrACameraStaysWhereItIs)
{
    SceneObject& element = m_scene.CreateObject("Marker", &m_canvas->GetTransform());
    element.GetTransform().SetLocalPosition({5.0f, 6.0f, 0.0f});
    // The canvas is given and the target is not, so the missing target is what keeps the element
    // in place.
    UIFollowWorldSpaceObject& follower =
        element.AddComponent<UIFollowWorldSpaceObject>(UIFollowWorldSpaceObject::Settings{.canvas = m_canvas});
    m_scene.StepFrames(2);
    ExpectNear(element.GetTransform().LocalPosition(), {5.0f, 6.0f, 0.0f});

    SceneObject& target = m_scene.CreateObject("Target");
    follower.SetTarget(&target.GetTransform());
    m_scene.StepFrame(); // no camera yet
    ExpectNear(element.GetTransform().LocalPosition(), {5.0f, 6.0f, 0.0f});
    // The follower still has this target set. With a camera added next, the destroyed target is
    // the only reason left not to move.
    m_scene.Destroy(target, Destruction::Now);
    MakeCamera();
    m_scene.StepFrame(); // the target is gone
    ExpectNear(element.GetTransform().LocalPosition(), {5.0f, 6.0f, 0.0f});
}

} // namespace
