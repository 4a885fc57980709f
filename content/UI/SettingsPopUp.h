// The settings pop-up's template: a dimmed screen and a rounded white card that pops in, with a pink header and
// its close button, and two big rows, sound effects and vibration, each with its icon, its name and a sliding
// toggle whose knob and colour show the switch ("On", "Off", "SlideOn", "SlideOff").
#pragma once

#include "Engine/Scene/Template.h"

#include <memory>

namespace Content
{

std::shared_ptr<const Engine::Template> MakeSettingsPopUpTemplate();
// Registers the template at the pop-up's resource path, where the settings button finds it.
void RegisterSettingsPopUp();

} // namespace Content
