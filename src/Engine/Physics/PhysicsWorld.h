// The scene's physics world, a scene system (scene.System<PhysicsWorld>()): rigid bodies and colliders on Bullet,
// stepped in frame step 4 after every component's OnPhysicsStep, followed by the contact-begin callbacks.
//
// Step rate: each scene physics step (the clock's fixed step, 1/60 s by default) runs as four equal Bullet substeps,
// 240 Hz. Motion scales with the square root of size, so sprinkle-sized bodies (0.1 x 0.03 units) behave at 240 Hz
// as metre-sized ones do at about 75 Hz. Measured with a thousand capsule sprinkles dropped from up to two units on
// three balls and a cone: at 60 Hz some 160 of them sink deeper than their own thickness into the ground box as they
// land (a thinner floor would lose them), at 120 Hz some 20, at 240 Hz none; the piles sleep within about six
// seconds at every rate. The price is four collision passes per scene step (bench/README.md has the numbers).
//
// Each step: changed transforms are pushed in (kinematic bodies follow theirs with the speed of that motion; static
// colliders are set down at their new pose, waking what rested on them, but push nothing aside: a moving thing that
// should push takes a kinematic body), Bullet steps, dynamic bodies write their poses back to their transforms, then
// contact begins are delivered. The world does not interpolate poses between steps, and knows nothing of rendering
// or of the fluid, which asks colliders for their shapes (Collider::MakeShapeQuery) and finds them by id.
//
// Contacts: a pair of colliders starts touching when a Bullet contact point between them comes within 0.001 units,
// and stops when Bullet keeps no contact point between them any more. Kinematic and static colliders meet each other
// and kinematic bodies too (only two static colliders never do), so falling kinematic pieces hear landed ones.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Physics/Layers.h"
#include "Engine/Physics/ShapeQuery.h"
#include "Engine/Scene/Object.h"
#include "Engine/Scene/Scene.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btOverlapFilterCallback;
class btCollisionObject;

namespace Engine::Physics
{

class Collider;
class RigidBody;
class ContactTracker;
class SteppedWorld;
struct CollisionEntry;
struct ContactEvent;

// Bullet substeps per scene physics step (see the top of this file).
inline constexpr int DEFAULT_SUBSTEPS = 4;

struct PhysicsSettings
{
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    int substeps = DEFAULT_SUBSTEPS;
    int solverIterations = 10; // contact solver iterations per substep
};

struct RaycastSettings
{
    float maxDistance = INFINITE_DISTANCE; // infinite: as far as anything in the world lies
    LayerMask layerMask = Layers::DEFAULT_RAYCAST;
    bool hitTriggers = true;
};

// Where the time of the last physics step went, in milliseconds: Bullet's own stepping, and the engine's work around
// it (transforms in, contacts found, poses written back, callbacks run, the callbacks' own time included).
struct StepTimes
{
    double transformsIn = 0.0;
    double bullet = 0.0;
    double contacts = 0.0;
    double posesOut = 0.0;
    double callbacks = 0.0;

    double Engine() const { return transformsIn + contacts + posesOut + callbacks; }
    double Total() const { return Engine() + bullet; }
};

struct RaycastHit
{
    Vector3 point{0.0f};
    Vector3 normal{0.0f}; // the surface's, facing the ray
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<RigidBody> body; // none for a static collider
};

class PhysicsWorld : public SceneSystem
{
public:
    static constexpr int DEFAULT_SUBSTEPS = Physics::DEFAULT_SUBSTEPS;
    // Bullet keeps each moving body's broadphase box this much larger than the body, so that it need not move the
    // box every step. Bullet's own 0.05 suits metre-sized bodies; around 0.1-unit sprinkles it more than doubles
    // the pairs that the narrow phase has to look at.
    static constexpr float BROADPHASE_MARGIN = 0.005f;
    // A body sleeps once it has stayed below its sleep speed this long.
    static constexpr float SLEEP_DELAY_SECONDS = 1.0f;
    // Closer than this, two colliders touch (units).
    static constexpr float TOUCH_DISTANCE = 1e-3f;

    explicit PhysicsWorld(Scene& scene, const PhysicsSettings& settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Scene& GetScene() const { return m_scene; }

    Vector3 Gravity() const { return m_settings.gravity; }
    void SetGravity(const Vector3& gravity);
    int Substeps() const { return m_settings.substeps; }
    void SetSubsteps(int substeps);
    int SolverIterations() const { return m_settings.solverIterations; }
    void SetSolverIterations(int iterations);

    // The collision matrix: whether colliders on two layers collide (and report contacts). All pairs do at first.
    // Ray casts use their own masks. A change takes effect at once.
    void SetLayersCollide(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;
    LayerMask CollisionMask(int layer) const;

    // Pushes every changed transform into the world at once: bodies and colliders take their transforms' poses,
    // layers and scales, so that queries and the next step see them. Ray casts do this first by themselves.
    void SyncTransforms();

    // The closest hit along a ray (direction need not be unit length), or none. A ray that starts inside a
    // collider does not hit that collider.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                      const RaycastSettings& settings = {});

    // The collider with this id, while it is alive in this scene (borrowed for the call), or nullptr.
    Collider* FindCollider(int id) const;
    // Colliders in the world whose bounds overlap the box [min, max] and whose layers are in the mask, appended to
    // `found` (borrowed for the call).
    void CollidersInBounds(const Vector3& min, const Vector3& max, LayerMask layerMask, std::vector<Collider*>& found);

    // Bodies and colliders in the world now, bodies asleep, touching collider pairs, and steps taken.
    int BodyCount() const;
    int SleepingBodyCount() const;
    int ColliderCount() const;
    int TouchingPairCount() const;
    std::int64_t StepCount() const { return m_stepCount; }
    const StepTimes& LastStepTimes() const { return m_lastStepTimes; }

    void PhysicsStep(float fixedStep) override;

private:
    friend class Collider;
    friend class RigidBody;

    // Joining and leaving, called by the components.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Join(Collider& collider);
    void Leave(Collider& collider);
    void Join(RigidBody& body);
    void Leave(RigidBody& body);
    // The body's shape, mass or kind changed: out of Bullet now, made again before the next step or query.
    void MarkChanged(RigidBody& body);
    void ShapeChanged(Collider& collider);
    void SurfaceChanged(Collider& collider);
    void BodyMoved(RigidBody& body);

    // Placing: pending colliders find their bodies, changed bodies are made again.
    void Flush();
    void Place(Collider& collider);
    void Detach(Collider& collider); // back to pending, keeping it joined
    void AddStandalone(Collider& collider, RigidBody* follows);
    void RemoveStandalone(Collider& collider);
    void Rebuild(RigidBody& body);
    RigidBody* NearestBody(const Collider& collider) const;
    void AddEntry(CollisionEntry& entry);
    void RemoveEntry(CollisionEntry& entry);

    // Transforms in, poses out.
    void PushTransforms();
    void PushBody(CollisionEntry& entry, const Matrix4& matrix);
    void PushStandalone(CollisionEntry& entry, const Matrix4& matrix);
    void PushCompoundMembers(RigidBody& body);
    void CheckPlacements();
    void WriteBack();
    void QuietenMovedColliders();
    bool AnythingAwake() const;
    void DeliverContacts(const std::vector<ContactEvent>& events);

    // Bodies resting against something that moves or goes must not sleep on in the air.
    void WakeBodiesAround(const btCollisionObject& object);
    void RefreshFilter(CollisionEntry& entry);
    void RefreshAllFilters();

    Scene& m_scene;
    PhysicsSettings m_settings;
    std::array<LayerMask, Layers::COUNT> m_collisionMatrix{};

    std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btOverlapFilterCallback> m_filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<SteppedWorld> m_bullet;
    std::unique_ptr<ContactTracker> m_contacts;

    std::unordered_map<int, Collider*> m_registry;
    std::vector<CollisionEntry*> m_entries; // bodies and standalone colliders that joined
    std::vector<Collider*> m_pendingColliders;
    std::vector<RigidBody*> m_changedBodies;
    std::vector<RigidBody*> m_compoundBodies; // bodies with colliders on other objects than their own
    std::vector<RigidBody*> m_kinematicBodies;
    std::vector<RigidBody*> m_moved;               // dynamic bodies Bullet moved in the last step
    std::vector<RigidBody*> m_awake;               // those it moved in the step before: some fell asleep since
    std::vector<CollisionEntry*> m_movedColliders; // standalone colliders moved before this step
    std::int64_t m_stepCount = 0;
    StepTimes m_lastStepTimes;
};

} // namespace Engine::Physics
