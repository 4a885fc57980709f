#include "Core/PopUps/PopUpBase.h"

#include "Core/Events/CoreEvents.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"

namespace VLCore
{

namespace
{
// The negative button sound on the sound-effects channel (2), restarted even when the channel is busy. The sound
// list comes from the audio service; without one (or without the list) nothing plays.
void PlayNegativeButtonSound()
{
    AudioAccess* audio = Cantrel::Audio();
    if (audio == nullptr)
    {
        return;
    }
    if (const auto* clip = audio->FindSound("ButtonNegative"); clip != nullptr)
    {
        audio->PlaySFX(*clip, 0, true, false, {}, 2, 1.0f);
    }
}
} // namespace

PopUpBase::PopUpBase()
{
    ExposeMethod(ON_CLOSED_POP_UP_PRESSED_METHOD, [this] { OnClosedPopUpPressed(); });
}

UIAnimator* PopUpBase::GetUIAnimator() const
{
    return m_uiAnimator.Get();
}

// ---------------------------------------------------------------------------------------------------------------
// Opening

Engine::UI::Canvas* PopUpBase::RootCanvas()
{
    const CoreAccess* core = Cantrel::Core();
    return core != nullptr ? core->GetCanvas() : nullptr;
}

void PopUpBase::PlaceOnCanvas(Engine::SceneObject& instance, Engine::UI::Canvas& canvas)
{
    instance.GetTransform().SetParent(&canvas.GetTransform(), false);
    instance.GetTransform().SetAsLastSibling();
}

void PopUpBase::Announce(PopUpBase& popUp)
{
    CoreEvents::SendPopupShownEvent(&popUp);
}

void PopUpBase::InitialiseBase(Callback closedCallback)
{
    m_closedcallback = std::move(closedCallback);
    if (!m_counted)
    {
        m_counted = true;
        ++s_popupsActive;
        CoreEvents::SystemBackPressed.Subscribe(this, &PopUpBase::HandleBackPressed);
    }
    m_uiAnimator = GetComponent<UIAnimator>();
    UIEvents::SendPopUpShownEvent(s_popupsActive);
}

// ---------------------------------------------------------------------------------------------------------------
// Closing

void PopUpBase::Close()
{
    if (GetSceneObject().IsBeingDestroyed())
    {
        return;
    }
    PlayNegativeButtonSound();
    if (UIAnimator* animator = m_uiAnimator.Get(); animator != nullptr && animator->HasAnimationStateWithName(ANIM_OUTRO))
    {
        Engine::Ref<PopUpBase> self(this);
        animator->PlayAnimation(ANIM_OUTRO, [self] {
            if (PopUpBase* popUp = self.Get(); popUp != nullptr)
            {
                popUp->InvokeClosedCallbackAndDestroy();
            }
        });
        // An outro the animator cannot play (no controller, or one that is off or inactive) would never call back:
        // the pop-up then closes at once instead of staying open for good.
        if (animator->HasPendingCallback())
        {
            return;
        }
        Engine::Log::Warning("PopUpBase: \"{}\" cannot play its \"{}\" state; closing it at once",
                             GetSceneObject().Name(), ANIM_OUTRO);
    }
    InvokeClosedCallbackAndDestroy();
}

void PopUpBase::InvokeClosedCallbackAndDestroy()
{
    // The callback is the opener's code: it may destroy the pop-up itself, or close it again.
    const Engine::Ref<PopUpBase> self(this);
    Engine::Scene& scene = GetScene();
    if (m_closedcallback)
    {
        const Callback closedCallback = m_closedcallback;
        closedCallback();
    }
    if (PopUpBase* popUp = self.Get(); popUp != nullptr)
    {
        scene.Destroy(popUp->GetSceneObject(), Engine::Destruction::AtEndOfFrame);
    }
}

void PopUpBase::HandleBackPressed()
{
    if (s_popupsActive == 1 && AllowHardBackButtonPress())
    {
        Close();
    }
}

void PopUpBase::OnDestroy()
{
    BaseBehaviour::OnDestroy();
    if (!m_counted)
    {
        return;
    }
    m_counted = false;
    CoreEvents::SendPopupClosedEvent(this);
    --s_popupsActive;
    UIEvents::SendPopUpClosedEvent(s_popupsActive);
    CoreEvents::SystemBackPressed.Unsubscribe(this, &PopUpBase::HandleBackPressed);
}

} // namespace VLCore
