// Images: fill amounts (horizontal, vertical and radial from each kind of origin, clockwise or not), 9-slicing of
// rounded sprites (corners kept, shrunk when they do not fit, grown for an outline), preserving the aspect, the
// native size, and raw images' texture rectangles.
#include "DrawListArea.h"
#include "UITestScene.h"

#include "Engine/Render/Texture.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/ShapeSprites.h"

namespace
{
using namespace UITest;

// One parameter set for ImageFill. The amount is what the image is given and the share is what
// must come out, so the two differ where the amount runs past the whole: 1.5 has to draw a share
// of 1.
struct FillCase
{
    const char* name;
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    float share;          // of the image's area that is drawn
    Vector2 centroidSide; // the sign of the drawn part's centroid from the image's centre (0: on it)
};

class ImageFill : public UIScene, public testing::WithParamInterface<FillCase>
{
};

// Checks the area first and then which side of the centre it lies on, since the area alone could
// not tell a fill from the left from one from the right.
TEST_P(ImageFill, DrawsTheShareOfTheImageFromItsOrigin)
{
    const FillCase& c = GetParam();
    SceneObject& bar = Element("Bar", {.sizeDelta = {400, 200}});
    bar.AddComponent<Image>(ImageSettings{.kind = ImageKind::Filled,
                                          .fillMethod = c.method,
                                          .fillOrigin = c.origin,
                                          .fillAmount = c.amount,
                                          .fillClockwise = c.clockwise});
    const std::vector<CanvasVertex> vertices = AllVertices(Paint());
    // The image is 400 by 200 pixels on the default screen, where a canvas unit is a pixel, so a
    // share of 0.25 must cover 20000 square pixels.
    EXPECT_NEAR(TriangleArea(vertices), c.share * 400 * 200, 1.0f);
    // With nothing drawn there is no area to take a centroid of, so the empty case stops at the
    // area check.
    if (c.share > 0.0f)
    {
        // The image is centred on the canvas, so the canvas origin in screen pixels is its middle,
        // and the offset's sign tells the side.
        const Vector2 offset = Centroid(vertices) - m_canvas->CanvasToScreenPosition({0, 0});
        for (int axis = 0; axis < 2; ++axis)
        {
            if (c.centroidSide[axis] == 0.0f)
            {
                EXPECT_NEAR(offset[axis], 0.0f, 0.5f) << "axis " << axis;
            }
            else
            {
                // The product is positive when both signs agree. A quarter filled from the left is
                // the strip from x -200 to -100, whose centroid is at -150, and -150 times -1 is
                // 150.
                EXPECT_GT(offset[axis] * c.centroidSide[axis], 1.0f) << "axis " << axis;
            }
        }
    }
}

// Radial shares hold for a 400 by 200 image because the sweep follows the rectangle's proportions,
// not true angles. An eighth from the top ends at the top-right corner, a triangle of 200 by 100 /
// 2 = 10000, or 0.125 of 80000; a true 45 degrees would cover just 5000. Three quarters clockwise
// from the right leave the top-right quarter empty, so the centroid falls to the lower left. A
// corner origin given to a horizontal fill draws from the left.
INSTANTIATE_TEST_SUITE_P(
    Methods, ImageFill,
    testing::Values(
        FillCase{"HorizontalFromLeft", FillMethod::Horizontal, FillOrigin::Left, true, 0.25f, 0.25f, {-1, 0}},
        FillCase{"HorizontalFromRight", FillMethod::Horizontal, FillOrigin::Right, true, 0.25f, 0.25f, {1, 0}},
        FillCase{"VerticalFromTop", FillMethod::Vertical, FillOrigin::Top, true, 0.5f, 0.5f, {0, 1}},
        FillCase{"VerticalEmpty", FillMethod::Vertical, FillOrigin::Bottom, true, 0.0f, 0.0f, {0, 0}},
        FillCase{"RadialQuarterFromTopClockwise", FillMethod::Radial360, FillOrigin::Top, true, 0.25f, 0.25f, {1, 1}},
        FillCase{
            "RadialQuarterFromTopAnticlockwise", FillMethod::Radial360, FillOrigin::Top, false, 0.25f, 0.25f, {-1, 1}},
        FillCase{"RadialEighthFromTop", FillMethod::Radial360, FillOrigin::Top, true, 0.125f, 0.125f, {1, 1}},
        FillCase{"RadialHalfFromBottom", FillMethod::Radial360, FillOrigin::Bottom, true, 0.5f, 0.5f, {-1, 0}},
        FillCase{
            "RadialThreeQuartersFromRight", FillMethod::Radial360, FillOrigin::Right, true, 0.75f, 0.75f, {-1, -1}},
        FillCase{"RadialWhole", FillMethod::Radial360, FillOrigin::Left, true, 1.0f, 1.0f, {0, 0}},
        FillCase{"RadialBeyondWholeIsWhole", FillMethod::Radial360, FillOrigin::Top, true, 1.5f, 1.0f, {0, 0}},
        FillCase{"HalfTurnFromBottomHalfway", FillMethod::Radial180, FillOrigin::Bottom, true, 0.5f, 0.5f, {-1, 0}},
        FillCase{"HalfTurnFromLeftWhole", FillMethod::Radial180, FillOrigin::Left, true, 1.0f, 1.0f, {0, 0}},
        FillCase{"QuarterTurnFromBottomLeft", FillMethod::Radial90, FillOrigin::BottomLeft, true, 0.5f, 0.5f, {-1, 1}},
        FillCase{"QuarterTurnFromTopRightAnticlockwise",
                 FillMethod::Radial90,
                 FillOrigin::TopRight,
                 false,
                 0.5f,
                 0.5f,
                 {-1, 1}},
        FillCase{
            "OriginThatDoesNotFitTheMethod", FillMethod::Horizontal, FillOrigin::TopRight, true, 0.5f, 0.5f, {-1, 0}}),
    [](const testing::TestParamInfo<FillCase>& param) { return std::string(param.param.name); });

// Resizes one sliced image through three states. The vertex count tells how many of the nine
// pieces are drawn, at two triangles or six vertices a piece.
TEST_F(UIScene, SlicedSpritesKeepTheirCornersAndShrinkThemToFit)
{
    SceneObject& panel = Element("Panel", {.sizeDelta = {400, 200}});
    Image& image = panel.AddComponent<Image>(
        ImageSettings{.sprite = ShapeSprites::RoundedRectangle(40), .kind = ImageKind::Sliced});
    std::vector<CanvasVertex> vertices = AllVertices(Paint());
    ASSERT_EQ(vertices.size(), 9u * 6u);
    // The bottom-left corner piece is 40 units square and holds the sprite's whole corner.
    ExpectRect(Bounds({vertices.begin(), vertices.begin() + 6}), {340, 860, 40, 40});
    // Vertex 2 is the corner of the quad opposite vertex 0, here the inner corner of the piece.
    // Its texture coordinate must fall exactly on the sprite's border, or part of the curve would
    // be stretched along with the edges.
    const Vector2 cornerUv = vertices[2].uv;
    EXPECT_NEAR(cornerUv.x * image.GetSprite()->GetTexture()->Width(), image.GetSprite()->Border().x, 1e-3f);

    // Two 40-unit corners need 80 units but the width is 60, so they shrink to 30 across. The
    // height of 300 has room for both, so they stay 40 tall: the axes are fitted separately.
    panel.GetComponent<Rectangle>()->SetSizeDelta({60, 300});
    vertices = AllVertices(Paint());
    ExpectRect(Bounds({vertices.begin(), vertices.begin() + 6}), {510, 810, 30, 40});

    // Corners that meet leave no middle column.
    EXPECT_EQ(AllVertices(Paint()).size(), 6u * 6u);

    // Back to a size where all nine pieces exist, so that the missing one below can be put down to
    // the centre being switched off.
    panel.GetComponent<Rectangle>()->SetSizeDelta({400, 200});
    image.SetFillCentre(false);
    EXPECT_EQ(AllVertices(Paint()).size(), 8u * 6u);
}

TEST_F(UIScene, AnOutlinedRoundedPanelGrowsItsCornersWithTheOutline)
{
    SceneObject& panel = Element("Panel", {.sizeDelta = {400, 200}});
    panel.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(40), .kind = ImageKind::Sliced});
    panel.AddComponent<Outline>(OutlineSettings{.colour = {0.1f, 0.1f, 0.1f, 1}, .thickness = 10});
    const std::vector<CanvasVertex> vertices = AllVertices(Paint());
    // The outline is a second copy of the nine pieces, placed before the image's own so that it is
    // painted underneath.
    ASSERT_EQ(vertices.size(), 2u * 9u * 6u);
    const std::vector<CanvasVertex> outline(vertices.begin(), vertices.begin() + 54);
    // The thickness of 10 is added on all four sides: 400 + 20 by 200 + 20, starting 10 pixels
    // further left and down than the panel's own 340, 860.
    ExpectRect(Bounds(outline), {330, 850, 420, 220});
    ExpectRect(Bounds({outline.begin(), outline.begin() + 6}), {330, 850, 50, 50}); // a 50-unit corner
    EXPECT_EQ(outline[0].colour, Colour(0.1f, 0.1f, 0.1f, 1));
}

// Covers the two ways a sprite's size matters: as a ratio fitted into a given rectangle, and as
// the size the rectangle itself takes on.
TEST_F(UIScene, PreservedAspectCentresTheSpriteInItsRectangle)
{
    auto texture = std::make_shared<Texture>(TextureSettings{.name = "wide", .width = 100, .height = 50});
    SceneObject& picture = Element("Picture", {.sizeDelta = {400, 400}});
    Image& image =
        picture.AddComponent<Image>(ImageSettings{.sprite = Sprite::Create(texture), .preserveAspect = true});
    // The sprite is 2 : 1, so the width limits it: 400 / 100 = 4 against 400 / 50 = 8. At four
    // times its size it is 400 by 200, leaving 100 units free above and below.
    ExpectRect(Bounds(AllVertices(Paint())), {340, 860, 400, 200});
    image.SetNativeSize();
    EXPECT_EQ(picture.GetComponent<Rectangle>()->Size(), Vector2(100, 50));
    // A sprite with its own pixels per unit is that much smaller in canvas units.
    image.SetSprite(Sprite::Create(texture, {.pixelsPerUnit = 2}));
    // The rectangle does not follow a change of sprite by itself here; the native size is asked
    // for again and becomes 100 / 2 by 50 / 2.
    image.SetNativeSize();
    EXPECT_EQ(picture.GetComponent<Rectangle>()->Size(), Vector2(50, 25));
}

TEST_F(UIScene, RawImagesShowTheirTextureRectangle)
{
    auto texture = std::make_shared<Texture>(TextureSettings{.name = "photo", .width = 64, .height = 64});
    SceneObject& photo = Element("Photo", {.sizeDelta = {200, 100}});
    photo.AddComponent<RawImage>(RawImageSettings{.texture = texture, .uvRect = {0.25f, 0.5f, 0.5f, 0.25f}});
    // The draw list is kept in a local because the vertices below are a reference into its batch.
    const CanvasDrawList list = Paint();
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].texture, texture);
    const std::vector<CanvasVertex>& vertices = list.Batches()[0].vertices;
    EXPECT_EQ(vertices[0].uv, Vector2(0.25f, 0.5f));
    // The rectangle is given as x, y, width and height, so its far corner is at 0.25 + 0.5 and 0.5
    // + 0.25.
    EXPECT_EQ(vertices[2].uv, Vector2(0.75f, 0.75f));
}

} // namespace
