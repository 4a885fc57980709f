// Rectangles of UI elements: anchors, pivots, stretching and nesting laid out on the canvas; the Transform's local
// position and scale moving what is drawn; the canvas scaler at phone and desktop window sizes, following resizes
// and high-DPI drawables; and the conversions between screen pixels and canvas units.
#include "UITestScene.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/UI/Image.h"

#include <cmath>

namespace
{
using namespace UITest;

// One placement and its result. The position runs from the anchor to the pivot, and the size delta
// is added to the size of the anchor box, so with both anchors at one point it is simply the size.
struct LayoutCase
{
    const char* name;
    RectangleSettings rectangle;
    Vector2 position;
    Rect expected; // canvas units, origin at the canvas centre (the canvas spans -540..540 by -960..960)
};

class RectangleLayout : public UIScene, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(RectangleLayout, PlacesTheElementOnTheCanvas)
{
    const LayoutCase& c = GetParam();
    // Without a parent given, the element hangs directly under the canvas, so its anchors refer to
    // the whole 1080 by 1920.
    SceneObject& element = Element("Element", c.rectangle, nullptr, c.position);
    ExpectRect(element.GetComponent<Rectangle>()->CanvasRect(), c.expected);
}

// For the top-left box the anchor is at -540, 960, and the position moves the pivot to -530, 940.
// As the pivot is the box's own top-left corner, its bottom is 940 - 100 = 840. Along the bottom,
// the anchors span 1080 and the delta of -40 leaves 1040, centred from -520. The box between
// quarter anchors gets its 540 by 960 from the anchors alone. A negative size is cut to zero and
// does not flip the rectangle.
INSTANTIATE_TEST_SUITE_P(
    AnchorsPivotsAndStretch, RectangleLayout,
    testing::Values(
        LayoutCase{"CentredBox", {.sizeDelta = {200, 100}}, {0, 0}, {-100, -50, 200, 100}},
        LayoutCase{"CentredBoxMoved", {.sizeDelta = {200, 100}}, {30, -40}, {-70, -90, 200, 100}},
        LayoutCase{"TopLeftCorner",
                   {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .sizeDelta = {200, 100}},
                   {10, -20},
                   {-530, 840, 200, 100}},
        LayoutCase{"BottomRightCorner",
                   {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pivot = {1, 0}, .sizeDelta = {300, 120}},
                   {-20, 20},
                   {220, -940, 300, 120}},
        LayoutCase{"PivotOffCentreOnCentreAnchor",
                   {.pivot = {0.25f, 1.0f}, .sizeDelta = {400, 200}},
                   {0, 0},
                   {-100, -200, 400, 200}},
        LayoutCase{"StretchWhole",
                   {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                   {0, 0},
                   {-540, -960, 1080, 1920}},
        LayoutCase{"StretchInset",
                   {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-100, -200}},
                   {0, 0},
                   {-490, -860, 980, 1720}},
        LayoutCase{"StretchAlongTheBottom",
                   {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .sizeDelta = {-40, 150}},
                   {0, 30},
                   {-520, -930, 1040, 150}},
        LayoutCase{"AnchorBoxInTheMiddle",
                   {.anchorMin = {0.25f, 0.25f}, .anchorMax = {0.75f, 0.75f}, .pivot = {0, 0}, .sizeDelta = {0, 0}},
                   {5, 5},
                   {-265, -475, 540, 960}},
        LayoutCase{"NegativeSizeIsEmpty", {.sizeDelta = {-50, 20}}, {0, 0}, {0, -10, 0, 20}}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

// Three levels deep, to show that anchors refer to the direct parent's rectangle and not to the
// canvas.
TEST_F(UIScene, NestedElementsLayOutInsideTheirParents)
{
    SceneObject& panel = Element("Panel", {.sizeDelta = {600, 400}}, nullptr, {100, 50});
    SceneObject& corner =
        Element("Corner", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .sizeDelta = {100, 100}}, &panel,
                {-10, -10});
    SceneObject& fill = Element("Fill", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, -20}}, &panel);
    SceneObject& inner =
        Element("Inner", {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .sizeDelta = {50, 50}}, &fill);

    // The panel spans -200..400 by -150..250. Its top-right corner less the inset of 10 is 390,
    // 240, and the box of 100 hangs down and left from there.
    ExpectRect(corner.GetComponent<Rectangle>()->CanvasRect(), {290, 140, 100, 100});
    // The delta of -20 takes 10 off each side: 580 by 380, still around the panel's centre at 100,
    // 50.
    ExpectRect(fill.GetComponent<Rectangle>()->CanvasRect(), {-190, -140, 580, 380});
    ExpectRect(inner.GetComponent<Rectangle>()->CanvasRect(), {-190, -140, 50, 50});

    // Moving the parent moves everything below it; the children's own values stay as they were.
    panel.GetTransform().SetLocalPosition({0, 0, 0});
    // The panel moved by -100, -50 and the corner box by the same, from 290, 140 to 190, 90.
    ExpectRect(corner.GetComponent<Rectangle>()->CanvasRect(), {190, 90, 100, 100});
    EXPECT_EQ(corner.GetComponent<Rectangle>()->AnchoredPosition(), Vector2(-10, -10));
}

TEST_F(UIScene, ObjectsWithoutARectangleFillTheirParent)
{
    SceneObject& panel = Element("Panel", {.sizeDelta = {600, 400}});
    // Made straight from the scene and given no Rectangle, unlike what Element returns. The layout
    // has to look through it.
    SceneObject& group = m_scene.CreateObject("Group", &panel.GetTransform());
    SceneObject& child =
        Element("Child", {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .sizeDelta = {10, 10}}, &group);
    // The anchor at the group's bottom-left lands on the panel's bottom-left corner, so the group
    // counts as being as large as the panel.
    ExpectRect(child.GetComponent<Rectangle>()->CanvasRect(), {-300, -200, 10, 10});
}

// The anchored position and the Transform's local position are one value seen from two sides: the
// test writes through one and reads through the other, both ways round.
TEST_F(UIScene, LocalPositionIsTheAnchoredPositionAndScaleSquashesAboutThePivot)
{
    SceneObject& button = Element(
        "Button", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .pivot = {0.5f, 0}, .sizeDelta = {400, 200}});
    Rectangle& rectangle = *button.GetComponent<Rectangle>();
    rectangle.SetAnchoredPosition({0, 100});
    EXPECT_EQ(button.GetTransform().LocalPosition(), Vector3(0, 100, 0));
    // The anchor is the middle of the bottom edge, at y -960, so 100 up gives -860.
    ExpectRect(rectangle.CanvasRect(), {-200, -860, 400, 200});

    // The depth of 7 has no part in the layout; x and y alone come back as the anchored position.
    button.GetTransform().SetLocalPosition({50, 120, 7});
    EXPECT_EQ(rectangle.AnchoredPosition(), Vector2(50, 120));
    ExpectRect(rectangle.CanvasRect(), {-150, -840, 400, 200});

    // A squash about the bottom-centre pivot: narrower and shorter, still standing on the same line.
    button.GetTransform().SetLocalScale({1.1f, 0.8f, 1.0f});
    // The width becomes 400 * 1.1 = 440, half of it on either side of the pivot at x 50, and the
    // height 200 * 0.8 = 160. The pivot is on the bottom edge, so -840 stays.
    ExpectRect(rectangle.CanvasRect(), {50 - 220, -840, 440, 160});
    // The rectangle itself keeps its size; only what is drawn and pressed follows the scale.
    EXPECT_EQ(rectangle.Size(), Vector2(400, 200));
    // 170 above the bottom edge lies inside the unscaled height of 200 but above the scaled 160,
    // so a hit test that ignored the scale would fail here. The point at 150 is inside both.
    EXPECT_FALSE(rectangle.ContainsScreenPoint(m_canvas->CanvasToScreenPosition({50, -840 + 170})));
    EXPECT_TRUE(rectangle.ContainsScreenPoint(m_canvas->CanvasToScreenPosition({50, -840 + 150})));
}

TEST_F(UIScene, TurnedElementsHitWhereTheyAreDrawn)
{
    SceneObject& bar = Element("Bar", {.sizeDelta = {400, 40}});
    bar.GetTransform().SetLocalEulerAngles({0, 0, 90});
    Rectangle& rectangle = *bar.GetComponent<Rectangle>();
    // A quarter turn about the centre swaps the sides, 400 by 40 to 40 by 400. The wider tolerance
    // leaves room for the rounding of the rotation.
    ExpectRect(rectangle.CanvasRect(), {-20, -200, 40, 400}, 1e-2f);
    // The two points tell the turned bar from the unturned one: 150 up is inside just when it is
    // turned, 150 to the right just when it is not.
    EXPECT_TRUE(rectangle.ContainsScreenPoint(m_canvas->CanvasToScreenPosition({0, 150})));
    EXPECT_FALSE(rectangle.ContainsScreenPoint(m_canvas->CanvasToScreenPosition({150, 0})));
}

TEST_F(UIScene, AnimationClipsMoveAndFadeElementsThroughTheTransformAndExposedFields)
{
    SceneObject& star = Element("Star", {.sizeDelta = {100, 100}});
    Image& image = star.AddComponent<Image>(ImageSettings{.kind = ImageKind::Filled});
    auto clip = std::make_shared<AnimationClip>("Pop", 1.0f);
    // The empty path means the object that carries the controller. Plain names drive the
    // Transform, and names starting with "field:" drive the exposed fields of its components, here
    // those of the image.
    clip->AddCurve("", "position.y", Curve::Linear(0, 0, 1, 200));
    clip->AddCurve("", "scale.x", Curve::Linear(0, 1, 1, 2));
    clip->AddCurve("", "field:colour.a", Curve::Linear(0, 1, 1, 0.5f));
    clip->AddCurve("", "field:fillAmount", Curve::Linear(0, 0, 1, 1));
    auto& controller = star.AddComponent<AnimationController>();
    controller.AddState({"Pop", clip});
    controller.Play("Pop");
    // Moves the clip on by hand, without a scene frame. Half of the one-second clip puts each
    // linear curve at its midpoint: y 100, x scale 1.5, alpha 0.75, fill 0.5.
    controller.Advance(0.5f);

    // 100 * 1.5 = 150 wide around x 0, and still 100 high around y 100, as the vertical scale has
    // no curve.
    ExpectRect(star.GetComponent<Rectangle>()->CanvasRect(), {-75, 50, 150, 100});
    EXPECT_NEAR(image.GetColour().a, 0.75f, 1e-4f);
    EXPECT_NEAR(image.FillAmount(), 0.5f, 1e-4f);
}

TEST_F(UIScene, StretchAndSetSizeKeepTheInsetsAndSizeAskedFor)
{
    // An off-centre pivot is chosen because it enters into the anchored position; with 0.5 on both
    // axes a mistake in that step could cancel out.
    SceneObject& panel = Element("Panel", {.pivot = {0.3f, 0.7f}});
    Rectangle& rectangle = *panel.GetComponent<Rectangle>();
    // The insets go left, bottom, right, top, as the result shows: x starts at -540 + 10 and y at
    // -960 + 20, and 1080 - 40 by 1920 - 60 remain.
    rectangle.Stretch(10, 20, 30, 40);
    ExpectRect(rectangle.CanvasRect(), {-530, -940, 1040, 1860});

    // The anchors span half the panel's width and all its height, 520 by 1860, so the size delta
    // has to become -220 by -1760 for the size to come out as 300 by 100.
    SceneObject& box = Element("Box", {.anchorMin = {0, 0}, .anchorMax = {0.5f, 1}}, &panel);
    box.GetComponent<Rectangle>()->SetSize({300, 100});
    EXPECT_NEAR(box.GetComponent<Rectangle>()->Size().x, 300, 1e-3f);
    EXPECT_NEAR(box.GetComponent<Rectangle>()->Size().y, 100, 1e-3f);
}

// The scale is in screen pixels per canvas unit, so in each case the canvas size is the screen
// size divided by it.
struct ScalerCase
{
    const char* name;
    Vector2Int screen;
    CanvasScalerSettings settings;
    float scale;
    Vector2 canvasSize;
};

class CanvasScaling : public UIScene, public testing::WithParamInterface<ScalerCase>
{
};

TEST_P(CanvasScaling, ScalesTheReferenceLayoutToTheScreen)
{
    const ScalerCase& c = GetParam();
    m_scaler->SetSettings(c.settings);
    SetScreen(c.screen);
    EXPECT_NEAR(m_canvas->Scale(), c.scale, 1e-4f);
    EXPECT_NEAR(m_canvas->Size().x, c.canvasSize.x, 0.05f);
    EXPECT_NEAR(m_canvas->Size().y, c.canvasSize.y, 0.05f);
    // The canvas's own rectangle must report the same size, because code that converts from
    // viewport coordinates reads its size delta.
    EXPECT_NEAR(m_canvas->GetRectangle().SizeDelta().x, c.canvasSize.x, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(PhonesAndWindows, CanvasScaling,
                         testing::Values(ScalerCase{"Reference", {1080, 1920}, {}, 1.0f, {1080, 1920}},
                                         ScalerCase{"DefaultWindow", {540, 960}, {}, 0.5f, {1080, 1920}},
                                         ScalerCase{"TallPhone", {1080, 2340}, {}, 1.0f, {1080, 2340}},
                                         ScalerCase{"WideWindow", {1200, 960}, {}, 0.5f, {2400, 1920}},
                                         ScalerCase{"HighDpiDrawable", {1080 * 2, 1920 * 2}, {}, 2.0f, {1080, 1920}},
                                         ScalerCase{"MatchWidthTall",
                                                    {1080, 2340},
                                                    {.mode = CanvasScaleMode::MatchWidthOrHeight, .match = 0},
                                                    1.0f,
                                                    {1080, 2340}},
                                         ScalerCase{"MatchHeightTall",
                                                    {1080, 2340},
                                                    {.mode = CanvasScaleMode::MatchWidthOrHeight, .match = 1},
                                                    1.21875f,
                                                    {886.154f, 1920}},
                                         ScalerCase{"MatchBlendTall",
                                                    {1080, 2340},
                                                    {.mode = CanvasScaleMode::MatchWidthOrHeight, .match = 0.5f},
                                                    1.103970f,
                                                    {978.288f, 2119.622f}},
                                         ScalerCase{"Constant",
                                                    {1080, 1920},
                                                    {.mode = CanvasScaleMode::ConstantScale, .constantScale = 2},
                                                    2.0f,
                                                    {540, 960}}),
                         [](const testing::TestParamInfo<ScalerCase>& param) { return std::string(param.param.name); });

// The same badge is read after each resize and is never placed again, so its pixel rectangle must
// come from the current screen and not from a stored one.
TEST_F(UIScene, PixelRectanglesFollowAResizeAndAHighDpiDrawable)
{
    SceneObject& badge =
        Element("Badge", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .sizeDelta = {200, 100}}, nullptr,
                {-40, -40});
    Rectangle& rectangle = *badge.GetComponent<Rectangle>();

    SetScreen({540, 960});
    m_scene.StepFrame();
    // At scale 0.5 the inset of 40 is 20 pixels and the badge is 100 by 50; both are taken off the
    // screen's top-right corner.
    ExpectRect(rectangle.PixelRect(), {540 - 20 - 100, 960 - 20 - 50, 100, 50});

    // The same window on a display with twice the pixels: everything doubles, the layout is the same.
    SetScreen({1080, 1920});
    m_scene.StepFrame();
    ExpectRect(rectangle.PixelRect(), {1080 - 40 - 200, 1920 - 40 - 100, 200, 100});

    // A taller phone keeps the badge in its top-right corner, at the same size.
    SetScreen({1080, 2340});
    m_scene.StepFrame();
    // The scale stays at 1 because the width still limits it; the 420 extra pixels of height just
    // move the top edge, and the badge with it.
    ExpectRect(rectangle.PixelRect(), {1080 - 40 - 200, 2340 - 40 - 100, 200, 100});

    // A wide window keeps the full height of the reference layout; the badge stays in the corner.
    SetScreen({1200, 960});
    m_scene.StepFrame();
    EXPECT_NEAR(m_canvas->Scale(), 0.5f, 1e-5f);
    ExpectRect(rectangle.PixelRect(), {1200 - 20 - 100, 960 - 20 - 50, 100, 50});
}

TEST_F(UIScene, ConvertsBetweenScreenPixelsAndCanvasUnits)
{
    SetScreen({540, 960});
    // Screen pixels start at the bottom left with y upwards, and canvas units start at the centre,
    // so the first pixel is the canvas's lowest corner.
    EXPECT_EQ(m_canvas->ScreenToCanvasPosition({0, 0}), Vector2(-540, -960));
    EXPECT_EQ(m_canvas->ScreenToCanvasPosition({270, 480}), Vector2(0, 0));
    EXPECT_EQ(m_canvas->CanvasToScreenPosition({540, 960}), Vector2(540, 960));
    // The framework's viewport conversion from the canvas rectangle's size delta lands on the same point.
    const Vector2 viewport(0.25f, 0.75f);
    // The viewport runs from 0 to 1, so the centre is subtracted first: -0.25 * 1080 and 0.25 *
    // 1920 give -270, 480. The other way goes through pixel 135, 720, which is 135 left of the
    // centre and 240 above it, doubled by the scale of 0.5.
    const Vector2 fromSizeDelta = (viewport - Vector2(0.5f)) * m_canvas->GetRectangle().SizeDelta();
    EXPECT_EQ(fromSizeDelta, m_canvas->ScreenToCanvasPosition(viewport * Vector2(540, 960)));

    // A canvas that covers only part of the screen (a letterbox) converts inside that part.
    m_canvas->SetScreenArea(Rect{100, 0, 540, 960});
    // The area starts at x 100, so its centre is at 100 + 270 = 370 pixels, and that is where the
    // canvas origin now lies.
    EXPECT_EQ(m_canvas->ScreenToCanvasPosition({370, 480}), Vector2(0, 0));
    EXPECT_EQ(m_canvas->CanvasToScreenPosition({-540, -960}), Vector2(100, 0));
}

TEST_F(UIScene, ElementsFindTheOutermostCanvas)
{
    SceneObject& panel = Element("Panel");
    SceneObject& inner = m_scene.CreateObject("Inner", &panel.GetTransform());
    // A canvas inside another one does not start a new layout root.
    Canvas& nested = inner.AddComponent<Canvas>();
    SceneObject& leaf = Element("Leaf", {}, &inner);
    EXPECT_TRUE(m_canvas->IsRoot());
    EXPECT_FALSE(nested.IsRoot());
    // The search goes on past the nearest canvas, the nested one, up to the root. Elements below a
    // nested canvas therefore convert positions with the root's scale.
    EXPECT_EQ(leaf.GetComponent<Rectangle>()->GetCanvas(), m_canvas);
}

} // namespace
