#include "Game/Input/TouchArea.h"

#include "Engine/Scene/Scene.h"

void TouchArea::OnPointerDown(const Engine::UI::PointerEventData& /*data*/)
{
    s_pressed = true;
    SendInputEvent(PressType::DOWN);
}

void TouchArea::OnPointerUp(const Engine::UI::PointerEventData& /*data*/)
{
    s_pressed = false;
    SendInputEvent(PressType::UP);
}

void TouchArea::OnFrame()
{
    // The UI delivers this frame's releases before OnFrame, so a release it did deliver has cleared s_pressed.
    if (m_workInScreenTransition && s_pressed && GetScene().GetPointers().GetUp(0))
    {
        s_pressed = false;
        SendInputEvent(PressType::UP);
        m_workInScreenTransition = false;
    }
}

void TouchArea::BuildMesh(Engine::UI::UIMesh& /*mesh*/, const Engine::UI::MeshContext& /*context*/) const {}
