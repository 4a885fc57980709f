// Sprinkles on a cone: capsule pieces dropped on three balls stacked on a cone, above a counter, stepped 600 times
// at 1/60 s through the engine's physics world and through a bare Bullet world of the same bodies with the same
// tuning (no engine layer), each step timed, the steps grouped in three phases: falling (the first second),
// landing (seconds 1 to 6) and settled (the last four seconds, when the pile sleeps).
#include "Engine/Base/Log.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/ConvexMeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Scene/Scene.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btConvexHullComputer.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace Engine;
using namespace Engine::Physics;

constexpr int STEPS = 600;
constexpr int FALLING_END = 60;  // steps
constexpr int LANDING_END = 360; // steps
constexpr float STEP = 1.0f / 60.0f;

// The cone and its balls (static), the counter under them.
constexpr float BALL_RADIUS = 0.5f;
constexpr float BALL_HEIGHTS[] = {1.55f, 2.35f, 3.15f}; // pressed into each other and into the cone, as scooped
constexpr float CONE_HEIGHT = 1.2f;
constexpr float CONE_RADIUS = 0.45f;
constexpr int CONE_SIDES = 24;
constexpr float STATIC_FRICTION = 1.0f; // ice cream is sticky

// The pieces: capsules 0.1 long and 0.03 thick, light, a little air drag, some resistance to rolling.
constexpr float PIECE_RADIUS = 0.015f;
constexpr float PIECE_HEIGHT = 0.1f;
constexpr float PIECE_MASS = 0.002f;
constexpr float PIECE_DRAG = 0.1f;
constexpr float PIECE_ANGULAR_DRAG = 0.7f;
constexpr float PIECE_FRICTION = 1.0f;
constexpr float PIECE_ROLLING_FRICTION = 0.002f; // a length: a seventh of the radius
// Dropped from a grid 0.12 apart in a disc of 0.8 over the top ball, layer over layer, each a little jittered and
// turned at random, so that no two start touching.
constexpr float DROP_RADIUS = 0.8f;
constexpr float DROP_SPACING = 0.12f;
constexpr float DROP_HEIGHT = 3.9f;

struct Spawn
{
    Vector3 position{0.0f};
    Quaternion rotation = Maths::Identity();
};

// A unit quaternion that normalising leaves exactly as it is: the engine normalises rotations on their way into
// transforms and into Bullet, and both worlds must start from the very same bits to follow the same course.
Quaternion Settled(Quaternion q)
{
    for (int i = 0; i < 8; ++i)
    {
        const Quaternion next = glm::normalize(q);
        if (next == q)
        {
            break;
        }
        q = next;
    }
    return q;
}

std::vector<Spawn> Spawns(int count)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Spawn> spawns;
    const int perRow = static_cast<int>(2.0f * DROP_RADIUS / DROP_SPACING) + 1;
    for (int layer = 0; static_cast<int>(spawns.size()) < count; ++layer)
    {
        for (int ix = 0; ix < perRow && static_cast<int>(spawns.size()) < count; ++ix)
        {
            for (int iz = 0; iz < perRow && static_cast<int>(spawns.size()) < count; ++iz)
            {
                const float x = static_cast<float>(ix - perRow / 2) * DROP_SPACING;
                const float z = static_cast<float>(iz - perRow / 2) * DROP_SPACING;
                if (x * x + z * z > DROP_RADIUS * DROP_RADIUS)
                {
                    continue;
                }
                Spawn spawn;
                spawn.position = {x + (unit(random) - 0.5f) * 0.02f,
                                  DROP_HEIGHT + static_cast<float>(layer) * DROP_SPACING,
                                  z + (unit(random) - 0.5f) * 0.02f};
                spawn.rotation =
                    Settled(Maths::Euler(360.0f * unit(random), 360.0f * unit(random), 360.0f * unit(random)));
                spawns.push_back(spawn);
            }
        }
    }
    return spawns;
}

std::vector<Vector3> ConePoints()
{
    std::vector<Vector3> points{{0.0f, 0.0f, 0.0f}};
    for (int i = 0; i < CONE_SIDES; ++i)
    {
        const float angle = 2.0f * Maths::PI * static_cast<float>(i) / CONE_SIDES;
        points.emplace_back(CONE_RADIUS * std::cos(angle), CONE_HEIGHT, CONE_RADIUS * std::sin(angle));
    }
    return points;
}

double Mean(const std::vector<double>& ms, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
    {
        sum += ms[static_cast<size_t>(i)];
    }
    return to > from ? sum / (to - from) : 0.0;
}

double Percentile(std::vector<double> ms, double share)
{
    std::sort(ms.begin(), ms.end());
    const auto index =
        static_cast<size_t>(std::min(share * static_cast<double>(ms.size()), static_cast<double>(ms.size() - 1)));
    return ms[index];
}

// `meanHeight`, the pieces' mean height at the end, shows that both worlds ran the same course.
void Report(benchmark::State& state, const std::vector<double>& ms, int count, int asleep, double meanHeight)
{
    double total = 0.0;
    for (double step : ms)
    {
        total += step;
    }
    state.SetIterationTime(total / 1000.0);
    state.counters["particles"] = count;
    state.counters["threads"] = 1; // Debian's Bullet is single-threaded
    state.counters["steps"] = STEPS;
    state.counters["ms_per_step"] = total / STEPS;
    state.counters["p50_ms"] = Percentile(ms, 0.50);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["falling_ms"] = Mean(ms, 0, FALLING_END);
    state.counters["landing_ms"] = Mean(ms, FALLING_END, LANDING_END);
    state.counters["settled_ms"] = Mean(ms, LANDING_END, STEPS);
    state.counters["asleep"] = asleep;
    state.counters["mean_height"] = meanHeight;
}

template <typename Step>
std::vector<double> TimeSteps(Step&& step)
{
    std::vector<double> ms;
    ms.reserve(STEPS);
    for (int i = 0; i < STEPS; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return ms;
}

// ---------------------------------------------------------------------------------------------------------------
// Through the engine: scene objects with colliders and bodies, stepped by the physics world as the scene's frame
// step 4 does (the world's step alone is timed: transforms in, Bullet, poses out, contacts).
// ---------------------------------------------------------------------------------------------------------------
void Sprinkles(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Log::SetEchoToStandardError(false);
    for (auto _ : state)
    {
        Scene scene;
        PhysicsWorld& world = scene.System<PhysicsWorld>();
        const ColliderSettings sticky{.friction = STATIC_FRICTION};
        SceneObject& counter = scene.CreateObject("Counter");
        counter.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        counter.AddComponent<BoxCollider>(Vector3(10.0f, 1.0f, 10.0f), sticky);
        SceneObject& cone = scene.CreateObject("Cone");
        cone.AddComponent<ConvexMeshCollider>(ConePoints(), sticky);
        for (float height : BALL_HEIGHTS)
        {
            SceneObject& ball = scene.CreateObject("Ball", &cone.GetTransform());
            ball.GetTransform().SetLocalPosition({0.0f, height, 0.0f});
            ball.AddComponent<SphereCollider>(BALL_RADIUS, sticky);
        }
        // The pieces are children of their spawner, as the game's are.
        SceneObject& spawner = scene.CreateObject("Spawner");
        const ColliderSettings pieceSurface{.friction = PIECE_FRICTION, .rollingFriction = PIECE_ROLLING_FRICTION};
        const BodySettings pieceBody{.mass = PIECE_MASS, .drag = PIECE_DRAG, .angularDrag = PIECE_ANGULAR_DRAG};
        for (const Spawn& spawn : Spawns(count))
        {
            SceneObject& piece = scene.CreateObject("Piece", &spawner.GetTransform());
            piece.GetTransform().SetPositionAndRotation(spawn.position, spawn.rotation);
            piece.AddComponent<CapsuleCollider>(PIECE_RADIUS, PIECE_HEIGHT, Axis::Y, pieceSurface);
            piece.AddComponent<RigidBody>(pieceBody);
        }
        world.SyncTransforms(); // everything in place before the clock starts, as the bare world is

        std::vector<double> bulletMs;
        bulletMs.reserve(STEPS);
        const std::vector<double> ms = TimeSteps(
            [&]
            {
                world.PhysicsStep(STEP);
                bulletMs.push_back(world.LastStepTimes().bullet);
            });
        double height = 0.0;
        for (const Transform* piece : spawner.GetTransform().Children())
        {
            height += piece->Position().y;
        }
        Report(state, ms, count, world.SleepingBodyCount(), height / count);
        // The engine's share beside Bullet's own stepping in the same run, free of run-to-run differences.
        const auto share = [&](int from, int to)
        {
            const double bullet = Mean(bulletMs, from, to);
            return bullet > 0.0 ? 100.0 * (Mean(ms, from, to) - bullet) / bullet : 0.0;
        };
        state.counters["layer_pct"] = share(0, STEPS);
        state.counters["landing_layer_pct"] = share(FALLING_END, LANDING_END);
        state.counters["settled_layer_pct"] = share(LANDING_END, STEPS);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The same bodies in a bare Bullet world, tuned as the engine tunes it.
// ---------------------------------------------------------------------------------------------------------------
class BareWorld
{
public:
    BareWorld()
    {
        gDbvtMargin = PhysicsWorld::BROADPHASE_MARGIN;
        gDeactivationTime = PhysicsWorld::SLEEP_DELAY_SECONDS;
        m_world = std::make_unique<btDiscreteDynamicsWorld>(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration);
        m_world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
        m_world->setForceUpdateAllAabbs(false);
        btContactSolverInfo& solver = m_world->getSolverInfo();
        solver.m_numIterations = 10;
        solver.m_splitImpulse = 1;
        solver.m_splitImpulsePenetrationThreshold = 0.0f;
        solver.m_erp2 = 0.8f;
    }

    ~BareWorld()
    {
        for (int i = m_world->getNumCollisionObjects() - 1; i >= 0; --i)
        {
            btCollisionObject* object = m_world->getCollisionObjectArray()[i];
            m_world->removeCollisionObject(object);
            if (btRigidBody* body = btRigidBody::upcast(object); body != nullptr)
            {
                delete body->getMotionState();
            }
            delete object;
        }
    }

    void AddStatic(btCollisionShape* shape, const btVector3& position)
    {
        m_shapes.emplace_back(shape);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        info.m_startWorldTransform.setOrigin(position);
        info.m_friction = STATIC_FRICTION;
        m_world->addRigidBody(new btRigidBody(info));
    }

    void AddPiece(btCollisionShape* shape, const Spawn& spawn)
    {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        shape->calculateLocalInertia(PIECE_MASS, inertia);
        btVector3 centre;
        btScalar radius = 0.0f;
        shape->getBoundingSphere(centre, radius);
        const btTransform start(btQuaternion(spawn.rotation.x, spawn.rotation.y, spawn.rotation.z, spawn.rotation.w),
                                btVector3(spawn.position.x, spawn.position.y, spawn.position.z));
        btRigidBody::btRigidBodyConstructionInfo info(PIECE_MASS, new btDefaultMotionState(start), shape, inertia);
        info.m_friction = PIECE_FRICTION;
        info.m_rollingFriction = PIECE_ROLLING_FRICTION;
        info.m_linearDamping = 1.0f - std::exp(-PIECE_DRAG);
        info.m_angularDamping = 1.0f - std::exp(-PIECE_ANGULAR_DRAG);
        info.m_linearSleepingThreshold = 0.3f;
        info.m_angularSleepingThreshold = 0.3f / (radius + centre.length());
        m_world->addRigidBody(new btRigidBody(info));
    }

    double MeanHeight() const
    {
        double height = 0.0;
        int count = 0;
        for (int i = 0; i < m_world->getNumCollisionObjects(); ++i)
        {
            const btCollisionObject* object = m_world->getCollisionObjectArray()[i];
            if (!object->isStaticObject())
            {
                height += object->getWorldTransform().getOrigin().y();
                ++count;
            }
        }
        return count > 0 ? height / count : 0.0;
    }

    btCollisionShape* Keep(btCollisionShape* shape)
    {
        m_shapes.emplace_back(shape);
        return shape;
    }

    void Step()
    {
        m_world->stepSimulation(STEP, PhysicsWorld::DEFAULT_SUBSTEPS, STEP / PhysicsWorld::DEFAULT_SUBSTEPS);
    }

    int Asleep() const
    {
        int asleep = 0;
        for (int i = 0; i < m_world->getNumCollisionObjects(); ++i)
        {
            const btCollisionObject* object = m_world->getCollisionObjectArray()[i];
            asleep += (!object->isStaticObject() && object->getActivationState() == ISLAND_SLEEPING) ? 1 : 0;
        }
        return asleep;
    }

private:
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher{&m_configuration};
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
};

// The cone hull as the engine makes it: shrunk by its margin, so that its surface stays at the points.
btCollisionShape* ConeHull()
{
    const std::vector<Vector3> points = ConePoints();
    const float margin = 0.01f;
    btConvexHullComputer shrunk;
    const btScalar applied =
        shrunk.compute(&points[0].x, static_cast<int>(sizeof(Vector3)), static_cast<int>(points.size()), margin, 0.25f);
    auto* hull = new btConvexHullShape(&shrunk.vertices[0].x(), shrunk.vertices.size(), sizeof(btVector3));
    hull->setMargin(applied);
    return hull;
}

void SprinklesBare(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        BareWorld world;
        auto* counter = new btBoxShape(btVector3(5.0f, 0.5f, 5.0f));
        counter->setMargin(0.04f);
        world.AddStatic(counter, btVector3(0.0f, -0.5f, 0.0f));
        world.AddStatic(ConeHull(), btVector3(0.0f, 0.0f, 0.0f));
        for (float height : BALL_HEIGHTS)
        {
            world.AddStatic(new btSphereShape(BALL_RADIUS), btVector3(0.0f, height, 0.0f));
        }
        btCollisionShape* piece = world.Keep(new btCapsuleShape(PIECE_RADIUS, PIECE_HEIGHT - 2.0f * PIECE_RADIUS));
        for (const Spawn& spawn : Spawns(count))
        {
            world.AddPiece(piece, spawn);
        }

        const std::vector<double> ms = TimeSteps([&] { world.Step(); });
        Report(state, ms, count, world.Asleep(), world.MeanHeight());
    }
}

} // namespace

BENCHMARK(Sprinkles)
    ->ArgName("particles")
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SprinklesBare)
    ->ArgName("particles")
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
