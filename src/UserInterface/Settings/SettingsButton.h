// The settings button's behaviour: a press opens the settings pop-up. Content binds the button to ON_PRESS.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"

namespace VLUserInterface
{

class PopUpSettings;

class SettingsButton : public VLCore::BaseBehaviour
{
public:
    static constexpr const char* ON_PRESS = "OnPress";

    SettingsButton();

    // The pop-up, or none when it could not be shown (no template at its path, no root canvas).
    PopUpSettings* OnPress();
};

} // namespace VLUserInterface
