/*
 * Binds the two method names that content uses to handlers that both ask the scene's ScreenManager
 * to pop its top screen.
 */
#include "UserInterface/Screens/Screen.h"

#include "UserInterface/Screens/ScreenManager.h"

namespace VLUserInterface
{

Screen::Screen()
{
    ExposeMethod(ON_BACK_PRESSED_METHOD, [this] { OnBackPressed(); });
    ExposeMethod(ON_BLACK_CLICKED_METHOD, [this] { OnBlackClicked(); });
}

void Screen::OnBackPressed()
{
    ScreenManager::Instance()->PopScreen();
}

void Screen::OnBlackClicked()
{
    ScreenManager::Instance()->PopScreen();
}

} // namespace VLUserInterface
