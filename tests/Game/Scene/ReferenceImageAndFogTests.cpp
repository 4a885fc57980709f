// The reference picture (a tap enlarges it and freezes the scoop, another shrinks it and frees the scoop; presses
// during a scaling clip are ignored; the panel stays drawn above its siblings) and the fog (always white, only its
// opacity follows its clips, which the toppings' events start).
#include "SceneTestSupport.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/Canvas.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Scene/FogPlane.h"
#include "Game/Scene/ReferenceImage.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Engine;
using SceneTests::QuietScene;

// Records which of the named states its object's controller started, through an event at each clip's start.
class StateLog : public Component
{
public:
    // The log is held by reference and must outlive the component, while each state name is copied
    // into its own callback.
    StateLog(std::vector<std::string>& log, const std::vector<std::string>& states)
    {
        for (const std::string& state : states)
        {
            // The exposed name has to match the one LoggedController gives its clip events, "Log"
            // followed by the state, or the event finds no method to call.
            ExposeMethod("Log" + state, [&log, state] { log.push_back(state); });
        }
    }
};

// Gives the object a controller with one clip per state. The clips carry no curves, just an event
// at time zero, so each start of a state adds one entry to the log, in the order played.
AnimationController& LoggedController(SceneObject& object, const std::vector<std::string>& states, float length,
                                      std::vector<std::string>& log)
{
    auto& controller = object.AddComponent<AnimationController>();
    for (const std::string& state : states)
    {
        auto clip = std::make_shared<AnimationClip>(state, length);
        clip->AddEvent(0.0f, "Log" + state);
        controller.AddState({.name = state, .clip = clip});
    }
    controller.SetDefaultState("");
    object.AddComponent<StateLog>(log, states);
    return controller;
}

// Sets up the smallest scene the picture works in: a scoop controller for it to block, a canvas
// with the panel, and the instruction text with a controller of its own.
class ReferenceImageFixture : public QuietScene
{
protected:
    ReferenceImageFixture()
    {
        // The game manager's scoop controller, which the picture blocks and frees.
        SceneObject& node = m_scene.CreateObject("Scoop");
        auto& ball = m_scene.CreateObject("Ball", &node.GetTransform()).AddComponent<IceCreamBall>();
        m_scoop = &m_scene.CreateObject("Scoop Controller")
                       .AddComponent<ScoopController>(
                           ScoopController::Settings{.horizontalMovementNode = &node, .iceCreamBall = &ball});
        GameManager::Instance()->m_scoopController = m_scoop;

        m_canvas = &m_scene.CreateObject("Canvas");
        m_canvas->AddComponent<UI::Canvas>();
        m_panel = &m_scene.CreateObject("Reference Image", &m_canvas->GetTransform());
        // The panel's clips last 0.25 seconds and the text's 0.1, and each controller writes to
        // its own log, so the tests can check the two sequences apart.
        LoggedController(*m_panel, {ReferenceImage::ANIM_SCALEUPTOVIEW, ReferenceImage::ANIM_SCALEUDOWNFROMVIEW}, 0.25f,
                         m_panelStates);
        auto& animator = m_panel->AddComponent<VLCore::UIAnimator>(
            VLCore::UIAnimator::Settings{.animStates = {{.animationName = ReferenceImage::ANIM_SCALEUPTOVIEW},
                                                        {.animationName = ReferenceImage::ANIM_SCALEUDOWNFROMVIEW}}});
        SceneObject& text = m_scene.CreateObject("Instruction", &m_panel->GetTransform());
        auto& textController =
            LoggedController(text, {ReferenceImage::ANIM_ZOOMUI, ReferenceImage::ANIM_COLLAPSEUI}, 0.1f, m_textStates);
        m_picture = &m_panel->AddComponent<ReferenceImage>(
            ReferenceImage::Settings{.animator = &animator, .textAnimator = &textController});
        // One frame runs before scooping is announced, so the components have been through an
        // update when the event reaches them.
        m_scene.StepFrame();
        GameplayEvents::SendStartScoopingEvent();
    }

    // Steps until the scaling clip is over, for at most 60 frames. The ASSERT at the end leaves
    // this helper but not the test that called it, which carries on with the failure recorded.
    void UntilStill()
    {
        for (int i = 0; i < 60 && m_picture->IsAnimating(); ++i)
        {
            m_scene.StepFrame();
        }
        ASSERT_FALSE(m_picture->IsAnimating());
    }

    ScoopController* m_scoop = nullptr;
    SceneObject* m_canvas = nullptr;
    SceneObject* m_panel = nullptr;
    ReferenceImage* m_picture = nullptr;
    std::vector<std::string> m_panelStates;
    std::vector<std::string> m_textStates;
};

TEST_F(ReferenceImageFixture, TwoQuickPressesStartOneClip)
{
    // Two presses with no frame between them: the second must already be ignored although no part
    // of the clip has played yet.
    m_picture->OnPressed();
    m_picture->OnPressed();
    m_scene.StepFrames(3);
    m_picture->OnPressed(); // while the clip runs
    EXPECT_EQ(m_scoop->ScoopBlockerCount(), 1) << "blocked once";
    UntilStill();
    // A single entry shows that the clip neither restarted nor was followed by the shrinking one,
    // even after three presses.
    EXPECT_EQ(m_panelStates, std::vector<std::string>{ReferenceImage::ANIM_SCALEUPTOVIEW});
    EXPECT_TRUE(m_picture->IsScaledUp());
    // The text is given one more frame after the panel has come to rest, so that its clip has
    // started and logged itself.
    m_scene.StepFrame();
    EXPECT_EQ(m_textStates, std::vector<std::string>{ReferenceImage::ANIM_COLLAPSEUI});
}

TEST_F(ReferenceImageFixture, EnlargingAndShrinkingLeavesTheScoopsBlockCountWhereItWas)
{
    // With a block already held by something else, a picture that cleared the count instead of
    // taking back its own block would be caught by the last comparison.
    m_scoop->SetCanScoop(false); // something else holds a block too
    const int before = m_scoop->ScoopBlockerCount();
    m_picture->OnPressed();
    UntilStill();
    // Exactly one more than before: the picture holds a single block for as long as it is
    // enlarged.
    EXPECT_EQ(m_scoop->ScoopBlockerCount(), before + 1);
    m_picture->OnPressed();
    UntilStill();
    m_scene.StepFrame();
    EXPECT_FALSE(m_picture->IsScaledUp());
    EXPECT_EQ(m_scoop->ScoopBlockerCount(), before);
    EXPECT_EQ(m_panelStates,
              (std::vector<std::string>{ReferenceImage::ANIM_SCALEUPTOVIEW, ReferenceImage::ANIM_SCALEUDOWNFROMVIEW}));
    EXPECT_EQ(m_textStates, (std::vector<std::string>{ReferenceImage::ANIM_COLLAPSEUI, ReferenceImage::ANIM_ZOOMUI}));
}

TEST_F(ReferenceImageFixture, ThePanelKeepsItselfTheLastChild)
{
    m_scene.CreateObject("Screen", &m_canvas->GetTransform());
    m_scene.CreateObject("Another Screen", &m_canvas->GetTransform());
    // The panel was the canvas's first child and two more have come after it, so it is not last
    // yet. Without this check the one below could pass with nothing having moved.
    EXPECT_NE(m_panel->GetTransform().SiblingIndex(), 2);
    m_scene.StepFrame();
    // Three children have the indices 0 to 2, and one frame is enough for the panel to move itself
    // to the end.
    EXPECT_EQ(m_panel->GetTransform().SiblingIndex(), 2);
}

// --- The fog ---------------------------------------------------------------------------------------------------------

class FogFixture : public QuietScene
{
protected:
    // Builds a fog plane with a mesh, a tinted material and two half-second clips that drive
    // nothing but its opacity field.
    FogFixture()
    {
        SceneObject& object = m_scene.CreateObject("Fog Plane");
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetMesh(MeshBuilder::Quad());
        auto material = std::make_shared<Material>("Transparent/Unlit");
        material->SetColour({0.3f, 0.4f, 0.5f, 0.7f}); // whatever the editor left, the fog is white
        renderer.SetSharedMaterial(material);
        auto& controller = object.AddComponent<AnimationController>();
        auto fadeIn = std::make_shared<AnimationClip>(FogPlane::ANIM_FADEIN, 0.5f);
        // The opacity climbs in a straight line from 0 to 0.6 over half a second, so it is 0.3
        // after a quarter of a second.
        fadeIn->AddCurve("", "field:m_alpha", Curve::Linear(0.0f, 0.0f, 0.5f, 0.6f));
        auto fadeOut = std::make_shared<AnimationClip>(FogPlane::ANIM_FADEOUT, 0.5f);
        // Fading out begins at 0.6, the value where fading in ends, so the opacity does not jump
        // between the clips.
        fadeOut->AddCurve("", "field:m_alpha", Curve::Linear(0.0f, 0.6f, 0.5f, 0.0f));
        controller.AddState({.name = FogPlane::ANIM_FADEIN, .clip = fadeIn});
        controller.AddState({.name = FogPlane::ANIM_FADEOUT, .clip = fadeOut});
        controller.SetDefaultState("");
        m_fog = &object.AddComponent<FogPlane>();
        m_renderer = &renderer;
        m_scene.StepFrame();
    }

    // Steps `frames` frames, checking after each that the drawn colour is white with the fog's opacity.
    std::vector<float> Alphas(int frames)
    {
        std::vector<float> alphas;
        for (int i = 0; i < frames; ++i)
        {
            m_scene.StepFrame();
            // The colour is read from the material the renderer draws with rather than from the
            // fog's own field, so the whole way from clip to material is covered.
            const Colour colour = m_renderer->Material()->GetColour(FogPlane::COLOUR_PROPERTY);
            EXPECT_EQ(Vector3(colour), Vector3(1.0f)) << "frame " << i;
            // Exact equality is meant: the opacity has to reach the material unchanged and in the
            // same frame.
            EXPECT_EQ(colour.a, m_fog->Alpha()) << "frame " << i;
            alphas.push_back(colour.a);
        }
        return alphas;
    }

    FogPlane* m_fog = nullptr;
    MeshRenderer* m_renderer = nullptr;
};

TEST_F(FogFixture, IsWhiteAndFadesInForTheToppingsAndOutAfterThem)
{
    const std::vector<float> before = Alphas(5);
    // No event has been sent yet, so the fog must still be fully transparent even though the
    // material started with an opacity of 0.7.
    EXPECT_EQ(before.back(), 0.0f);
    EXPECT_EQ(m_fog->FogMaterial(), m_renderer->Material()) << "the plane's own material instance";
    GameplayEvents::SendStartToppingsEvent();
    const std::vector<float> fadingIn = Alphas(40);
    // is_sorted accepts equal neighbours, so the flat stretch after the clip's end passes, while a
    // single step downwards fails.
    EXPECT_TRUE(std::is_sorted(fadingIn.begin(), fadingIn.end()));
    EXPECT_NEAR(fadingIn.back(), 0.6f, 1e-5f);
    GameplayEvents::SendFinishedToppingsEvent();
    const std::vector<float> fadingOut = Alphas(40);
    // Walking the list backwards turns the same check round: read forwards, the opacity may stay
    // level or fall but never rise.
    EXPECT_TRUE(std::is_sorted(fadingOut.rbegin(), fadingOut.rend()));
    EXPECT_NEAR(fadingOut.back(), 0.0f, 1e-5f);
}

} // namespace
