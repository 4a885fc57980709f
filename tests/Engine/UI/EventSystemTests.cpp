// Routing of pointer presses: the topmost raycast target takes a press and nothing behind it hears it, presses go
// up to the nearest receiver, inactive objects, disabled components and disabled canvases receive nothing, click
// only when the release is over the pressed element, the selected object, masks and groups, several fingers, and
// delivery before the frame's OnFrame.
#include "UITestScene.h"

#include "Engine/UI/Button.h"
#include "Engine/UI/Group.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/PointerReceiver.h"
#include "Engine/UI/ShapeSprites.h"

#include <string>
#include <vector>

namespace
{
using namespace UITest;

// Notes every pointer event it hears as "tag.down", "tag.up" and "tag.click".
class Listener : public Component, public PointerReceiver
{
public:
    Listener(std::vector<std::string>& journal, std::string tag) : m_journal(journal), m_tag(std::move(tag)) {}
    void OnPointerDown(const PointerEventData& data) override
    {
        m_journal.push_back(m_tag + ".down");
        lastData = data;
    }
    void OnPointerUp(const PointerEventData& data) override
    {
        m_journal.push_back(m_tag + ".up");
        lastData = data;
    }
    void OnPointerClick(const PointerEventData& /*data*/) override { m_journal.push_back(m_tag + ".click"); }

    PointerEventData lastData;

private:
    std::vector<std::string>& m_journal;
    std::string m_tag;
};

class Routing : public UIScene
{
protected:
    Vector2 At(Vector2 canvasPoint) const { return m_canvas->CanvasToScreenPosition(canvasPoint); }

    SceneObject& Receiver(const std::string& tag, const RectangleSettings& rectangle, SceneObject* parent = nullptr,
                          Vector2 position = Vector2(0.0f))
    {
        SceneObject& object = Panel(tag, rectangle, parent, position);
        object.AddComponent<Listener>(m_journal, tag);
        return object;
    }

    std::vector<std::string> Heard()
    {
        std::vector<std::string> heard;
        heard.swap(m_journal);
        return heard;
    }

    std::vector<std::string> m_journal;
};

using Journal = std::vector<std::string>;

TEST_F(Routing, TheLaterSiblingOnTopTakesThePressAndNothingBehindHearsIt)
{
    Receiver("back", {.sizeDelta = {400, 400}});
    Receiver("front", {.sizeDelta = {400, 400}}, nullptr, {200, 0});
    m_scene.StepFrame();

    Tap(At({150, 0}));
    EXPECT_EQ(Heard(), (Journal{"front.down", "front.up", "front.click"}));
    Tap(At({-150, 0}));
    EXPECT_EQ(Heard(), (Journal{"back.down", "back.up", "back.click"}));
    Tap(At({500, 500}));
    EXPECT_TRUE(Heard().empty());

    // Drawing order is sibling order: moving the back panel last puts it on top.
    m_scene.FindObject("back")->GetTransform().SetAsLastSibling();
    Tap(At({150, 0}));
    EXPECT_EQ(Heard(), (Journal{"back.down", "back.up", "back.click"}));
}

TEST_F(Routing, ChildrenAreAboveTheirParentsAndPressesGoUpToTheNearestReceiver)
{
    SceneObject& card = Receiver("card", {.sizeDelta = {600, 600}});
    Receiver("badge", {.sizeDelta = {100, 100}}, &card, {200, 200});
    SceneObject& label = Panel("label", {.sizeDelta = {200, 80}}, &card); // a raycast target with no receiver
    m_scene.StepFrame();

    Tap(At({200, 200}));
    EXPECT_EQ(Heard(), (Journal{"badge.down", "badge.up", "badge.click"}));

    Press(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"card.down"}));
    const Listener& listener = *card.GetComponent<Listener>();
    EXPECT_EQ(listener.lastData.pressObject.Get(), &card);
    EXPECT_EQ(listener.lastData.hitObject.Get(), &label);
    Release(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"card.up", "card.click"}));
}

TEST_F(Routing, ABlockingElementWithoutAReceiverSwallowsThePress)
{
    Receiver("back", {.sizeDelta = {400, 400}});
    SceneObject& veil = Panel("veil", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    m_scene.StepFrame();

    Tap(At({0, 0}));
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(Events().SelectedObject(), nullptr);

    // Not a raycast target, or in a group that takes no pointers: presses go through to what is behind.
    veil.GetComponent<Image>()->SetRaycastTarget(false);
    Tap(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"back.down", "back.up", "back.click"}));

    veil.GetComponent<Image>()->SetRaycastTarget(true);
    veil.AddComponent<Group>(GroupSettings{.takesPointers = false});
    Tap(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"back.down", "back.up", "back.click"}));
}

TEST_F(Routing, InactiveObjectsAndDisabledComponentsReceiveNothing)
{
    SceneObject& back = Receiver("back", {.sizeDelta = {400, 400}});
    SceneObject& front = Receiver("front", {.sizeDelta = {400, 400}});
    m_scene.StepFrame();

    front.SetActive(false);
    Tap(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"back.down", "back.up", "back.click"}));

    // A disabled image is no target; a disabled receiver hears nothing (and the press finds no other receiver).
    front.SetActive(true);
    front.GetComponent<Image>()->SetEnabled(false);
    back.GetComponent<Listener>()->SetEnabled(false);
    Tap(At({0, 0}));
    EXPECT_TRUE(Heard().empty());

    // An inactive parent hides its whole hierarchy from presses.
    SceneObject& holder = Element("holder", {.sizeDelta = {1000, 1000}});
    Receiver("inside", {.sizeDelta = {100, 100}}, &holder, {300, 300});
    holder.SetActive(false);
    Tap(At({300, 300}));
    EXPECT_TRUE(Heard().empty());
    holder.SetActive(true);
    Tap(At({300, 300}));
    EXPECT_EQ(Heard(), (Journal{"inside.down", "inside.up", "inside.click"}));
}

TEST_F(Routing, ADisabledCanvasReceivesNothingAndAHigherCanvasComesFirst)
{
    Receiver("element", {.sizeDelta = {400, 400}});
    m_scene.StepFrame();
    m_canvas->SetEnabled(false);
    Tap(At({0, 0}));
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(Events().RaycastAll(At({0, 0})).empty());
    m_canvas->SetEnabled(true);

    // A second canvas of a higher sort order, made first, is still on top.
    SceneObject& overlayObject = m_scene.CreateObject("Overlay");
    overlayObject.AddComponent<CanvasScaler>();
    overlayObject.AddComponent<Canvas>(CanvasSettings{.sortOrder = 5});
    Receiver("overlay", {.sizeDelta = {200, 200}}, &overlayObject);
    overlayObject.GetTransform().SetAsFirstSibling();
    Tap(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"overlay.down", "overlay.up", "overlay.click"}));
    ASSERT_EQ(Events().Canvases().size(), 2u);
    EXPECT_EQ(Events().Canvases().back()->GetSceneObject().Name(), "Overlay");
}

TEST_F(Routing, ClickOnlyWhenReleasedOverTheElementThatWasPressed)
{
    Receiver("a", {.sizeDelta = {200, 200}}, nullptr, {-300, 0});
    Receiver("b", {.sizeDelta = {200, 200}}, nullptr, {300, 0});
    m_scene.StepFrame();

    Press(At({-300, 0}));
    m_scene.GetPointers().QueueMove(0, At({300, 0}));
    m_scene.StepFrame();
    Release(At({300, 0}));
    EXPECT_EQ(Heard(), (Journal{"a.down", "a.up"}));

    Press(At({-300, 0}));
    Release(At({0, 800}));
    EXPECT_EQ(Heard(), (Journal{"a.down", "a.up"}));

    // Dragged off and back before the release still clicks.
    Press(At({-300, 0}));
    m_scene.GetPointers().QueueMove(0, At({0, 800}));
    m_scene.StepFrame();
    Release(At({-290, 10}));
    EXPECT_EQ(Heard(), (Journal{"a.down", "a.up", "a.click"}));

    // A press and a release within one frame is a whole click.
    m_scene.GetPointers().QueuePress(0, At({300, 0}));
    m_scene.GetPointers().QueueRelease(0, At({300, 0}));
    m_scene.StepFrame();
    EXPECT_EQ(Heard(), (Journal{"b.down", "b.up", "b.click"}));
}

TEST_F(Routing, TheReleaseOfAnElementThatWentAwayIsLost)
{
    SceneObject& a = Receiver("a", {.sizeDelta = {200, 200}});
    m_scene.StepFrame();
    Press(At({0, 0}));
    a.SetActive(false);
    Release(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"a.down"}));

    a.SetActive(true);
    Press(At({0, 0}));
    m_canvas->SetEnabled(false);
    Release(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"a.down"}));
}

TEST_F(Routing, TheSelectedObjectIsTheLastPressedControlOrNone)
{
    SceneObject& button = Panel("button", {.sizeDelta = {200, 200}}, nullptr, {-300, 0});
    button.AddComponent<Button>();
    SceneObject& locked = Panel("locked", {.sizeDelta = {200, 200}}, nullptr, {300, 0});
    locked.AddComponent<Button>(SelectableSettings{.interactable = false});
    SceneObject& plain = Receiver("plain", {.sizeDelta = {200, 200}}, nullptr, {0, 500});
    m_scene.StepFrame();

    Tap(At({-300, 0}));
    EXPECT_EQ(Events().SelectedObject(), &button);
    // Only a press changes the selection, and a press on nothing clears it.
    m_scene.StepFrames(3);
    EXPECT_EQ(Events().SelectedObject(), &button);
    Press(At({0, -800}));
    EXPECT_EQ(Events().SelectedObject(), nullptr);
    Release(At({0, -800}));

    Tap(At({-300, 0}));
    Tap(At({300, 0}));
    EXPECT_EQ(Events().SelectedObject(), nullptr); // a button that cannot be used is not selected
    Tap(At({0, 500}));
    EXPECT_EQ(Events().SelectedObject(), &plain);
    m_scene.Destroy(plain, Destruction::Now);
    EXPECT_EQ(Events().SelectedObject(), nullptr);
}

// Notes, at its OnFrame, whether the receiver had heard this frame's press already.
class PressWatcher : public Component
{
public:
    explicit PressWatcher(const std::vector<std::string>& journal) : m_journal(journal) {}
    void OnFrame() override { sawPressAtFrame = sawPressAtFrame || !m_journal.empty(); }
    bool sawPressAtFrame = false;

private:
    const std::vector<std::string>& m_journal;
};

TEST_F(Routing, PressesArriveBeforeTheFramesOnFrame)
{
    // Made before the receiver, so a delivery inside OnFrame would reach it too late.
    PressWatcher& watcher = m_scene.CreateObject("watcher").AddComponent<PressWatcher>(m_journal);
    Receiver("button", {.sizeDelta = {200, 200}});
    m_scene.StepFrame();
    Press(At({0, 0}));
    EXPECT_TRUE(watcher.sawPressAtFrame);
}

TEST_F(Routing, MasksClipPressesToTheirShape)
{
    SceneObject& window = Element("window", {.sizeDelta = {400, 400}});
    window.AddComponent<Image>(ImageSettings{.raycastTarget = false});
    window.AddComponent<Mask>(MaskSettings{.shape = MaskShape::RoundedRectangle, .cornerRadius = 100});
    Receiver("content", {.sizeDelta = {800, 800}}, &window);
    m_scene.StepFrame();

    Tap(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"content.down", "content.up", "content.click"}));
    // Outside the window, and in its rounded-off corner, the content is not there to press.
    Tap(At({300, 0}));
    EXPECT_TRUE(Heard().empty());
    Tap(At({195, 195}));
    EXPECT_TRUE(Heard().empty());
    Tap(At({195, 0}));
    EXPECT_EQ(Heard(), (Journal{"content.down", "content.up", "content.click"}));

    // Cut by the alpha of a 9-sliced rounded sprite instead: the same corners.
    Image& shape = *window.GetComponent<Image>();
    shape.SetSprite(ShapeSprites::RoundedRectangle(100));
    shape.SetKind(ImageKind::Sliced);
    window.GetComponent<Mask>()->SetShape(MaskShape::GraphicAlpha);
    Tap(At({195, 195}));
    EXPECT_TRUE(Heard().empty());
    Tap(At({195, 0}));
    Tap(At({-150, -150}));
    EXPECT_EQ(Heard(),
              (Journal{"content.down", "content.up", "content.click", "content.down", "content.up", "content.click"}));
}

TEST_F(Routing, EachFingerPressesItsOwnElement)
{
    Receiver("left", {.sizeDelta = {200, 200}}, nullptr, {-300, 0});
    Receiver("right", {.sizeDelta = {200, 200}}, nullptr, {300, 0});
    m_scene.StepFrame();

    Press(At({-300, 0}), 0);
    Press(At({300, 0}), 1);
    EXPECT_TRUE(Events().IsPointerOverElement(0));
    Release(At({300, 0}), 0);
    Release(At({300, 0}), 1);
    EXPECT_EQ(Heard(), (Journal{"left.down", "right.down", "left.up", "right.up", "right.click"}));
    EXPECT_FALSE(Events().IsPointerOverElement(0));
}

TEST_F(Routing, AnEventSystemSwitchedOffDeliversNothing)
{
    Receiver("a", {.sizeDelta = {200, 200}});
    m_scene.StepFrame();
    Press(At({0, 0}));
    Events().SetEnabled(false);
    Release(At({0, 0}));
    Tap(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"a.down"}));
    Events().SetEnabled(true);
    Tap(At({0, 0}));
    EXPECT_EQ(Heard(), (Journal{"a.down", "a.up", "a.click"}));
}

} // namespace
