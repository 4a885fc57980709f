// The core UI service: the information pop-up through Cantrel's core services and Vorlen, with the template's
// text or the opener's, closed by its button; the canvas it publishes; nothing without a delegate.
#include "Core/PopUps/PopUpInfo.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/Vorlen.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Text.h"
#include "PopUpTestSupport.h"

#include <gtest/gtest.h>

namespace PopUpTests
{
namespace
{
using namespace Engine;
using VLCore::Cantrel;
using VLCore::PopUpBase;
using VLCore::PopUpInfo;

// Takes the last entry of FindComponents as the pop-up just opened, or null when the scene has
// none. The test below depends on that order: with two pop-ups open, the second call must return
// the newer one.
PopUpInfo* OpenInfoPopUp(Scene& scene)
{
    std::vector<PopUpInfo*> open = scene.FindComponents<PopUpInfo>();
    return open.empty() ? nullptr : open.back();
}

TEST_F(PopUpFixture, TheInfoPopUpShowsTheOpenersTextOrItsOwn)
{
    PublishCoreUI();
    EXPECT_EQ(Cantrel::Core()->GetCanvas(), m_canvas);

    int calls = 0;
    // The callback holds calls by reference, so the counter has to outlive the pop-up.
    Cantrel::Core()->ShowPopUpInfo([&calls] { ++calls; }, "You are offline.");
    PopUpInfo* withText = OpenInfoPopUp(m_scene);
    ASSERT_NE(withText, nullptr);
    EXPECT_EQ(withText->GetBodyText()->GetText(), "You are offline.");
    EXPECT_EQ(withText->GetTransform().Parent(), &m_canvas->GetTransform());

    // No callback or text is passed here, so the body keeps the text the template was built with.
    // The first pop-up stays open beneath it, which is why the count below is 2.
    VLCore::Vorlen::ShowPopUpInfo();
    PopUpInfo* ownText = OpenInfoPopUp(m_scene);
    ASSERT_NE(ownText, withText);
    EXPECT_EQ(ownText->GetBodyText()->GetText(), INFO_TEMPLATE_TEXT);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);

    // Its close button, pressed as a player would.
    SceneObject* closeButton = withText->GetTransform().Find("CloseButton") != nullptr
                                   ? &withText->GetTransform().Find("CloseButton")->GetSceneObject()
                                   : nullptr;
    ASSERT_NE(closeButton, nullptr);
    // Click goes through the template's by-name binding to the pop-up's close method. The plain
    // template has no outro, so the callback has already run when Click returns, while the count
    // falls from 2 to 1 only after the next frame has destroyed the object.
    closeButton->GetComponent<UI::Button>()->Click();
    EXPECT_EQ(calls, 1);
    m_scene.StepFrame();
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);

    // The second pop-up was never closed. Destroying it immediately brings the static open count
    // back to 0.
    m_scene.Destroy(ownText->GetSceneObject(), Destruction::Now);
}

TEST_F(PopUpFixture, WithoutADelegateTheCoreUIShowsNothingAndHasNoCanvas)
{
    // Built directly instead of through PublishCoreUI, which always supplies a delegate.
    VLCore::CoreUI coreUI(nullptr);
    EXPECT_EQ(coreUI.ShowInfoPopUp({}, "text"), nullptr);
    EXPECT_EQ(coreUI.GetCanvas(), nullptr);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);

    // Nor does Cantrel's core without a core UI.
    Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The call above made an access object although every service was null, so Core() can be
    // dereferenced here and the missing core UI is handled inside it.
    Cantrel::Core()->ShowPopUpInfo({}, "text");
    EXPECT_EQ(Cantrel::Core()->GetCanvas(), nullptr);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(PopUpFixture, ADelegateWithoutAnInfoTemplateShowsNothingAndSaysSo)
{
    // This delegate has a canvas but no infoPopUp, so GetCanvas still answers and the missing
    // template is the one reason nothing is shown.
    VLCore::CoreUIInterface& bare = m_scene.CreateObject("Bare").AddComponent<VLCore::CoreUIInterface>(
        VLCore::CoreUIInterface::Settings{.canvas = m_canvas});
    VLCore::CoreUI coreUI(&bare);
    EXPECT_EQ(coreUI.GetCanvas(), m_canvas);
    Log::Capture log;
    EXPECT_EQ(coreUI.ShowInfoPopUp(), nullptr);
    EXPECT_TRUE(log.Contains("CoreUI: the core UI interface has no information pop-up template"));
}

} // namespace
} // namespace PopUpTests
