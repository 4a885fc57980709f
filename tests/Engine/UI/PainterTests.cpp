// What a canvas hands the renderer: drawing in hierarchy order, nothing from disabled canvases, inactive objects or
// disabled graphics, groups fading their part, batches split only where the texture or the clip changes, masks
// turned into scissors and mask triangles, and canvases in sort order, all in screen pixels.
#include "DrawListArea.h"
#include "UITestScene.h"

#include "Engine/Render/RenderSystem.h"
#include "Engine/UI/Group.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/ShapeSprites.h"
#include "Engine/UI/Text.h"

#include <cmath>

namespace
{
using namespace UITest;

class Painting : public UIScene
{
protected:
    // Adds an image without a sprite, which draws one plain quad with no texture. Such quads can
    // share a batch, so a split in a test comes from what the test puts between them or clips them
    // with.
    SceneObject& Coloured(const std::string& name, const Colour& colour, const RectangleSettings& rectangle,
                          SceneObject* parent = nullptr, Vector2 position = Vector2(0.0f))
    {
        SceneObject& object = Element(name, rectangle, parent, position);
        object.AddComponent<Image>(ImageSettings{.colour = colour});
        return object;
    }

    // The colours of the quads drawn, in drawing order.
    static std::vector<Colour> QuadColours(const CanvasDrawList& list)
    {
        std::vector<Colour> colours;
        const std::vector<CanvasVertex> vertices = AllVertices(list);
        // A quad is two triangles, six vertices, and its first vertex stands for its colour. The
        // list must therefore hold whole quads of a single colour each.
        for (std::size_t i = 0; i < vertices.size(); i += 6)
        {
            colours.push_back(vertices[i].colour);
        }
        return colours;
    }
};

const Colour RED{1, 0, 0, 1};
const Colour GREEN{0, 1, 0, 1};
const Colour BLUE{0, 0, 1, 1};

TEST_F(Painting, DrawsInHierarchyOrderInScreenPixels)
{
    // Half the reference size, so the scale is 0.5 and a mix-up of canvas units and pixels would
    // show in the rectangles below.
    SetScreen({540, 960});
    SceneObject& back = Coloured("back", RED, {.sizeDelta = {400, 400}});
    Coloured("child", GREEN, {.sizeDelta = {100, 100}}, &back);
    Coloured("front", BLUE, {.sizeDelta = {200, 200}}, nullptr, {100, 0});
    const CanvasDrawList list = Paint();
    ASSERT_EQ(list.Batches().size(), 1u); // one texture, no clip: one batch
    EXPECT_EQ(QuadColours(list), (std::vector<Colour>{RED, GREEN, BLUE}));
    const std::vector<CanvasVertex> vertices = AllVertices(list);
    ExpectRect(Bounds({vertices.begin(), vertices.begin() + 6}), {170, 380, 200, 200});
    // The third quad starts at vertex 12. Its 200 units become 100 pixels, and its offset of 100
    // units moves the centre 50 pixels right of 270, so it starts at 320 - 50 = 270.
    ExpectRect(Bounds({vertices.begin() + 12, vertices.end()}), {270, 430, 100, 100});

    m_scene.FindObject("back")->GetTransform().SetAsLastSibling();
    // The green child moves along with its parent, so the pair is now drawn over the blue one.
    EXPECT_EQ(QuadColours(Paint()), (std::vector<Colour>{BLUE, RED, GREEN}));
}

TEST_F(Painting, DrawsNothingOfDisabledCanvasesInactiveObjectsAndDisabledGraphics)
{
    SceneObject& a = Coloured("a", RED, {.sizeDelta = {100, 100}});
    SceneObject& b = Coloured("b", GREEN, {.sizeDelta = {100, 100}});
    Coloured("c", BLUE, {.sizeDelta = {100, 100}}, &b);
    // Switches off just the graphic of one object, whereas deactivating the next one also takes
    // its blue child out of the drawing.
    a.GetComponent<Image>()->SetEnabled(false);
    b.SetActive(false);
    EXPECT_TRUE(Paint().IsEmpty());
    b.SetActive(true);
    // The red one stays away because its image is still disabled; activating its sibling does not
    // touch it.
    EXPECT_EQ(QuadColours(Paint()), (std::vector<Colour>{GREEN, BLUE}));
    // Off while the game takes a picture: the whole canvas is gone, and back when switched on.
    m_canvas->SetEnabled(false);
    EXPECT_TRUE(Paint().IsEmpty());
    m_canvas->SetEnabled(true);
    EXPECT_FALSE(Paint().IsEmpty());
}

TEST_F(Painting, GroupsFadeTheirWholePart)
{
    SceneObject& popup = Coloured("popup", RED, {.sizeDelta = {400, 400}});
    Coloured("button", GREEN, {.sizeDelta = {100, 100}}, &popup);
    Group& group = popup.AddComponent<Group>(GroupSettings{.alpha = 0.5f});
    Group& inner = m_scene.FindObject("button")->AddComponent<Group>(GroupSettings{.alpha = 0.5f});
    std::vector<Colour> colours = QuadColours(Paint());
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_NEAR(colours[0].a, 0.5f, 1e-6f);
    // Nested groups multiply: the button's own 0.5 times the pop-up's 0.5. The pop-up's own image
    // is faded too, since its group sits on the same object.
    EXPECT_NEAR(colours[1].a, 0.25f, 1e-6f);
    // Through the exposed field, as a pop-up's intro clip fades it.
    *std::get<float*>(*group.FindField("alpha")) = 0.0f;
    // The outer zero wins over the inner 0.5, and quads that would be fully transparent are left
    // out of the list instead of being drawn unseen.
    EXPECT_TRUE(Paint().IsEmpty());
    (void)inner;
}

TEST_F(Painting, AnInvisibleTouchAreaDrawsNothingButStillTakesPresses)
{
    // Full transparency keeps the image out of the draw list but not out of the hit test. It is
    // stretched over the whole canvas, so a point near the screen's corner must find it.
    SceneObject& area =
        Coloured("area", Colour(1, 1, 1, 0), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    EXPECT_TRUE(Paint().IsEmpty());
    EXPECT_EQ(Events().ObjectAt({10, 10}), &area);
}

TEST_F(Painting, BatchesSplitWhereTheTextureChanges)
{
    Coloured("a", RED, {.sizeDelta = {100, 100}});
    SceneObject& label = Element("label", {.sizeDelta = {400, 100}});
    label.AddComponent<Text>(TextSettings{.text = "Hi", .size = 40});
    Coloured("b", RED, {.sizeDelta = {100, 100}});
    SceneObject& c = Element("c", {.sizeDelta = {100, 100}});
    c.AddComponent<Image>(ImageSettings{.sprite = ShapeSprites::RoundedRectangle(20), .kind = ImageKind::Sliced});
    Coloured("d", RED, {.sizeDelta = {100, 100}});
    const CanvasDrawList list = Paint();
    // Plain, text, plain, sprite, plain. The plain quads have the same texture but are not
    // gathered into one batch, because that would change what is painted over what.
    ASSERT_EQ(list.Batches().size(), 5u);
    EXPECT_EQ(list.Batches()[0].texture, nullptr);
    EXPECT_NE(list.Batches()[1].texture, nullptr);
    EXPECT_EQ(list.Batches()[2].texture, nullptr);
    // The comparison holds because asking twice for the same radius gives sprites on the same
    // texture.
    EXPECT_EQ(list.Batches()[3].texture, ShapeSprites::RoundedRectangle(20)->GetTexture());
}

TEST_F(Painting, RectangleMasksScissorTheirChildrenAndNest)
{
    SetScreen({540, 960});
    SceneObject& window = Coloured("window", RED, {.sizeDelta = {400, 400}});
    // The mask hides its own red graphic, so neither a red quad nor a batch for it may appear.
    window.AddComponent<Mask>(MaskSettings{.shape = MaskShape::Rectangle, .showGraphic = false});
    SceneObject& content = Coloured("content", GREEN, {.sizeDelta = {1000, 200}}, &window);
    // This element has no graphic at all: a rectangle mask clips to the element's rectangle and
    // needs nothing drawn.
    SceneObject& inner = Element("inner", {.sizeDelta = {200, 1000}}, &content, {150, 0});
    inner.AddComponent<Mask>(MaskSettings{.shape = MaskShape::Rectangle});
    Coloured("deep", BLUE, {.sizeDelta = {1000, 1000}}, &inner);
    const CanvasDrawList list = Paint();
    ASSERT_EQ(list.Batches().size(), 2u); // the window's own graphic only shapes the clip
    EXPECT_EQ(QuadColours(list), (std::vector<Colour>{GREEN, BLUE}));
    ASSERT_TRUE(list.Batches()[0].scissor.has_value());
    EXPECT_EQ(*list.Batches()[0].scissor, (RectInt{170, 380, 200, 200}));
    ASSERT_TRUE(list.Batches()[1].scissor.has_value());
    // Nested scissors intersect. The inner mask covers x 295 to 395 in pixels, but the window ends
    // at 370, which leaves 75. Vertically it is taller than the window, so the window's 200
    // remain.
    EXPECT_EQ(*list.Batches()[1].scissor, (RectInt{295, 380, 75, 200}));
    EXPECT_FALSE(list.Batches()[0].HasMask());
}

TEST_F(Painting, RoundedAndSpriteMasksBecomeMaskTriangles)
{
    SceneObject& window = Coloured("window", RED, {.sizeDelta = {400, 300}});
    window.AddComponent<Mask>(MaskSettings{.shape = MaskShape::RoundedRectangle, .cornerRadius = 60});
    Coloured("content", GREEN, {.sizeDelta = {1000, 1000}}, &window);
    CanvasDrawList list = Paint();
    ASSERT_EQ(list.Batches().size(), 2u);
    EXPECT_FALSE(list.Batches()[0].HasMask());
    // A reference into the list, so it is good just until the list is assigned again below; the
    // later checks look the batch up anew.
    const CanvasBatch& clipped = list.Batches()[1];
    ASSERT_TRUE(clipped.HasMask());
    // The rectangle less its four corner squares, plus the quarter circles left in them: 120000 -
    // 0.858 * 3600, or about 116910. The curve is cut into triangles, hence a tolerance relative
    // to the area.
    const float rounded = 400 * 300 - (4 - Maths::PI) * 60 * 60;
    EXPECT_NEAR(TriangleArea(clipped.maskVertices), rounded, rounded * 0.005f);
    // The mask's bounding box is also set as a scissor, besides the triangles that cut the
    // corners.
    EXPECT_EQ(*clipped.scissor, (RectInt{340, 810, 400, 300}));

    // The alpha of a rounded sprite cuts the same shape, to within its texels.
    window.GetComponent<Image>()->SetSprite(ShapeSprites::RoundedRectangle(60));
    // Slicing keeps the sprite's corners at 60 units on the 400 by 300 window, so the result can
    // be compared with the same area as before.
    window.GetComponent<Image>()->SetKind(ImageKind::Sliced);
    window.GetComponent<Mask>()->SetShape(MaskShape::GraphicAlpha);
    list = Paint();
    ASSERT_EQ(list.Batches().size(), 2u);
    ASSERT_TRUE(list.Batches()[1].HasMask());
    EXPECT_NEAR(TriangleArea(list.Batches()[1].maskVertices), rounded, rounded * 0.01f);
}

// The overlay is created first but must be drawn last, which shows that the sort order decides
// between canvases and not the order of creation.
TEST_F(Painting, CanvasesDrawInSortOrderThroughTheRenderer)
{
    SceneObject& overlay = m_scene.CreateObject("Overlay");
    overlay.AddComponent<CanvasScaler>();
    overlay.AddComponent<Canvas>(CanvasSettings{.sortOrder = 1});
    Coloured("top", BLUE, {.sizeDelta = {100, 100}}, &overlay);
    Coloured("bottom", RED, {.sizeDelta = {100, 100}});
    EXPECT_EQ(QuadColours(Paint()), (std::vector<Colour>{RED, BLUE}));

    // The scene's renderer asks the event system for the canvas after its cameras, every frame (a batch per
    // canvas here).
    m_scene.StepFrame();
    // Both quads are plain and would fit one batch on a single canvas; across canvases they are
    // kept apart.
    EXPECT_EQ(m_scene.System<RenderSystem>().LastFrame().canvasBatches, 2);
}

} // namespace
