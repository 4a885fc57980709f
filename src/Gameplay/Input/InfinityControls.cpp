/*
 * Splits steering between two callbacks: OnFrame turns the drag of pointer 0 into a unit direction
 * in m_directionVec, and OnPhysicsStep hands that to MoveInDirection, which pushes and optionally
 * turns the object. OnCreate has to run first to find the body; without one the push is skipped,
 * but the optional turn still happens.
 */
#include "Gameplay/Input/InfinityControls.h"

#include "Engine/Physics/RigidBody.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Scene.h"

namespace VLGameplay
{

InfinityControls::InfinityControls(const Settings& settings)
    : m_speed(settings.speed), m_rotationLerp(settings.rotationLerp), m_direction(settings.direction),
      m_setLookAt(settings.setLookAt)
{
}

void InfinityControls::OnCreate()
{
    m_body = GetComponent<Engine::Physics::RigidBody>();
    m_camera = Engine::Camera::Main();
}

void InfinityControls::OnFrame()
{
    const Engine::Pointers& pointers = GetScene().GetPointers();
    if (pointers.GetDown(0))
    {
        m_initialMousePress = PointerViewportPosition();
    }
    if (!pointers.GetHeld(0))
    {
        // Clearing on release is what ends the push; a direction left here would be applied again
        // at each physics step.
        m_directionVec = Engine::Vector3(0.0f);
        return;
    }
    // Each axis is scaled by its own screen side: on a 1000 x 2000 screen a drag of 100 pixels
    // along both axes gives (0.1, 0.05), which leans towards x.
    const Engine::Vector3 drag = PointerViewportPosition() - m_initialMousePress;
    const Engine::Vector2 flat(drag.x, drag.y);
    // No drag yet (the press frame, or back at the start point): no direction rather than a NaN one.
    const float length = glm::length(flat);
    const Engine::Vector2 v = length > 0.0f ? flat / length : Engine::Vector2(0.0f);
    m_directionVec = Engine::Vector3(v.x, 0.0f, v.y);
}

void InfinityControls::OnPhysicsStep()
{
    MoveInDirection(m_directionVec);
}

void InfinityControls::MoveInDirection(const Engine::Vector3& dir)
{
    if (dir == Engine::Vector3(0.0f))
    {
        return;
    }
    const auto factor = static_cast<float>(static_cast<int>(m_direction));
    if (Engine::Physics::RigidBody* body = m_body.Get(); body != nullptr)
    {
        // Speed 10 and a step of 0.02 give a unit direction a force of 0.2, so changing the
        // physics step changes the push.
        body->AddForce(dir * m_speed * factor * GetScene().GetClock().FixedStep());
    }
    if (m_setLookAt)
    {
        const Engine::Vector3 d = dir * factor;
        const Engine::Vector3 flat(d.x, 0.0f, d.z);
        // A push straight up or down has no heading on the ground plane: keep the current one.
        if (flat == Engine::Vector3(0.0f))
        {
            return;
        }
        Engine::Transform& transform = GetTransform();
        transform.SetRotation(
            Engine::Maths::Slerp(transform.Rotation(), Engine::Maths::LookRotation(flat), m_rotationLerp));
    }
}

Engine::Vector3 InfinityControls::PointerViewportPosition()
{
    const Engine::Pointers& pointers = GetScene().GetPointers();
    const Engine::Vector2 position = pointers.Position(0);
    // Looked up again while empty, so a main camera that appears after OnCreate is still picked
    // up.
    if (m_camera.IsNone())
    {
        m_camera = Engine::Camera::Main();
    }
    if (const Engine::Camera* camera = m_camera.Get(); camera != nullptr)
    {
        return camera->ScreenToViewportPoint({position.x, position.y, 0.0f});
    }
    const Engine::Vector2Int size = pointers.ScreenSize();
    const float width = size.x > 0 ? static_cast<float>(size.x) : 1.0f;
    const float height = size.y > 0 ? static_cast<float>(size.y) : 1.0f;
    return {position.x / width, position.y / height, 0.0f};
}

} // namespace VLGameplay
