// The start screen in the game as the scene builds it: the level number it reads from the save data, the prompt the
// customer's arrival brings, the first DOWN touch starting the level once, UP presses ignored, and the settings
// button taking its own presses.
#include "ScreensTestSupport.h"

#include "Engine/UI/Text.h"
#include "Game/UI/StartScreen.h"
#include "UserInterface/Settings/PopUpSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using namespace Engine;
using namespace ScreenTests;

int CountLines(const Log::Capture& log, const std::string& text)
{
    const std::vector<std::string> lines = log.Texts();
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

struct LevelNumberCase
{
    const char* name;
    int played;
    const char* text;
};

class StartScreenLevelNumber : public PlayedGameFixture, public testing::WithParamInterface<LevelNumberCase>
{
};

TEST_P(StartScreenLevelNumber, ReadsTheLevelAboutToBePlayed)
{
    Build(GetParam().played);
    auto* start = Current<StartScreen>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->LevelNumberText()->GetText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(StartScreen, StartScreenLevelNumber,
                         testing::Values(LevelNumberCase{"FreshInstall", 0, "Level 1"},
                                         LevelNumberCase{"OneCompleted", 1, "Level 2"},
                                         LevelNumberCase{"NineCompleted", 9, "Level 10"}),
                         [](const testing::TestParamInfo<LevelNumberCase>& param) { return param.param.name; });

TEST_F(PlayedGameFixture, ThePromptComesWithTheCustomerAndATouchStartsTheLevel)
{
    Build();
    auto* start = Current<StartScreen>();
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->StartButton()->IsActiveSelf());
    EXPECT_FALSE(start->Tutorial()->IsActiveSelf());
    WaitForTheCustomer();
    EXPECT_TRUE(start->StartButton()->IsActiveInHierarchy());
    EXPECT_TRUE(start->Tutorial()->IsActiveInHierarchy());

    const Ref<StartScreen> startScreen = start;
    Log::Capture log;
    Press(*start->StartButton());
    EXPECT_EQ(CountLines(log, "press down"), 1);
    EXPECT_EQ(CountLines(log, "StartGame"), 1);
    EXPECT_NE(Current<GameScreen>(), nullptr);
    EXPECT_EQ(VLUserInterface::ScreenManager::Instance()->GetScreenStackCount(), 1);
    EXPECT_TRUE(startScreen.IsMissing()) << "the start screen went at the end of the frame";

    // The scooping stage begins once the order card has moved aside and the camera looked down.
    StepSeconds(GameManager::SCOOPING_CAMERA_DELAY + GameManager::SCOOPING_START_DELAY + 0.7f);
    EXPECT_EQ(m_manager->GetGameStage(), GameManager::GameStage::SCOOPING);
}

TEST_F(PlayedGameFixture, APressBeforeThePromptIsIgnoredAndOneAfterItReachesTheScooping)
{
    Build();
    Log::Capture log;
    // Where the prompt will be: the prompt itself takes no presses, the touch area under it does. The customer is
    // still walking in and the order card has not come up.
    Tap(*Current<StartScreen>()->StartButton());
    EXPECT_EQ(CountLines(log, "press down"), 0);
    EXPECT_NE(Current<StartScreen>(), nullptr);

    WaitForTheCustomer();
    Tap(*Current<StartScreen>()->StartButton());
    EXPECT_EQ(CountLines(log, "press down"), 1);
    EXPECT_NE(Current<GameScreen>(), nullptr);
    StepSeconds(GameManager::SCOOPING_CAMERA_DELAY + GameManager::SCOOPING_START_DELAY + 0.7f);
    EXPECT_EQ(m_manager->GetGameStage(), GameManager::GameStage::SCOOPING);
}

TEST_F(PlayedGameFixture, TwoTouchesBeforeTheScreenGoesStartTheLevelOnce)
{
    Build();
    WaitForTheCustomer();
    auto* start = Current<StartScreen>();
    ASSERT_NE(start, nullptr);
    Log::Capture log;
    // Both arrive before the replaced screen is destroyed at the end of the frame.
    TouchArea::SendInputEvent(TouchArea::PressType::DOWN);
    TouchArea::SendInputEvent(TouchArea::PressType::DOWN);
    EXPECT_TRUE(start->HasGameStarted());
    GetScene().StepFrame();
    EXPECT_EQ(CountLines(log, "press down"), 1);
    EXPECT_EQ(CountLines(log, "StartGame"), 1);
    EXPECT_EQ(VLUserInterface::ScreenManager::Instance()->GetScreenStackCount(), 1);
    EXPECT_NE(Current<GameScreen>(), nullptr);
}

TEST_F(PlayedGameFixture, AnUpPressDoesNothing)
{
    Build();
    WaitForTheCustomer();
    auto* start = Current<StartScreen>();
    ASSERT_NE(start, nullptr);
    Log::Capture log;
    TouchArea::SendInputEvent(TouchArea::PressType::UP);
    GetScene().StepFrame();
    EXPECT_FALSE(start->HasGameStarted());
    EXPECT_EQ(Current<StartScreen>(), start);
    EXPECT_EQ(CountLines(log, "press down"), 0);
    EXPECT_EQ(m_manager->GetGameStage(), GameManager::GameStage::START_SCREEN);
}

TEST_F(PlayedGameFixture, TheSettingsButtonOpensTheSettingsAndDoesNotStartTheLevel)
{
    Build();
    WaitForTheCustomer();
    auto* start = Current<StartScreen>();
    ASSERT_NE(start, nullptr);
    Transform* settings = start->GetTransform().Find("SettingsButton");
    ASSERT_NE(settings, nullptr) << "the start screen shows the settings button";

    Log::Capture log;
    Tap(settings->GetSceneObject());
    GetScene().StepFrames(30);
    EXPECT_NE(GetScene().FindComponent<VLUserInterface::PopUpSettings>(), nullptr);
    EXPECT_EQ(CountLines(log, "press down"), 0);
    EXPECT_FALSE(start->HasGameStarted());
    EXPECT_EQ(Current<StartScreen>(), start);
}

} // namespace
