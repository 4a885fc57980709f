/*
 * Ties a collider to its scene's physics world and keeps the shape last built for it. OnCreate
 * finds the world and registers, OnEnable and OnDisable join and leave it, and OnDestroy
 * unregisters and drops the pointer, so the enabling calls rely on OnCreate having run. Setters
 * store their value and tell the world if there is one. Point queries use the transform's present
 * pose and reuse the cached shape while its scale matches.
 */
#include "Engine/Physics/Collider.h"

#include "Engine/Base/Log.h"
#include "Engine/Physics/CollisionEntry.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

#include <btBulletCollisionCommon.h>

namespace Engine::Physics
{

namespace
{
int NextColliderId()
{
    static int s_lastId = 0;
    return ++s_lastId;
}
} // namespace

Collider::Collider(ColliderShape shape, const ColliderSettings& settings)
    : m_shape(shape), m_settings(settings), m_id(NextColliderId())
{
}

Collider::~Collider()
{
    // Destruction runs OnDisable and OnDestroy first; this only guards a collider torn down some other way.
    if (m_world != nullptr)
    {
        // Leaving comes before unregistering, the same order as OnDisable followed by OnDestroy.
        if (m_joined)
        {
            m_world->Leave(*this);
        }
        m_world->Unregister(*this);
    }
}

void Collider::OnCreate()
{
    m_world = &GetScene().System<PhysicsWorld>();
    m_world->Register(*this);
}

void Collider::OnEnable()
{
    m_world->Join(*this);
}

void Collider::OnDisable()
{
    m_world->Leave(*this);
}

void Collider::OnDestroy()
{
    m_world->Unregister(*this);
    m_world = nullptr;
}

void Collider::SetCentre(const Vector3& centre)
{
    if (centre == m_settings.centre)
    {
        return;
    }
    m_settings.centre = centre;
    ShapeChanged();
}

void Collider::SetTrigger(bool trigger)
{
    if (trigger == m_settings.trigger)
    {
        return;
    }
    m_settings.trigger = trigger;
    // The outline stays the same, but a trigger cannot be part of a body's shape, so the change
    // takes the same path as a new shape.
    ShapeChanged();
}

void Collider::SetFriction(float friction)
{
    m_settings.friction = friction;
    NotifySurfaceChanged();
}

void Collider::SetRollingFriction(float rollingFriction)
{
    m_settings.rollingFriction = rollingFriction;
    NotifySurfaceChanged();
}

void Collider::SetBounciness(float bounciness)
{
    m_settings.bounciness = bounciness;
    NotifySurfaceChanged();
}

void Collider::ShapeChanged()
{
    if (m_world != nullptr)
    {
        m_world->ShapeChanged(*this);
    }
    else
    {
        // With no world to tell, marking the cache stale is enough: the next ShapeAt or
        // RebuildCache builds from the new settings.
        m_builtValid = false;
    }
}

void Collider::NotifySurfaceChanged()
{
    if (m_world != nullptr)
    {
        m_world->SurfaceChanged(*this);
    }
}

Vector3 Collider::WorldCentre() const
{
    return GetTransform().TransformPoint(m_settings.centre);
}

Quaternion Collider::WorldRotation() const
{
    return GetTransform().Rotation();
}

Vector3 Collider::ShapeScale() const
{
    return GetTransform().LossyScale();
}

BuiltShape Collider::ShapeAt(const Vector3& scale) const
{
    if (m_builtValid && m_builtScale == scale)
    {
        return m_built;
    }
    BuiltShape built = Build(scale);
    // While the collider is in the world the new shape goes to the caller only, so queries at a
    // scale that differs from the cached one build again on each call. A failed build is not
    // cached either.
    if (!IsInWorld() && built.shape != nullptr)
    {
        m_built = built;
        m_builtScale = scale;
        m_builtValid = true;
    }
    return built;
}

bool Collider::RebuildCache(const Vector3& scale)
{
    if (m_builtValid && m_builtScale == scale)
    {
        return true;
    }
    BuiltShape built = Build(scale);
    if (built.shape == nullptr)
    {
        Log::Error("the collider on '{}' has no shape{}{}", GetSceneObject().Name(), built.problem.empty() ? "" : ": ",
                   built.problem);
        // A shape still valid from an earlier scale counts as usable, so the answer is false only
        // when there is none.
        return m_builtValid;
    }
    m_built = std::move(built);
    m_builtScale = scale;
    m_builtValid = true;
    return true;
}

ShapeQuery Collider::MakeShapeQuery() const
{
    BuiltShape built = ShapeAt(ShapeScale());
    if (built.shape == nullptr)
    {
        return {};
    }
    // The geometry is moved out of a local copy, which leaves the cached one whole. The id goes
    // along with the pose taken now, so later movement of the transform does not alter the query's
    // centre or rotation.
    return ShapeQuery(std::move(built.geometry), WorldCentre(), WorldRotation(), m_id);
}

std::optional<SurfacePoint> Collider::ClosestPoint(const Vector3& worldPoint, float maxDistance) const
{
    return MakeShapeQuery().ClosestPoint(worldPoint, maxDistance);
}

} // namespace Engine::Physics
