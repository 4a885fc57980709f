// The base of every collider: a shape on a scene object that the physics world collides, casts rays against and
// reports contacts for. A collider belongs to the nearest rigid body on its own object or on an object above it,
// and that body carries it (its shape joins the body's); without a body above it the collider is static, and is
// moved to its transform's pose whenever that changes. Triggers and triangle meshes never join a body's shape: they
// stay colliders of their own that follow the body. Sizes follow the transform's world (lossy) scale.
// Every collider has an id, unique in the process, by which the physics world finds it.
#pragma once

#include "Engine/Physics/ShapeQuery.h"
#include "Engine/Scene/Component.h"

#include <memory>
#include <optional>
#include <string>

class btCollisionShape;
class btCollisionObject;

namespace Engine::Physics
{

class PhysicsWorld;
class RigidBody;
struct CollisionEntry;

struct ColliderSettings
{
    Vector3 centre{0.0f}; // offset of the shape in its object's local space (scaled with it)
    bool trigger = false; // reports contacts but pushes nothing
    // Surface behaviour. Bullet combines two colliders' values by multiplying them (rolling friction: each one's
    // rolling friction times the other's friction), so 1 and 1 make 1 and 0.6 and 0.6 make 0.36.
    float friction = 0.6f;
    // Resists rolling, so that capsules and spheres settle instead of rolling on forever. It is a length: the
    // resisting torque is this times the contact force, so keep it to a small share of the radius (sprinkles of
    // radius 0.015 take 0.002); as large as the shape, it holds a piece tilted where it lands.
    float rollingFriction = 0.0f;
    float bounciness = 0.0f;
};

// A shape built for one world scale: Bullet's shape for collisions, the geometry for point queries.
struct BuiltShape
{
    std::shared_ptr<btCollisionShape> shape; // none when no shape can be made
    ShapeGeometry geometry;
    std::string problem; // why there is no shape, for the log
};

class Collider : public Component
{
public:
    ~Collider() override;

    ColliderShape Shape() const { return m_shape; }
    // Unique in the process, never reused; set when the collider is made.
    int Id() const { return m_id; }
    bool IsConvex() const { return m_shape != ColliderShape::TriangleMesh; }

    const Vector3& Centre() const { return m_settings.centre; }
    void SetCentre(const Vector3& centre);
    bool IsTrigger() const { return m_settings.trigger; }
    void SetTrigger(bool trigger);
    float Friction() const { return m_settings.friction; }
    void SetFriction(float friction);
    float RollingFriction() const { return m_settings.rollingFriction; }
    void SetRollingFriction(float rollingFriction);
    float Bounciness() const { return m_settings.bounciness; }
    void SetBounciness(float bounciness);

    // The rigid body that carries or leads this collider, or nullptr when it is static (borrowed for the call).
    RigidBody* AttachedBody() const { return m_body; }
    // In the physics world now (placed at the last synchronisation, not just waiting for the next one).
    bool IsInWorld() const { return m_placement == Placement::Member || m_placement == Placement::Standalone; }

    // The shape's centre and frame in the world, from the transform as it is now.
    Vector3 WorldCentre() const;
    Quaternion WorldRotation() const;

    // The shape at its transform's current world scale (what the world collides once it has synchronised).
    BuiltShape CurrentShape() const { return ShapeAt(ShapeScale()); }
    // The shape at its transform's current pose, for point queries (see ShapeQuery).
    ShapeQuery MakeShapeQuery() const;
    std::optional<SurfacePoint> ClosestPoint(const Vector3& worldPoint, float maxDistance = INFINITE_DISTANCE) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider(ColliderShape shape, const ColliderSettings& settings);

    // The shape for a world scale (absolute per axis for primitives; meshes keep the signs to mirror their points).
    // A collider that cannot make one (a mesh with no triangles) returns no Bullet shape and stays out of the world.
    virtual BuiltShape Build(const Vector3& scale) const = 0;
    // A size or a point list changed: the shape is made again at the next synchronisation.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    enum class Placement
    {
        Out,        // not in a world (inactive, disabled, destroyed, or no shape)
        Pending,    // joined, placed at the next synchronisation
        Member,     // part of m_body's shape
        Standalone, // its own collision object: static, or following m_body
    };

    // The shape built at `scale`, from the cache when it matches. The cache is only replaced while Bullet holds no
    // pointer to it (out of the world), so a query never pulls a shape from under a collision object.
    BuiltShape ShapeAt(const Vector3& scale) const;
    // Replaces the cache with the shape at `scale`; the world calls it only while Bullet holds no pointer to the
    // cached shape. False, with the old shape kept (if any) and one log line, when no shape can be made.
    bool RebuildCache(const Vector3& scale);
    Vector3 ShapeScale() const;
    void NotifySurfaceChanged();

    ColliderShape m_shape;
    ColliderSettings m_settings;
    int m_id;
    PhysicsWorld* m_world = nullptr; // the scene's system: it outlives every component of the scene
    Placement m_placement = Placement::Out;
    bool m_joined = false;       // enabled on an active object: it belongs in the world
    RigidBody* m_body = nullptr; // Member: the body carrying it; Standalone: the body it follows, if any
    int m_childIndex = -1;       // Member: index in the body's compound shape (or 0 when the body uses it alone)
    mutable BuiltShape m_built;
    mutable Vector3 m_builtScale{0.0f};
    mutable bool m_builtValid = false;
    // Standalone only: the collision object and the world's record of it.
    std::unique_ptr<btCollisionObject> m_object;
    std::unique_ptr<CollisionEntry> m_entry;
    // Member on another object than the body's: its pose relative to the body when last placed.
    Vector3 m_relativePosition{0.0f};
    Quaternion m_relativeRotation = Maths::Identity();
};

} // namespace Engine::Physics
