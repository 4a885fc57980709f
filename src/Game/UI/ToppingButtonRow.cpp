/*
 * Gathers the active child buttons, works out one scale that fits them into the parent's width,
 * then places them around the row's centre and sizes the tray from the same step. The result is
 * remembered, so the next pass can tell whether the scales need writing again.
 */
#include "Game/UI/ToppingButtonRow.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Rectangle.h"

#include <algorithm>

void ToppingButtonRow::ApplyLayout()
{
    std::vector<Engine::Ref<Engine::SceneObject>> buttons;
    for (Engine::Transform* child : GetTransform().Children())
    {
        Engine::SceneObject& object = child->GetSceneObject();
        if (object.IsActiveSelf() && !object.IsBeingDestroyed())
        {
            buttons.emplace_back(object);
        }
    }
    const float count = static_cast<float>(buttons.size());

    // The row shrinks to the room the screen has (the parent's width, less the margins).
    float scale = 1.0f;
    if (const Engine::Transform* parent = GetTransform().Parent(); parent != nullptr && count > 0.0f)
    {
        const float room =
            Engine::UI::Rectangle::FrameOf(parent->GetSceneObject()).rect.Size().x - 2.0f * m_settings.sideMargin;
        const float natural = count * m_settings.spacing;
        // With the default spacing and margins, five buttons need 1100; a parent 1000 wide leaves
        // 920, so the scale is about 0.84 and the step 184.
        if (room > 0.0f && natural > room)
        {
            scale = room / natural;
        }
    }
    const float step = m_settings.spacing * scale;
    // Compared before both members are overwritten below. A different order of the same buttons
    // also counts as a change.
    const bool changed = scale != m_buttonScale || buttons != m_laidOut;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        Engine::Transform& transform = buttons[i]->GetTransform();
        // Offsets are symmetric about zero: three buttons at step 220 stand at -220, 0 and 220.
        const float x = (static_cast<float>(i) - (count - 1.0f) * 0.5f) * step;
        transform.SetLocalPosition({x, 0.0f, transform.LocalPosition().z});
        if (changed)
        {
            transform.SetLocalScale({scale, scale, 1.0f});
        }
    }
    m_laidOut = std::move(buttons);
    m_buttonScale = scale;

    if (Engine::UI::Rectangle* tray = m_settings.tray.Get(); tray != nullptr)
    {
        // One button at full size gives 220 + 80 = 300, which the default minimum raises to 320.
        const float width = std::max(count * step + m_settings.trayPadding, m_settings.minimumTrayWidth);
        tray->SetSizeDelta({width, tray->SizeDelta().y});
    }
}
