// Buttons: pressed, released and clicked listeners (functions and exposed methods), the interactable flag on the
// button and on groups above it, the colour tint of each state, and the squash of the press scale with its
// springy return.
#include "UITestScene.h"

#include "Engine/UI/Button.h"
#include "Engine/UI/Group.h"

#include <string>
#include <vector>

namespace
{
using namespace UITest;

class Buttons : public UIScene
{
protected:
    Buttons()
    {
        m_object = &Panel("Button", {.sizeDelta = {300, 120}});
        // Zero tint seconds make a colour change complete at once, so tests can compare exact
        // tints right after a press or release.
        m_button = &m_object->AddComponent<Button>(SelectableSettings{.tintSeconds = 0.0f});
        m_button->AddPressedListener([this] { m_heard.push_back("pressed"); });
        m_button->AddReleasedListener([this] { m_heard.push_back("released"); });
        m_button->AddClickedListener([this] { m_heard.push_back("clicked"); });
        m_scene.StepFrame();
    }

    Vector2 Centre() const { return m_canvas->CanvasToScreenPosition({0, 0}); }
    // 600 canvas units up is far beyond the button's half height of 60, so a release here can't
    // count as being over it.
    Vector2 Outside() const { return m_canvas->CanvasToScreenPosition({0, 600}); }
    const Colour& Tint() const { return m_object->GetComponent<Image>()->Tint(); }
    std::vector<std::string> Heard()
    {
        std::vector<std::string> heard;
        // Swapping with an empty vector clears the record, so each expectation covers only the
        // events since the previous call.
        heard.swap(m_heard);
        return heard;
    }

    SceneObject* m_object = nullptr;
    Button* m_button = nullptr;
    std::vector<std::string> m_heard;
};

using Journal = std::vector<std::string>;

TEST_F(Buttons, TellsPressedReleasedAndClicked)
{
    Press(Centre());
    EXPECT_EQ(Heard(), (Journal{"pressed"}));
    EXPECT_TRUE(m_button->IsPressed());
    Release(Centre());
    EXPECT_EQ(Heard(), (Journal{"released", "clicked"}));
    EXPECT_FALSE(m_button->IsPressed());

    Press(Centre());
    Release(Outside());
    // A release elsewhere still ends the press and tells the released listeners, but it yields no
    // click.
    EXPECT_EQ(Heard(), (Journal{"pressed", "released"}));
}

TEST_F(Buttons, AButtonThatCannotBeUsedStaysSilent)
{
    m_button->SetInteractable(false);
    Tap(Centre());
    // Click() is called directly as well, because the interactable flag must stop clicks from
    // code, not just those from pointers.
    m_button->Click();
    EXPECT_TRUE(Heard().empty());

    // A group above that is not interactable switches its buttons off too.
    m_button->SetInteractable(true);
    // The group sits on the canvas object, an ancestor of the button, so the button's own flag
    // stays true while IsInteractable() turns false.
    Group& group = m_canvasObject->AddComponent<Group>(GroupSettings{.interactable = false});
    EXPECT_FALSE(m_button->IsInteractable());
    Tap(Centre());
    EXPECT_TRUE(Heard().empty());
    group.SetInteractable(true);
    Tap(Centre());
    EXPECT_EQ(Heard(), (Journal{"pressed", "released", "clicked"}));

    // Made unusable while held: no release and no click follow.
    Press(Centre());
    m_button->SetInteractable(false);
    m_scene.StepFrame();
    Release(Centre());
    EXPECT_EQ(Heard(), (Journal{"pressed"}));
    // A press begun while locked does not click once unlocked.
    Press(Centre());
    m_button->SetInteractable(true);
    Release(Centre());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(Buttons, TintsItsGraphicForEachState)
{
    // Expected colours are read from the button's own settings, so changing the default tints
    // doesn't break this test.
    const SelectableSettings& settings = m_button->Settings();
    EXPECT_EQ(Tint(), settings.normalTint);
    Press(Centre());
    EXPECT_EQ(Tint(), settings.pressedTint);
    Release(Centre());
    EXPECT_EQ(Tint(), settings.normalTint);
    m_button->SetInteractable(false);
    m_scene.StepFrame();
    EXPECT_EQ(Tint(), settings.disabledTint);
    // The tint multiplies the colour without changing it.
    EXPECT_EQ(m_object->GetComponent<Image>()->GetColour(), Colour(1.0f));
    // The image colour is all ones, so multiplying by the tint gives exactly the disabled tint.
    EXPECT_EQ(m_object->GetComponent<Image>()->DrawnColour(1.0f), settings.disabledTint);
}

TEST_F(UIScene, AButtonAddedBeforeItsImageStillTintsIt)
{
    SceneObject& object = Element("Button", {.sizeDelta = {300, 120}});
    // No image exists yet when the button is added, so the button can't depend on finding its
    // graphic at that moment. Only the fade time is overridden, which is why the default pressed
    // tint is expected below.
    object.AddComponent<Button>(SelectableSettings{.tintSeconds = 0.0f});
    Image& image = object.AddComponent<Image>();
    m_scene.StepFrame();
    Press(m_canvas->CanvasToScreenPosition({0, 0}));
    EXPECT_EQ(image.Tint(), SelectableSettings{}.pressedTint);
}

TEST_F(UIScene, ATintFadesOverItsTime)
{
    SceneObject& object = Panel("Button", {.sizeDelta = {300, 120}});
    object.AddComponent<Button>(SelectableSettings{
        .normalTint = Colour(1.0f), .pressedTint = Colour(0.5f, 0.5f, 0.5f, 1.0f), .tintSeconds = 4.0f / 60.0f});
    m_scene.StepFrame();
    Press(m_canvas->CanvasToScreenPosition({0, 0}));
    const float halfWay = object.GetComponent<Image>()->Tint().r;
    // Strict bounds on both sides prove a fade is under way without fixing its curve: an instant
    // change would give 0.5 and no change 1.0.
    EXPECT_GT(halfWay, 0.5f);
    EXPECT_LT(halfWay, 1.0f);
    m_scene.StepFrames(4);
    EXPECT_NEAR(object.GetComponent<Image>()->Tint().r, 0.5f, 1e-5f);
}

TEST_F(UIScene, ASquashingButtonShrinksWhileHeldAndSpringsBackPastItsSize)
{
    SceneObject& object = Panel("Button", {.sizeDelta = {300, 120}});
    object.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    // The press scale multiplies the object's own scale instead of replacing it: 2.0 * 0.9 = 1.8
    // across and 2.0 * 0.8 = 1.6 up.
    object.AddComponent<Button>(SelectableSettings{.pressScale = {0.9f, 0.8f, 1.0f}});
    m_scene.StepFrame();
    const Vector2 centre = m_canvas->CanvasToScreenPosition({0, 0});

    Press(centre);
    m_scene.StepFrames(10);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1.8f, 1e-4f);
    EXPECT_NEAR(object.GetTransform().LocalScale().y, 1.6f, 1e-4f);

    Release(centre);
    // The overshoot lasts only a few frames, so the largest height over the whole return is kept
    // rather than sampling one frame.
    float largest = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        m_scene.StepFrame();
        largest = std::max(largest, object.GetTransform().LocalScale().y);
    }
    EXPECT_GT(largest, 2.0f); // the overshoot of the bounce
    // The comparison is exact, so the spring must finish on the original scale itself and not
    // merely come close to it. Otherwise repeated presses could let the size drift.
    EXPECT_EQ(object.GetTransform().LocalScale(), Vector3(2.0f, 2.0f, 1.0f));
}

// A screen with a method that content binds a button to by name.
class Screen : public Component
{
public:
    Screen()
    {
        ExposeMethod("OnDonePressed", [this] { ++presses; });
    }
    int presses = 0;
};

TEST_F(Buttons, CallsExposedMethodsBoundByName)
{
    Screen& screen = m_canvasObject->AddComponent<Screen>();
    m_button->Bind(ButtonEvent::Clicked, screen, "OnDonePressed");
    m_button->Bind(ButtonEvent::Clicked, screen, "NoSuchMethod");
    // The capture starts after both Bind calls, so the message about the unknown name has to be
    // logged during the tap. The bad binding must not stop the valid one or the plain listeners.
    Log::Capture capture;
    Tap(Centre());
    EXPECT_EQ(screen.presses, 1);
    EXPECT_EQ(Heard(), (Journal{"pressed", "released", "clicked"}));
    EXPECT_TRUE(capture.Contains("button 'Button': 'Canvas' exposes no method 'NoSuchMethod'"));

    // The button exposes its own click for clips and content.
    const auto* click = m_button->FindMethod("Click");
    // ASSERT ends the test here on null, since the next line calls through the pointer.
    ASSERT_NE(click, nullptr);
    (*click)();
    // Calling the exposed method runs the bound listeners without any pointer event, taking the
    // count from 1 to 2.
    EXPECT_EQ(screen.presses, 2);
}

TEST_F(Buttons, AListenerMayRemoveListenersOrDestroyTheButton)
{
    // Declared before the first listener, which captures it by reference: the id is only known
    // once the second listener has been added.
    int removedId = 0;
    // Drops the fixture's own listeners, so that only entries from the listeners added here can
    // appear in the journal.
    m_button->RemoveAllListeners();
    m_button->AddClickedListener([&] { m_button->RemoveListener(removedId); });
    removedId = m_button->AddClickedListener([&] { m_heard.push_back("second"); });
    Tap(Centre());
    EXPECT_EQ(Heard(), (Journal{"second"})); // removed for the next click, not this one
    // The first listener now passes an id that is already gone, so removing an unknown id has to
    // be harmless.
    Tap(Centre());
    EXPECT_TRUE(Heard().empty());

    // Destroys the button while it is still calling its listeners. Unlike a removed listener,
    // which still hears the current click, those that follow must not run. m_object and m_button
    // dangle from then on and must not be used.
    m_button->AddClickedListener([&] { m_scene.Destroy(*m_object, Destruction::Now); });
    m_button->AddClickedListener([&] { m_heard.push_back("after"); });
    Tap(Centre());
    EXPECT_TRUE(Heard().empty());
}

} // namespace
