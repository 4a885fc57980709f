/*
 * Registers one named method at construction, which swaps this screen for the start screen.
 */
#include "Game/UI/GameOverScreen.h"

#include "Game/UI/GameScreenManager.h"

GameOverScreen::GameOverScreen()
{
    ExposeMethod(RESET_GAME_METHOD, [this] { ResetGame(); });
}

void GameOverScreen::ResetGame()
{
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
}
