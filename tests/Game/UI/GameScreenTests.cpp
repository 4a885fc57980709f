// The game screen from its real template: which state the done button enters in by the number of completed levels,
// the first-time hints, the held topping buttons bringing the done button back once, a one-shot press, the done
// button sending FinishedToppings in the toppings stage and PlaceScoop otherwise (once per ball), and the tray.
#include "ScreensTestSupport.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Resources.h"
#include "Engine/UI/Button.h"
#include "Game/UI/ToppingButton.h"
#include "Game/UI/ToppingButtonRow.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
using namespace Engine;
using namespace ScreenTests;
using Stage = GameManager::GameStage;

// Drives the game screen with gameplay events and simulated presses, then reads back animator
// states, active flags, topping timers and the number of events sent. Build takes the level index
// and the number of completed levels, and the tests about holding toppings go on from there
// through ReachToppings. Active flags are checked right after an event, while animator states are
// read once a frame has been stepped. Event counters are made just before the part they measure,
// so the events of the preparation stay out of the count.
bool Pressable(SceneObject& buttonObject)
{
    return buttonObject.GetComponent<UI::Button>()->IsInteractable();
}

// --- First-time hints ------------------------------------------------------------------------------------------

struct FirstTimeCase
{
    const char* name;
    int played;
    // Expected both when a ball is ready and when the toppings are, since both bring the button in
    // by the same rule.
    const char* doneState;
    bool hintAtStartScooping;
    // Whether a ready ball hides the hint. The test shows the hint by hand first, so this is
    // independent of hintAtStartScooping.
    bool hintHiddenAtBallIsReady;
};

// ScreenFixture is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class FirstTimeHints : public ScreenFixture, public testing::WithParamInterface<FirstTimeCase>
{
};

// Takes one case through in, out and in again, so that the choice of the done state is checked on
// both roads that bring the button back.
TEST_P(FirstTimeHints, FollowTheNumberOfCompletedLevels)
{
    const FirstTimeCase& c = GetParam();
    GameScreen& screen = Build(0, c.played);
    EXPECT_FALSE(screen.InfinityTutorial()->IsActiveSelf()) << "hidden until the scooping starts";

    GameplayEvents::SendStartScoopingEvent();
    // With one level completed the hint already stays hidden here, though the done button still
    // enters in its first-time state.
    EXPECT_EQ(screen.InfinityTutorial()->IsActiveSelf(), c.hintAtStartScooping);

    screen.InfinityTutorial()->SetActive(true); // shown, to see whether the ball hides it
    GameplayEvents::SendBallIsReadyEvent();
    // The animators enter the state asked for during a frame, so the names are read after one
    // step.
    GetScene().StepFrame();
    EXPECT_EQ(screen.DoneButtonAnimator()->CurrentStateName(), c.doneState);
    EXPECT_EQ(screen.UndoButtonAnimator()->CurrentStateName(), GameScreen::ANIM_INTRO);
    // With two or more levels completed the ball leaves the hint alone, so the one switched on
    // above is still showing.
    EXPECT_EQ(screen.InfinityTutorial()->IsActiveSelf(), !c.hintHiddenAtBallIsReady);
    EXPECT_TRUE(Pressable(DoneButton())) << "in, it can be pressed";
    EXPECT_TRUE(Pressable(UndoFace()));

    // The toppings bring the buttons back the same way.
    GameplayEvents::SendResetScoopEvent();
    GetScene().StepFrame();
    EXPECT_EQ(screen.DoneButtonAnimator()->CurrentStateName(), GameScreen::ANIM_OUTRO);
    EXPECT_FALSE(Pressable(DoneButton())) << "out, it cannot";
    EXPECT_FALSE(Pressable(UndoFace()));
    GameplayEvents::SendToppingsAreReadyEvent();
    GetScene().StepFrame();
    EXPECT_EQ(screen.DoneButtonAnimator()->CurrentStateName(), c.doneState);
    EXPECT_EQ(screen.UndoButtonAnimator()->CurrentStateName(), GameScreen::ANIM_INTRO);
}

// Two limits are covered: the scooping hint shows with 0 completed levels only, the first-time
// done state with 0 or 1. ThirdLevel, with 2, is the first case past both, and 12 lies well beyond
// them.
INSTANTIATE_TEST_SUITE_P(GameScreen, FirstTimeHints,
                         testing::Values(FirstTimeCase{"FirstLevel", 0, GameScreen::ANIM_DONEFTUE, true, true},
                                         FirstTimeCase{"SecondLevel", 1, GameScreen::ANIM_DONEFTUE, false, true},
                                         FirstTimeCase{"ThirdLevel", 2, GameScreen::ANIM_INTRO, false, false},
                                         FirstTimeCase{"LaterLevel", 12, GameScreen::ANIM_INTRO, false, false}),
                         [](const testing::TestParamInfo<FirstTimeCase>& param) { return param.param.name; });

// Uses one screen for both halves. Changing the number of completed levels in between shows that
// the screen looks it up when a ball is ready and does not keep the value it was built with.
TEST_F(ScreenFixture, TheFirstTimeDoneStateShowsItsPointingHandAndOnlyThatState)
{
    GameScreen& screen = Build(0, 0);
    SceneObject& hint = screen.DoneButtonAnimator()->GetTransform().Find("Ftue")->GetSceneObject();
    GameplayEvents::SendBallIsReadyEvent();
    GetScene().StepFrame();
    // Checked in the hierarchy, because the hand is seen only if its parents are active too.
    EXPECT_TRUE(hint.IsActiveInHierarchy());
    GameplayEvents::SendResetScoopEvent();
    GetScene().StepFrame();
    // Checked on the object itself, so a hidden parent cannot make this pass.
    EXPECT_FALSE(hint.IsActiveSelf());

    SetPlayedLevels(4);
    GameplayEvents::SendBallIsReadyEvent();
    GetScene().StepFrame();
    EXPECT_EQ(screen.DoneButtonAnimator()->CurrentStateName(), GameScreen::ANIM_INTRO);
    EXPECT_FALSE(hint.IsActiveSelf());
}

struct MixTipCase
{
    const char* name;
    // Counted from zero: 4 is the fifth level.
    int levelIndex;
    int played;
    bool shown;
};

class MixTip : public ScreenFixture, public testing::WithParamInterface<MixTipCase>
{
};

TEST_P(MixTip, ShowsOnlyOnTheTipsLevelWhileItIsPlayedForTheFirstTime)
{
    const MixTipCase& c = GetParam();
    GameScreen& screen = Build(c.levelIndex, c.played);
    // The cases below are chosen around index 4, so a template with another tip level would make
    // them meaningless; the test stops here in that case.
    ASSERT_EQ(screen.ToolTipLevel(), 4);
    EXPECT_FALSE(screen.GetAMixToolTip()->IsActiveSelf()) << "hidden when the screen is made";
    GameplayEvents::SendStartScoopingEvent();
    EXPECT_EQ(screen.GetAMixToolTip()->IsActiveSelf(), c.shown);
    GameplayEvents::SendPlaceScoopEvent();
    EXPECT_FALSE(screen.GetAMixToolTip()->IsActiveSelf()) << "the ball placed hides it";
}

// The rows fit one rule: the tip shows when the level index is 4 and no more than 4 levels are
// completed. So 4 completed shows it and 5 does not, 9 stands for coming back to the level later,
// and the fourth level on its own first play shows nothing.
INSTANTIATE_TEST_SUITE_P(GameScreen, MixTip,
                         testing::Values(MixTipCase{"FifthLevelFirstPlay", 4, 4, true},
                                         MixTipCase{"FifthLevelWithFewerCompleted", 4, 0, true},
                                         MixTipCase{"FifthLevelAfterALoopBack", 4, 9, false},
                                         MixTipCase{"FifthLevelOneMoreCompleted", 4, 5, false},
                                         MixTipCase{"FourthLevel", 3, 3, false}, MixTipCase{"FirstLevel", 0, 0, false}),
                         [](const testing::TestParamInfo<MixTipCase>& param) { return param.param.name; });

// --- Topping buttons -------------------------------------------------------------------------------------------

TEST_F(ScreenFixture, TheTrayIsBuiltHiddenForEachBallAndRisesOneSecondIntoTheToppings)
{
    GameScreen& screen = Build();
    EXPECT_FALSE(screen.ToppingButtonsParent()->IsActiveSelf());
    EXPECT_FALSE(screen.ToppingButtonsTray()->IsActiveSelf());

    GameplayEvents::SendBallIsReadyEvent();
    GameplayEvents::SendBallIsReadyEvent(); // a second ball: the buttons are rebuilt, not added to
    GetScene().StepFrame();
    // Two balls would leave six children if the second set were added to the first.
    ASSERT_EQ(screen.ToppingButtonsParent()->GetTransform().ChildCount(), 3);
    EXPECT_FALSE(screen.ToppingButtonsParent()->IsActiveSelf());
    for (int i = 0; i < 3; ++i)
    {
        const ToppingButton* button = ToppingButtonObject(i).GetComponent<ToppingButton>();
        ASSERT_NE(button, nullptr);
        // The number is also the child index, and the same index picks the button's entry in
        // ToppingTimers and is what PressedTopping gives.
        EXPECT_EQ(button->ButtonNumber(), i);
        EXPECT_EQ(button->GetGameScreen(), &screen);
    }
    // One timer per button, each starting from zero.
    EXPECT_EQ(screen.ToppingTimers(), std::vector<float>(3, 0.0f));

    GameplayEvents::SendStartToppingsEvent();
    // Checks at 0.9 s and 1.1 s close in on the one-second rise without resting on the exact
    // frame.
    StepSeconds(0.9f);
    EXPECT_FALSE(screen.ToppingButtonsParent()->IsActiveSelf()) << "still on its way";
    StepSeconds(0.2f);
    EXPECT_TRUE(screen.ToppingButtonsParent()->IsActiveSelf());
    EXPECT_TRUE(screen.ToppingButtonsTray()->IsActiveSelf());

    // In a row, left to right, centred.
    const float left = ToppingButtonObject(0).GetTransform().LocalPosition().x;
    const float middle = ToppingButtonObject(1).GetTransform().LocalPosition().x;
    const float right = ToppingButtonObject(2).GetTransform().LocalPosition().x;
    EXPECT_LT(left, middle);
    // The middle button sits at the centre and the outer two mirror each other: with the left one
    // at -150, the right one must be at 150.
    EXPECT_NEAR(middle, 0.0f, 0.01f);
    EXPECT_NEAR(right, -left, 0.01f);

    // No frame is stepped before the checks, so the tray has to go within the event itself.
    GameplayEvents::SendFinishedToppingsEvent();
    EXPECT_FALSE(screen.ToppingButtonsParent()->IsActiveSelf());
    EXPECT_FALSE(screen.ToppingButtonsTray()->IsActiveSelf());
}

TEST_F(ScreenFixture, TwoSaucesHeldForOneSecondTogetherBringTheDoneButtonBackOnce)
{
    // Five completed levels are past the first-time range, so the done button is expected back in
    // its plain intro state.
    GameScreen& screen = Build(0, 5);
    ReachToppings();
    EventCount ready(GameplayEvents::ToppingsAreReady);

    // Caramel for 0.6 s: a press and 36 frames held.
    Press(ToppingButtonObject(CARAMEL));
    // The index and the type are kept side by side; the release sets the index back to -1.
    EXPECT_EQ(screen.PressedTopping(), CARAMEL);
    EXPECT_EQ(screen.PressedToppingType(), ToppingTypes::ToppingType::CARAMEL);
    EXPECT_TRUE(Toppings().IsPouring()) << "the press reached the cone";
    // The press has already counted one frame, so 1 + 35 = 36 frames, and 36 / 60 = 0.6 s.
    GetScene().StepFrames(35);
    Release(ToppingButtonObject(CARAMEL));
    EXPECT_EQ(screen.PressedTopping(), -1);
    EXPECT_FALSE(Toppings().IsPouring()) << "the release stopped it";
    EXPECT_NEAR(screen.ToppingTimers()[CARAMEL], 0.6f, 1e-4f);
    EXPECT_EQ(ready.Count(), 0);

    // Then chocolate for 0.4 s: the sum reaches 1.0 in the 24th frame of holding, give or take rounding.
    Press(ToppingButtonObject(CHOCOLATE));
    // The press and 21 frames make 22; with the caramel's 36 that is 58 frames, or 0.967 s.
    GetScene().StepFrames(21);
    EXPECT_EQ(ready.Count(), 0) << "0.97 s held";
    // This brings the sum to 61 frames, one more than the 60 needed, so a float total that falls
    // just short of 1.0 at the sixtieth frame cannot upset the check.
    GetScene().StepFrames(3);
    EXPECT_EQ(ready.Count(), 1);
    EXPECT_TRUE(screen.AreToppingsReady());
    EXPECT_EQ(screen.DoneButtonAnimator()->CurrentStateName(), GameScreen::ANIM_INTRO);
    EXPECT_EQ(screen.UndoButtonAnimator()->CurrentStateName(), GameScreen::ANIM_INTRO);

    // Holding on, and pressing again, sends nothing more.
    GetScene().StepFrames(60);
    // By now the chocolate has been held for 1 + 21 + 3 + 60 = 85 frames.
    Release(ToppingButtonObject(CHOCOLATE));
    Tap(ToppingButtonObject(CARAMEL));
    EXPECT_EQ(ready.Count(), 1);
    // Caramel 36 + 1 frames, chocolate 85 (the release frames count nothing).
    EXPECT_NEAR(screen.ToppingTimers()[CARAMEL] + screen.ToppingTimers()[CHOCOLATE], 122.0f / 60.0f, 1e-3f);
}

TEST_F(ScreenFixture, AOneShotPressIsEnoughAndItsReleaseStopsNoPour)
{
    GameScreen& screen = Build(0, 5);
    ReachToppings();
    EventCount ready(GameplayEvents::ToppingsAreReady);

    // A second finger holds the caramel, pouring.
    Press(ToppingButtonObject(CARAMEL), 1);
    // The rest of the test is about this pour going on, so it must be running before the cherry is
    // pressed.
    ASSERT_TRUE(Toppings().IsPouring());

    // Started after the caramel began to pour, so it collects only what the cherry's press and
    // release log.
    Log::Capture log;
    Press(ToppingButtonObject(CHERRY));
    EXPECT_EQ(ready.Count(), 1) << "sent in the screen's step of the press's frame";
    // The press fills the timer to one second at a stroke, which meets the same limit that sauces
    // reach by being held.
    EXPECT_FLOAT_EQ(screen.ToppingTimers()[CHERRY], 1.0f);
    // The cone keeps its own record: the largest float for the cherry, where the screen's timer
    // holds 1.0.
    EXPECT_EQ(ConeParent::Instance()->HowLongWasToppingPouredFor(m_cherry), std::numeric_limits<float>::max());

    Release(ToppingButtonObject(CHERRY));
    // The screen follows a single pressed button, the latest one. Releasing the cherry therefore
    // leaves none, even though the other finger is still on the caramel.
    EXPECT_EQ(screen.PressedTopping(), -1);
    EXPECT_EQ(screen.PressedToppingType(), ToppingTypes::ToppingType::NONE);
    EXPECT_TRUE(Toppings().IsPouring()) << "the caramel still pours";
    EXPECT_EQ(Toppings().CurrentTopping(), m_caramel);
    for (const std::string& line : log.Texts())
    {
        // Searching backwards from position 0 can match only at the start of the line, so a result
        // of 0 means that the line begins with "stop ".
        EXPECT_NE(line.rfind("stop ", 0), 0u) << "no pour was stopped: " << line;
    }
    EXPECT_EQ(ready.Count(), 1);
}

TEST_F(ScreenFixture, TheDoneButtonLetsGoOfAToppingStillHeld)
{
    GameScreen& screen = Build(0, 5);
    ReachToppings();
    // Held with pointer 1, which leaves the default pointer free to tap the done button.
    Press(ToppingButtonObject(CHOCOLATE), 1);
    // More than the 60 frames needed, so the done button is back while the chocolate is still
    // held.
    GetScene().StepFrames(70);
    ASSERT_EQ(screen.DoneButtonAnimator()->CurrentStateName(), GameScreen::ANIM_INTRO);
    // Gives the button's intro time to play before it is tapped.
    StepSeconds(0.5f);

    // Done with another finger while the chocolate is held: the tray goes, and the pour stops with it.
    Tap(DoneButton());
    EXPECT_FALSE(screen.ToppingButtonsParent()->IsActiveSelf());
    EXPECT_FALSE(Toppings().IsPouring());
    // The screen must forget the press as well as stop the pour, because the button goes away
    // before its finger lifts.
    EXPECT_EQ(screen.PressedTopping(), -1);
}

TEST_F(ScreenFixture, ARowTooWideForTheScreenShrinksToFit)
{
    GameScreen& screen = Build();
    auto* row = screen.ToppingButtonsParent()->GetComponent<ToppingButtonRow>();
    ASSERT_NE(row, nullptr);
    const auto& buttonTemplate = *Resources::Load(Content::TOPPING_BUTTON_PATH);
    // The copies go straight under the tray's parent without any ball being sent, which gives a
    // row of seven where a ball in these tests makes three.
    for (int i = 0; i < 7; ++i)
    {
        buttonTemplate.Instantiate(GetScene(), &screen.ToppingButtonsParent()->GetTransform());
    }
    // The row is measured only after it has been shown and a frame has laid it out.
    screen.ShowToppingButtons(true);
    GetScene().StepFrame();

    const float width = m_canvas->Size().x;
    const float spacing = row->GetSettings().spacing;
    EXPECT_LT(row->ButtonScale(), 1.0f);
    const Transform& parent = screen.ToppingButtonsParent()->GetTransform();
    const float first = parent.GetChild(0).LocalPosition().x;
    const float last = parent.GetChild(6).LocalPosition().x;
    // The positions are button centres, so first to last covers six steps. One more scaled spacing
    // adds the half button at each end: with a spacing of 200 and a scale of 0.5, 600 + 100 = 700.
    // That width must fit between the two side margins, with half a unit for rounding.
    EXPECT_LE(last - first + spacing * row->ButtonScale(), width - 2.0f * row->GetSettings().sideMargin + 0.5f);
    EXPECT_FLOAT_EQ(parent.GetChild(3).LocalScale().x, row->ButtonScale());
    // The tray behind the buttons may use the whole canvas width but not more.
    EXPECT_LE(screen.ToppingButtonsTray()->GetComponent<UI::Rectangle>()->SizeDelta().x, width);
}

// --- Done and undo ---------------------------------------------------------------------------------------------

struct DoneCase
{
    const char* name;
    Stage stage;
    // Chooses which of the two events the press must send; the other must stay at zero.
    bool finishesToppings;
};

class DonePressed : public ScreenFixture, public testing::WithParamInterface<DoneCase>
{
};

TEST_P(DonePressed, FinishesTheToppingsInTheirStageAndPlacesTheBallOtherwiseOncePerBall)
{
    const DoneCase& c = GetParam();
    GameScreen& screen = Build(0, 3);
    EventCount placed(GameplayEvents::PlaceScoop);
    EventCount finished(GameplayEvents::FinishedToppings);
    // The stage is set directly on the manager, so each case reaches the done button by the same
    // ball event whatever its stage.
    GameManager::Instance()->m_gameStage = c.stage;

    EXPECT_FALSE(Pressable(DoneButton())) << "out before the first ball";
    GameplayEvents::SendBallIsReadyEvent();
    // Half a second for the intro, since the button takes no press while it is out.
    StepSeconds(0.5f);
    Tap(DoneButton());
    EXPECT_EQ(placed.Count(), c.finishesToppings ? 0 : 1);
    EXPECT_EQ(finished.Count(), c.finishesToppings ? 1 : 0);

    // Pressed again before the ball has dropped (the button has only played "Static"): nothing more.
    if (!c.finishesToppings)
    {
        EXPECT_EQ(screen.DoneButtonAnimator()->CurrentStateName(), GameScreen::ANIM_STATIC);
    }
    StepSeconds(0.5f);
    Tap(DoneButton());
    Tap(DoneButton());
    // The sum catches a late press that sends either event, including the one that did not belong
    // to the stage.
    EXPECT_EQ(placed.Count() + finished.Count(), 1);
}

// START_SCREEN is here to show that placing the ball is what happens in a stage other than
// TOPPINGS, not something tied to SCOOPING.
INSTANTIATE_TEST_SUITE_P(GameScreen, DonePressed,
                         testing::Values(DoneCase{"Scooping", Stage::SCOOPING, false},
                                         DoneCase{"Toppings", Stage::TOPPINGS, true},
                                         DoneCase{"StartScreen", Stage::START_SCREEN, false}),
                         [](const testing::TestParamInfo<DoneCase>& param) { return param.param.name; });

// The limit of one press per ball has to be lifted by the next ball, or the second tap would send
// nothing.
TEST_F(ScreenFixture, TheNextBallBringsTheDoneButtonBackAfterItsDrop)
{
    GameScreen& screen = Build(0, 3);
    EventCount placed(GameplayEvents::PlaceScoop);
    GameManager::Instance()->m_gameStage = Stage::SCOOPING;
    GameplayEvents::SendBallIsReadyEvent();
    StepSeconds(0.5f);
    Tap(DoneButton());
    // Sends the buttons out, as after a dropped ball, so the second ball has to bring them in
    // again.
    GameplayEvents::SendResetScoopEvent();
    StepSeconds(0.5f);
    EXPECT_EQ(screen.DoneButtonAnimator()->CurrentStateName(), GameScreen::ANIM_OUTRO);
    GameplayEvents::SendBallIsReadyEvent();
    StepSeconds(0.5f);
    Tap(DoneButton());
    EXPECT_EQ(placed.Count(), 2);
}

} // namespace
