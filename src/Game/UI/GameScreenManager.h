// The game's table of its screens: an id per screen and the resource path of its template, with shortcuts that
// push, replace or pop through the screen manager by id.
#pragma once

#include "UserInterface/Screens/Screen.h"

#include <array>
#include <cstdint>
#include <string_view>

class GameScreenManager
{
public:
    enum class ScreenID : std::int32_t
    {
        NONE = 0,
        START_SCREEN = 1,
        GAME_SCREEN = 2,
        LEVEL_COMPLETE = 3,
        GAME_OVER = 4,
        LEVEL_SELECT = 5,
    };

    // Indexed by ScreenID. NONE is a placeholder and names no template.
    static constexpr std::array<std::string_view, 6> ScreenDir{
        "NONE",
        "Prefabs/Screens/StartScreen",
        "Prefabs/Screens/GameScreen",
        "Prefabs/Screens/LevelCompleteScreen",
        "Prefabs/Screens/GameOverScreen",
        "Prefabs/Screens/LevelSelectScreen",
    };

    // An id outside the table is the runtime's out-of-range error.
    static std::string_view GetScreenDir(ScreenID screen);
    static VLUserInterface::Screen* PushScreen(ScreenID screen, bool pushBehind);
    static VLUserInterface::Screen* ReplaceScreen(ScreenID screen, bool pushBehind);
    static void PopScreen();
};
