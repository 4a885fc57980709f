// The game's screens as templates at the screen table's resource paths: the start screen (the level number, the
// start prompt, the settings button, the whole screen a touch area), the game screen (done and undo, the topping
// tray, the first-time hints), the level-complete screen with its stars, and the game-over and level-select
// screens; and the topping button the game screen makes one of per offered topping.
//
// Every screen is laid out for the 1080 x 1920 reference canvas with its parts anchored to the edge or corner they
// belong to, so that taller phones and wider windows only add room between them.
#pragma once

#include "Engine/Scene/Template.h"

#include <memory>

namespace Content
{

inline constexpr const char* TOPPING_BUTTON_PATH = "Prefabs/UI/ToppingButton";

std::shared_ptr<const Engine::Template> MakeStartScreenTemplate();
// `toppingButton` is the template of one topping button (MakeToppingButtonTemplate() when none is given).
std::shared_ptr<const Engine::Template>
MakeGameScreenTemplate(std::shared_ptr<const Engine::Template> toppingButton = nullptr);
std::shared_ptr<const Engine::Template> MakeToppingButtonTemplate();
std::shared_ptr<const Engine::Template> MakeLevelCompleteScreenTemplate();
std::shared_ptr<const Engine::Template> MakeGameOverScreenTemplate();
std::shared_ptr<const Engine::Template> MakeLevelSelectScreenTemplate();

// Registers the five screen templates and the topping button's template, and the settings button's template (which
// the start screen shows) when it is not registered yet. Safe to call more than once.
void RegisterScreens();

} // namespace Content
