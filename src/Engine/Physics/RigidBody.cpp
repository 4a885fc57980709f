/*
 * Turns a body's settings and pushes into state on one Bullet body and tells the physics world
 * when that body has to be made again. Changes of mass, kind, gravity or continuous collision are
 * stored and passed to the world through MarkChanged, while drag and sleep speed go straight to
 * Bullet. Pushes whose effect depends on mass or inertia call FlushIfChanged first, so they act on
 * the rebuilt body. Until OnEnable has found the world, setters change just the stored settings
 * and the Bullet body.
 */
#include "Engine/Physics/RigidBody.h"

#include "Engine/Physics/BulletConversions.h"
#include "Engine/Physics/CollisionEntry.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBodyMotionState.h"
#include "Engine/Scene/Scene.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace Engine::Physics
{

namespace
{
// Bullet's damping is the share of speed lost per second: a per-second drag d keeps e^-d of it.
btScalar DampingOf(float drag)
{
    // Drag 2 gives 1 - e^-2, about 0.865, so 0.135 of the speed is left after a second. A negative
    // drag counts as 0, as it would otherwise give a negative damping.
    return static_cast<btScalar>(1.0f - std::exp(-std::max(drag, 0.0f)));
}
} // namespace

namespace
{
// Stateless, so one serves every body that has no collider (and every world).
btCollisionShape* EmptyShape()
{
    static btEmptyShape s_empty;
    return &s_empty;
}
} // namespace

// Bullet takes a mass of 0 to mean a static body, hence the floor of 1e-6. The inertia stays zero
// here because there is no shape yet to work it out from.
RigidBody::RigidBody(const BodySettings& settings) : m_settings(settings), m_emptyShape(EmptyShape())
{
    // The motion state is read while the body is made: it is made first, in the same block.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(m_settings.mass, 1e-6f), nullptr, m_emptyShape,
                                                  btVector3(0.0f, 0.0f, 0.0f));
    m_parts = std::make_unique<Parts>(*this, info);
    m_body = &m_parts->body;
    m_motionState = &m_parts->motionState;
    m_entry = &m_parts->entry;
    m_body->setMotionState(m_motionState);
    m_entry->kind = CollisionEntry::Kind::Body;
    m_entry->body = this;
    m_entry->object = m_body;
    // Leads from a bare Bullet object back to the world's record, and through its body field to
    // this component.
    m_body->setUserPointer(m_entry);
}

RigidBody::~RigidBody()
{
    // Destruction runs OnDisable first; this only guards a body torn down some other way.
    if (m_world != nullptr && m_joined)
    {
        m_world->Leave(*this);
    }
}

void RigidBody::OnEnable()
{
    m_world = &GetScene().System<PhysicsWorld>();
    m_world->Join(*this);
}

void RigidBody::OnDisable()
{
    if (m_world != nullptr)
    {
        m_world->Leave(*this);
    }
}

bool RigidBody::IsInWorld() const
{
    // A changed body is out of Bullet until it is made again, but still counts as in the world.
    return m_joined && (m_entry->inBulletWorld || m_dirty);
}

void RigidBody::MarkChanged()
{
    if (m_world != nullptr && m_joined)
    {
        m_world->MarkChanged(*this);
    }
}

void RigidBody::FlushIfChanged()
{
    // Mass and inertia are set when the body is made: make it now when a push needs them.
    if (m_world != nullptr && m_joined && m_dirty)
    {
        // Flushes the whole world, so other changed bodies and pending colliders are dealt with
        // too.
        m_world->Flush();
    }
}

void RigidBody::ApplyDamping()
{
    m_body->setDamping(DampingOf(m_settings.drag), DampingOf(m_settings.angularDrag));
}

void RigidBody::ApplySleepSpeed()
{
    const float speed = std::max(m_settings.sleepSpeed, 0.0f);
    // Spin w moves a point at radius r at speed w * r, so the limit is divided by the radius: 0.3
    // allows 0.6 rad/s at radius 0.5 and 6 rad/s at 0.05. The radius must be above 0, and a new
    // radius needs this call again.
    m_body->setSleepingThresholds(speed, speed / m_boundingRadius);
}

void RigidBody::SetMass(float mass)
{
    if (mass == m_settings.mass)
    {
        return;
    }
    m_settings.mass = mass;
    MarkChanged();
}

void RigidBody::SetKinematic(bool kinematic)
{
    if (kinematic == m_settings.kinematic)
    {
        return;
    }
    m_settings.kinematic = kinematic;
    if (!kinematic)
    {
        m_body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        m_body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        // The record holds its own copy of the linear velocity, which has to change along with
        // Bullet's.
        m_entry->velocityAtStepStart = Vector3(0.0f);
    }
    MarkChanged();
}

void RigidBody::SetUseGravity(bool useGravity)
{
    if (useGravity == m_settings.useGravity)
    {
        return;
    }
    m_settings.useGravity = useGravity;
    MarkChanged();
}

void RigidBody::SetDrag(float drag)
{
    m_settings.drag = drag;
    ApplyDamping();
}

void RigidBody::SetAngularDrag(float angularDrag)
{
    m_settings.angularDrag = angularDrag;
    ApplyDamping();
}

void RigidBody::SetSleepSpeed(float sleepSpeed)
{
    m_settings.sleepSpeed = sleepSpeed;
    ApplySleepSpeed();
}

void RigidBody::SetContinuousCollision(bool continuousCollision)
{
    if (continuousCollision == m_settings.continuousCollision)
    {
        return;
    }
    m_settings.continuousCollision = continuousCollision;
    MarkChanged();
}

Vector3 RigidBody::Velocity() const
{
    // Bullet keeps the last motion of a kinematic body that fell asleep; asleep, it has not moved for a while.
    if (m_settings.kinematic && IsSleeping())
    {
        return Vector3(0.0f);
    }
    return FromBullet(m_body->getLinearVelocity());
}

void RigidBody::SetVelocity(const Vector3& velocity)
{
    if (m_settings.kinematic)
    {
        return;
    }
    m_body->setLinearVelocity(ToBullet(velocity));
    m_entry->velocityAtStepStart = velocity;
    // Bullet does not move a sleeping body, so without this the new velocity would have no effect
    // on one.
    m_body->activate(true);
}

Vector3 RigidBody::AngularVelocity() const
{
    if (m_settings.kinematic && IsSleeping())
    {
        return Vector3(0.0f);
    }
    return FromBullet(m_body->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(const Vector3& angularVelocity)
{
    if (m_settings.kinematic)
    {
        return;
    }
    m_body->setAngularVelocity(ToBullet(angularVelocity));
    m_body->activate(true);
}

void RigidBody::AddForce(const Vector3& force)
{
    if (m_settings.kinematic)
    {
        return;
    }
    // Bullet just sums forces until the step and needs no mass for that, so there is no flush
    // here.
    m_body->applyCentralForce(ToBullet(force));
    m_body->activate(true);
}

void RigidBody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint)
{
    if (m_settings.kinematic)
    {
        return;
    }
    FlushIfChanged();
    // Bullet wants the arm from the centre of mass, in world axes. With the centre at (1, 0, 0), a
    // force (3, 0, 0) at (1, 2, 0) has the arm (0, 2, 0) and adds the torque (0, 0, -6).
    m_body->applyForce(ToBullet(force), ToBullet(worldPoint) - m_body->getCenterOfMassPosition());
    m_body->activate(true);
}

void RigidBody::AddTorque(const Vector3& torque)
{
    if (m_settings.kinematic)
    {
        return;
    }
    FlushIfChanged();
    m_body->applyTorque(ToBullet(torque));
    m_body->activate(true);
}

void RigidBody::AddImpulse(const Vector3& impulse)
{
    if (m_settings.kinematic)
    {
        return;
    }
    FlushIfChanged();
    m_body->applyCentralImpulse(ToBullet(impulse));
    // Read back after the push, since Bullet has divided by the mass: an impulse of 6 on mass 2
    // turns speed 1 into 4.
    m_entry->velocityAtStepStart = FromBullet(m_body->getLinearVelocity());
    m_body->activate(true);
}

void RigidBody::AddImpulseAtPosition(const Vector3& impulse, const Vector3& worldPoint)
{
    if (m_settings.kinematic)
    {
        return;
    }
    FlushIfChanged();
    m_body->applyImpulse(ToBullet(impulse), ToBullet(worldPoint) - m_body->getCenterOfMassPosition());
    m_entry->velocityAtStepStart = FromBullet(m_body->getLinearVelocity());
    m_body->activate(true);
}

bool RigidBody::IsSleeping() const
{
    // A body that has left the world may keep its old activation state, so it has to be joined to
    // count as asleep.
    return m_joined && m_body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep()
{
    // Bullet keeps velocities through sleep; left in place, they would carry the body on when it
    // wakes.
    m_body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    m_body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    m_body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp()
{
    m_body->activate(true);
}

} // namespace Engine::Physics
