// The base of every pop-up: a UI panel made from a scene template, put on top of the root canvas, and destroyed
// when closed. It counts the open pop-ups, plays the closing animation ("Outro", when the pop-up's UI animator has
// it) and sound, calls the opener's callback, and announces opening and closing on the framework events, so that
// the input filter can hold gameplay touches back while certain pop-ups are open.
//
// A pop-up counts as open from its set-up to its destruction: one that plays its outro still counts. Opening plays
// no animation and no sound.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Object.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Template.h"

#include <functional>
#include <string_view>
#include <type_traits>

namespace Engine::UI
{
class Canvas;
}

namespace VLCore
{

class UIAnimator;

class PopUpBase : public BaseBehaviour
{
public:
    using Callback = std::function<void()>;

    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";
    // The method name under which content binds close buttons.
    static constexpr const char* ON_CLOSED_POP_UP_PRESSED_METHOD = "OnClosedPopUpPressed";

    PopUpBase();

    // Creates the pop-up from the template at a resource path, or from a template, and sets it up. None, with
    // nothing counted, when there is no template, no root canvas (the instance is then left where it was made,
    // outside any canvas) or no T on the instance's root.
    template <typename T>
    static T* ShowPopup(std::string_view path, Callback closedCallback = {});
    template <typename T>
    static T* ShowPopup(const Engine::Template& popUpTemplate, Callback closedCallback = {});
    // Sets up a created instance: under the root canvas as its last child (drawn on top), announced, counted.
    template <typename T>
    static T* InitialisePopup(Engine::SceneObject* model, Callback closedCallback = {});

    static bool IsTherePopupActive() { return s_popupsActive > 0; }
    static int NumPopupsActive() { return s_popupsActive; }

    // Plays the negative button sound; with an "Outro" state plays it and calls back and destroys after its first
    // pass, otherwise calls back at once and destroys at the end of the frame. Calling it again during the outro
    // restarts the outro with the same action; on a pop-up already going it does nothing.
    void Close();
    void OnClosedPopUpPressed() { Close(); }
    // Closes the pop-up when it is the only one open and its kind allows the hardware back button.
    void HandleBackPressed();

    // A kind of pop-up may forbid closing by the back button.
    virtual bool AllowHardBackButtonPress() { return true; }

    UIAnimator* GetUIAnimator() const;

    void OnDestroy() override;

protected:
    // Keeps the callback, counts the pop-up, takes the UI animator on its object, tells the count and listens to
    // the back button.
    void InitialiseBase(Callback closedCallback);

private:
    // The root canvas from Cantrel's core UI, or none.
    static Engine::UI::Canvas* RootCanvas();
    static void PlaceOnCanvas(Engine::SceneObject& instance, Engine::UI::Canvas& canvas);
    static void Announce(PopUpBase& popUp);
    void InvokeClosedCallbackAndDestroy();

    static inline int s_popupsActive = 0;

    Callback m_closedcallback;
    Engine::Ref<UIAnimator> m_uiAnimator;
    // Set by InitialiseBase: only a pop-up that was counted and announced is uncounted and announced closed.
    bool m_counted = false;
};

template <typename T>
T* PopUpBase::ShowPopup(std::string_view path, Callback closedCallback)
{
    const Engine::Template* popUpTemplate = Engine::Resources::Load(path);
    if (popUpTemplate == nullptr)
    {
        Engine::Log::Warning("PopUpBase: no pop-up template at \"{}\"", path);
        return nullptr;
    }
    return ShowPopup<T>(*popUpTemplate, std::move(closedCallback));
}

template <typename T>
T* PopUpBase::ShowPopup(const Engine::Template& popUpTemplate, Callback closedCallback)
{
    static_assert(std::is_base_of_v<PopUpBase, T>, "ShowPopup makes pop-ups");
    Engine::SceneObject& instance = popUpTemplate.Instantiate();
    return InitialisePopup<T>(&instance, std::move(closedCallback));
}

template <typename T>
T* PopUpBase::InitialisePopup(Engine::SceneObject* model, Callback closedCallback)
{
    static_assert(std::is_base_of_v<PopUpBase, T>, "InitialisePopup sets up pop-ups");
    Engine::UI::Canvas* canvas = RootCanvas();
    if (canvas == nullptr || model == nullptr)
    {
        if (canvas == nullptr)
        {
            Engine::Log::Warning("PopUpBase: there is no root canvas, so the pop-up is not shown");
        }
        return nullptr;
    }
    PlaceOnCanvas(*model, *canvas);
    T* popUp = model->GetComponent<T>();
    if (popUp == nullptr)
    {
        return nullptr;
    }
    Announce(*popUp);
    static_cast<PopUpBase*>(popUp)->InitialiseBase(std::move(closedCallback));
    return popUp;
}

} // namespace VLCore
