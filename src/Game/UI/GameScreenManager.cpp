/*
 * Turns a screen id into its template path and hands that path to the screen manager singleton,
 * which does the pushing and replacing; popping needs no id.
 */
#include "Game/UI/GameScreenManager.h"

#include "Engine/Base/Errors.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <fmt/format.h>

using VLUserInterface::ScreenManager;

std::string_view GameScreenManager::GetScreenDir(ScreenID screen)
{
    const auto index = static_cast<std::int32_t>(screen);
    // The id is compared as a signed number, so negative casts are caught as well: -1 and 6 throw,
    // while NONE (0) passes and yields the text "NONE".
    if (index < 0 || index >= static_cast<std::int32_t>(ScreenDir.size()))
    {
        throw Engine::OutOfRangeError(fmt::format("GameScreenManager: no screen with id {}", index));
    }
    return ScreenDir[static_cast<size_t>(index)];
}

VLUserInterface::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind)
{
    return ScreenManager::Instance()->PushScreen(GetScreenDir(screen), pushBehind);
}

VLUserInterface::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind)
{
    return ScreenManager::Instance()->ReplaceScreen(GetScreenDir(screen), pushBehind);
}

void GameScreenManager::PopScreen()
{
    ScreenManager::Instance()->PopScreen();
}
