/*
 * SetPosition does all the placing: once from OnStart, then from OnFrame while following is on.
 * The setters only store values, which take effect at the next SetPosition.
 */
#include "UserInterface/Positioning/UIFollowWorldSpaceObject.h"

#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "UserInterface/Positioning/CanvasPositioningExtensions.h"
#include "UserInterface/Screens/ScreenManager.h"

namespace VLUserInterface
{

UIFollowWorldSpaceObject::UIFollowWorldSpaceObject(const Settings& settings)
    : m_followTarget(settings.followTarget), m_canvas(settings.canvas), m_follow(settings.follow),
      m_offset(settings.offset)
{
}

void UIFollowWorldSpaceObject::SetCanvas(Engine::UI::Canvas* canvas)
{
    m_canvas = canvas;
}

void UIFollowWorldSpaceObject::SetTarget(Engine::Transform* target)
{
    // A null target clears the reference; SetPosition then returns early and the element stays
    // where it was.
    m_followTarget = target != nullptr ? &target->GetSceneObject() : nullptr;
}

void UIFollowWorldSpaceObject::SetPosition()
{
    const Engine::SceneObject* target = m_followTarget.Get();
    const Engine::UI::Canvas* canvas = m_canvas.Get();
    // Before a camera exists (or after the last one went) there is nothing to follow.
    if (target == nullptr || canvas == nullptr || Engine::Camera::Main() == nullptr)
    {
        return;
    }
    const Engine::Vector3 p =
        CanvasPositioningExtensions::WorldToCanvasPosition(*canvas, target->GetTransform().Position());
    // The offset is added after projection, so it stays the same at any camera distance: (480, 0)
    // with offset (0, 40) gives (480, 40, 0).
    GetTransform().SetLocalPosition({p.x + m_offset.x, p.y + m_offset.y, 0.0f});
}

void UIFollowWorldSpaceObject::OnStart()
{
    // A canvas set before the start takes precedence over the screen manager's.
    if (m_canvas.IsNone())
    {
        m_canvas = ScreenManager::Instance()->GetCanvas();
    }
    SetPosition();
}

void UIFollowWorldSpaceObject::OnFrame()
{
    if (m_follow)
    {
        SetPosition();
    }
}

} // namespace VLUserInterface
