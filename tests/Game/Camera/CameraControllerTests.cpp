// The camera rig: the pan table (the factor by the rig's height, the scoop's offset in the camera's x and y), the
// pan frozen during the toppings, the five rig states, the fluid renderers' slots, and the cone picture (its size
// and the render it is cut from; the colours are checked offscreen where there is an OpenGL context).
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Base/Log.h"
#include "Engine/Fluid/FluidRenderer.h"
#include "Engine/Fluid/ParticleRenderer.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GlRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"
#include "Game/Camera/CameraController.h"
#include "Game/Flow/GameplayEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Engine;
using Engine::Fluid::FluidRenderer;
using Engine::Fluid::FluidRenderType;
using Engine::Fluid::ParticleRenderer;

constexpr float MIN_HEIGHT = 10.0f;
constexpr float MAX_HEIGHT = 20.0f;
constexpr float MIN_FACTOR = 0.8f;
constexpr float MAX_FACTOR = 0.2f;
const Vector3 ORIGIN{3.0f, 1.0f, -2.0f};

// Remembers the size of the picture it was last asked to be drawn into.
class TargetProbe : public Drawable
{
public:
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& /*items*/) override
    {
        seen.push_back(camera.TargetSize());
    }
    std::vector<Vector2Int> seen;
};

class RigFixture : public testing::Test
{
protected:
    RigFixture()
    {
        Log::SetEchoToStandardError(false);
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        m_rig = &m_scene.CreateObject("Camera Rig");
        m_animator = &m_rig->AddComponent<AnimationController>();
        for (const char* state :
             {CameraController::ANIM_LOOKDOWNATICECREAM, CameraController::ANIM_MOVEIN, CameraController::ANIM_MOVEOUT,
              CameraController::ANIM_INTOTOPPINGS, CameraController::ANIM_PULLBACKFORSTARTSCREEN})
        {
            m_animator->AddState({.name = state, .clip = std::make_shared<AnimationClip>(state, 0.5f)});
        }
        m_animator->SetDefaultState("");
        SceneObject& cameraObject = m_scene.CreateObject("Camera", &m_rig->GetTransform());
        m_camera = &cameraObject.AddComponent<Camera>();
        m_opaque = &cameraObject.AddComponent<FluidRenderer>(
            Fluid::FluidRendererSettings{.type = FluidRenderType::Opaque, .slots = 2});
        m_clear = &cameraObject.AddComponent<FluidRenderer>(
            Fluid::FluidRendererSettings{.type = FluidRenderType::SemiTransparent, .slots = 3});
        m_origin = &m_scene.CreateObject("Scoop Origin");
        m_origin->GetTransform().SetPosition(ORIGIN);
        m_scoop = &m_scene.CreateObject("Scoop", &m_origin->GetTransform());
        m_controller = &m_rig->AddComponent<CameraController>(CameraController::Settings{
            .camera = m_camera,
            .animator = m_animator,
            .scoop = m_scoop,
            .scoopOrigin = m_origin,
            .minPanDistance = MIN_HEIGHT,
            .maxPanDistance = MAX_HEIGHT,
            .minPanFactor = MIN_FACTOR,
            .maxPanFactor = MAX_FACTOR,
            .fluidRenderers = {m_opaque, m_clear},
        });
    }
    ~RigFixture() override
    {
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        Log::SetEchoToStandardError(true);
    }

    Vector3 CameraLocal() const { return m_camera->GetTransform().LocalPosition(); }

    Scene m_scene;
    SceneObject* m_rig = nullptr;
    AnimationController* m_animator = nullptr;
    Camera* m_camera = nullptr;
    FluidRenderer* m_opaque = nullptr;
    FluidRenderer* m_clear = nullptr;
    SceneObject* m_origin = nullptr;
    SceneObject* m_scoop = nullptr;
    CameraController* m_controller = nullptr;
};

// --- The pan -----------------------------------------------------------------------------------------------------

struct PanCase
{
    const char* name;
    float rigHeight;
    float factor;
};

class PanTable : public RigFixture, public testing::WithParamInterface<PanCase>
{
};

TEST_P(PanTable, TheScoopsTravelAcrossTheTubMovesTheCameraInItsOwnXAndY)
{
    m_rig->GetTransform().SetLocalPosition({0.0f, GetParam().rigHeight, 0.0f});
    m_scoop->GetTransform().SetPosition(ORIGIN + Vector3(2.0f, 0.5f, -3.0f));
    m_scene.StepFrame();
    const float f = GetParam().factor;
    EXPECT_NEAR(m_controller->PanFactorAt(GetParam().rigHeight), f, 1e-6f);
    EXPECT_NEAR(CameraLocal().x, 2.0f * f, 1e-5f);
    EXPECT_NEAR(CameraLocal().y, -3.0f * f, 1e-5f) << "world z becomes the camera's y; the height is ignored";
    EXPECT_EQ(CameraLocal().z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(CameraController, PanTable,
                         testing::Values(PanCase{"BelowTheMinimum", 4.0f, MIN_FACTOR},
                                         PanCase{"AtTheMinimum", MIN_HEIGHT, MIN_FACTOR},
                                         PanCase{"Halfway", 15.0f, (MIN_FACTOR + MAX_FACTOR) / 2.0f},
                                         PanCase{"AtTheMaximum", MAX_HEIGHT, MAX_FACTOR},
                                         PanCase{"AboveTheMaximum", 35.0f, MAX_FACTOR}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RigFixture, WithTheScoopAtItsOriginTheCameraIsNotPanned)
{
    m_camera->GetTransform().SetLocalPosition({4.0f, 5.0f, 6.0f});
    m_rig->GetTransform().SetLocalPosition({0.0f, 12.0f, 0.0f});
    m_scene.StepFrame();
    EXPECT_EQ(CameraLocal(), Vector3(0.0f));
}

TEST_F(RigFixture, ThePanStopsAtStartToppingsAndComesBackWithTheNextLevel)
{
    m_scoop->GetTransform().SetPosition(ORIGIN + Vector3(1.0f, 0.0f, 1.0f));
    m_scene.StepFrame();
    const Vector3 panned = CameraLocal();
    EXPECT_NE(panned, Vector3(0.0f));
    GameplayEvents::SendStartToppingsEvent();
    EXPECT_FALSE(m_controller->CanPan());
    m_scoop->GetTransform().SetPosition(ORIGIN + Vector3(-4.0f, 0.0f, 2.0f));
    m_scene.StepFrames(3);
    EXPECT_EQ(CameraLocal(), panned) << "the camera keeps the last panned place";
    GameplayEvents::SendNewLevelEvent();
    m_scene.StepFrame();
    EXPECT_NEAR(CameraLocal().x, -4.0f * MIN_FACTOR, 1e-5f) << "the rig stands below the pan's range";
}

// --- The rig's states ----------------------------------------------------------------------------------------------

TEST_F(RigFixture, EachMovePlaysItsStateAndThePullBackIsLoggedFirst)
{
    struct Move
    {
        std::function<void(CameraController&)> operation;
        const char* state;
    };
    const Move moves[] = {
        {[](CameraController& rig) { rig.LookDownAtIceCream(); }, CameraController::ANIM_LOOKDOWNATICECREAM},
        {[](CameraController& rig) { rig.ZoomIn(); }, CameraController::ANIM_MOVEIN},
        {[](CameraController& rig) { rig.ZoomOut(); }, CameraController::ANIM_MOVEOUT},
        {[](CameraController& rig) { rig.MoveToToppings(); }, CameraController::ANIM_INTOTOPPINGS},
        {[](CameraController& rig) { rig.PullBackForStartScreen(); }, CameraController::ANIM_PULLBACKFORSTARTSCREEN}};
    for (const Move& move : moves)
    {
        Log::Capture log;
        move.operation(*m_controller);
        m_scene.StepFrame();
        EXPECT_EQ(m_animator->CurrentStateName(), move.state);
        EXPECT_LT(m_animator->NormalisedTime(), 0.1f) << move.state << " starts from its beginning";
        EXPECT_EQ(log.Contains("PullBackForStartScreen"),
                  std::string(move.state) == CameraController::ANIM_PULLBACKFORSTARTSCREEN);
    }
}

// --- The fluid renderers -------------------------------------------------------------------------------------------

TEST_F(RigFixture, TheFluidRenderersAreSwitchedOffOnceAndStayOff)
{
    EXPECT_TRUE(m_opaque->IsEnabled());
    m_scene.StepFrame();
    EXPECT_FALSE(m_opaque->IsEnabled());
    EXPECT_FALSE(m_clear->IsEnabled());
    m_controller->EnableFluidRenderer(FluidRenderType::Opaque, true);
    m_controller->EnableFluidRenderer(FluidRenderType::SemiTransparent, true);
    m_scene.StepFrame();
    EXPECT_FALSE(m_opaque->IsEnabled());
    EXPECT_FALSE(m_clear->IsEnabled());
}

struct LinkCase
{
    const char* name;
    int type;
    int slot;
    bool links;
};

class LinkTable : public RigFixture, public testing::WithParamInterface<LinkCase>
{
};

TEST_P(LinkTable, PutsTheRendererInItsSlotOnlyInsideTheLists)
{
    ParticleRenderer& sauce = m_scene.CreateObject("Sauce").AddComponent<ParticleRenderer>();
    m_controller->LinkFluidRendererToParticle(static_cast<FluidRenderType>(GetParam().type), GetParam().slot, &sauce);
    const bool linked = m_opaque->Holds(sauce) || m_clear->Holds(sauce);
    EXPECT_EQ(linked, GetParam().links);
    if (GetParam().links)
    {
        FluidRenderer& fluid = GetParam().type == 0 ? *m_opaque : *m_clear;
        EXPECT_EQ(fluid.Slot(GetParam().slot), &sauce);
    }
    EXPECT_EQ(m_opaque->SlotCount(), 2) << "the lists keep their length";
    EXPECT_EQ(m_clear->SlotCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(CameraController, LinkTable,
                         testing::Values(LinkCase{"OpaqueFirst", 0, 0, true}, LinkCase{"OpaqueLast", 0, 1, true},
                                         LinkCase{"OpaquePastTheEnd", 0, 2, false}, LinkCase{"ClearLast", 1, 2, true},
                                         LinkCase{"ClearPastTheEnd", 1, 3, false},
                                         LinkCase{"NegativeSlot", 1, -1, false},
                                         LinkCase{"TypePastTheEnd", 2, 0, false},
                                         LinkCase{"NegativeType", -1, 0, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RigFixture, ALaterConesRendererReplacesTheEarlierOneInItsSlot)
{
    ParticleRenderer& first = m_scene.CreateObject("First Sauce").AddComponent<ParticleRenderer>();
    ParticleRenderer& second = m_scene.CreateObject("Second Sauce").AddComponent<ParticleRenderer>();
    m_controller->LinkFluidRendererToParticle(FluidRenderType::SemiTransparent, 1, &first);
    m_controller->LinkFluidRendererToParticle(FluidRenderType::SemiTransparent, 1, &second);
    EXPECT_EQ(m_clear->Slot(1), &second);
    EXPECT_FALSE(m_clear->Holds(first));
}

// --- The cone picture ------------------------------------------------------------------------------------------------

TEST_F(RigFixture, TheConePictureIsCutFromATallerRender)
{
    auto& probe = m_scene.CreateObject("Probe", &m_camera->GetTransform()).AddComponent<TargetProbe>();
    const Rect letterbox{0.0f, 0.08f, 1.0f, 0.84f};
    m_camera->SetViewport(letterbox);
    const std::shared_ptr<Texture> picture = m_controller->GetRenderTexture(512, 512, 0.7f);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Size(), Vector2Int(512, 512));
    EXPECT_FALSE(picture->HasMipmaps());
    ASSERT_EQ(probe.seen.size(), 1u) << "rendered once";
    EXPECT_EQ(probe.seen[0], Vector2Int(512, 731)) << "512 / 0.7 truncated";
    EXPECT_EQ(m_camera->Target(), nullptr) << "back on the screen";
    EXPECT_EQ(m_camera->Viewport(), letterbox);
    for (const Colour32& pixel : picture->GetPixels32())
    {
        ASSERT_EQ(pixel.a, 255) << "an opaque (RGB) picture";
    }
}

// Offscreen: a camera that sees green in the lower half of its view and red in the upper half. A picture of the
// lower 70 % of a 512 x 731 render has the boundary at row 365 (of 512); cut from a square render it would be at 256.
TEST(ConePicture, ShowsTheFullWidthAndTheLowerPartOfTheView)
{
    Log::SetEchoToStandardError(false);
    std::unique_ptr<Window> window = Window::Open({.size = {540, 960}, .offscreen = true});
    Log::SetEchoToStandardError(true);
    if (!window)
    {
        GTEST_SKIP() << "no offscreen OpenGL context here";
    }
    VLCore::SceneSingletonRegistry::ResetAllForTests();
    {
        GlRenderer renderer(GlRendererSettings{.samples = 1});
        Scene scene;
        RenderSystem& render = scene.System<RenderSystem>();
        render.SetBackend(&renderer);
        SceneObject& rig = scene.CreateObject("Rig");
        Camera& camera = scene.CreateObject("Camera", &rig.GetTransform()).AddComponent<Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5.0f);
        camera.SetClearColour({0.0f, 0.0f, 1.0f, 1.0f});
        const auto half = [&](const char* name, const Colour& colour, float y)
        {
            SceneObject& quad = scene.CreateObject(name);
            auto material = std::make_shared<Material>("Unlit");
            material->SetColour(colour);
            auto& meshRenderer = quad.AddComponent<MeshRenderer>();
            meshRenderer.SetMesh(MeshBuilder::Quad({.size = {40.0f, 5.0f}}));
            meshRenderer.SetSharedMaterial(material);
            quad.GetTransform().SetPosition({0.0f, y, 10.0f});
        };
        half("Lower", {0.0f, 1.0f, 0.0f, 1.0f}, -2.5f);
        half("Upper", {1.0f, 0.0f, 0.0f, 1.0f}, 2.5f);
        auto& controller = rig.AddComponent<CameraController>(CameraController::Settings{.camera = &camera});
        scene.StepFrame();

        const std::shared_ptr<Texture> picture = controller.GetRenderTexture(512, 512, 0.7f);
        const auto isGreen = [&](int y)
        {
            const Colour c = picture->GetPixel(256, y);
            return c.g > 0.9f && c.r < 0.1f;
        };
        const auto isRed = [&](int y)
        {
            const Colour c = picture->GetPixel(256, y);
            return c.r > 0.9f && c.g < 0.1f;
        };
        EXPECT_TRUE(isGreen(10));
        EXPECT_TRUE(isGreen(300)) << "still the lower half of the view";
        EXPECT_TRUE(isGreen(360));
        EXPECT_TRUE(isRed(371));
        EXPECT_TRUE(isRed(500));
        EXPECT_GT(picture->GetPixel(0, 100).g, 0.9f) << "the full width";
        EXPECT_GT(picture->GetPixel(511, 100).g, 0.9f);
        render.SetBackend(nullptr);
    }
    VLCore::SceneSingletonRegistry::ResetAllForTests();
}

} // namespace
