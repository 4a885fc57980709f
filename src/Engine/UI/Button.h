// A UI button: tells its listeners when it is pressed, released and clicked (released over itself), while it is
// interactable. Listeners are functions, or methods that a component exposed by name (the way content binds a
// screen's "OnDonePressed" to its done button). The button itself exposes "Click", which acts as a tap.
#pragma once

#include "Engine/Scene/Object.h"
#include "Engine/UI/Selectable.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine::UI
{

enum class ButtonEvent
{
    Pressed,
    Released,
    Clicked,
};

class Button : public Selectable
{
public:
    using Callback = std::function<void()>;

    explicit Button(const SelectableSettings& settings = {});

    // Returns a number that RemoveListener takes.
    int AddListener(ButtonEvent event, Callback callback);
    // Calls `target`'s exposed method `method` on the event; a name the target does not expose is reported in the
    // log when the event comes, and the other listeners still run.
    int Bind(ButtonEvent event, Component& target, std::string method);
    void RemoveListener(int id);
    void RemoveAllListeners();

    int AddPressedListener(Callback callback) { return AddListener(ButtonEvent::Pressed, std::move(callback)); }
    int AddReleasedListener(Callback callback) { return AddListener(ButtonEvent::Released, std::move(callback)); }
    int AddClickedListener(Callback callback) { return AddListener(ButtonEvent::Clicked, std::move(callback)); }

    // Runs the click listeners as a tap would, if the button is interactable.
    void Click();

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

protected:
    void Pressed(const PointerEventData& data) override;
    void Released(const PointerEventData& data) override;

private:
    struct Listener
    {
        int id = 0;
        ButtonEvent event = ButtonEvent::Clicked;
        Callback callback;
        Ref<Component> target;
        std::string method;
    };

    void Notify(ButtonEvent event);

    std::vector<Listener> m_listeners;
    int m_nextId = 1;
    bool m_pressAccepted = false;
};

} // namespace Engine::UI
