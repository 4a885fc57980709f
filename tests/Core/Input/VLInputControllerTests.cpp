// The input filter in a headless scene: touches recorded per finger and answered through Cantrel's core services,
// held back while a pop-up of a listed kind is open and reported again once it is destroyed; fingers outside the
// configured count; the went-down and went-up marks seen only after the controller's own step.
#include "Core/Events/CoreEvents.h"
#include "Core/Input/CoreInputInterface.h"
#include "Core/Input/VLInputController.h"
#include "Core/PopUps/CoreUI.h"
#include "Core/PopUps/CoreUIInterface.h"
#include "Core/PopUps/PopUpBase.h"
#include "Core/SaveData/Cantrel.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Rectangle.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
using namespace Engine;
using VLCore::Cantrel;
using VLCore::PopUpBase;

// Two pop-up types without behaviour of their own stand for a listed and an unlisted kind. A test
// queues a touch on the scene's pointers and steps a frame, in which the controller takes the
// touch in and Reader then asks Cantrel for the filtered state. The tests look at what Reader
// stored, because the went-down and went-up marks are gone once the frame is over. Cantrel is
// global, so it is shut down before and after each test.
class BlockingPopUp : public PopUpBase
{
};
class HarmlessPopUp : public PopUpBase
{
};

std::shared_ptr<const Template> PopUpTemplate(const char* name, bool blocking)
{
    // The lambda is kept by the template and runs after this function has returned, so it captures
    // the flag by value.
    return std::make_shared<const Template>(name, [blocking](SceneObject& root) {
        root.AddComponent<UI::Rectangle>();
        if (blocking)
        {
            root.AddComponent<BlockingPopUp>();
        }
        else
        {
            root.AddComponent<HarmlessPopUp>();
        }
    });
}

// Reads the filtered state in its own OnFrame, which runs after the controller's (created later).
class Reader : public Component
{
public:
    // Answers from the latest frame only; each OnFrame overwrites them, so a test has to check
    // them before it steps again.
    bool down = false;
    bool held = false;
    bool up = false;
    void OnFrame() override
    {
        down = Cantrel::Core()->GetMouseButtonDown(0);
        held = Cantrel::Core()->GetMouseButton(0);
        up = Cantrel::Core()->GetMouseButtonUp(0);
    }
};

class InputControllerFixture : public testing::Test
{
protected:
    InputControllerFixture()
    {
        // Clears services an earlier test may have left published before new ones are built.
        Cantrel::Shutdown();
        SceneObject& canvasObject = m_scene.CreateObject("Canvas");
        m_canvas = &canvasObject.AddComponent<UI::Canvas>();
        SceneObject& bootstrap = m_scene.CreateObject("Bootstrap");
        m_coreUIInterface = &bootstrap.AddComponent<VLCore::CoreUIInterface>(
            VLCore::CoreUIInterface::Settings{.canvas = m_canvas});
        m_coreUI.emplace(m_coreUIInterface);
        // With a count of 1 only finger 0 is accepted. Only the blocking template is listed, so
        // the harmless one must never hold touches back.
        m_inputInterface = &bootstrap.AddComponent<VLCore::CoreInputInterface>(VLCore::CoreInputInterface::Settings{
            .maxFingerCount = 1, .popUpsToStopInput = {m_blocking}});
        m_controller = &m_scene.CreateObject("VLInputController").AddComponent<VLCore::VLInputController>();
        // The controller needs its settings before Cantrel hands it out to callers on the next
        // line.
        m_controller->Initialise(*m_inputInterface);
        Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, &*m_coreUI, nullptr, m_controller);
        // Must stay the last object made: Reader has to run after the controller in each frame, or
        // it would see the state from before the touch was taken in.
        m_reader = &m_scene.CreateObject("Reader").AddComponent<Reader>();
    }
    ~InputControllerFixture() override { Cantrel::Shutdown(); }

    void Press() { m_scene.GetPointers().QueuePress(0, {100.0f, 100.0f}); }
    void Release() { m_scene.GetPointers().QueueRelease(0, {100.0f, 100.0f}); }

    // Both templates are initialised as members, so they are ready when the constructor body lists
    // m_blocking. They are declared before m_scene and so outlive it.
    std::shared_ptr<const Template> m_blocking = PopUpTemplate("Blocking", true);
    std::shared_ptr<const Template> m_harmless = PopUpTemplate("Harmless", false);
    Scene m_scene;
    UI::Canvas* m_canvas = nullptr;
    VLCore::CoreUIInterface* m_coreUIInterface = nullptr;
    std::optional<VLCore::CoreUI> m_coreUI;
    VLCore::CoreInputInterface* m_inputInterface = nullptr;
    VLCore::VLInputController* m_controller = nullptr;
    Reader* m_reader = nullptr;
};

TEST_F(InputControllerFixture, ReportsATouchThroughCantrelsCoreServices)
{
    Press();
    m_scene.StepFrame();
    EXPECT_TRUE(m_reader->down);
    EXPECT_TRUE(m_reader->held);
    EXPECT_FALSE(m_reader->up);
    // The marks are cleared after the frame; the hold stays.
    EXPECT_FALSE(Cantrel::Core()->GetMouseButtonDown(0));
    EXPECT_TRUE(Cantrel::Core()->GetMouseButton(0));

    m_scene.StepFrame();
    // The finger is still on the screen but did not go down in this frame: the down mark lasts one
    // frame, the hold lasts until the release.
    EXPECT_FALSE(m_reader->down);
    EXPECT_TRUE(m_reader->held);

    Release();
    m_scene.StepFrame();
    EXPECT_FALSE(m_reader->held);
    EXPECT_TRUE(m_reader->up);
}

TEST_F(InputControllerFixture, AListedPopUpHoldsTouchesBackUntilItIsDestroyed)
{
    BlockingPopUp* popUp = PopUpBase::ShowPopup<BlockingPopUp>(*m_blocking);
    ASSERT_NE(popUp, nullptr);
    // True straight after the pop-up is shown, with no frame in between, so a touch in the very
    // next frame is already held back.
    EXPECT_TRUE(m_controller->ShowingPopUp());

    Press();
    m_scene.StepFrame();
    EXPECT_FALSE(m_reader->down) << "the screen was touched, but a listed pop-up is open";
    EXPECT_FALSE(m_reader->held);

    popUp->Close();
    m_scene.StepFrame(); // destroyed at the end of this frame
    EXPECT_FALSE(m_controller->ShowingPopUp());
    // The finger from the blocked press is still down, so it is lifted first to make the next
    // press a new one. The release is reported even though its press never was.
    Release();
    m_scene.StepFrame();
    EXPECT_TRUE(m_reader->up);
    Press();
    m_scene.StepFrame();
    EXPECT_TRUE(m_reader->down);
}

TEST_F(InputControllerFixture, APopUpOfAnotherKindDoesNotHoldTouchesBack)
{
    ASSERT_NE(PopUpBase::ShowPopup<HarmlessPopUp>(*m_harmless), nullptr);
    EXPECT_FALSE(m_controller->ShowingPopUp());
    Press();
    m_scene.StepFrame();
    EXPECT_TRUE(m_reader->down);
}

TEST_F(InputControllerFixture, FingersOutsideTheCountAreAlwaysFalse)
{
    // Finger 1 really touches the screen, so its false answers come from the configured count and
    // not from a missing touch.
    m_scene.GetPointers().QueuePress(1, {200.0f, 200.0f});
    Press();
    m_scene.StepFrame();
    // 1 is the first number past the count, 2 was never touched, and -1 must be refused rather
    // than used as an index.
    for (int finger : {1, 2, -1})
    {
        EXPECT_FALSE(Cantrel::Core()->GetMouseButton(finger)) << finger;
        EXPECT_FALSE(Cantrel::Core()->GetMouseButtonDown(finger)) << finger;
    }
    EXPECT_TRUE(Cantrel::Core()->GetMouseButton(0));
}

TEST_F(InputControllerFixture, AllowInputChecksTheIndexTheEntryAndTheOpenPopUps)
{
    // Index 0 passes because its entry is true, 1 fails because its entry is false, and 2 and -1
    // fail because they lie outside the two entries.
    const std::vector<bool> buttons{true, false};
    EXPECT_TRUE(m_controller->AllowInput(buttons, 0));
    EXPECT_FALSE(m_controller->AllowInput(buttons, 1));
    EXPECT_FALSE(m_controller->AllowInput(buttons, 2));
    EXPECT_FALSE(m_controller->AllowInput(buttons, -1));
    // Nothing but the open pop-up changes, so the same index that passed above is now refused
    // because of it.
    PopUpBase::ShowPopup<BlockingPopUp>(*m_blocking);
    EXPECT_FALSE(m_controller->AllowInput(buttons, 0));
}

TEST_F(InputControllerFixture, ADestroyedControllerStopsListening)
{
    // Counted after the fixture's first Initialise, so the controller's own handler is already
    // included.
    const int shownHandlers = VLCore::CoreEvents::PopupShown.HandlerCount();
    m_controller->Initialise(*m_inputInterface); // initialising again does not listen twice
    EXPECT_EQ(VLCore::CoreEvents::PopupShown.HandlerCount(), shownHandlers);
    // Comes before the destruction so that Cantrel does not keep a pointer to a controller that is
    // gone. No frame may be stepped afterwards, because Reader would still ask Cantrel for its
    // state.
    Cantrel::Shutdown();
    // Destroyed within the call, so the handler counts can be compared without stepping a frame.
    m_scene.Destroy(m_controller->GetSceneObject(), Destruction::Now);
    EXPECT_EQ(VLCore::CoreEvents::PopupShown.HandlerCount(), shownHandlers - 1);
    // Compared with the count taken from PopupShown, so this holds only while both events have
    // equally many handlers.
    EXPECT_EQ(VLCore::CoreEvents::PopupClosed.HandlerCount(), shownHandlers - 1);
}

TEST(InputControllerMissing, WithoutAControllerEveryQueryIsFalse)
{
    Cantrel::Shutdown();
    Scene scene;
    // The core services are published but the controller, the last argument, is null. A touch is
    // then queued to show that queries ignore even real input.
    Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    scene.GetPointers().QueuePress(0, {10.0f, 10.0f});
    scene.StepFrame();
    EXPECT_FALSE(Cantrel::Core()->GetMouseButtonDown(0));
    EXPECT_FALSE(Cantrel::Core()->GetMouseButton(0));
    EXPECT_FALSE(Cantrel::Core()->GetMouseButtonUp(0));
    // There is no fixture here to do this, and the services would otherwise stay published for the
    // next test.
    Cantrel::Shutdown();
}

} // namespace
