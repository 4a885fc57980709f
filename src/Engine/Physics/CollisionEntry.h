// The physics world's record of one Bullet collision object: a rigid body with the colliders that make up its
// shape, or a collider that stands on its own (static, or following a body it cannot be part of). Each collision
// object's user pointer leads back to its record. Only the physics layer's sources include this header.
#pragma once

#include "Engine/Base/Maths.h"

#include <cstdint>

class btCollisionObject;

namespace Engine
{
class Transform;
}

namespace Engine::Physics
{

class Collider;
class RigidBody;

struct CollisionEntry
{
    enum class Kind : std::uint8_t
    {
        Body,
        Standalone,
    };

    Kind kind = Kind::Standalone;
    RigidBody* body = nullptr;    // Body: the body; Standalone: the body it follows, or nullptr when static
    Collider* collider = nullptr; // Standalone: the collider
    btCollisionObject* object = nullptr;
    Transform* transform = nullptr;    // the object whose pose the collision object takes
    Matrix4 syncedMatrix{0.0f};        // that transform's world matrix when it was last pushed or pulled
    Vector3 syncedScale{1.0f};         // its world scale then
    Vector3 velocityAtStepStart{0.0f}; // dynamic bodies: the velocity the last step ended with
    int layer = 0;                     // the layer the broadphase filter last saw
    int listIndex = -1;                // position in the world's list of entries
    bool inBulletWorld = false;
    bool woken = false; // standalone: moved this step, so it wakes what it touches

    // Neither a body nor led by one: two static colliders never meet.
    bool IsStatic() const { return kind == Kind::Standalone && body == nullptr; }
    // The body this record stands for or follows.
    RigidBody* OwnerBody() const { return body; }
};

} // namespace Engine::Physics
