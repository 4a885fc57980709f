// The OpenGL backend drawing offscreen (SDL's offscreen driver on Mesa, no display), checked by regions and
// colours of the read-back picture: what is in front shows, back faces are culled, light falls on the lit side,
// changed textures and vertices show once applied, render targets read back, game shaders draw, and the canvas
// pass blends batches in order inside their scissors and masks.
#include "Engine/Base/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;
using RenderTests::Average;
using RenderTests::Near;
using RenderTests::ShareNear;

// The components of this colour differ from each other and from the plain colours below, so an
// uncovered pixel cannot pass for a drawn one, nor can swapped channels go unnoticed.
const Colour CLEAR{0.2f, 0.4f, 0.6f, 1.0f};
const Colour RED{1, 0, 0, 1};
const Colour GREEN{0, 1, 0, 1};
const Colour BLUE{0, 0, 1, 1};
const Colour WHITE{1, 1, 1, 1};

class GlRendererTest : public testing::Test
{
protected:
    // A skip inside SetUp keeps the test body from running, so no test gets to use the camera
    // while it is null. The screen size is the same as that of the offscreen surface opened below.
    void SetUp() override
    {
        if (!gl.IsOpen())
        {
            GTEST_SKIP() << "no offscreen OpenGL context (SDL offscreen driver with EGL) on this machine";
        }
        system.SetBackend(gl.renderer.get());
        system.SetScreenSize({160, 120});
        camera = &scene.CreateObject("Camera").AddComponent<Camera>();
        camera->SetClearColour(CLEAR);
    }
    // The backend belongs to gl, so the render system lets go of it before the members are
    // destroyed.
    void TearDown() override { system.SetBackend(nullptr); }

    // Every object gets a material of its own, so a test can change the colour or texture of one
    // without touching another. The scene owns the renderer that is returned.
    MeshRenderer& Add(std::shared_ptr<Mesh> mesh, const char* shader, const Colour& colour, Vector3 position)
    {
        SceneObject& object = scene.CreateObject("Thing");
        object.GetTransform().SetLocalPosition(position);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetMesh(std::move(mesh));
        renderer.SetSharedMaterial(std::make_shared<Material>(shader));
        renderer.SharedMaterial()->SetColour(colour);
        return renderer;
    }

    // Steps the whole scene by one frame and reads the screen back. Each call draws anew, so two
    // calls in a test show the states before and after a change.
    std::shared_ptr<Texture> Frame()
    {
        scene.StepFrame();
        return system.ReadScreen();
    }

    // Declared before the scene so that it is destroyed after it; the system reference below must
    // in turn come after the scene it is taken from.
    RenderTests::OffscreenGl gl{{160, 120}};
    Scene scene;
    RenderSystem& system = scene.System<RenderSystem>();
    Camera* camera = nullptr;
};

TEST_F(GlRendererTest, WhatIsInFrontHidesWhatIsBehind)
{
    // The nearer ball is added before the box behind it, so drawing in this order without a depth
    // test would leave green in the middle.
    Add(MeshBuilder::Sphere(), "Unlit", RED, {0, 0, 4});
    Add(MeshBuilder::Box({.size = Vector3(3.0f)}), "Unlit", GREEN, {0, 0, 8});
    const auto picture = Frame();
    EXPECT_EQ(picture->Size(), (Vector2Int{160, 120}));
    EXPECT_TRUE(Near(picture->GetPixel(80, 60), RED, 0.02f));
    EXPECT_TRUE(Near(picture->GetPixel(80 + 20, 60), GREEN, 0.02f)) << "the box shows beside the ball";
    EXPECT_TRUE(Near(picture->GetPixel(2, 2), CLEAR, 0.02f));
}

TEST_F(GlRendererTest, FrontFacesAreClockwiseAndBackFacesAreCulled)
{
    // The quad faces -z: seen by the camera. Turned round it shows its back, which is not drawn.
    MeshRenderer& facing = Add(MeshBuilder::Quad({.size = Vector2(1.0f)}), "Unlit", RED, {-0.6f, 0, 3});
    MeshRenderer& away = Add(MeshBuilder::Quad({.size = Vector2(1.0f)}), "Unlit", GREEN, {0.6f, 0, 3});
    // Half a turn about y leaves the centre where it was, so the screen position worked out below
    // is still that of the quad.
    away.GetTransform().SetLocalEulerAngles({0, 180, 0});
    const auto picture = Frame();
    const Vector3 left = camera->WorldToScreenPoint(facing.GetTransform().Position());
    const Vector3 right = camera->WorldToScreenPoint(away.GetTransform().Position());
    EXPECT_TRUE(Near(picture->GetPixel(static_cast<int>(left.x), static_cast<int>(left.y)), RED, 0.02f));
    // Nothing stands behind the quad, so a culled back leaves the clear colour.
    EXPECT_TRUE(Near(picture->GetPixel(static_cast<int>(right.x), static_cast<int>(right.y)), CLEAR, 0.02f));
    // The picture is not mirrored: the quad at -x is on the left.
    EXPECT_LT(left.x, 80.0f);
}

TEST_F(GlRendererTest, LightFallsOnTheSideFacingIt)
{
    auto& light = scene.CreateObject("Light").AddComponent<Light>();
    light.SetColour(WHITE);
    light.GetTransform().SetRotation(Maths::LookRotation({-1.0f, 0.0f, 0.0f})); // travelling -x: lit from +x
    // Sky and ground are equal, so the ambient light is the same on every side and the difference
    // measured below comes from the lamp alone. It also keeps the shaded side from being black.
    system.SetAmbient({.sky = WHITE, .ground = WHITE, .intensity = 0.1f});
    Add(MeshBuilder::Sphere({.radius = 1.0f}), "Lit", {0.8f, 0.8f, 0.8f, 1.0f}, {0, 0, 4});
    const auto picture = Frame();
    // The two regions mirror each other about the middle column 80: one covers 15 to 21 pixels to
    // its right, the other 15 to 21 to its left, both around the middle row.
    const float litSide = Average(*picture, {95, 55, 6, 10}).r;
    const float shadeSide = Average(*picture, {59, 55, 6, 10}).r;
    EXPECT_GT(litSide, shadeSide + 0.3f) << litSide << " vs " << shadeSide;
}

TEST_F(GlRendererTest, AppliedPixelsAndEditedVerticesShowInTheNextFrame)
{
    auto texture = std::make_shared<Texture>(TextureSettings{.width = 2, .height = 2, .fill = {255, 0, 0, 255}});
    // White as the material's colour leaves the texture's own colours unchanged in the picture.
    MeshRenderer& quad = Add(MeshBuilder::Quad({.size = Vector2(1.0f)}), "Unlit", WHITE, {0, 0, 3});
    quad.SharedMaterial()->SetMainTexture(texture);
    EXPECT_TRUE(Near(Frame()->GetPixel(80, 60), RED, 0.02f));

    // Painting changes the pixels held in memory. The picture goes on showing the old ones until
    // Apply hands them over, so several edits can be shown as one.
    texture->Fill(GREEN);
    EXPECT_TRUE(Near(Frame()->GetPixel(80, 60), RED, 0.02f)) << "painted but not applied";
    texture->Apply();
    EXPECT_TRUE(Near(Frame()->GetPixel(80, 60), GREEN, 0.02f));

    // Moving every vertex a unit to the right moves the quad off the centre.
    for (Vector3& vertex : quad.GetMesh()->EditVertices())
    {
        // Unlike a texture, an edited mesh needs no further call: the next frame shows it. The
        // quad reached from -0.5 to 0.5 and now reaches from 0.5 to 1.5, which uncovers the middle
        // of the view.
        vertex.x += 1.0f;
    }
    const auto moved = Frame();
    EXPECT_TRUE(Near(moved->GetPixel(80, 60), CLEAR, 0.02f));
    const Vector3 centre = camera->WorldToScreenPoint({1.0f, 0.0f, 3.0f});
    EXPECT_TRUE(Near(moved->GetPixel(static_cast<int>(centre.x), 60), GREEN, 0.02f));
}

TEST_F(GlRendererTest, TextureRowsStartAtTheBottom)
{
    // Point filtering keeps the two rows from being mixed, and clamping keeps the top row from
    // bleeding into the bottom edge, so each half has one plain colour.
    auto texture = std::make_shared<Texture>(
        TextureSettings{.width = 1, .height = 2, .filter = TextureFilter::Point, .wrap = TextureWrap::Clamp});
    texture->SetPixels({RED, BLUE}); // row 0 red, row 1 blue
    MeshRenderer& quad = Add(MeshBuilder::Quad({.size = Vector2(2.0f)}), "Unlit", WHITE, {0, 0, 3});
    quad.SharedMaterial()->SetMainTexture(texture);
    const auto picture = Frame();
    // Screen rows also count upwards: 45 is below the middle row 60, and 75 is above it.
    EXPECT_TRUE(Near(picture->GetPixel(80, 45), RED, 0.02f)) << "bottom";
    EXPECT_TRUE(Near(picture->GetPixel(80, 75), BLUE, 0.02f)) << "top";
}

TEST_F(GlRendererTest, ACameraDrawsIntoARenderTargetThatReadsBack)
{
    // The cone picture: 512 wide, 731 tall, of which the lower 512 rows are kept.
    auto target = std::make_shared<RenderTarget>(RenderTargetSettings{.name = "shot", .width = 512, .height = 731});
    auto& shotCamera = scene.CreateObject("Shot Camera").AddComponent<Camera>();
    shotCamera.SetClearColour(BLUE);
    shotCamera.SetTarget(target);
    shotCamera.SetEnabled(false); // drawn on demand only
    Add(MeshBuilder::Box({.size = Vector3(1.0f)}), "Unlit", GREEN, {-1.0f, -1.0f, 4});
    // Works on a disabled camera and before any frame has been stepped, which lets a game take a
    // picture whenever it needs one.
    shotCamera.Render();
    // Filled with black, which is neither the clear colour nor the box, so pixels that were not
    // read back would fail both checks.
    Texture picture({.width = 512, .height = 512, .fill = {0, 0, 0, 255}});
    system.ReadPixels(target.get(), {0, 0, 512, 512}, picture);
    // The box is 1 deep around z = 4, so the face turned to the camera is at 3.5; perspective
    // makes that differ from where the box's centre would land.
    const Vector3 box = shotCamera.WorldToScreenPoint({-1.0f, -1.0f, 3.5f});
    // Rows from 512 up are not in the copied picture, so the lookup that follows needs this to
    // hold.
    ASSERT_LT(box.y, 512.0f);
    EXPECT_TRUE(Near(picture.GetPixel(static_cast<int>(box.x), static_cast<int>(box.y)), GREEN, 0.02f));
    EXPECT_TRUE(Near(picture.GetPixel(500, 500), BLUE, 0.02f));
    // The screen was not touched by it.
    EXPECT_TRUE(Near(Frame()->GetPixel(2, 2), CLEAR, 0.02f));
}

TEST_F(GlRendererTest, EveryBuiltInShaderBuildsAndAGameShaderDraws)
{
    // Prepare builds a shader without drawing, so a source the driver rejects is found here by
    // name and not as a missing object in some picture.
    for (const char* name : {"Lit", "Unlit", "Transparent/Lit", "Transparent/Unlit", "Sprite", "UI"})
    {
        EXPECT_TRUE(gl.renderer->Prepare(*Shader::Find(name))) << name;
    }
    // The sources use a_uv1, a_position, the u_ matrices and o_colour without declaring them,
    // because the renderer supplies those. A game shader declares just its own uniforms and what
    // passes between its stages.
    Shader::Register({.name = "Test/Stripes",
                      .vertexSource = R"(out vec2 v_uv;
void main() { v_uv = a_uv1; gl_Position = u_worldToClip * u_objectToWorld * vec4(a_position, 1.0); })",
                      .fragmentSource = R"(uniform vec4 _Tint; uniform float _CutOff; in vec2 v_uv;
void main() { o_colour = v_uv.x < _CutOff ? _Tint : vec4(0.0, 0.0, 0.0, 1.0); })",
                      .properties = {{.name = "_Tint", .type = ShaderPropertyType::Rgba, .defaultValue = RED}}});
    MeshRenderer& quad = Add(MeshBuilder::Quad({.size = Vector2(2.0f)}), "Test/Stripes", WHITE, {0, 0, 3});
    // The texture coordinate runs from 0 at the quad's left edge to 1 at its right, so 0.5 puts
    // the border at the middle column 80, between the two pixels checked. The white given to Add
    // is not read by this shader, and _Tint keeps its default.
    quad.SharedMaterial()->SetFloat("_CutOff", 0.5f); // not declared, read by name
    const auto picture = Frame();
    EXPECT_TRUE(Near(picture->GetPixel(70, 60), RED, 0.02f)) << "left half: the declared default tint";
    EXPECT_TRUE(Near(picture->GetPixel(90, 60), Colour(0, 0, 0, 1), 0.02f));
}

TEST_F(GlRendererTest, AShaderThatDoesNotBuildIsReportedAndSkipped)
{
    Shader::Register({.name = "Test/Broken",
                      .vertexSource = "void main() { this is not glsl }",
                      .fragmentSource = "void main() { o_colour = vec4(1.0); }"});
    // Started after Register and still in time for the message, because the shader is built when
    // it is first needed for drawing and not when it is registered.
    Log::Capture capture;
    Add(MeshBuilder::Quad({.size = Vector2(2.0f)}), "Test/Broken", WHITE, {0, 0, 3});
    const auto picture = Frame();
    // The quad would cover the middle, so the clear colour shows that the object was left out
    // while the rest of the frame was drawn.
    EXPECT_TRUE(Near(picture->GetPixel(80, 60), CLEAR, 0.02f));
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_NE(capture.Lines()[0].text.find("shader \"Test/Broken\": the vertex stage does not compile"),
              std::string::npos);
    // The renderer has to remember the failure. Building again in each frame would fill the log
    // and cost a compile every time.
    capture.Clear();
    Frame();
    EXPECT_TRUE(capture.Lines().empty()) << "reported once, not every frame";
}

TEST_F(GlRendererTest, AMeshWithBrokenChannelsIsSkippedWithOneLine)
{
    auto mesh = std::make_shared<Mesh>("Broken");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // Index 7 points past the three vertices. Handing it to OpenGL would read outside the vertex
    // buffer, so the mesh must be checked before it is drawn.
    mesh->SetTriangles({0, 1, 7});
    Log::Capture capture;
    Add(mesh, "Unlit", RED, {0, 0, 3});
    Frame();
    Frame();
    // Two frames were drawn, so one line means the mesh was reported the first time and passed
    // over quietly the second.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

// ---------------------------------------------------------------------------------------------------------------
// The canvas pass
// ---------------------------------------------------------------------------------------------------------------

class Batches final : public CanvasSource
{
public:
    // Each test puts its own drawing here. It must be set before the first frame, since calling an
    // empty std::function throws.
    std::function<void(CanvasDrawList&)> fill;
    void AddToCanvas(CanvasDrawList& list) override { fill(list); }
};

class CanvasPassTest : public GlRendererTest
{
protected:
    void SetUp() override
    {
        GlRendererTest::SetUp();
        // A skip in the base SetUp returns from that function alone and control comes back here,
        // where the camera would still be null.
        if (!IsSkipped())
        {
            camera->SetClearColour(RED);
            system.AddCanvasSource(batches);
        }
    }
    void TearDown() override
    {
        // The source is a member of this derived class and is destroyed before the scene in the
        // base, so the render system has to forget it first. This also runs after a skip, when the
        // source was not added.
        system.RemoveCanvasSource(batches);
        GlRendererTest::TearDown();
    }

    Batches batches;
};

TEST_F(CanvasPassTest, BatchesBlendOverTheViewInListOrder)
{
    batches.fill = [](CanvasDrawList& list)
    {
        EXPECT_EQ(list.ScreenSize(), (Vector2Int{160, 120}));
        list.AddBatch().AddQuad({0, 0, 80, 120}, {0, 0, 1, 0.5f}); // half-transparent blue over the left half
        list.AddBatch().AddQuad({40, 0, 80, 60}, {0, 1, 0, 1});    // opaque green over the middle bottom
    };
    const auto picture = Frame();
    // Half of the blue over half of the red view behind it: 0.5 x (0, 0, 1) + 0.5 x (1, 0, 0).
    EXPECT_TRUE(Near(picture->GetPixel(20, 100), {0.5f, 0, 0.5f, 1}, 0.02f)) << "blended";
    EXPECT_TRUE(Near(picture->GetPixel(60, 20), GREEN, 0.02f)) << "the later batch on top";
    EXPECT_TRUE(Near(picture->GetPixel(140, 100), RED, 0.02f)) << "untouched view";
    // Pixel coordinates: origin bottom left, the quad's edge exactly on pixel boundaries.
    EXPECT_TRUE(Near(picture->GetPixel(119, 59), GREEN, 0.02f));
    // The green quad starts at column 40 and is 80 wide and 60 high, so 119 and 59 are the last
    // column and row inside, and 120 and 60 the first outside. An error of half a pixel in the
    // projection would show here.
    EXPECT_TRUE(Near(picture->GetPixel(120, 59), RED, 0.02f));
    EXPECT_TRUE(Near(picture->GetPixel(119, 60), RED, 0.02f));
}

TEST_F(CanvasPassTest, TexturesMapWithRowZeroAtTheBottom)
{
    auto texture = std::make_shared<Texture>(TextureSettings{.width = 2, .height = 2, .filter = TextureFilter::Point});
    texture->SetPixels({RED, GREEN, BLUE, WHITE}); // bottom row red, green; top row blue, white
    batches.fill = [texture](CanvasDrawList& list)
    {
        CanvasBatch& batch = list.AddBatch();
        // A batch that has a texture but no material is drawn with the built-in canvas shader, and
        // the white quad lets the texture's colours through as they are.
        batch.texture = texture;
        batch.AddQuad({0, 0, 160, 120}, {1, 1, 1, 1});
    };
    const auto picture = Frame();
    // Each of the four texels covers 80 x 60 pixels, and the points checked are the middles of
    // those blocks, well away from the borders.
    EXPECT_TRUE(Near(picture->GetPixel(40, 30), RED, 0.02f));
    EXPECT_TRUE(Near(picture->GetPixel(120, 30), GREEN, 0.02f));
    EXPECT_TRUE(Near(picture->GetPixel(40, 90), BLUE, 0.02f));
    EXPECT_TRUE(Near(picture->GetPixel(120, 90), WHITE, 0.02f));
}

TEST_F(CanvasPassTest, ScissorAndMaskKeepABatchInside)
{
    batches.fill = [](CanvasDrawList& list)
    {
        CanvasBatch& scissored = list.AddBatch();
        scissored.AddQuad({0, 0, 160, 60}, {0, 1, 0, 1});
        // Position and size in screen pixels from the bottom left: columns 20 to 59 and rows 10 to
        // 39. The two red points checked below are inside the quad, so nothing but the scissor can
        // have kept them clear.
        scissored.scissor = RectInt{20, 10, 40, 30};
        // A rounded panel's shape stands in as a triangle: the blue quad shows only inside it.
        CanvasBatch& masked = list.AddBatch();
        masked.AddQuad({80, 60, 80, 60}, {0, 0, 1, 1});
        // The slanted edge runs from (80, 120) to (160, 60). The point (90, 70) gives 10/80 +
        // 10/60 = 0.29, below 1 and so inside; (150, 110) gives 70/80 + 50/60 = 1.71 and is
        // outside, though still within the quad.
        masked.maskVertices = {{{80, 60}}, {{80, 120}}, {{160, 60}}};
        // The next batch has no mask and is drawn whole again.
        list.AddBatch().AddQuad({0, 100, 20, 20}, {1, 1, 1, 1});
    };
    const auto picture = Frame();
    EXPECT_TRUE(Near(picture->GetPixel(30, 20), GREEN, 0.02f));
    EXPECT_TRUE(Near(picture->GetPixel(10, 20), RED, 0.02f)) << "left of the scissor";
    EXPECT_TRUE(Near(picture->GetPixel(30, 50), RED, 0.02f)) << "above the scissor";
    EXPECT_TRUE(Near(picture->GetPixel(90, 70), BLUE, 0.02f)) << "inside the mask";
    EXPECT_TRUE(Near(picture->GetPixel(150, 110), RED, 0.02f)) << "outside the mask";
    // This quad lies outside both the scissor and the mask of the batches before it, so it would
    // vanish if either were still in force.
    EXPECT_TRUE(Near(picture->GetPixel(10, 110), WHITE, 0.02f));
    // Drawing the mask's shape does not count as a batch of its own.
    EXPECT_EQ(system.LastFrame().canvasBatches, 3);
}

TEST_F(CanvasPassTest, ABatchMaterialBringsItsOwnShader)
{
    // The vertex stage uses no object matrix: canvas vertices are in screen pixels already, and in
    // this pass u_worldToClip takes pixels to clip space.
    Shader::Register(
        {.name = "Test/CanvasInvert",
         .vertexSource = R"(out vec4 v_colour;
void main() { v_colour = a_colour; gl_Position = u_worldToClip * vec4(a_position, 1.0); })",
         .fragmentSource = R"(in vec4 v_colour; void main() { o_colour = vec4(1.0 - v_colour.rgb, 1.0); })",
         .pass = RenderPass::Transparent});
    auto material = std::make_shared<Material>("Test/CanvasInvert");
    batches.fill = [material](CanvasDrawList& list)
    {
        CanvasBatch& batch = list.AddBatch();
        batch.material = material;
        batch.AddQuad({0, 0, 160, 120}, {1, 1, 0, 1});
    };
    // The quad's colour is (1, 1, 0), and one minus each component is (0, 0, 1). The built-in
    // shader would have shown yellow, so blue proves that the batch's own material was used.
    EXPECT_TRUE(Near(Frame()->GetPixel(80, 60), BLUE, 0.02f));
}

TEST(GlRendererMultisampled, ReadsBackTheResolvedFrame)
{
    // OpenGL cannot read pixels straight from a multisampled framebuffer. ReadScreen has to work
    // on a resolved copy, and this test fails if that step is left out.
    RenderTests::OffscreenGl gl({64, 64}, 4);
    if (!gl.IsOpen())
    {
        GTEST_SKIP() << "no offscreen OpenGL context (SDL offscreen driver with EGL) on this machine";
    }
    // Made after gl and so destroyed before it, the same order that the fixture above keeps with
    // its members.
    Scene scene;
    RenderSystem& system = scene.System<RenderSystem>();
    system.SetBackend(gl.renderer.get());
    system.SetScreenSize({64, 64});
    scene.CreateObject("Camera").AddComponent<Camera>().SetClearColour(GREEN);
    scene.StepFrame();
    EXPECT_TRUE(Near(system.ReadScreen()->GetPixel(32, 32), GREEN, 0.02f));
    // There is no fixture here to do it, so the backend is taken off by hand before the scene and
    // the context go.
    system.SetBackend(nullptr);
}

} // namespace
