/*
 * Fills the resource registry with the screens' templates, each under the path that
 * GameScreenManager gives for its ID, so no screen path is spelled out here.
 */
#include "content/Screens/Screens.h"

#include "content/UI/SettingsButton.h"

#include "Engine/Scene/Resources.h"
#include "Game/UI/GameScreenManager.h"

namespace Content
{

using ScreenID = GameScreenManager::ScreenID;

void RegisterScreens()
{
    // The start screen shows the settings button; the scene may register that template before or after this.
    if (Engine::Resources::Load(SETTINGS_BUTTON_PATH) == nullptr)
    {
        // The start screen's builder looks this template up by path, and if it finds none it logs
        // a warning and leaves the button out.
        RegisterSettingsButton();
    }
    // Held in a local so that the registry and the game screen share one template.
    const auto toppingButton = MakeToppingButtonTemplate();
    Engine::Resources::Register(TOPPING_BUTTON_PATH, toppingButton);
    const auto path = [](ScreenID id) { return std::string(GameScreenManager::GetScreenDir(id)); };
    Engine::Resources::Register(path(ScreenID::START_SCREEN), MakeStartScreenTemplate());
    Engine::Resources::Register(path(ScreenID::GAME_SCREEN), MakeGameScreenTemplate(toppingButton));
    Engine::Resources::Register(path(ScreenID::LEVEL_COMPLETE), MakeLevelCompleteScreenTemplate());
    Engine::Resources::Register(path(ScreenID::GAME_OVER), MakeGameOverScreenTemplate());
    Engine::Resources::Register(path(ScreenID::LEVEL_SELECT), MakeLevelSelectScreenTemplate());
}

} // namespace Content
