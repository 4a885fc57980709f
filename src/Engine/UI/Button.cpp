/*
 * Turns pointer events and scripted taps into calls to a button's listeners. An accepted press
 * sets m_pressAccepted; the click that follows consumes it and goes through Click, which tests
 * interactability again at that moment. All three events end in Notify, which hands them to plain
 * callbacks or looks up a bound method by name when the event comes.
 */
#include "Engine/UI/Button.h"

#include "Engine/Base/Log.h"
#include "Engine/Scene/SceneObject.h"

namespace Engine::UI
{

Button::Button(const SelectableSettings& settings) : Selectable(settings)
{
    ExposeMethod("Click", [this] { Click(); });
}

int Button::AddListener(ButtonEvent event, Callback callback)
{
    const int id = m_nextId++;
    m_listeners.push_back({id, event, std::move(callback), nullptr, {}});
    return id;
}

int Button::Bind(ButtonEvent event, Component& target, std::string method)
{
    const int id = m_nextId++;
    m_listeners.push_back({id, event, {}, &target, std::move(method)});
    return id;
}

void Button::RemoveListener(int id)
{
    std::erase_if(m_listeners, [id](const Listener& listener) { return listener.id == id; });
}

void Button::RemoveAllListeners()
{
    m_listeners.clear();
}

void Button::Click()
{
    if (IsInteractable())
    {
        Notify(ButtonEvent::Clicked);
    }
}

void Button::OnPointerDown(const PointerEventData& data)
{
    // Cleared before the base class runs: if the base accepts the press and calls Pressed, the
    // flag set there must survive this call.
    m_pressAccepted = false;
    Selectable::OnPointerDown(data);
}

void Button::Pressed(const PointerEventData& /*data*/)
{
    m_pressAccepted = true;
    Notify(ButtonEvent::Pressed);
}

void Button::Released(const PointerEventData& /*data*/)
{
    Notify(ButtonEvent::Released);
}

void Button::OnPointerClick(const PointerEventData& /*data*/)
{
    // Only a press that the button took counts: one that began while it could not be used is no click.
    const bool accepted = m_pressAccepted;
    // Cleared before Click, since a listener may destroy the button; it also limits one press to
    // one click.
    m_pressAccepted = false;
    if (accepted)
    {
        Click();
    }
}

void Button::Notify(ButtonEvent event)
{
    // A copy: a listener may add or remove listeners, or destroy the button.
    const std::vector<Listener> listeners = m_listeners;
    const Ref<Component> self(this);
    for (const Listener& listener : listeners)
    {
        if (listener.event != event)
        {
            continue;
        }
        // A callback takes precedence over a target. An entry with neither, such as one whose
        // target reference yields null, is skipped without a warning.
        if (listener.callback)
        {
            listener.callback();
        }
        else if (Component* target = listener.target.Get(); target != nullptr)
        {
            if (const auto* method = target->FindMethod(listener.method); method != nullptr)
            {
                (*method)();
            }
            else
            {
                Log::Warning("button '{}': '{}' exposes no method '{}'", GetSceneObject().Name(),
                             target->GetSceneObject().Name(), listener.method);
            }
        }
        if (self.IsNone())
        {
            return;
        }
    }
}

} // namespace Engine::UI
