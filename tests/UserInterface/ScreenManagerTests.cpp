// The screen stack in a headless scene: push, push behind, replace, replace all, pop; the swap deactivating the
// old top at once and destroying the leavers at the end of the frame; the empty-stack errors, which change
// nothing; and resource paths without a template.
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Errors.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Rectangle.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace Engine;
using VLUserInterface::Screen;
using VLUserInterface::ScreenManager;

// Each constant is a resource path under which the fixture registers a template; NO_SCREEN stands
// for one whose root has no Screen. The screen manager finds the template by its path, makes an
// instance under the root canvas and puts it on its stack. Tests check the stack right after an
// operation, then step one frame to see the replaced or popped screens destroyed. The templates
// and singletons are global, so they are cleared after each test.
constexpr const char* START = "Tests/Screens/Start";
constexpr const char* GAME = "Tests/Screens/Game";
constexpr const char* COMPLETE = "Tests/Screens/Complete";
constexpr const char* EXTRA = "Tests/Screens/Extra";
constexpr const char* NO_SCREEN = "Tests/Screens/NoScreen";

// A screen that counts its creation and destruction steps, as a screen subscribing to the bus would.
class CountingScreen : public Screen
{
public:
    // Static, because the manager creates the instances and the counts must outlive them. The
    // fixture sets both back to zero for each test.
    static inline int s_created = 0;
    static inline int s_destroyed = 0;
    void OnCreate() override { ++s_created; }
    void OnDestroy() override
    {
        // The base class's own clean-up must still run, since this override replaces it.
        Screen::OnDestroy();
        ++s_destroyed;
    }
};

class ScreenManagerFixture : public testing::Test
{
protected:
    ScreenManagerFixture()
    {
        // Comes before Instance() below, so that the test does not get a manager that still holds
        // an earlier test's canvas and stack.
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        CountingScreen::s_created = 0;
        CountingScreen::s_destroyed = 0;
        for (const char* path : {START, GAME, COMPLETE, EXTRA})
        {
            // The builder adds the parts to a template root. The manager copies from that root,
            // and an instance takes the last part of the path as its name, here "Start" for START.
            Resources::Register(path, [](SceneObject& root) {
                root.AddComponent<UI::Rectangle>().Stretch();
                root.AddComponent<CountingScreen>();
            });
        }
        // A root with a rectangle but no Screen, for the case where the path is known and the
        // model is still null.
        Resources::Register(NO_SCREEN, [](SceneObject& root) { root.AddComponent<UI::Rectangle>(); });

        SceneObject& canvasObject = m_scene.CreateObject("Canvas");
        m_canvas = &canvasObject.AddComponent<UI::Canvas>();
        canvasObject.AddComponent<UI::CanvasScaler>();
        m_manager = ScreenManager::Instance();
        m_manager->SetRootCanvas(m_canvas);
    }
    ~ScreenManagerFixture() override
    {
        // Runs before the members are destroyed, so the singletons go while m_scene still exists.
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        Resources::Clear();
    }

    // Counts all direct children, including inactive screens and those waiting for the end of the
    // frame to be destroyed.
    int CanvasChildren() const { return m_canvas->GetTransform().ChildCount(); }

    Scene m_scene;
    UI::Canvas* m_canvas = nullptr;
    ScreenManager* m_manager = nullptr;
};

TEST_F(ScreenManagerFixture, CreatesScreensUnderTheRootCanvasActiveAndKeepsTheCanvasFacts)
{
    Screen* start = m_manager->PushScreen(START, false);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetTransform().Parent(), &m_canvas->GetTransform());
    EXPECT_TRUE(start->GetSceneObject().IsActiveInHierarchy());
    EXPECT_EQ(start->GetSceneObject().Name(), "Start");
    EXPECT_EQ(m_manager->GetCurrentScreen(), start);
    EXPECT_EQ(m_manager->GetScreenStackCount(), 1);
    EXPECT_EQ(CountingScreen::s_created, 1) << "the template's own screen never runs its hooks";

    EXPECT_EQ(m_manager->GetCanvas(), m_canvas);
    EXPECT_EQ(m_manager->GetCanvasRefResolution(), Vector2(1080.0f, 1920.0f));
    // A 540 x 960 screen at half a pixel per unit is the reference resolution in canvas units.
    EXPECT_EQ(m_manager->GetCanvasResolution(), Vector2(1080.0f, 1920.0f));
}

TEST_F(ScreenManagerFixture, ReplaceLeavesOneScreenAndTheOldOneIsInactiveAtOnceAndGoneAfterTheFrame)
{
    // A Ref and not a raw pointer, because it can still be asked about the screen after the frame
    // has destroyed it.
    Ref<Screen> start = m_manager->PushScreen(START, false);
    m_scene.StepFrame();
    Screen* game = m_manager->ReplaceScreen(GAME, false);

    EXPECT_EQ(m_manager->GetScreenStackCount(), 1);
    EXPECT_EQ(m_manager->GetCurrentScreen(), game);
    ASSERT_FALSE(start.IsNone()) << "destroyed at the end of the frame, not at once";
    EXPECT_FALSE(start->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(game->GetSceneObject().IsActiveInHierarchy());
    // The list of leavers is already empty when the call returns, although the old screen itself
    // lives until the frame ends.
    EXPECT_TRUE(m_manager->GetScreensToDestroy().empty());

    m_scene.StepFrame();
    EXPECT_TRUE(start.IsMissing());
    EXPECT_EQ(CountingScreen::s_destroyed, 1);
    EXPECT_EQ(CanvasChildren(), 1);
}

TEST_F(ScreenManagerFixture, PushBehindDrawsBehindThePreviousTopButBecomesTheTop)
{
    Screen* start = m_manager->PushScreen(START, false);
    Screen* game = m_manager->PushScreen(GAME, true);

    EXPECT_EQ(m_manager->GetCurrentScreen(), game);
    EXPECT_EQ(m_manager->GetScreenStackCount(), 2);
    // A lower sibling index is drawn earlier, hence behind. Stack order and drawing order are
    // separate: the new screen is the top of the stack and yet lies under the old one.
    EXPECT_LT(game->GetTransform().SiblingIndex(), start->GetTransform().SiblingIndex());
    EXPECT_FALSE(start->GetSceneObject().IsActiveSelf()) << "the swap deactivates the previous top";

    // Without pushBehind the new screen is the last child: drawn on top.
    Screen* complete = m_manager->PushScreen(COMPLETE, false);
    // The canvas now has three children, so the new screen has index 2.
    EXPECT_EQ(complete->GetTransform().SiblingIndex(), CanvasChildren() - 1);
}

TEST_F(ScreenManagerFixture, ReplaceBehindTakesTheReplacedScreensPlaceInDrawingOrder)
{
    Screen* start = m_manager->PushScreen(START, false);
    // Created after the start screen, so it is drawn above it. A replacement that was simply added
    // last would cover this overlay.
    SceneObject& overlay = m_scene.CreateObject("Overlay", &m_canvas->GetTransform());
    const int startIndex = start->GetTransform().SiblingIndex();
    Screen* game = m_manager->ReplaceScreen(GAME, true);
    EXPECT_EQ(game->GetTransform().SiblingIndex(), startIndex);
    EXPECT_LT(game->GetTransform().SiblingIndex(), overlay.GetTransform().SiblingIndex());
}

TEST_F(ScreenManagerFixture, ReplaceAllScreensOnThreeLeavesOnlyTheNewOne)
{
    Ref<Screen> first = m_manager->PushScreen(START, false);
    Ref<Screen> second = m_manager->PushScreen(GAME, false);
    Ref<Screen> third = m_manager->PushScreen(COMPLETE, false);
    Screen* only = m_manager->ReplaceAllScreens(EXTRA);

    EXPECT_EQ(m_manager->GetScreenStackCount(), 1);
    EXPECT_EQ(m_manager->GetCurrentScreen(), only);
    // Only the old top is checked here; the two below it were already deactivated by the pushes
    // over them.
    EXPECT_FALSE(third->GetSceneObject().IsActiveSelf());
    m_scene.StepFrame();
    EXPECT_TRUE(first.IsMissing());
    EXPECT_TRUE(second.IsMissing());
    EXPECT_TRUE(third.IsMissing());
    // All three leavers run their destruction step, including those that were inactive before the
    // call.
    EXPECT_EQ(CountingScreen::s_destroyed, 3);
    EXPECT_EQ(CanvasChildren(), 1);
}

TEST_F(ScreenManagerFixture, ReplaceAtAStackLevelKeepsThatManyScreensBelowTheNewOne)
{
    Ref<Screen> first = m_manager->PushScreen(START, false);
    Ref<Screen> second = m_manager->PushScreen(GAME, false);
    Ref<Screen> third = m_manager->PushScreen(COMPLETE, false);
    // Level 1 keeps one screen: [first, second, third] becomes [first, top]. This overload takes
    // the model itself, so GetScreenModel must not return null here.
    Screen* top = m_manager->ReplaceScreenAtStackLevel(*m_manager->GetScreenModel(EXTRA), 1);

    // Stops the test on a wrong count, because the next lines read entries 0 and 1.
    ASSERT_EQ(m_manager->GetScreenStackCount(), 2);
    EXPECT_EQ(m_manager->GetScreenStack()[0], first);
    EXPECT_EQ(m_manager->GetScreenStack()[1].Get(), top);
    m_scene.StepFrame();
    EXPECT_FALSE(first.IsMissing());
    EXPECT_TRUE(second.IsMissing());
    EXPECT_TRUE(third.IsMissing());
}

TEST_F(ScreenManagerFixture, PopOfTwoDestroysTheTopAndLeavesTheLowerScreenInactive)
{
    Ref<Screen> lower = m_manager->PushScreen(START, false);
    Ref<Screen> upper = m_manager->PushScreen(GAME, false);
    m_manager->PopScreen();

    // The stack shrinks at once; the popped screen itself is gone only after the frame.
    EXPECT_EQ(m_manager->GetScreenStackCount(), 1);
    EXPECT_EQ(m_manager->GetCurrentScreen(), lower.Get());
    m_scene.StepFrame();
    EXPECT_TRUE(upper.IsMissing());
    ASSERT_FALSE(lower.IsNone());
    EXPECT_FALSE(lower->GetSceneObject().IsActiveSelf()) << "a pop does not show the uncovered screen again";
}

TEST_F(ScreenManagerFixture, BackAndBlackClickPopTheScreen)
{
    m_manager->PushScreen(START, false);
    Screen* upper = m_manager->PushScreen(GAME, false);
    // The back handler is looked up by name and is null when the screen has none, so it is checked
    // before the call.
    const std::function<void()>* back = upper->FindMethod(Screen::ON_BACK_PRESSED_METHOD);
    ASSERT_NE(back, nullptr);
    (*back)();
    EXPECT_EQ(m_manager->GetScreenStackCount(), 1);

    // The same path can be pushed again without a frame in between: a new instance is made while
    // the popped one still waits to be destroyed.
    Screen* again = m_manager->PushScreen(GAME, false);
    again->OnBlackClicked();
    EXPECT_EQ(m_manager->GetScreenStackCount(), 1);
}

TEST_F(ScreenManagerFixture, CurrentScreenOfAnEmptyStackIsNone)
{
    // Asking for the top of an empty stack gives null, while replacing or popping on one throws.
    EXPECT_EQ(m_manager->GetCurrentScreen(), nullptr);
    EXPECT_EQ(m_manager->GetScreenStackCount(), 0);
}

// One failing operation, with the number of screens to push before it.
struct EmptyStackCase
{
    const char* name;
    int screensBefore;
    std::function<void(ScreenManager&)> operation;
};

class EmptyStackErrors : public ScreenManagerFixture, public testing::WithParamInterface<EmptyStackCase>
{
};

TEST_P(EmptyStackErrors, RaiseTheOutOfRangeErrorAndChangeNothing)
{
    const EmptyStackCase& c = GetParam();
    for (int i = 0; i < c.screensBefore; ++i)
    {
        m_manager->PushScreen(START, false);
    }
    // Noted before the operation, so that the checks compare the state on both sides of the error.
    const int children = CanvasChildren();
    Screen* top = m_manager->GetCurrentScreen();

    // The error has to come before the manager creates, deactivates or removes anything; otherwise
    // one of the checks below fails.
    EXPECT_THROW(c.operation(*m_manager), OutOfRangeError);
    EXPECT_EQ(m_manager->GetScreenStackCount(), c.screensBefore);
    EXPECT_EQ(m_manager->GetCurrentScreen(), top);
    EXPECT_EQ(CanvasChildren(), children) << "no screen is made for a failed operation";
    // Only the case that pushes a screen first has a top. It must still be active after the failed
    // pop.
    if (top != nullptr)
    {
        EXPECT_TRUE(top->GetSceneObject().IsActiveSelf());
    }
}

// A replace needs at least one screen on the stack and a pop needs two, as the last case shows:
// popping a single screen is refused and it stays.
INSTANTIATE_TEST_SUITE_P(
    ScreenManager, EmptyStackErrors,
    testing::Values(EmptyStackCase{"ReplaceOnEmpty", 0, [](ScreenManager& m) { m.ReplaceScreen(GAME, false); }},
                    EmptyStackCase{"ReplaceAllOnEmpty", 0, [](ScreenManager& m) { m.ReplaceAllScreens(GAME); }},
                    EmptyStackCase{"ReplaceAtLevelOnEmpty", 0,
                                   [](ScreenManager& m) { m.ReplaceScreenAtStackLevel(GAME, 0); }},
                    EmptyStackCase{"PopOnEmpty", 0, [](ScreenManager& m) { m.PopScreen(); }},
                    EmptyStackCase{"PopOfTheLastScreen", 1, [](ScreenManager& m) { m.PopScreen(); }}),
    [](const testing::TestParamInfo<EmptyStackCase>& param) { return std::string(param.param.name); });

TEST_F(ScreenManagerFixture, APathWithoutATemplateFailsWithTheNullReferenceError)
{
    EXPECT_THROW(m_manager->PushScreen("NONE", false), NullReferenceError);
    EXPECT_THROW(m_manager->GetScreenModel("NONE"), NullReferenceError);
    // Without a screen on the stack, the replace below would meet the empty-stack error, not the
    // missing template.
    m_manager->PushScreen(START, false);
    EXPECT_THROW(m_manager->ReplaceScreen("NONE", false), NullReferenceError);
    // The failed replace leaves the start screen on the stack.
    EXPECT_EQ(m_manager->GetScreenStackCount(), 1);
}

TEST_F(ScreenManagerFixture, ATemplateWithoutAScreenGivesNoModelAndTheOperationFails)
{
    // Unlike an unknown path, which throws here, a template without a Screen gives null, and the
    // error comes only when a push needs the model.
    EXPECT_EQ(m_manager->GetScreenModel(NO_SCREEN), nullptr);
    EXPECT_THROW(m_manager->PushScreen(NO_SCREEN, false), NullReferenceError);
    // Nothing half-made is left under the canvas.
    EXPECT_EQ(CanvasChildren(), 0);
}

TEST_F(ScreenManagerFixture, TheModelIsTheTemplatesOwnScreenNotAnInstance)
{
    Screen* model = m_manager->GetScreenModel(START);
    ASSERT_NE(model, nullptr);
    // The model belongs to the registered template, so changing it would change the source of
    // later instances, not a screen on display.
    EXPECT_TRUE(model->GetSceneObject().IsPrototype());
    EXPECT_EQ(model->GetTemplatePath(), START);
    // Pushing by model makes a separate instance, just as pushing by path does.
    Screen* created = m_manager->PushScreen(*model, false);
    EXPECT_NE(created, model);
    EXPECT_FALSE(created->GetSceneObject().IsPrototype());
}

// Does not use the fixture, because that sets a root canvas. The reset and clean-up it would do
// are therefore written out here.
TEST(ScreenManagerWithoutCanvas, CreatingAScreenWithoutARootCanvasIsTheNullReferenceError)
{
    VLCore::SceneSingletonRegistry::ResetAllForTests();
    Scene scene;
    Resources::Register(START, [](SceneObject& root) { root.AddComponent<Screen>(); });
    // The template is registered and has a Screen, so the missing canvas is the only cause left
    // for the error.
    EXPECT_THROW(ScreenManager::Instance()->PushScreen(START, false), NullReferenceError);
    Resources::Clear();
    // Done while the local scene is still alive, as in the fixture's destructor.
    VLCore::SceneSingletonRegistry::ResetAllForTests();
}

} // namespace
