// How Bullet and a rigid body hand poses to each other: Bullet reads a kinematic body's target here when a step
// begins and reports each awake dynamic body here after the step, which puts the body on the world's list of poses
// to write back. And the block that holds a body's Bullet side. Only the physics layer's sources include this header.
#pragma once

#include "Engine/Physics/BodySlab.h"
#include "Engine/Physics/CollisionEntry.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btMotionState.h>

#include <new>

namespace Engine::Physics
{

class RigidBody::MotionState final : public btMotionState
{
public:
    explicit MotionState(RigidBody& owner) : m_owner(owner) {}

    void getWorldTransform(btTransform& worldTransform) const override { worldTransform = target; }
    void setWorldTransform(const btTransform& /*worldTransform*/) override
    {
        if (m_owner.m_world != nullptr)
        {
            m_owner.m_world->BodyMoved(m_owner);
        }
    }

    btTransform target = btTransform::getIdentity();

private:
    RigidBody& m_owner;
};

// Made from the body slab: bodies made one after another lie one after another (see BodySlab).
struct RigidBody::Parts
{
    Parts(RigidBody& owner, const btRigidBody::btRigidBodyConstructionInfo& info) : motionState(owner), body(info) {}

    static void* operator new(std::size_t size) { return BodySlab::Allocate(size); }
    static void operator delete(void* block) { BodySlab::Free(block); }

    MotionState motionState;
    btRigidBody body;
    CollisionEntry entry;
};

} // namespace Engine::Physics
