// The settings button's template, for the screens that show one (the start screen places it in its top corner):
// a round pink button with a white cog that squashes when pressed and opens the settings pop-up.
#pragma once

#include "Engine/Scene/Template.h"

#include <memory>

namespace Content
{

inline constexpr const char* SETTINGS_BUTTON_PATH = "Prefabs/UI/SettingsButton";
// The button's size in canvas units (it is round).
inline constexpr float SETTINGS_BUTTON_SIZE = 150.0f;

std::shared_ptr<const Engine::Template> MakeSettingsButtonTemplate();
// Registers the template at SETTINGS_BUTTON_PATH.
void RegisterSettingsButton();

} // namespace Content
