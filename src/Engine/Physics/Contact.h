// What a component hears in OnContactBegin: two colliders started touching in the last physics step. Each side gets
// its own view: the collider of its own, the other collider, the other object, where they touch and how fast they
// met. Delivered once per pair, after the step in which they start touching, to the components of both colliders'
// objects (and of their bodies' objects, when those differ).
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Scene/Object.h"
#include "Engine/Scene/SceneObject.h"

#include <vector>

namespace Engine::Physics
{

struct ContactPoint
{
    Vector3 point{0.0f};     // world space, midway between the two surfaces
    Vector3 normal{0.0f};    // unit, from the other collider towards this side's collider
    float separation = 0.0f; // negative while the surfaces overlap
};

struct Contact
{
    Ref<Collider> collider; // this side's collider
    Ref<Collider> otherCollider;
    Ref<SceneObject> otherObject;     // the other collider's object
    Ref<RigidBody> otherBody;         // the body carrying or leading the other collider; none when it is static
    std::vector<ContactPoint> points; // at least one
    Vector3 normal{0.0f};             // the points' normals averaged: the direction this side is pushed
    // This side's velocity minus the other side's, as the step began (a kinematic body's: its motion in the step;
    // static colliders: zero). Its component along -normal is the speed of the impact.
    Vector3 relativeVelocity{0.0f};
};

} // namespace Engine::Physics
