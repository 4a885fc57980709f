// Drag-to-steer: while pointer 0 is held, the drag from where it went down, mapped onto the ground plane (screen x
// to world x, screen y to world z), pushes the rigid body on the same object with a steady force each physics
// step, and can turn the body to face the way it is pushed. Only the drag's direction counts, not its length.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"

namespace Engine
{
class Camera;
namespace Physics
{
class RigidBody;
}
} // namespace Engine

namespace VLGameplay
{

class InfinityControls : public Engine::Component
{
public:
    // Used as a factor on the force.
    enum class Direction : int
    {
        NON_INVERT = 1,
        INVERT = -1,
    };

    // Editor data.
    struct Settings
    {
        float speed = 10.0f;
        float rotationLerp = 0.5f; // share of the turn towards the push made each physics step
        Direction direction = Direction::NON_INVERT;
        bool setLookAt = false;
    };

    InfinityControls() = default;
    explicit InfinityControls(const Settings& settings);

    void OnCreate() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

    Engine::Vector3 GetMoveDirecrtion() const { return m_directionVec; }
    float GetSpeed() const { return m_speed; }

    // Pushes the body along dir x speed x direction for one fixed step and, with setLookAt, turns it towards
    // that push. A zero dir does nothing.
    void MoveInDirection(const Engine::Vector3& dir);

private:
    // Pointer 0 in viewport coordinates (0..1 on both axes): of the main camera when there is one, else of the
    // pointers' screen.
    Engine::Vector3 PointerViewportPosition();

    float m_speed = 10.0f;
    float m_rotationLerp = 0.5f;
    Direction m_direction = Direction::NON_INVERT;
    bool m_setLookAt = false;
    Engine::Ref<Engine::Physics::RigidBody> m_body;
    Engine::Ref<Engine::Camera> m_camera;
    Engine::Vector3 m_initialMousePress{0.0f};
    Engine::Vector3 m_directionVec{0.0f};
};

} // namespace VLGameplay
