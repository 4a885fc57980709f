// The core UI service behind Cantrel's core services: the information pop-up and the root canvas, both taken from
// its delegate, the start-up object's CoreUIInterface. Without a delegate it shows nothing and has no canvas.
#pragma once

#include "Engine/Scene/Object.h"

#include <functional>
#include <string_view>

namespace Engine::UI
{
class Canvas;
}

namespace VLCore
{

class CoreUIInterface;
class PopUpInfo;

class CoreUI
{
public:
    explicit CoreUI(CoreUIInterface* coreUIInterface);

    // Opens the delegate's information pop-up with the callback, then gives it the text (empty: its own). Returns
    // the pop-up, or none when nothing was shown.
    PopUpInfo* ShowInfoPopUp(std::function<void()> closedCallback = {}, std::string_view overrideBodyText = {});
    Engine::UI::Canvas* GetCanvas() const;
    CoreUIInterface* GetDelegate() const;

private:
    Engine::Ref<CoreUIInterface> m_delegate;
};

} // namespace VLCore
