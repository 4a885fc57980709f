// The information pop-up as the game ships it: opened through Vorlen, it pops in over a dimmed screen with the
// given text, and its OK button closes it with the outro before the opener hears back.
#include "content/UI/InfoPopUp.h"

#include "Core/PopUps/CoreUI.h"
#include "Core/PopUps/CoreUIInterface.h"
#include "Core/PopUps/PopUpInfo.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/Vorlen.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Text.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace Engine;

// The fixture wires up the path a pop-up takes: the interface holds the template and the root
// canvas, CoreUI works over that interface, and Cantrel publishes CoreUI so that Vorlen can reach
// it. The tests open the pop-up through Vorlen, find it in the scene by its component and step
// frames to let its intro and outro play. Cantrel is shut down in the destructor body, before the
// members it points to are destroyed.
class InfoPopUpFixture : public testing::Test
{
protected:
    InfoPopUpFixture()
    {
        SceneObject& canvasObject = m_scene.CreateObject("Canvas");
        m_canvas = &canvasObject.AddComponent<UI::Canvas>();
        canvasObject.AddComponent<UI::CanvasScaler>();
        m_interface = &m_scene.CreateObject("CoreUIInterface")
                           .AddComponent<VLCore::CoreUIInterface>(VLCore::CoreUIInterface::Settings{
                               .infoPopUp = Content::MakeInfoPopUpTemplate(), .canvas = m_canvas});
        m_coreUI.emplace(m_interface);
        VLCore::Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, &*m_coreUI, nullptr, nullptr);
    }
    ~InfoPopUpFixture() override { VLCore::Cantrel::Shutdown(); }

    Scene m_scene;
    UI::Canvas* m_canvas = nullptr;
    VLCore::CoreUIInterface* m_interface = nullptr;
    // Optional because it needs m_interface, which exists only once the constructor has built the
    // scene. Declared after m_scene, it is destroyed before it.
    std::optional<VLCore::CoreUI> m_coreUI;
};

TEST_F(InfoPopUpFixture, OpensWithItsTextAndClosesAfterItsOutro)
{
    int closed = 0;
    VLCore::Vorlen::ShowPopUpInfo([&] { ++closed; }, "No connection.");
    m_scene.StepFrame();
    ASSERT_EQ(VLCore::PopUpBase::NumPopupsActive(), 1);
    auto* popUp = m_scene.FindComponent<VLCore::PopUpInfo>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->GetTransform().Parent(), &m_canvas->GetTransform()) << "placed on the root canvas";
    EXPECT_EQ(popUp->GetBodyText()->GetText(), "No connection.");

    m_scene.StepFrames(30); // the intro has played
    UI::Button* ok = popUp->GetSceneObject().GetComponentInChildren<UI::Button>();
    ASSERT_NE(ok, nullptr);
    ok->Click();
    m_scene.StepFrame();
    EXPECT_EQ(closed, 0) << "the outro plays first";
    // Half a second is enough for the outro; only then does the opener's callback run and the
    // pop-up leave the scene.
    m_scene.StepFrames(30);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(VLCore::PopUpBase::NumPopupsActive(), 0);
    EXPECT_EQ(m_scene.FindComponent<VLCore::PopUpInfo>(), nullptr);
}

TEST_F(InfoPopUpFixture, WithoutAnOverrideItKeepsItsOwnText)
{
    // An empty text means no override. No frame is stepped before the lookup, so the pop-up must
    // exist as soon as the call returns.
    VLCore::Vorlen::ShowPopUpInfo({}, "");
    auto* popUp = m_scene.FindComponent<VLCore::PopUpInfo>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->GetBodyText()->GetText(), Content::INFO_POP_UP_TEXT);
    // Closes from code, without the button and without waiting for the intro, and with no callback
    // to run.
    popUp->Close();
    m_scene.StepFrames(40);
    EXPECT_EQ(VLCore::PopUpBase::NumPopupsActive(), 0);
}

} // namespace
