// The framework's filtered touch state: per finger, whether the pointer went down, is held or went up this frame,
// answered as false while a pop-up of a listed kind is open (the input settings list pop-up templates; a shown
// pop-up counts when it is of the same component type as one of them).
//
// Frame order: the state is recorded in this component's OnFrame and the went-down and went-up marks are cleared
// in its OnAfterFrame, so they are seen only by components whose OnFrame runs after the controller's.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Engine/Scene/Object.h"

#include <memory>
#include <vector>

namespace Engine
{
class Template;
}

namespace VLCore
{

class CoreInputInterface;
class PopUpBase;

class VLInputController : public BaseBehaviour
{
public:
    // Copies the settings, sizes the records by the finger count and starts listening to pop-ups.
    void Initialise(const CoreInputInterface& inputInterface);

    bool GetMouseButtonDown(int fingerIndex) const;
    bool GetMouseButtonUp(int fingerIndex) const;
    bool GetMouseButton(int fingerIndex) const;

    // False for an index outside the array or a false entry; otherwise true exactly when no advert shows and no
    // stopping pop-up is open.
    bool AllowInput(const std::vector<bool>& buttonArray, int button) const;
    bool ShowingPopUp() const;

    int GetMaxFingerCount() const { return m_maxFingerCount; }

    void OnFrame() override;
    void OnAfterFrame() override;
    void OnDestroy() override;

private:
    void OnPopupShown(PopUpBase* popUp);
    void OnPopupClosed(PopUpBase* popUp);
    bool StopsInput(const PopUpBase& popUp) const;
    void Unsubscribe();

    std::vector<bool> m_mouseDown;
    std::vector<bool> m_mouseDownThisFrame;
    std::vector<bool> m_mouseUpThisFrame;
    bool m_interstitialShowing = false; // adverts do not exist in this game: stays false
    std::vector<Engine::Ref<PopUpBase>> m_showingPopUps;
    int m_maxFingerCount = 1;
    bool m_stopInputDuringAds = true;
    std::vector<std::shared_ptr<const Engine::Template>> m_popUpsToStopInput;
    bool m_subscribed = false;
};

} // namespace VLCore
