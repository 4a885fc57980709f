/*
 * Resolves the delegate anew on each call, so nothing taken from it is cached here and a missing
 * one gives null results.
 */
#include "Core/PopUps/CoreUI.h"

#include "Core/PopUps/CoreUIInterface.h"
#include "Core/PopUps/PopUpInfo.h"
#include "Engine/Base/Log.h"

namespace VLCore
{

CoreUI::CoreUI(CoreUIInterface* coreUIInterface) : m_delegate(coreUIInterface) {}

CoreUIInterface* CoreUI::GetDelegate() const
{
    return m_delegate.Get();
}

PopUpInfo* CoreUI::ShowInfoPopUp(std::function<void()> closedCallback, std::string_view overrideBodyText)
{
    const CoreUIInterface* coreUIInterface = m_delegate.Get();
    if (coreUIInterface == nullptr)
    {
        return nullptr;
    }
    const Engine::Template* infoPopUp = coreUIInterface->GetInfoPopUp();
    if (infoPopUp == nullptr)
    {
        // A missing template is logged as a setup mistake, while a missing delegate above is
        // passed over silently.
        Engine::Log::Warning("CoreUI: the core UI interface has no information pop-up template");
        return nullptr;
    }
    PopUpInfo* popUp = PopUpBase::ShowPopup<PopUpInfo>(*infoPopUp, std::move(closedCallback));
    if (popUp != nullptr)
    {
        // The text can only be set once the pop-up exists, so Init follows the showing and is
        // skipped when nothing was shown.
        popUp->Init(overrideBodyText);
    }
    return popUp;
}

Engine::UI::Canvas* CoreUI::GetCanvas() const
{
    const CoreUIInterface* coreUIInterface = m_delegate.Get();
    return coreUIInterface != nullptr ? coreUIInterface->GetCanvas() : nullptr;
}

} // namespace VLCore
