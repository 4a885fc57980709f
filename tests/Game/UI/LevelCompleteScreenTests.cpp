// The two roads back to the start screen in the game as the scene builds it: the level-complete screen, which pops in
// the stars scored at once and ends the level only when the customer has walked off, and the game screen's undo,
// which starts the same level again.
#include "ScreensTestSupport.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/UI/Text.h"
#include "Game/Camera/CameraController.h"
#include "Game/UI/LevelCompleteScreen.h"
#include "Game/UI/StartScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Engine;
using namespace ScreenTests;

// Plays the whole game through its manager, screens, camera rig and customer, and checks what is
// left after a level ends or is undone. The star cases set the penalties first and then open the
// level-complete screen, which picks its animation from them. The other two tests follow the roads
// back: both must end with one screen on the stack, no penalties, the camera pulled back and a
// start prompt that returns with the customer. They differ in the level shown, which is the next
// one after completion and the same one after undo.
std::string RigState(const Content::Parlour& parlour)
{
    return parlour.cameraController->GetComponent<AnimationController>()->CurrentStateName();
}

struct StarsCase
{
    const char* name;
    int penalties;
    const char* state;
    // How many of the three slots turn gold, filled from slot 0 upwards.
    int goldStars;
};

class LevelCompleteStars : public PlayedGameFixture, public testing::WithParamInterface<StarsCase>
{
};

TEST_P(LevelCompleteStars, PopInTheStarsScoredAtOnce)
{
    const StarsCase& c = GetParam();
    Build();
    // Set before the screen is opened, because the number of stars follows from it.
    m_manager->m_penaltyCount = c.penalties;
    auto* complete = dynamic_cast<LevelCompleteScreen*>(
        GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE, false));
    ASSERT_NE(complete, nullptr);
    // The controller starts it in the frame's animation step; the UI animator sees it playing in the next.
    GetScene().StepFrames(2);
    EXPECT_EQ(complete->Animator()->GetAnimator()->CurrentStateName(), c.state);
    // The engine's controller and the UI animator each keep a current state, and the two must
    // agree.
    EXPECT_EQ(complete->Animator()->GetCurrentAnim(), c.state);

    // Long enough for the stars to finish popping in, so the scales below are final values and not
    // a moment of the animation.
    StepSeconds(2.0f);
    for (int i = 0; i < 3; ++i)
    {
        const Transform* gold = complete->GetTransform().Find("Stars/Slot" + std::to_string(i) + "/Gold");
        ASSERT_NE(gold, nullptr);
        // For TwoStars, slots 0 and 1 must be at full size and slot 2 at zero.
        EXPECT_FLOAT_EQ(gold->LocalScale().x, i < c.goldStars ? 1.0f : 0.0f) << "star " << i;
    }
    EXPECT_FALSE(complete->ComparisonPopup()->IsActiveSelf()) << "the results pop-up is not part of the flow";
}

// Each penalty takes one star from three, down to a floor of one: 0 gives 3, 1 gives 2, 2 gives 1,
// and 5 gives 1 where plain subtraction would give -2.
INSTANTIATE_TEST_SUITE_P(LevelCompleteScreen, LevelCompleteStars,
                         testing::Values(StarsCase{"ThreeStars", 0, LevelCompleteScreen::ANIM_LEVELCOMPLETE_3STARS, 3},
                                         StarsCase{"TwoStars", 1, LevelCompleteScreen::ANIM_LEVELCOMPLETE_2STARS, 2},
                                         StarsCase{"OneStar", 2, LevelCompleteScreen::ANIM_LEVELCOMPLETE_1STAR, 1},
                                         StarsCase{"NeverBelowOne", 5, LevelCompleteScreen::ANIM_LEVELCOMPLETE_1STAR,
                                                   1}),
                         [](const testing::TestParamInfo<StarsCase>& param) { return param.param.name; });

TEST_F(PlayedGameFixture, TheLevelAdvancesOnlyWhenTheCustomerHasWalkedOff)
{
    Build();
    WaitForTheCustomer();
    // Not zero, so that the reset checked further down can be seen.
    m_manager->m_penaltyCount = 1;
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE, false);
    // Time alone must not end the level, so both counts are still zero afterwards.
    StepSeconds(3.0f);
    EXPECT_NE(Current<LevelCompleteScreen>(), nullptr) << "it stays while the customer reacts";
    EXPECT_EQ(LevelManager::Instance()->LevelNumber(), 0);
    EXPECT_EQ(PlayedLevels(), 0);

    // Sent by hand here, this event ends the level. The checks up to the text run before another
    // frame, so the level number, the stored count and the new start screen must all change within
    // the call.
    GameplayEvents::SendShowComparisonPopupEvent();
    EXPECT_EQ(LevelManager::Instance()->LevelNumber(), 1);
    EXPECT_EQ(PlayedLevels(), 1);
    auto* start = Current<StartScreen>();
    ASSERT_NE(start, nullptr);
    // The text counts from one, so level number 1 reads "Level 2".
    EXPECT_EQ(start->LevelNumberText()->GetText(), "Level 2") << "the count was stored before the screen was made";
    GetScene().StepFrame();
    EXPECT_EQ(VLUserInterface::ScreenManager::Instance()->GetScreenStackCount(), 1);
    EXPECT_EQ(RigState(m_parlour), CameraController::ANIM_PULLBACKFORSTARTSCREEN);
    EXPECT_EQ(m_manager->m_penaltyCount, 0) << "the next level has started";

    // The next customer walks in and the prompt comes up again.
    WaitForTheCustomer();
    EXPECT_TRUE(start->StartButton()->IsActiveInHierarchy());
}

TEST_F(PlayedGameFixture, UndoShowsTheStartScreenAgainAndRestartsTheLevel)
{
    Build(3);
    WaitForTheCustomer();
    Tap(*Current<StartScreen>()->StartButton());
    auto* game = Current<GameScreen>();
    ASSERT_NE(game, nullptr);
    // A Ref can tell later that its object has been destroyed, which the plain pointer cannot.
    const Ref<GameScreen> gameScreen = game;
    // Covers both delays of the move to scooping, with 0.7 s to spare.
    StepSeconds(GameManager::SCOOPING_CAMERA_DELAY + GameManager::SCOOPING_START_DELAY + 0.7f);
    ASSERT_EQ(m_manager->GetGameStage(), GameManager::GameStage::SCOOPING);
    // Gives the undo something to reset.
    m_manager->m_penaltyCount = 1;
    GameplayEvents::SendBallIsReadyEvent();
    // Lets the undo button come in, as it cannot be pressed before.
    StepSeconds(0.5f);

    Transform* undo = game->UndoButtonAnimator()->GetTransform().Find("Face");
    ASSERT_NE(undo, nullptr);
    Tap(undo->GetSceneObject());
    auto* start = Current<StartScreen>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(VLUserInterface::ScreenManager::Instance()->GetScreenStackCount(), 1);
    EXPECT_TRUE(gameScreen.IsMissing()) << "the game screen went at the end of the frame";
    // Level index 3 shows as 4, and undo leaves it there.
    EXPECT_EQ(start->LevelNumberText()->GetText(), "Level 4") << "the same level";
    EXPECT_EQ(m_manager->GetGameStage(), GameManager::GameStage::START_SCREEN);
    EXPECT_EQ(m_manager->m_penaltyCount, 0);
    EXPECT_EQ(m_manager->m_currentBallNumber, 0);
    EXPECT_EQ(RigState(m_parlour), CameraController::ANIM_PULLBACKFORSTARTSCREEN);

    // The customer walks in again, and a touch starts the level anew.
    WaitForTheCustomer();
    EXPECT_TRUE(start->StartButton()->IsActiveInHierarchy());
    // Shows that the restarted level can be played again and is not just displayed.
    Tap(*start->StartButton());
    EXPECT_NE(Current<GameScreen>(), nullptr);
}

} // namespace
