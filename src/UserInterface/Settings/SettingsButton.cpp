/*
 * Opens the settings pop-up on a press; the content binding drops the pointer OnPress returns,
 * while direct callers receive it.
 */
#include "UserInterface/Settings/SettingsButton.h"

#include "UserInterface/Settings/PopUpSettings.h"

namespace VLUserInterface
{

SettingsButton::SettingsButton()
{
    ExposeMethod(ON_PRESS, [this] { OnPress(); });
}

PopUpSettings* SettingsButton::OnPress()
{
    return VLCore::PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::RESOURCE_PATH, {});
}

} // namespace VLUserInterface
