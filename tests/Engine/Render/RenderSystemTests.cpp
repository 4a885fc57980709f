// What the render system decides, seen through a recording backend and the null renderer: cameras by depth, then
// the canvas; opaque nearest first, transparent farthest first, priorities and sort orders before distance; layer
// masks, culling, clear flags, the frame's lights; the null renderer's cleared read-backs.
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/NullRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Engine;

// Writes down every call, in order.
class RecordingBackend final : public RenderBackend
{
public:
    std::string_view Name() const override { return "recording"; }
    bool DrawsPictures() const override { return false; }
    // Only the width is written down, so the expected lists say "frame 540" for a screen 540
    // pixels wide.
    void BeginFrame(Vector2Int size) override { calls.push_back("frame " + std::to_string(size.x)); }
    // A null target stands for the screen. The viewport's width is recorded in pixels, after the
    // camera's fractions have been applied.
    void BeginView(const RenderTarget* target, const RectInt& viewport, const ViewConstants& view) override
    {
        calls.push_back(std::string("view ") + (target != nullptr ? target->Name() : "screen") + " " +
                        std::to_string(viewport.width));
        // Each view overwrites the one before, so after a frame this holds the last camera's
        // constants. Tests that read it use a single camera.
        lastView = view;
    }
    void Clear(bool colour, bool depth, const Colour&) override
    {
        calls.push_back(std::string("clear") + (colour ? " colour" : "") + (depth ? " depth" : ""));
    }
    // The material's name stands for the object drawn, which works because AddBox gives both the
    // same name.
    void Draw(const DrawItem& item) override { calls.push_back("draw " + item.material->Name()); }
    void DrawCanvas(const CanvasDrawList& list) override
    {
        calls.push_back("canvas " + std::to_string(list.Batches().size()));
    }
    void EndFrame() override { calls.push_back("end"); }
    void ReadPixels(const RenderTarget*, const RectInt&, Texture&, Vector2Int) override {}

    // Picks the draws out of the full record and strips the five characters of "draw ", so tests
    // about order need not list views and clears.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const std::string& call : calls)
        {
            if (call.rfind("draw ", 0) == 0)
            {
                draws.push_back(call.substr(5));
            }
        }
        return draws;
    }

    // Grows from frame to frame and is not emptied between them: a test that steps twice finds
    // both frames here, one after the other.
    std::vector<std::string> calls;
    ViewConstants lastView;
};

// Adds two batches of one quad each, which the recorder writes as "canvas 2": it counts batches,
// not quads.
class CanvasQuads final : public CanvasSource
{
public:
    void AddToCanvas(CanvasDrawList& list) override
    {
        list.AddBatch().AddQuad({10, 10, 100, 50}, {1, 1, 1, 1});
        list.AddBatch().AddQuad({20, 20, 100, 50}, {1, 0, 0, 1});
    }
};

class RenderSystemTest : public testing::Test
{
protected:
    void SetUp() override { scene.System<RenderSystem>().SetBackend(&backend); }
    // The system holds a plain pointer to a backend it doesn't own, so the pointer is taken out
    // before the fixture's members are destroyed.
    void TearDown() override { scene.System<RenderSystem>().SetBackend(nullptr); }

    Camera& AddCamera(const std::string& name, float depth = 0.0f)
    {
        SceneObject& object = scene.CreateObject(name);
        auto& camera = object.AddComponent<Camera>();
        camera.SetDepth(depth);
        return camera;
    }

    // Each box gets a material of its own, so a test can change one box's priority without
    // touching the rest. The mesh is shared between them.
    MeshRenderer& AddBox(const std::string& materialName, Vector3 position, const char* shader = "Lit")
    {
        SceneObject& object = scene.CreateObject(materialName);
        object.GetTransform().SetLocalPosition(position);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetMesh(box);
        renderer.SetSharedMaterial(std::make_shared<Material>(shader, materialName));
        return renderer;
    }

    // Declared before the scene and so destroyed after it: members go in reverse order, and the
    // backend outlasts the system that uses it.
    RecordingBackend backend;
    Scene scene;
    std::shared_ptr<Mesh> box = MeshBuilder::Box();
};

TEST_F(RenderSystemTest, CamerasDrawByDepthAndTheCanvasComesLast)
{
    // Created in the opposite order to their depths, so the result can't come from the order of
    // creation.
    Camera& overlay = AddCamera("overlay", 3.0f);
    overlay.SetViewport({0, 0, 0.5f, 1});
    AddCamera("game", -1.0f);
    CanvasQuads canvas;
    scene.System<RenderSystem>().AddCanvasSource(canvas);
    scene.StepFrame();
    // The source was registered by reference and is a local of this test, so it must be taken out
    // before it goes out of scope; the scene lives longer.
    scene.System<RenderSystem>().RemoveCanvasSource(canvas);
    // The camera at depth -1 draws first over the full 540 pixels, then the one at depth 3 over
    // half of them, 270. The canvas is drawn once for the frame, not once for each camera.
    const std::vector<std::string> expected = {
        "frame 540", "view screen 540", "clear colour depth", "view screen 270", "clear colour depth", "canvas 2",
        "end"};
    EXPECT_EQ(backend.calls, expected);
}

TEST_F(RenderSystemTest, OpaqueNearestFirstThenTransparentFarthestFirst)
{
    AddCamera("camera");
    // Boxes are added in mixed order, so neither list can come out right by accident. The camera
    // stands at the origin looking along +z, which makes z the distance.
    AddBox("far glass", {0, 0, 9}, "Transparent/Lit");
    AddBox("far", {0, 0, 9});
    AddBox("near glass", {0, 0, 3}, "Transparent/Lit");
    AddBox("near", {0, 0, 3});
    AddBox("middle glass", {0, 0, 6}, "Transparent/Unlit");
    AddBox("middle", {0, 0, 6});
    scene.StepFrame();
    // Nearest first lets the depth test reject hidden opaque pixels early. Blending needs the
    // opposite order, since a transparent surface mixes with what is already behind it. Lit and
    // unlit glass sort together by distance, here 9, 6, 3.
    const std::vector<std::string> expected = {"near", "middle", "far", "far glass", "middle glass", "near glass"};
    EXPECT_EQ(backend.Draws(), expected);
}

TEST_F(RenderSystemTest, PriorityThenSortOrderComeBeforeDistance)
{
    AddCamera("camera");
    AddBox("near", {0, 0, 3});
    MeshRenderer& late = AddBox("late", {0, 0, 4});
    late.SetSortOrder(1);
    MeshRenderer& first = AddBox("first", {0, 0, 8});
    // A lower priority draws earlier, so this box goes first although it is the farthest, at 8.
    // Priority belongs to the material, while sort order belongs to the renderer.
    first.SharedMaterial()->SetPriority(-1);
    AddBox("far", {0, 0, 5});
    scene.StepFrame();
    // "near" at 3 and "far" at 5 tie on priority and sort order, so distance decides between them.
    // "late" at 4 would fall between the two, but its sort order of 1 puts it last.
    const std::vector<std::string> expected = {"first", "near", "far", "late"};
    EXPECT_EQ(backend.Draws(), expected);
}

TEST_F(RenderSystemTest, LayerMasksCullingAndInactiveObjectsLeaveThingsOut)
{
    Camera& camera = AddCamera("camera");
    // Sets each bit except bit 5, so the camera sees the other layers and skips layer 5.
    camera.SetLayerMask(~(1u << 5));
    AddBox("seen", {0, 0, 5});
    AddBox("on a hidden layer", {0, 0, 5}).GetSceneObject().SetLayer(5);
    AddBox("behind", {0, 0, -5});
    AddBox("switched off", {0, 0, 5}).SetEnabled(false);
    AddBox("inactive", {0, 0, 5}).GetSceneObject().SetActive(false);
    scene.Destroy(AddBox("destroyed", {0, 0, 5}).GetSceneObject());
    scene.StepFrame();
    EXPECT_EQ(backend.Draws(), std::vector<std::string>{"seen"});
    const RenderStatistics& statistics = scene.System<RenderSystem>().LastFrame();
    // Only the box behind the camera counts as culled. Those left out by layer, by being switched
    // off or inactive, or by destruction are not in this number.
    EXPECT_EQ(statistics.culled, 1);
    EXPECT_EQ(statistics.draws, 1);
    // One box: six faces of two triangles.
    EXPECT_EQ(statistics.triangles, 12);
    // The destroyed one is gone from the system: nothing dangles into the next frame.
    scene.StepFrame();
    // The record now covers two frames, so "seen" appears twice, once for each.
    EXPECT_EQ(backend.Draws(), (std::vector<std::string>{"seen", "seen"}));
}

TEST_F(RenderSystemTest, ClearFlagsSayWhatIsCleared)
{
    AddCamera("first", 0.0f);
    AddCamera("second", 1.0f).SetClearFlags(CameraClear::DepthOnly);
    AddCamera("third", 2.0f).SetClearFlags(CameraClear::Nothing);
    scene.StepFrame();
    // The third camera's view is followed directly by "end": with nothing to clear, the backend
    // gets no clear call rather than one with both flags off. There is no canvas line either, as
    // no source was added.
    const std::vector<std::string> expected = {
        "frame 540", "view screen 540", "clear colour depth", "view screen 540", "clear depth", "view screen 540",
        "end"};
    EXPECT_EQ(backend.calls, expected);
}

TEST_F(RenderSystemTest, TheStrongestLightsReachShadersAsLinearLightTowardsThem)
{
    AddCamera("camera");
    // `travel` is the way the light shines. The rotation turns the light's forward to it, and
    // shaders get the opposite direction, from the surface towards the light.
    const auto addLight = [&](float intensity, Vector3 travel)
    {
        auto& light = scene.CreateObject("light").AddComponent<Light>();
        light.SetColour({1.0f, 0.5f, 0.0f, 1.0f});
        light.SetIntensity(intensity);
        light.GetTransform().SetRotation(Maths::LookRotation(travel));
        return &light;
    };
    // The weaker light is made before the strongest, so finding the strong one at index 0 shows
    // that lights are ordered by strength and not by creation.
    addLight(0.2f, {1, 0, 0});
    addLight(2.0f, {0, -1, 0});
    // These bring the total to six, enough to fill the MAX_LIGHTS places asserted below.
    for (int i = 0; i < 4; ++i)
    {
        addLight(0.1f, {0, 0, 1});
    }
    scene.StepFrame();
    const FrameLighting& lighting = backend.lastView.lighting;
    ASSERT_EQ(lighting.lightCount, MAX_LIGHTS);
    // The key light travels down, so the direction towards it is up.
    EXPECT_NEAR(lighting.directions[0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(lighting.colours[0].r, 2.0f, 1e-5f);
    // The colour is made linear before intensity multiplies it: 0.5 to the power 2.2 is about
    // 0.218, and twice that about 0.435. Multiplying first would give 1.
    EXPECT_NEAR(lighting.colours[0].g, 2.0f * std::pow(0.5f, 2.2f), 1e-5f);
    EXPECT_NEAR(lighting.directions[1].x, -1.0f, 1e-5f);
}

TEST_F(RenderSystemTest, SpritesFaceAlongTheirForwardAndSortAsTransparent)
{
    AddCamera("camera");
    AddBox("box", {0, 0, 4});
    auto& sprite = scene.CreateObject("sprite").AddComponent<SpriteRenderer>();
    sprite.GetTransform().SetLocalPosition({0, 0, 6});
    auto texture = std::make_shared<Texture>();
    sprite.SetTexture(texture);
    sprite.SetColour({1, 0.5f, 0.5f, 0.8f});
    sprite.SetSize({2.0f, 1.0f});
    // Setters on the sprite write to its material, so the texture and tint reach the shader as
    // ordinary properties.
    EXPECT_EQ(sprite.Material()->MainTexture(), texture);
    EXPECT_EQ(sprite.Material()->GetColour(), Colour(1, 0.5f, 0.5f, 0.8f));
    scene.StepFrame();
    EXPECT_EQ(backend.Draws(), (std::vector<std::string>{"box", "Sprite"}));

    std::vector<DrawItem> items;
    // Collects the sprite's draws directly, because the recorder keeps only names and the mesh
    // itself is needed here. Camera::Main() finds the camera added at the top of the test.
    sprite.CollectDraws(*Camera::Main(), items);
    ASSERT_EQ(items.size(), 1u);
    const Mesh& quad = *items[0].mesh;
    // The size is built into the quad's vertices: 2 x 1 around the centre reaches 1 and 0.5.
    EXPECT_NEAR(quad.Bounds().max.x, 1.0f, 1e-6f);
    EXPECT_NEAR(quad.Bounds().max.y, 0.5f, 1e-6f);
    // The normal points along -z, back to a camera that looks along +z.
    EXPECT_EQ(quad.Normals()[0], Vector3(0, 0, -1));
}

TEST_F(RenderSystemTest, ScreenshotRequestsAreTakenOnce)
{
    RenderSystem& system = scene.System<RenderSystem>();
    system.RequestScreenshot("level-1");
    system.RequestScreenshot("stars");
    // Taking the requests hands them over in the order they were made and empties the list, so the
    // second call finds nothing and no picture is taken twice.
    EXPECT_EQ(system.TakeScreenshotRequests(), (std::vector<std::string>{"level-1", "stars"}));
    EXPECT_TRUE(system.TakeScreenshotRequests().empty());
}

TEST(NullRenderer, DecidesEverythingAndDrawsNothing)
{
    Scene scene;
    RenderSystem& system = scene.System<RenderSystem>();
    // No backend was set in this test, so this is the one the system has by default.
    EXPECT_FALSE(system.Backend().DrawsPictures());
    scene.CreateObject("camera").AddComponent<Camera>();
    auto texture = std::make_shared<Texture>(TextureSettings{.width = 4, .height = 4, .fill = {1, 2, 3, 4}});
    auto& renderer = scene.CreateObject("ball").AddComponent<MeshRenderer>();
    renderer.GetTransform().SetLocalPosition({0, 0, 5});
    renderer.SetMesh(MeshBuilder::Sphere({.segments = 8, .rings = 4}));
    // The renderer has no material yet, so this call creates its own one before the texture is set
    // on it.
    renderer.Material()->SetMainTexture(texture);
    scene.StepFrames(3);
    EXPECT_EQ(system.FramesRendered(), 3);
    // The statistics describe the last frame alone: after three frames draws is still 1, while
    // FramesRendered adds up.
    EXPECT_EQ(system.LastFrame().draws, 1);
    EXPECT_EQ(system.LastFrame().triangles, 48);
    // Nothing was uploaded: the texture has only its CPU pixels.
    EXPECT_EQ(texture->Gpu().Get(), nullptr);
    EXPECT_EQ(texture->GetPixels32().front(), (Colour32{1, 2, 3, 4}));
}

TEST(NullRenderer, ReadBacksGiveTheClearedPicture)
{
    Scene scene;
    RenderSystem& system = scene.System<RenderSystem>();
    auto target = std::make_shared<RenderTarget>(RenderTargetSettings{.name = "shot", .width = 8, .height = 8});
    auto& camera = scene.CreateObject("camera").AddComponent<Camera>();
    camera.SetClearColour({1, 0, 0, 1});
    camera.SetTarget(target);
    // Renders this camera at once, without stepping a frame, so the target is cleared before it is
    // read.
    camera.Render();

    Texture picture({.width = 6, .height = 6, .fill = {0, 0, 255, 255}});
    // A 4 x 4 area is copied to (3, 3) of a 6 x 6 picture. It would reach column and row 6, but
    // the picture ends at 5, so only the 3 x 3 part that fits is written.
    system.ReadPixels(target.get(), {0, 0, 4, 4}, picture, {3, 3});
    EXPECT_EQ(picture.GetPixels32()[0], (Colour32{0, 0, 255, 255})) << "outside the copied rectangle";
    // Pixels are indexed as x + width * y, so this is (3, 3), the first one copied, and the next
    // line checks (5, 5), the last in the picture.
    EXPECT_EQ(picture.GetPixels32()[3 + 6 * 3], (Colour32{255, 0, 0, 255}));
    EXPECT_EQ(picture.GetPixels32()[5 + 6 * 5], (Colour32{255, 0, 0, 255}));

    // A target that no camera has rendered to reads back as opaque black.
    RenderTarget untouched({.width = 2, .height = 2});
    Texture blank({.width = 2, .height = 2});
    system.ReadPixels(&untouched, {0, 0, 2, 2}, blank);
    EXPECT_EQ(blank.GetPixels32()[0], (Colour32{0, 0, 0, 255}));

    // Without a target the camera draws to the screen again, so the next frame's clear colour is
    // what ReadScreen returns.
    camera.SetTarget(nullptr);
    camera.SetClearColour({0, 1, 0, 1});
    scene.StepFrame();
    EXPECT_EQ(system.ReadScreen()->GetPixel(100, 100), Colour(0, 1, 0, 1));
}

TEST(CanvasDrawList, ReusesItsBatchesFrameAfterFrame)
{
    CanvasDrawList list;
    list.Clear({540, 960});
    CanvasBatch& batch = list.AddBatch();
    batch.AddQuad({0, 0, 10, 10}, {1, 1, 1, 1});
    batch.AddMaskQuad({0, 0, 5, 5});
    batch.scissor = RectInt{0, 0, 4, 4};
    // The mask quad is not counted: two triangles come from the one visible quad.
    EXPECT_EQ(batch.TriangleCount(), 2);
    // The quad's two triangles share the diagonal from corner 0 to corner 2, so four vertices are
    // enough.
    EXPECT_EQ(batch.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_TRUE(batch.HasMask());

    list.Clear({540, 960});
    EXPECT_TRUE(list.IsEmpty());
    // A reused batch must come back with nothing left of its last use. A leftover scissor, for
    // one, would cut off the new frame's drawing.
    CanvasBatch& again = list.AddBatch();
    EXPECT_TRUE(again.vertices.empty());
    EXPECT_FALSE(again.HasMask());
    EXPECT_FALSE(again.scissor.has_value());
    // The count covers batches added since the clear, not those kept for reuse.
    EXPECT_EQ(list.Batches().size(), 1u);
}

TEST(CanvasDrawList, TrianglesAndQuadsMixInOneBatch)
{
    CanvasBatch batch;
    batch.AddTriangle({{0, 0}}, {{0, 1}}, {{1, 0}});
    EXPECT_EQ(batch.TriangleCount(), 1);
    batch.AddQuad({5, 5, 1, 1}, {1, 1, 1, 1});
    EXPECT_EQ(batch.TriangleCount(), 3);
    EXPECT_EQ(batch.indices.size(), 9u);
    // Indices count from the start of the batch, so the quad has to begin at 3, after the
    // triangle's vertices 0 to 2. Starting at 0 would draw the triangle's corners again.
    EXPECT_EQ(batch.indices[3], 3u);
}

} // namespace
