// A rigid body: gives its object mass and lets the physics world move it. A dynamic body falls, collides and writes
// its pose back to its transform after each step; a kinematic body follows its transform each step and pushes
// dynamic bodies out of its way. The body's shape is made of the colliders on its object and below it (up to the
// next body down); a body without colliders moves but touches nothing.
#pragma once

#include "Engine/Scene/Component.h"

#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace Engine::Physics
{

class Collider;
class PhysicsWorld;
struct CollisionEntry;

struct BodySettings
{
    float mass = 1.0f; // must be above 0; kinematic bodies ignore it
    bool kinematic = false;
    bool useGravity = true;
    // Drag per second: speed falls by a factor e^-drag each second (2 halves it in about a third of a second).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // The body may sleep once its speed, and the speed that spinning gives its outermost point, stay below this
    // for a second (units per second). Measuring spin at the body's edge treats small and large bodies alike.
    float sleepSpeed = 0.3f;
    // Sweeps fast bodies through their motion so that they cannot pass through thin things in one step. Costs a
    // shape cast per body and step while the body moves more than its own thickness per step.
    bool continuousCollision = false;
};

class RigidBody : public Component
{
public:
    explicit RigidBody(const BodySettings& settings = {});
    ~RigidBody() override;

    float Mass() const { return m_settings.mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return m_settings.kinematic; }
    // Turning dynamic starts the body at rest: the speed at which its transform was moved while it was kinematic
    // pushed other bodies but is not momentum of its own.
    void SetKinematic(bool kinematic);
    bool UsesGravity() const { return m_settings.useGravity; }
    void SetUseGravity(bool useGravity);
    float Drag() const { return m_settings.drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_settings.angularDrag; }
    void SetAngularDrag(float angularDrag);
    float SleepSpeed() const { return m_settings.sleepSpeed; }
    void SetSleepSpeed(float sleepSpeed);
    bool UsesContinuousCollision() const { return m_settings.continuousCollision; }
    void SetContinuousCollision(bool continuousCollision);

    // World-space velocity in units per second; a kinematic body's is the speed its transform moved at in the last
    // step. Setting it on a kinematic body does nothing.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    // Radians per second about a world axis.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);

    // A force (mass x acceleration) that acts through the next physics step, at the body's origin or at a point.
    void AddForce(const Vector3& force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint);
    void AddTorque(const Vector3& torque);
    // A change of momentum at once (mass x velocity change). Forces and impulses wake a sleeping body; kinematic
    // bodies ignore them.
    void AddImpulse(const Vector3& impulse);
    void AddImpulseAtPosition(const Vector3& impulse, const Vector3& worldPoint);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // The colliders that make up this body's shape, in the order of its compound shape (borrowed for the call).
    const std::vector<Collider*>& Colliders() const { return m_members; }
    bool IsInWorld() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    class MotionState;
    struct Parts;

    void MarkChanged();
    void FlushIfChanged();
    void ApplyDamping();
    void ApplySleepSpeed();

    BodySettings m_settings;
    std::unique_ptr<Parts> m_parts; // the Bullet body, its motion state and the world's record, in one block
    btRigidBody* m_body;            // in m_parts
    MotionState* m_motionState;     // in m_parts
    CollisionEntry* m_entry;        // in m_parts
    btCollisionShape* m_emptyShape; // shared by every body without colliders
    std::unique_ptr<btCompoundShape> m_compound;
    std::vector<Collider*> m_members;   // colliders that make up its shape
    std::vector<Collider*> m_followers; // standalone colliders below it (triggers, triangle meshes)
    PhysicsWorld* m_world = nullptr;    // the scene's system: it outlives every component of the scene
    bool m_joined = false;              // enabled on an active object: colliders below may join it
    bool m_dirty = false;               // its shape or mass must be made again before the next step
    float m_boundingRadius = 0.5f;      // of its shape around its origin, for the sleep test
};

} // namespace Engine::Physics
