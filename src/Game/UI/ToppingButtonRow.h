// Lays the topping buttons out in one centred row, however many the level offers, and sizes the tray behind them to
// fit. A row too wide for the screen is drawn closer together and smaller. It sits on the object the buttons are
// made under and places them after each frame, so that buttons made during a frame are in their places when it is
// drawn and when the next presses arrive.
#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"

#include <utility>
#include <vector>

namespace Engine::UI
{
class Rectangle;
}

class ToppingButtonRow : public Engine::Component
{
public:
    // Editor data, in canvas units.
    struct Settings
    {
        // From the middle of one button to the middle of the next.
        float spacing = 220.0f;
        // The room kept free at either side of the screen (of the parent's rectangle).
        float sideMargin = 40.0f;
        // The tray behind the row, none to leave it alone; it is as wide as the row plus `trayPadding`, and never
        // narrower than `minimumTrayWidth`.
        Engine::Ref<Engine::UI::Rectangle> tray;
        float trayPadding = 80.0f;
        float minimumTrayWidth = 320.0f;
    };

    ToppingButtonRow() = default;
    explicit ToppingButtonRow(Settings settings) : m_settings(std::move(settings)) {}

    // Places the buttons now: the active children that are not being destroyed, in sibling order, left to right.
    void ApplyLayout();
    void OnAfterFrame() override { ApplyLayout(); }
    void OnEnable() override { ApplyLayout(); }

    const Settings& GetSettings() const { return m_settings; }
    // The buttons' scale in the current layout: 1 unless the row had to shrink to fit.
    float ButtonScale() const { return m_buttonScale; }

private:
    Settings m_settings;
    // The buttons last laid out and the scale given to them: a button's scale is set only when either changes, so
    // that its own press squash is left alone.
    std::vector<Engine::Ref<Engine::SceneObject>> m_laidOut;
    float m_buttonScale = 1.0f;
};
