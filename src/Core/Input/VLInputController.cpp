/*
 * Samples raw touch state for each finger every frame and applies the pop-up filter only when a
 * getter asks, through AllowInput. Pop-up events keep a separate list of the open pop-ups that
 * stop input, and input is held back while that list has entries. Until Initialise has run the
 * records are empty and the getters answer false.
 */
#include "Core/Input/VLInputController.h"

#include "Core/Events/CoreEvents.h"
#include "Core/Input/CoreInputInterface.h"
#include "Core/PopUps/PopUpBase.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Template.h"

#include <algorithm>
#include <typeinfo>

namespace VLCore
{

void VLInputController::Initialise(const CoreInputInterface& inputInterface)
{
    // A negative count would turn into a huge size in the cast below. At 0 the records are empty,
    // so the getters answer false for every finger.
    m_maxFingerCount = std::max(0, inputInterface.GetMaxFingerCount());
    m_stopInputDuringAds = inputInterface.GetStopInputDuringAds();
    m_popUpsToStopInput = inputInterface.GetPopUpsToStopInput();
    // A pop-up already open at this point is forgotten and holds nothing back unless it is
    // announced again.
    m_showingPopUps.clear();
    const auto count = static_cast<size_t>(m_maxFingerCount);
    m_mouseDown.assign(count, false);
    m_mouseDownThisFrame.assign(count, false);
    m_mouseUpThisFrame.assign(count, false);
    // A second Initialise must not make the handlers run twice.
    Unsubscribe();
    CoreEvents::PopupShown.Subscribe(this, &VLInputController::OnPopupShown);
    CoreEvents::PopupClosed.Subscribe(this, &VLInputController::OnPopupClosed);
    m_subscribed = true;
}

bool VLInputController::GetMouseButtonDown(int fingerIndex) const
{
    return AllowInput(m_mouseDownThisFrame, fingerIndex);
}

bool VLInputController::GetMouseButtonUp(int fingerIndex) const
{
    return AllowInput(m_mouseUpThisFrame, fingerIndex);
}

bool VLInputController::GetMouseButton(int fingerIndex) const
{
    return AllowInput(m_mouseDown, fingerIndex);
}

bool VLInputController::AllowInput(const std::vector<bool>& buttonArray, int button) const
{
    if (button < 0 || button >= static_cast<int>(buttonArray.size()))
    {
        return false;
    }
    if (!buttonArray[static_cast<size_t>(button)])
    {
        return false;
    }
    // Only the answer is held back; the records go on following the finger. A finger pressed under
    // a pop-up and kept down therefore reads as held once the pop-up is gone, without its
    // went-down mark having been seen.
    return !m_interstitialShowing && !ShowingPopUp();
}

bool VLInputController::ShowingPopUp() const
{
    return !m_showingPopUps.empty();
}

void VLInputController::OnFrame()
{
    const Engine::Pointers& pointers = GetScene().GetPointers();
    for (int finger = 0; finger < static_cast<int>(m_mouseDown.size()); ++finger)
    {
        const auto index = static_cast<size_t>(finger);
        m_mouseDownThisFrame[index] = pointers.GetDown(finger);
        m_mouseDown[index] = pointers.GetHeld(finger);
        m_mouseUpThisFrame[index] = pointers.GetUp(finger);
    }
}

void VLInputController::OnAfterFrame()
{
    // The held state is left alone because OnFrame overwrites it from the pointers.
    std::fill(m_mouseDownThisFrame.begin(), m_mouseDownThisFrame.end(), false);
    std::fill(m_mouseUpThisFrame.begin(), m_mouseUpThisFrame.end(), false);
}

void VLInputController::OnDestroy()
{
    BaseBehaviour::OnDestroy();
    // The events are static and their handlers hold a bare pointer to this object, so a
    // subscription left behind would be called on a destroyed controller.
    Unsubscribe();
}

void VLInputController::OnPopupShown(PopUpBase* popUp)
{
    if (popUp == nullptr || !StopsInput(*popUp))
    {
        return;
    }
    const bool listed = std::any_of(m_showingPopUps.begin(), m_showingPopUps.end(),
                                    [popUp](const Engine::Ref<PopUpBase>& shown) { return shown.Get() == popUp; });
    if (!listed)
    {
        m_showingPopUps.emplace_back(popUp);
    }
}

// PopUpBase sends this event from its OnDestroy, so input stays held back through the closing
// animation, until the pop-up is really destroyed.
void VLInputController::OnPopupClosed(PopUpBase* popUp)
{
    // Entries whose pop-up is already gone go too, so that a lost closing can never hold input back for good.
    std::erase_if(m_showingPopUps,
                  [popUp](const Engine::Ref<PopUpBase>& shown) { return shown.IsNone() || shown.Get() == popUp; });
}

bool VLInputController::StopsInput(const PopUpBase& popUp) const
{
    for (const std::shared_ptr<const Engine::Template>& popUpTemplate : m_popUpsToStopInput)
    {
        if (popUpTemplate == nullptr)
        {
            continue;
        }
        const PopUpBase* model = popUpTemplate->Prototype().GetComponent<PopUpBase>();
        // Compares the exact dynamic types: a pop-up of a class derived from a listed one does not
        // match.
        if (model != nullptr && typeid(*model) == typeid(popUp))
        {
            return true;
        }
    }
    return false;
}

void VLInputController::Unsubscribe()
{
    if (m_subscribed)
    {
        CoreEvents::PopupShown.Unsubscribe(this, &VLInputController::OnPopupShown);
        CoreEvents::PopupClosed.Unsubscribe(this, &VLInputController::OnPopupClosed);
        m_subscribed = false;
    }
}

} // namespace VLCore
