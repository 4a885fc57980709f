// The physics world. Index:
//   [SECTION] Bullet set-up: the stepped world and the pair filter
//   [SECTION] Settings and the collision matrix
//   [SECTION] Joining and leaving
//   [SECTION] Placing colliders and making bodies
//   [SECTION] Transforms in
//   [SECTION] The step: poses out, contacts
//   [SECTION] Queries
#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Base/Assert.h"
#include "Engine/Base/Log.h"
#include "Engine/Physics/BulletConversions.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/CollisionEntry.h"
#include "Engine/Physics/Contact.h"
#include "Engine/Physics/ContactTracker.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/RigidBodyMotionState.h"
#include "Engine/Scene/Transform.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace Engine::Physics
{

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] Bullet set-up: the stepped world and the pair filter
// ---------------------------------------------------------------------------------------------------------------

// Takes one scene physics step as a fixed number of equal substeps. Bullet's own stepSimulation keeps a remainder
// between calls and can turn 1/60 s into one or three substeps by rounding; the scene's clock already keeps time,
// so here every call is exactly `substeps` substeps, with kinematic targets taken once and gravity applied once,
// as Bullet does for a whole call.
class SteppedWorld final : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void StepExactly(btScalar step, int substeps)
    {
        saveKinematicState(step);
        applyGravity();
        const btScalar substep = step / static_cast<btScalar>(substeps);
        for (int i = 0; i < substeps; ++i)
        {
            internalSingleStepSimulation(substep);
        }
        synchronizeMotionStates();
        clearForces();
    }
};

namespace
{
const CollisionEntry* EntryOf(const btBroadphaseProxy* proxy)
{
    return static_cast<const CollisionEntry*>(
        static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

// Decides which collision objects may meet: never two static colliders, never a body and what follows it (or two
// followers of one body), and otherwise as the collision matrix says for their layers. Bullet's own rule would
// also keep kinematic objects from meeting static ones; the game needs exactly those contacts.
class PairFilter final : public btOverlapFilterCallback
{
public:
    explicit PairFilter(const std::array<LayerMask, Layers::COUNT>& matrix) : m_matrix(matrix) {}

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const CollisionEntry* a = EntryOf(proxy0);
        const CollisionEntry* b = EntryOf(proxy1);
        if (a == nullptr || b == nullptr)
        {
            return false;
        }
        if (a->IsStatic() && b->IsStatic())
        {
            return false;
        }
        if (a->OwnerBody() != nullptr && a->OwnerBody() == b->OwnerBody())
        {
            return false;
        }
        if (a->layer < 0 || a->layer >= Layers::COUNT)
        {
            return false;
        }
        return (m_matrix[static_cast<size_t>(a->layer)] & Layers::MaskOf(b->layer)) != 0;
    }

private:
    const std::array<LayerMask, Layers::COUNT>& m_matrix;
};

constexpr int ALL_GROUPS = btBroadphaseProxy::AllFilter;
constexpr int DEFAULT_GROUP = btBroadphaseProxy::DefaultFilter;
// The smallest mass a dynamic body takes; a mass at or below zero would make it immovable without being kinematic.
constexpr float MINIMUM_MASS = 1e-6f;

void ApplySurface(btCollisionObject& object, const Collider& collider)
{
    object.setFriction(collider.Friction());
    object.setRollingFriction(collider.RollingFriction());
    object.setRestitution(collider.Bounciness());
}

class BoundsVisitor final : public btBroadphaseAabbCallback
{
public:
    bool process(const btBroadphaseProxy* proxy) override
    {
        found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<btCollisionObject*> found;
};

// A collider's pose in its body's frame, built from the local poses between them. Exact, so that it changes only
// when something moves the collider relative to the body: world poses would drift by rounding as the body moves.
void RelativePose(const Collider& member, const RigidBody& body, Vector3& position, Quaternion& rotation)
{
    Vector3 p = member.Centre();
    Quaternion r = Maths::Identity();
    for (const Transform* t = &member.GetTransform(); t != nullptr && t != &body.GetTransform(); t = t->Parent())
    {
        p = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * p);
        r = t->LocalRotation() * r;
    }
    position = body.GetTransform().LossyScale() * p;
    rotation = glm::normalize(r);
}

int Depth(const Transform& transform)
{
    int depth = 0;
    for (const Transform* t = transform.Parent(); t != nullptr; t = t->Parent())
    {
        ++depth;
    }
    return depth;
}
} // namespace

PhysicsWorld::PhysicsWorld(Scene& scene, const PhysicsSettings& settings) : m_scene(scene), m_settings(settings)
{
    m_collisionMatrix.fill(Layers::ALL);
    // Bullet keeps these two as process-wide values; every world sets the same.
    gDbvtMargin = BROADPHASE_MARGIN;
    gDeactivationTime = SLEEP_DELAY_SECONDS;

    m_configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_configuration.get());
    m_filter = std::make_unique<PairFilter>(m_collisionMatrix);
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_filter.get());
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_bullet =
        std::make_unique<SteppedWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(), m_configuration.get());
    m_bullet->setGravity(ToBullet(m_settings.gravity));
    // Sleeping bodies and resting colliders keep their broadphase boxes; the world updates a box itself when it
    // moves something, so a settled world does not recompute thousands of boxes each substep.
    m_bullet->setForceUpdateAllAabbs(false);
    // Overlaps are undone by moving bodies apart, never by giving them speed: by default Bullet adds speed for any
    // overlap shallower than 0.04, more than a sprinkle is thick, and small pieces pop off what they rest on. The
    // position pass then takes 0.8 of the overlap per substep (Bullet's 0.2 lets piles sink into the ground).
    m_bullet->getSolverInfo().m_splitImpulse = 1;
    m_bullet->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    m_bullet->getSolverInfo().m_erp2 = 0.8f;
    m_contacts = std::make_unique<ContactTracker>();
    SetSubsteps(m_settings.substeps);
    SetSolverIterations(m_settings.solverIterations);
}

PhysicsWorld::~PhysicsWorld()
{
    // The scene's objects went first and took their bodies and colliders out; anything left is only unhooked.
    for (int i = m_bullet->getNumCollisionObjects() - 1; i >= 0; --i)
    {
        m_bullet->removeCollisionObject(m_bullet->getCollisionObjectArray()[i]);
    }
    for (CollisionEntry* entry : m_entries)
    {
        entry->inBulletWorld = false;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] Settings and the collision matrix
// ---------------------------------------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vector3& gravity)
{
    m_settings.gravity = gravity;
    m_bullet->setGravity(ToBullet(gravity));
    // Bullet hands the new gravity to awake bodies only; sleeping ones would keep the old one.
    for (CollisionEntry* entry : m_entries)
    {
        if (entry->kind == CollisionEntry::Kind::Body && entry->body->UsesGravity() && !entry->body->IsKinematic())
        {
            entry->body->m_body->setGravity(ToBullet(gravity));
            entry->body->m_body->activate(true);
        }
    }
}

void PhysicsWorld::SetSubsteps(int substeps)
{
    m_settings.substeps = std::clamp(substeps, 1, 64);
}

void PhysicsWorld::SetSolverIterations(int iterations)
{
    m_settings.solverIterations = std::clamp(iterations, 1, 1000);
    m_bullet->getSolverInfo().m_numIterations = m_settings.solverIterations;
}

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide)
{
    SCOOPS_ASSERT(layerA >= 0 && layerA < Layers::COUNT && layerB >= 0 && layerB < Layers::COUNT,
                  "collision matrix layers lie in 0..31");
    auto& rowA = m_collisionMatrix[static_cast<size_t>(layerA)];
    auto& rowB = m_collisionMatrix[static_cast<size_t>(layerB)];
    if (collide)
    {
        rowA |= Layers::MaskOf(layerB);
        rowB |= Layers::MaskOf(layerA);
    }
    else
    {
        rowA &= ~Layers::MaskOf(layerB);
        rowB &= ~Layers::MaskOf(layerA);
    }
    RefreshAllFilters();
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const
{
    return (CollisionMask(layerA) & Layers::MaskOf(layerB)) != 0;
}

LayerMask PhysicsWorld::CollisionMask(int layer) const
{
    if (layer < 0 || layer >= Layers::COUNT)
    {
        return Layers::NONE;
    }
    return m_collisionMatrix[static_cast<size_t>(layer)];
}

void PhysicsWorld::WakeBodiesAround(const btCollisionObject& object)
{
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (proxy == nullptr)
    {
        return;
    }
    BoundsVisitor visitor;
    m_broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, visitor);
    for (btCollisionObject* found : visitor.found)
    {
        const auto* entry = static_cast<const CollisionEntry*>(found->getUserPointer());
        if (found != &object && entry != nullptr && entry->kind == CollisionEntry::Kind::Body &&
            !entry->body->IsKinematic())
        {
            found->activate(true);
        }
    }
}

void PhysicsWorld::RefreshFilter(CollisionEntry& entry)
{
    if (entry.inBulletWorld)
    {
        // Drops the object's pairs and finds them again through the filter, with the layer it has now.
        m_bullet->refreshBroadphaseProxy(entry.object);
    }
}

void PhysicsWorld::RefreshAllFilters()
{
    for (CollisionEntry* entry : m_entries)
    {
        RefreshFilter(*entry);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] Joining and leaving
// ---------------------------------------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider)
{
    m_registry[collider.Id()] = &collider;
}

void PhysicsWorld::Unregister(Collider& collider)
{
    m_registry.erase(collider.Id());
}

void PhysicsWorld::Join(Collider& collider)
{
    if (collider.m_joined)
    {
        return;
    }
    collider.m_joined = true;
    collider.m_placement = Collider::Placement::Pending;
    m_pendingColliders.push_back(&collider);
}

void PhysicsWorld::Leave(Collider& collider)
{
    switch (collider.m_placement)
    {
    case Collider::Placement::Pending:
        std::erase(m_pendingColliders, &collider);
        break;
    case Collider::Placement::Member:
    {
        RigidBody& body = *collider.m_body;
        std::erase(body.m_members, &collider);
        m_contacts->Forget(collider);
        MarkChanged(body); // before the collider's shape goes: Bullet lets go of it here
        break;
    }
    case Collider::Placement::Standalone:
        RemoveStandalone(collider);
        break;
    case Collider::Placement::Out:
        break;
    }
    collider.m_placement = Collider::Placement::Out;
    collider.m_body = nullptr;
    collider.m_childIndex = -1;
    collider.m_joined = false;
}

void PhysicsWorld::Join(RigidBody& body)
{
    if (body.m_joined)
    {
        return;
    }
    body.m_joined = true;
    body.m_entry->transform = &body.GetTransform();
    AddEntry(*body.m_entry);
    MarkChanged(body);
    // Colliders below that already have a place (static, or with a body higher up) may belong to this body now.
    for (Collider* collider : body.GetSceneObject().GetComponentsInChildren<Collider>())
    {
        if (collider->m_world == this &&
            (collider->m_placement == Collider::Placement::Member ||
             collider->m_placement == Collider::Placement::Standalone) &&
            collider->m_body != &body && NearestBody(*collider) == &body)
        {
            Detach(*collider);
        }
    }
}

void PhysicsWorld::Leave(RigidBody& body)
{
    if (!body.m_joined)
    {
        return;
    }
    CollisionEntry& entry = *body.m_entry;
    if (entry.inBulletWorld)
    {
        WakeBodiesAround(*body.m_body);
        m_bullet->removeRigidBody(body.m_body);
        entry.inBulletWorld = false;
    }
    body.m_body->setCollisionShape(body.m_emptyShape);
    body.m_compound.reset();
    m_contacts->Forget(entry);
    RemoveEntry(entry);
    std::erase(m_changedBodies, &body);
    std::erase(m_compoundBodies, &body);
    std::erase(m_kinematicBodies, &body);
    std::erase(m_moved, &body);
    std::erase(m_awake, &body);
    body.m_dirty = false;
    body.m_joined = false;

    // Its colliders look for their place again: a body higher up, or static.
    std::vector<Collider*> members = std::exchange(body.m_members, {});
    for (Collider* member : members)
    {
        m_contacts->Forget(*member);
        member->m_placement = Collider::Placement::Pending;
        member->m_body = nullptr;
        member->m_childIndex = -1;
        m_pendingColliders.push_back(member);
    }
    const std::vector<Collider*> followers = body.m_followers;
    for (Collider* follower : followers)
    {
        Detach(*follower);
    }
}

void PhysicsWorld::MarkChanged(RigidBody& body)
{
    if (!body.m_joined)
    {
        return;
    }
    if (body.m_entry->inBulletWorld)
    {
        WakeBodiesAround(*body.m_body);
        m_bullet->removeRigidBody(body.m_body);
        body.m_entry->inBulletWorld = false;
    }
    // Bullet must hold no pointer into the colliders' shapes while the body waits to be made again.
    body.m_body->setCollisionShape(body.m_emptyShape);
    body.m_compound.reset();
    if (!body.m_dirty)
    {
        body.m_dirty = true;
        m_changedBodies.push_back(&body);
    }
}

void PhysicsWorld::ShapeChanged(Collider& collider)
{
    switch (collider.m_placement)
    {
    case Collider::Placement::Member:
        // A trigger cannot stay part of a body's shape; anything else is made again with the body.
        if (collider.IsTrigger())
        {
            Detach(collider);
        }
        else
        {
            MarkChanged(*collider.m_body);
            collider.m_builtValid = false;
        }
        break;
    case Collider::Placement::Standalone:
        if (!collider.IsTrigger() && collider.IsConvex() && NearestBody(collider) != nullptr)
        {
            Detach(collider); // no longer a trigger: it joins the body it follows
            break;
        }
        // The shape is made again at the next push; Bullet keeps the old one (still held) until then.
        collider.m_builtValid = false;
        collider.m_entry->syncedScale = Vector3(0.0f);
        collider.m_entry->syncedMatrix = Matrix4(0.0f);
        collider.m_object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                             (collider.IsTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        break;
    case Collider::Placement::Pending:
        collider.m_builtValid = false;
        break;
    case Collider::Placement::Out:
        collider.m_builtValid = false;
        if (collider.m_joined)
        {
            // It had no shape it could be placed with; perhaps now it has.
            collider.m_placement = Collider::Placement::Pending;
            m_pendingColliders.push_back(&collider);
        }
        break;
    }
}

void PhysicsWorld::SurfaceChanged(Collider& collider)
{
    if (collider.m_placement == Collider::Placement::Standalone)
    {
        ApplySurface(*collider.m_object, collider);
    }
    else if (collider.m_placement == Collider::Placement::Member && !collider.m_body->m_members.empty() &&
             collider.m_body->m_members.front() == &collider)
    {
        ApplySurface(*collider.m_body->m_body, collider);
    }
}

void PhysicsWorld::BodyMoved(RigidBody& body)
{
    m_moved.push_back(&body);
}

void PhysicsWorld::AddEntry(CollisionEntry& entry)
{
    entry.listIndex = static_cast<int>(m_entries.size());
    m_entries.push_back(&entry);
}

void PhysicsWorld::RemoveEntry(CollisionEntry& entry)
{
    const int index = entry.listIndex;
    if (index < 0 || index >= static_cast<int>(m_entries.size()) || m_entries[static_cast<size_t>(index)] != &entry)
    {
        return;
    }
    m_entries[static_cast<size_t>(index)] = m_entries.back();
    m_entries[static_cast<size_t>(index)]->listIndex = index;
    m_entries.pop_back();
    entry.listIndex = -1;
}

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] Placing colliders and making bodies
// ---------------------------------------------------------------------------------------------------------------

void PhysicsWorld::Flush()
{
    // Placing a collider can change a body, and making a body can send colliders back (no shape): go until still.
    while (!m_pendingColliders.empty() || !m_changedBodies.empty())
    {
        const std::vector<Collider*> pending = std::exchange(m_pendingColliders, {});
        for (Collider* collider : pending)
        {
            if (collider->m_placement == Collider::Placement::Pending)
            {
                Place(*collider);
            }
        }
        const std::vector<RigidBody*> changed = std::exchange(m_changedBodies, {});
        for (RigidBody* body : changed)
        {
            if (body->m_dirty && body->m_joined)
            {
                Rebuild(*body);
            }
        }
    }
}

RigidBody* PhysicsWorld::NearestBody(const Collider& collider) const
{
    for (const Transform* t = &collider.GetTransform(); t != nullptr; t = t->Parent())
    {
        for (const auto& component : t->GetSceneObject().Components())
        {
            if (auto* body = dynamic_cast<RigidBody*>(component.get());
                body != nullptr && body->m_joined && body->m_world == this)
            {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::Place(Collider& collider)
{
    RigidBody* body = NearestBody(collider);
    if (body != nullptr && !collider.IsTrigger() && collider.IsConvex())
    {
        collider.m_placement = Collider::Placement::Member;
        collider.m_body = body;
        body->m_members.push_back(&collider);
        MarkChanged(*body);
        return;
    }
    AddStandalone(collider, body);
}

void PhysicsWorld::Detach(Collider& collider)
{
    switch (collider.m_placement)
    {
    case Collider::Placement::Pending:
        return;
    case Collider::Placement::Member:
    {
        RigidBody& body = *collider.m_body;
        std::erase(body.m_members, &collider);
        MarkChanged(body);
        break;
    }
    case Collider::Placement::Standalone:
        RemoveStandalone(collider);
        break;
    case Collider::Placement::Out:
        break;
    }
    m_contacts->Forget(collider);
    collider.m_placement = Collider::Placement::Pending;
    collider.m_body = nullptr;
    collider.m_childIndex = -1;
    m_pendingColliders.push_back(&collider);
}

void PhysicsWorld::AddStandalone(Collider& collider, RigidBody* follows)
{
    const Vector3 scale = collider.ShapeScale();
    if (!collider.RebuildCache(scale))
    {
        collider.m_placement = Collider::Placement::Out;
        return;
    }
    collider.m_object = std::make_unique<btCollisionObject>();
    collider.m_entry = std::make_unique<CollisionEntry>();
    CollisionEntry& entry = *collider.m_entry;
    btCollisionObject& object = *collider.m_object;
    entry.kind = CollisionEntry::Kind::Standalone;
    entry.body = follows;
    entry.collider = &collider;
    entry.object = &object;
    entry.transform = &collider.GetTransform();

    object.setCollisionShape(collider.m_built.shape.get());
    object.setUserPointer(&entry);
    // Flagged kinematic, though it never moves by itself: when it is moved, Bullet then wakes what it touches.
    object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                             (collider.IsTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    ApplySurface(object, collider);
    const btTransform pose = ToBullet(collider.WorldCentre(), collider.WorldRotation());
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);

    entry.syncedMatrix = collider.GetTransform().LocalToWorld();
    entry.syncedScale = scale;
    entry.layer = collider.GetSceneObject().Layer();
    m_bullet->addCollisionObject(&object, DEFAULT_GROUP, ALL_GROUPS);
    entry.inBulletWorld = true;
    AddEntry(entry);
    // It rests from the start; sleeping bodies where it appears are woken to notice it.
    object.setActivationState(ISLAND_SLEEPING);
    WakeBodiesAround(object);

    collider.m_placement = Collider::Placement::Standalone;
    collider.m_body = follows;
    if (follows != nullptr)
    {
        follows->m_followers.push_back(&collider);
    }
}

void PhysicsWorld::RemoveStandalone(Collider& collider)
{
    CollisionEntry& entry = *collider.m_entry;
    if (entry.inBulletWorld)
    {
        WakeBodiesAround(*collider.m_object);
        m_bullet->removeCollisionObject(collider.m_object.get());
        entry.inBulletWorld = false;
    }
    m_contacts->Forget(entry);
    RemoveEntry(entry);
    std::erase(m_movedColliders, &entry);
    if (entry.body != nullptr)
    {
        std::erase(entry.body->m_followers, &collider);
    }
    collider.m_entry.reset();
    collider.m_object.reset();
}

void PhysicsWorld::Rebuild(RigidBody& body)
{
    body.m_dirty = false;
    CollisionEntry& entry = *body.m_entry;
    btRigidBody& bullet = *body.m_body;
    if (entry.inBulletWorld)
    {
        m_bullet->removeRigidBody(&bullet);
        entry.inBulletWorld = false;
    }
    bullet.setCollisionShape(body.m_emptyShape);
    body.m_compound.reset();

    Transform& transform = body.GetTransform();
    const Vector3 position = transform.Position();
    const Quaternion rotation = transform.Rotation();

    // The colliders' shapes at their scales now (Bullet holds none of them at this point).
    std::vector<Collider*> kept;
    bool compound = false;
    bool membersElsewhere = false;
    for (Collider* member : body.m_members)
    {
        if (!member->RebuildCache(member->ShapeScale()))
        {
            member->m_placement = Collider::Placement::Out;
            member->m_body = nullptr;
            member->m_childIndex = -1;
            continue;
        }
        kept.push_back(member);
        const bool elsewhere = &member->GetSceneObject() != &body.GetSceneObject();
        membersElsewhere = membersElsewhere || elsewhere;
        compound = compound || elsewhere || member->Centre() != Vector3(0.0f);
    }
    body.m_members = kept;
    compound = compound || kept.size() > 1;

    btCollisionShape* shape = body.m_emptyShape;
    if (compound)
    {
        body.m_compound = std::make_unique<btCompoundShape>(true, static_cast<int>(kept.size()));
        for (size_t i = 0; i < kept.size(); ++i)
        {
            Collider& member = *kept[i];
            RelativePose(member, body, member.m_relativePosition, member.m_relativeRotation);
            member.m_childIndex = static_cast<int>(i);
            body.m_compound->addChildShape(ToBullet(member.m_relativePosition, member.m_relativeRotation),
                                           member.m_built.shape.get());
        }
        shape = body.m_compound.get();
    }
    else if (!kept.empty())
    {
        kept.front()->m_childIndex = 0;
        shape = kept.front()->m_built.shape.get();
    }
    bullet.setCollisionShape(shape);
    std::erase(m_compoundBodies, &body);
    if (membersElsewhere)
    {
        m_compoundBodies.push_back(&body);
    }
    std::erase(m_kinematicBodies, &body);
    if (body.m_settings.kinematic)
    {
        m_kinematicBodies.push_back(&body);
    }
    if (!kept.empty())
    {
        ApplySurface(bullet, *kept.front());
    }

    // The pose first: the world inertia below is worked out for it.
    const btTransform pose = ToBullet(position, rotation);
    bullet.setWorldTransform(pose);
    bullet.setInterpolationWorldTransform(pose);
    body.m_motionState->target = pose;

    // Kind and mass. A kinematic body keeps Bullet's kinematic flag without the static one, so that Bullet still
    // counts it among its moving bodies: it then works out its velocity from its motion and lets it sleep when still.
    const BodySettings& settings = body.m_settings;
    int flags =
        bullet.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (settings.kinematic)
    {
        bullet.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        bullet.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    else
    {
        const float mass = std::max(settings.mass, MINIMUM_MASS);
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (shape != body.m_emptyShape)
        {
            shape->calculateLocalInertia(mass, inertia);
        }
        else
        {
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass); // a ball of about half a unit
        }
        bullet.setMassProps(mass, inertia);
        bullet.setCollisionFlags(flags);
        bullet.updateInertiaTensor();
    }
    if (settings.useGravity && !settings.kinematic)
    {
        bullet.setFlags(bullet.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    }
    else
    {
        bullet.setFlags(bullet.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        bullet.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }

    // Sleeping: spin counts by the speed it gives the body's outermost point.
    btVector3 sphereCentre;
    btScalar sphereRadius = 0.0f;
    shape->getBoundingSphere(sphereCentre, sphereRadius);
    body.m_boundingRadius = std::max(static_cast<float>(sphereRadius + sphereCentre.length()), 1e-3f);
    body.ApplyDamping();
    body.ApplySleepSpeed();

    if (settings.continuousCollision && shape != body.m_emptyShape)
    {
        btVector3 low, high;
        shape->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 size = high - low;
        const float thickness = 0.5f * static_cast<float>(std::min({size.x(), size.y(), size.z()}));
        bullet.setCcdMotionThreshold(thickness);
        bullet.setCcdSweptSphereRadius(0.9f * thickness);
    }
    else
    {
        bullet.setCcdMotionThreshold(0.0f);
        bullet.setCcdSweptSphereRadius(0.0f);
    }

    entry.syncedMatrix = transform.LocalToWorld();
    entry.syncedScale = transform.LossyScale();
    entry.layer = body.GetSceneObject().Layer();
    m_bullet->addRigidBody(&bullet, DEFAULT_GROUP, ALL_GROUPS);
    entry.inBulletWorld = true;
    bullet.activate(true);
}

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] Transforms in
// ---------------------------------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms()
{
    PushTransforms();
}

void PhysicsWorld::PushTransforms()
{
    Flush();
    for (CollisionEntry* entry : m_entries)
    {
        if (!entry->inBulletWorld)
        {
            continue;
        }
        const int layer = entry->transform->GetSceneObject().Layer();
        if (layer != entry->layer)
        {
            entry->layer = layer;
            RefreshFilter(*entry);
        }
        const Matrix4& matrix = entry->transform->LocalToWorld();
        if (matrix == entry->syncedMatrix)
        {
            continue;
        }
        if (entry->kind == CollisionEntry::Kind::Body)
        {
            PushBody(*entry, matrix);
        }
        else
        {
            PushStandalone(*entry, matrix);
        }
    }
    for (RigidBody* body : m_compoundBodies)
    {
        PushCompoundMembers(*body);
    }
    CheckPlacements();
    Flush();
}

void PhysicsWorld::PushBody(CollisionEntry& entry, const Matrix4& matrix)
{
    RigidBody& body = *entry.body;
    Transform& transform = *entry.transform;
    entry.syncedMatrix = matrix;
    const Vector3 scale = transform.LossyScale();
    if (scale != entry.syncedScale)
    {
        entry.syncedScale = scale;
        MarkChanged(body); // its colliders are made again at the new size, and the body placed anew
        return;
    }
    const btTransform pose = ToBullet(transform.Position(), transform.Rotation());
    btRigidBody& bullet = *body.m_body;
    // A kinematic body gets its velocity from the way to its target when the step begins; a dynamic one is set
    // down where its transform now is and keeps its velocity.
    body.m_motionState->target = pose;
    bullet.setWorldTransform(pose);
    if (!body.IsKinematic())
    {
        bullet.setInterpolationWorldTransform(pose);
    }
    bullet.activate(true);
    m_bullet->updateSingleAabb(&bullet);
}

void PhysicsWorld::PushStandalone(CollisionEntry& entry, const Matrix4& matrix)
{
    Collider& collider = *entry.collider;
    btCollisionObject& object = *entry.object;
    entry.syncedMatrix = matrix;
    const Vector3 scale = collider.ShapeScale();
    if (scale != entry.syncedScale)
    {
        entry.syncedScale = scale;
        m_bullet->removeCollisionObject(&object);
        // A shape that cannot be made at this scale keeps its last good one.
        collider.RebuildCache(scale);
        object.setCollisionShape(collider.m_built.shape.get());
        m_bullet->addCollisionObject(&object, DEFAULT_GROUP, ALL_GROUPS);
    }
    // What rested on it where it was, and what it now reaches, must feel the move.
    WakeBodiesAround(object);
    const btTransform pose = ToBullet(collider.WorldCentre(), collider.WorldRotation());
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    m_bullet->updateSingleAabb(&object);
    WakeBodiesAround(object);
    if (!entry.woken)
    {
        entry.woken = true;
        object.setActivationState(ACTIVE_TAG);
        m_movedColliders.push_back(&entry);
    }
}

void PhysicsWorld::PushCompoundMembers(RigidBody& body)
{
    if (body.m_compound == nullptr || !body.m_entry->inBulletWorld)
    {
        return;
    }
    bool moved = false;
    for (Collider* member : body.m_members)
    {
        if (&member->GetSceneObject() == &body.GetSceneObject())
        {
            continue; // moves with the body
        }
        if (member->ShapeScale() != member->m_builtScale)
        {
            MarkChanged(body);
            return;
        }
        Vector3 relativePosition;
        Quaternion relativeRotation;
        RelativePose(*member, body, relativePosition, relativeRotation);
        if (relativePosition != member->m_relativePosition || relativeRotation != member->m_relativeRotation)
        {
            member->m_relativePosition = relativePosition;
            member->m_relativeRotation = relativeRotation;
            body.m_compound->updateChildTransform(member->m_childIndex, ToBullet(relativePosition, relativeRotation),
                                                  false);
            moved = true;
        }
    }
    if (moved)
    {
        body.m_compound->recalculateLocalAabb();
        body.m_body->activate(true);
        m_bullet->updateSingleAabb(body.m_body);
    }
}

void PhysicsWorld::CheckPlacements()
{
    // A collider moved elsewhere in the hierarchy may now belong to another body, or to none.
    std::vector<Collider*> misplaced;
    for (CollisionEntry* entry : m_entries)
    {
        if (entry->kind == CollisionEntry::Kind::Standalone && NearestBody(*entry->collider) != entry->body)
        {
            misplaced.push_back(entry->collider);
        }
    }
    for (RigidBody* body : m_compoundBodies)
    {
        for (Collider* member : body->m_members)
        {
            if (&member->GetSceneObject() != &body->GetSceneObject() && NearestBody(*member) != body)
            {
                misplaced.push_back(member);
            }
        }
    }
    for (Collider* collider : misplaced)
    {
        Detach(*collider);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] The step: poses out, contacts
// ---------------------------------------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float fixedStep)
{
    if (!(fixedStep > 0.0f))
    {
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::time_point from, Clock::time_point to)
    { return std::chrono::duration<double, std::milli>(to - from).count(); };
    const Clock::time_point start = Clock::now();
    PushTransforms();
    const Clock::time_point pushed = Clock::now();
    m_bullet->StepExactly(fixedStep, m_settings.substeps);
    ++m_stepCount;
    const Clock::time_point stepped = Clock::now();

    std::vector<ContactEvent> begun;
    m_contacts->Update(*m_dispatcher, static_cast<std::uint32_t>(m_stepCount), AnythingAwake(), begun);
    QuietenMovedColliders();
    const Clock::time_point tracked = Clock::now();
    WriteBack();
    const Clock::time_point written = Clock::now();
    DeliverContacts(begun);
    const Clock::time_point delivered = Clock::now();

    m_lastStepTimes = {milliseconds(start, pushed), milliseconds(pushed, stepped), milliseconds(stepped, tracked),
                       milliseconds(tracked, written), milliseconds(written, delivered)};
}

bool PhysicsWorld::AnythingAwake() const
{
    // Bullet reported the awake dynamic bodies; standalone colliders are awake only when moved.
    return !m_moved.empty() || !m_movedColliders.empty() || !m_awake.empty() ||
           std::any_of(m_kinematicBodies.begin(), m_kinematicBodies.end(),
                       [](const RigidBody* body) { return body->m_body->isActive(); });
}

void PhysicsWorld::QuietenMovedColliders()
{
    for (CollisionEntry* entry : m_movedColliders)
    {
        entry->woken = false;
        entry->object->setActivationState(ISLAND_SLEEPING);
    }
    m_movedColliders.clear();
}

void PhysicsWorld::WriteBack()
{
    // Bullet reports awake bodies only, and a body that falls asleep moved a little in the step it fell asleep in:
    // the bodies awake a step ago that sleep now are written once more.
    std::vector<RigidBody*> fellAsleep;
    for (RigidBody* body : m_awake)
    {
        if (body->m_joined && body->m_entry->inBulletWorld && body->m_body->getActivationState() == ISLAND_SLEEPING)
        {
            fellAsleep.push_back(body);
        }
    }
    m_awake = m_moved;
    m_moved.insert(m_moved.end(), fellAsleep.begin(), fellAsleep.end());
    // Parents first: a body below another moving body reads its parent's new pose when it writes its own.
    if (m_moved.size() > 1)
    {
        const int firstDepth = Depth(m_moved.front()->GetTransform());
        const bool nested =
            std::any_of(m_moved.begin(), m_moved.end(),
                        [&](const RigidBody* body) { return Depth(body->GetTransform()) != firstDepth; });
        if (nested)
        {
            std::stable_sort(m_moved.begin(), m_moved.end(),
                             [](const RigidBody* a, const RigidBody* b)
                             { return Depth(a->GetTransform()) < Depth(b->GetTransform()); });
        }
    }
    for (RigidBody* body : m_moved)
    {
        CollisionEntry& entry = *body->m_entry;
        if (!body->m_joined || !entry.inBulletWorld || body->IsKinematic())
        {
            continue;
        }
        const btRigidBody& bullet = *body->m_body;
        const btTransform& pose = bullet.getWorldTransform();
        Transform& transform = *entry.transform;
        transform.SetPositionAndRotation(FromBullet(pose.getOrigin()), FromBullet(pose.getRotation()));
        entry.syncedMatrix = transform.LocalToWorld();
        entry.velocityAtStepStart = FromBullet(bullet.getLinearVelocity());
    }
    m_moved.clear();
}

void PhysicsWorld::DeliverContacts(const std::vector<ContactEvent>& events)
{
    // Every receiver is checked just before its call: an earlier callback may have destroyed, disabled or
    // deactivated anything, and a collider that is gone ends the event.
    std::vector<Ref<Component>> receivers;
    for (const ContactEvent& event : events)
    {
        for (int side = 0; side < 2; ++side)
        {
            const Ref<Collider>& self = side == 0 ? event.a : event.b;
            const Ref<Collider>& other = side == 0 ? event.b : event.a;
            Collider* selfCollider = self.Get();
            Collider* otherCollider = other.Get();
            if (selfCollider == nullptr || otherCollider == nullptr)
            {
                break;
            }
            const float sign = side == 0 ? 1.0f : -1.0f;
            Contact contact;
            contact.collider = selfCollider;
            contact.otherCollider = otherCollider;
            contact.otherObject = &otherCollider->GetSceneObject();
            contact.otherBody = otherCollider->AttachedBody();
            contact.relativeVelocity = event.relativeVelocity * sign;
            Vector3 normalSum(0.0f);
            contact.points.reserve(event.points.size());
            for (const ContactPoint& point : event.points)
            {
                contact.points.push_back({point.point, point.normal * sign, point.separation});
                normalSum += point.normal * sign;
            }
            const float normalLength = glm::length(normalSum);
            contact.normal = normalLength > 0.0f ? normalSum / normalLength : Vector3(0.0f);

            receivers.clear();
            SceneObject& own = selfCollider->GetSceneObject();
            for (const auto& component : own.Components())
            {
                receivers.emplace_back(component.get());
            }
            if (RigidBody* body = selfCollider->AttachedBody(); body != nullptr && &body->GetSceneObject() != &own)
            {
                for (const auto& component : body->GetSceneObject().Components())
                {
                    receivers.emplace_back(component.get());
                }
            }
            for (const Ref<Component>& receiver : receivers)
            {
                if (self.Get() == nullptr || other.Get() == nullptr)
                {
                    break;
                }
                Component* component = receiver.Get();
                if (component != nullptr && component->IsActiveAndEnabled() && component->HasStarted())
                {
                    component->OnContactBegin(contact);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] Queries
// ---------------------------------------------------------------------------------------------------------------

namespace
{
// The closest hit among the colliders the settings accept. A body is one collision object for Bullet, so its
// colliders are told apart (and filtered) here by the compound child Bullet reports.
class ClosestHit final : public btCollisionWorld::RayResultCallback
{
public:
    ClosestHit(const RaycastSettings& settings, const Vector3& origin) : m_settings(settings), m_origin(origin) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const CollisionEntry* entry = EntryOf(proxy);
        if (entry == nullptr)
        {
            return false;
        }
        return entry->kind == CollisionEntry::Kind::Body || Accepts(*entry->collider);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const auto* entry = static_cast<const CollisionEntry*>(result.m_collisionObject->getUserPointer());
        Collider* collider = nullptr;
        if (entry->kind == CollisionEntry::Kind::Standalone)
        {
            collider = entry->collider;
        }
        else
        {
            const std::vector<Collider*>& members = entry->body->Colliders();
            const int child =
                members.size() > 1 && result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
            if (child >= 0 && child < static_cast<int>(members.size()))
            {
                collider = members[static_cast<size_t>(child)];
            }
        }
        if (collider == nullptr || !Accepts(*collider) || result.m_hitFraction >= m_closestHitFraction)
        {
            return m_closestHitFraction;
        }
        // A ray that starts inside a collider passes out of it unseen.
        if (result.m_hitFraction <= 0.0f && collider->IsConvex())
        {
            const std::optional<SurfacePoint> inside = collider->ClosestPoint(m_origin);
            if (inside && inside->distance <= 0.0f)
            {
                return m_closestHitFraction;
            }
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        m_collider = collider;
        m_normal = normalInWorldSpace
                       ? result.m_hitNormalLocal
                       : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    Collider* HitCollider() const { return m_collider; }
    const btVector3& Normal() const { return m_normal; }

private:
    bool Accepts(const Collider& collider) const
    {
        const SceneObject& object = collider.GetSceneObject();
        return (m_settings.layerMask & Layers::MaskOf(object.Layer())) != 0 &&
               (m_settings.hitTriggers || !collider.IsTrigger()) && collider.IsActiveAndEnabled();
    }

    const RaycastSettings& m_settings;
    Vector3 m_origin;
    Collider* m_collider = nullptr;
    btVector3 m_normal{0.0f, 0.0f, 0.0f};
};

bool Overlaps(const btVector3& lowA, const btVector3& highA, const btVector3& lowB, const btVector3& highB)
{
    return lowA.x() <= highB.x() && highA.x() >= lowB.x() && lowA.y() <= highB.y() && highA.y() >= lowB.y() &&
           lowA.z() <= highB.z() && highA.z() >= lowB.z();
}
} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                const RaycastSettings& settings)
{
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(settings.maxDistance > 0.0f) || !std::isfinite(length))
    {
        return std::nullopt;
    }
    PushTransforms();
    if (m_bullet->getNumCollisionObjects() == 0)
    {
        return std::nullopt;
    }
    const Vector3 unit = direction / length;
    float reach = settings.maxDistance;
    if (!std::isfinite(reach))
    {
        // "Unlimited" reaches just past everything in the world: a short ray keeps the hit distance precise.
        btVector3 low, high;
        m_broadphase->getBroadphaseAabb(low, high);
        const Vector3 far = glm::max(glm::abs(origin - FromBullet(low)), glm::abs(origin - FromBullet(high)));
        reach = glm::length(far) + 1.0f;
    }
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * reach);
    ClosestHit callback(settings, origin);
    m_bullet->rayTest(from, to, callback);
    if (callback.HitCollider() == nullptr)
    {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    Vector3 normal = FromBullet(callback.Normal());
    const float normalLength = glm::length(normal);
    normal = normalLength > 0.0f ? normal / normalLength : -unit;
    hit.normal = glm::dot(normal, unit) > 0.0f ? -normal : normal;
    hit.collider = callback.HitCollider();
    hit.body = callback.HitCollider()->AttachedBody();
    return hit;
}

Collider* PhysicsWorld::FindCollider(int id) const
{
    const auto found = m_registry.find(id);
    return found != m_registry.end() ? found->second : nullptr;
}

void PhysicsWorld::CollidersInBounds(const Vector3& min, const Vector3& max, LayerMask layerMask,
                                     std::vector<Collider*>& found)
{
    PushTransforms();
    const btVector3 low = ToBullet(glm::min(min, max));
    const btVector3 high = ToBullet(glm::max(min, max));
    BoundsVisitor visitor;
    m_broadphase->aabbTest(low, high, visitor);
    for (const btCollisionObject* object : visitor.found)
    {
        const auto* entry = static_cast<const CollisionEntry*>(object->getUserPointer());
        if (entry == nullptr)
        {
            continue;
        }
        auto consider = [&](Collider& collider, const btTransform& pose)
        {
            if ((layerMask & Layers::MaskOf(collider.GetSceneObject().Layer())) == 0 || !collider.IsActiveAndEnabled())
            {
                return;
            }
            btVector3 shapeLow, shapeHigh;
            collider.m_built.shape->getAabb(pose, shapeLow, shapeHigh);
            if (Overlaps(shapeLow, shapeHigh, low, high))
            {
                found.push_back(&collider);
            }
        };
        if (entry->kind == CollisionEntry::Kind::Standalone)
        {
            consider(*entry->collider, object->getWorldTransform());
            continue;
        }
        const RigidBody& body = *entry->body;
        for (Collider* member : body.m_members)
        {
            const btTransform pose =
                body.m_compound != nullptr
                    ? object->getWorldTransform() * body.m_compound->getChildTransform(member->m_childIndex)
                    : object->getWorldTransform();
            consider(*member, pose);
        }
    }
}

int PhysicsWorld::BodyCount() const
{
    return static_cast<int>(std::count_if(
        m_entries.begin(), m_entries.end(),
        [](const CollisionEntry* entry) { return entry->kind == CollisionEntry::Kind::Body && entry->inBulletWorld; }));
}

int PhysicsWorld::SleepingBodyCount() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [](const CollisionEntry* entry)
                                          {
                                              return entry->kind == CollisionEntry::Kind::Body &&
                                                     entry->inBulletWorld &&
                                                     entry->object->getActivationState() == ISLAND_SLEEPING;
                                          }));
}

int PhysicsWorld::ColliderCount() const
{
    int count = 0;
    for (const CollisionEntry* entry : m_entries)
    {
        if (!entry->inBulletWorld)
        {
            continue;
        }
        count += entry->kind == CollisionEntry::Kind::Body ? static_cast<int>(entry->body->m_members.size()) : 1;
    }
    return count;
}

int PhysicsWorld::TouchingPairCount() const
{
    return m_contacts->TouchingCount();
}

} // namespace Engine::Physics
