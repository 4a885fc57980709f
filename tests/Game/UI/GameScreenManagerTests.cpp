// The game's screen table: each id's resource path, the shortcuts through the screen manager, and NONE, which
// names no template.
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Errors.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Game/UI/GameScreenManager.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Engine;
using ScreenID = GameScreenManager::ScreenID;
using VLUserInterface::Screen;
using VLUserInterface::ScreenManager;

// Checks the id-to-path table by itself, then drives the real screen stack through it with two
// empty screen classes. The parameterised cases compare one id with one path each, and a plain
// test pins the numbers and bounds of the ids. The last test registers its own templates under the
// paths the table gives, so a push by id goes through table, resources and screen manager in turn.
// Singletons and resource registrations are shared by the whole process, which is why that test
// clears both.
struct ScreenDirCase
{
    ScreenID id;
    const char* path;
};

class ScreenDirTable : public testing::TestWithParam<ScreenDirCase>
{
};

TEST_P(ScreenDirTable, NamesTheTemplateOfEachScreen)
{
    EXPECT_EQ(GameScreenManager::GetScreenDir(GetParam().id), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(GameScreenManager, ScreenDirTable,
                         testing::Values(ScreenDirCase{ScreenID::NONE, "NONE"},
                                         ScreenDirCase{ScreenID::START_SCREEN, "Prefabs/Screens/StartScreen"},
                                         ScreenDirCase{ScreenID::GAME_SCREEN, "Prefabs/Screens/GameScreen"},
                                         ScreenDirCase{ScreenID::LEVEL_COMPLETE,
                                                       "Prefabs/Screens/LevelCompleteScreen"},
                                         ScreenDirCase{ScreenID::GAME_OVER, "Prefabs/Screens/GameOverScreen"},
                                         ScreenDirCase{ScreenID::LEVEL_SELECT, "Prefabs/Screens/LevelSelectScreen"}),
                         [](const testing::TestParamInfo<ScreenDirCase>& param) {
                             // GoogleTest allows no slashes in a test name, so the id's number is
                             // used instead of the path: LEVEL_SELECT becomes "Id5".
                             return "Id" + std::to_string(static_cast<int>(param.param.id));
                         });

TEST(GameScreenManager, TheIdsAreTheirNumbersAndAnIdOutsideTheTableIsAnError)
{
    EXPECT_EQ(static_cast<int>(ScreenID::NONE), 0);
    EXPECT_EQ(static_cast<int>(ScreenID::LEVEL_SELECT), 5);
    EXPECT_EQ(GameScreenManager::ScreenDir.size(), 6u);
    // Ids 0 to 5 fill the six entries, so 6 is the first value past the end.
    EXPECT_THROW(GameScreenManager::GetScreenDir(static_cast<ScreenID>(6)), OutOfRangeError);
    // A signed check of the upper bound alone would let -1 through.
    EXPECT_THROW(GameScreenManager::GetScreenDir(static_cast<ScreenID>(-1)), OutOfRangeError);
}

class StartScreen : public Screen
{
};
class GameScreen : public Screen
{
};

TEST(GameScreenManager, PushesReplacesAndPopsByIdAndNoneFails)
{
    VLCore::SceneSingletonRegistry::ResetAllForTests();
    {
        // The inner block destroys the scene before the singletons are reset for the second time.
        Scene scene;
        Resources::Register("Prefabs/Screens/StartScreen", [](SceneObject& root) { root.AddComponent<StartScreen>(); });
        Resources::Register("Prefabs/Screens/GameScreen", [](SceneObject& root) { root.AddComponent<GameScreen>(); });
        ScreenManager::Instance()->SetRootCanvas(&scene.CreateObject("Canvas").AddComponent<UI::Canvas>());

        Screen* start = GameScreenManager::PushScreen(ScreenID::START_SCREEN, false);
        EXPECT_NE(dynamic_cast<StartScreen*>(start), nullptr);
        Screen* game = GameScreenManager::ReplaceScreen(ScreenID::GAME_SCREEN, false);
        EXPECT_NE(dynamic_cast<GameScreen*>(game), nullptr);
        // The replaced screen has left the stack; a push would have made this 2.
        EXPECT_EQ(ScreenManager::Instance()->GetScreenStackCount(), 1);

        EXPECT_THROW(GameScreenManager::ReplaceScreen(ScreenID::NONE, false), NullReferenceError);
        EXPECT_THROW(GameScreenManager::PushScreen(ScreenID::NONE, false), NullReferenceError);
        // The failed replace must not have taken the current screen away before it threw.
        EXPECT_EQ(ScreenManager::Instance()->GetCurrentScreen(), game);

        GameScreenManager::PushScreen(ScreenID::START_SCREEN, true);
        GameScreenManager::PopScreen();
        EXPECT_EQ(ScreenManager::Instance()->GetCurrentScreen(), game);
        // Registrations do not belong to the scene, so they are dropped by hand.
        Resources::Clear();
    }
    VLCore::SceneSingletonRegistry::ResetAllForTests();
}

} // namespace
