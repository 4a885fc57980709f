// The game-over screen of the screen table. A level never fails, so the game never shows it; a template can bind
// its button to ResetGame, which brings the start screen back.
#pragma once

#include "UserInterface/Screens/Screen.h"

class GameOverScreen : public VLUserInterface::Screen
{
public:
    static constexpr const char* RESET_GAME_METHOD = "ResetGame";

    GameOverScreen();

    // Replaces this screen with the start screen.
    void ResetGame();
};
