// The component on the root of every screen template (start screen, game screen, level complete...). The screen
// manager creates screens from their templates and keeps them in its stack; screens of the game derive from it.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"

#include <string>

namespace VLUserInterface
{

class Screen : public VLCore::BaseBehaviour
{
public:
    // The method names under which content binds a back button and a click on a dimmed background.
    static constexpr const char* ON_BACK_PRESSED_METHOD = "OnBackPressed";
    static constexpr const char* ON_BLACK_CLICKED_METHOD = "OnBlackClicked";

    Screen();

    // Both pop this screen off the screen manager's stack.
    void OnBackPressed();
    void OnBlackClicked();

    // The resource path this screen's template was loaded from, when this component is the template's own (the
    // screen model that ScreenManager::GetScreenModel hands out); empty on screens created from it.
    const std::string& GetTemplatePath() const { return m_templatePath; }

private:
    friend class ScreenManager;

    std::string m_templatePath;
};

} // namespace VLUserInterface
