// The fluid against the physics layer's colliders: contacts name the colliders' ids, which the physics world's
// registry turns back into colliders; triggers report and push nothing; meshes are asked through shape queries.
#include "FluidTestScene.h"

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Physics/TriangleMeshCollider.h"

#include <gtest/gtest.h>

namespace FluidTesting
{
namespace
{

constexpr int KILL_LAYER = 9;

TEST(FluidPhysics, ContactsNameCollidersThatTheRegistryFinds)
{
    FluidTestScene test;
    Physics::PhysicsWorld& world = test.scene.System<Physics::PhysicsWorld>();
    SceneObject& ball = test.scene.CreateObject("Ball");
    ball.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    auto& sphere = ball.AddComponent<Physics::SphereCollider>(0.3f);
    SceneObject& floor = test.scene.CreateObject("Kill floor");
    floor.SetLayer(KILL_LAYER);
    floor.GetTransform().SetPosition({0.0f, -1.0f, 0.0f});
    auto& box = floor.AddComponent<Physics::BoxCollider>(Vector3(4.0f, 0.2f, 4.0f));
    world.SyncTransforms();

    // At the ball's edge: part of the stream lands on the ball, the rest falls past it to the floor.
    FluidEmitter& emitter = test.AddEmitter({.maxParticles = 2000, .nozzleRadius = 0.1f}, {0.32f, 0.7f, 0.0f});
    emitter.SetEmissionSpeed(2.0f);
    // The game's rule: whatever touches a collider on the kill layer goes.
    bool touchedBall = false;
    int killed = 0;
    const int subscription = test.solver.SubscribeContacts([&](FluidSolver& solver, std::span<const FluidContact> contacts) {
        for (const FluidContact& contact : contacts)
        {
            const Physics::Collider* collider = world.FindCollider(contact.other);
            ASSERT_NE(collider, nullptr);
            touchedBall = touchedBall || (collider == &sphere && contact.distance < 0.01f);
            if (contact.distance < 0.01f && collider->GetSceneObject().Layer() == KILL_LAYER)
            {
                const ParticleActor actor = solver.ActorOf(contact.particle);
                actor.emitter->SetRemainingLife(actor.indexInActor, 0.0f);
                ++killed;
            }
        }
    });
    test.Steps(240);
    emitter.SetEmissionSpeed(0.0f);
    test.Steps(240);
    test.solver.UnsubscribeContacts(subscription);

    EXPECT_TRUE(touchedBall);
    EXPECT_GT(killed, 0);
    EXPECT_EQ(world.FindCollider(box.Id()), &box);
    // Sauce stays on the ball, and whatever reached the floor was removed.
    for (int particle = 0; particle < test.solver.ParticleCount(); ++particle)
    {
        const Vector3 p = test.solver.ParticlePosition(particle);
        EXPECT_GE(glm::length(p), 0.3f + 0.9f * test.solver.Settings().particleRadius);
        EXPECT_GT(p.y, -0.85f) << "a particle rests on the kill floor";
    }
    EXPECT_GT(emitter.ParticleCount(), 0);
}

TEST(FluidPhysics, TriggersReportButPushNothing)
{
    SolverSettings settings = SolverSettings::Water();
    settings.gravity = Vector3(0.0f);
    FluidTestScene test(settings);
    test.scene.System<Physics::PhysicsWorld>();
    SceneObject& zone = test.scene.CreateObject("Zone");
    auto& trigger = zone.AddComponent<Physics::SphereCollider>(0.5f, Physics::ColliderSettings{.trigger = true});
    test.scene.System<Physics::PhysicsWorld>().SyncTransforms();
    FluidEmitter& emitter = test.AddEmitter();
    ASSERT_EQ(emitter.AddParticles(std::vector<Vector3>{{0.0f, 0.2f, 0.0f}}), 1);
    test.Steps(3);
    EXPECT_NEAR(glm::length(emitter.ParticlePosition(0) - Vector3(0.0f, 0.2f, 0.0f)), 0.0f, 1e-6f);
    ASSERT_EQ(test.solver.LastContacts().size(), 1u);
    EXPECT_EQ(test.solver.LastContacts()[0].other, trigger.Id());
    EXPECT_LT(test.solver.LastContacts()[0].distance, 0.0f);
}

TEST(FluidPhysics, ParticlesRestOnATriangleMeshFloor)
{
    FluidTestScene test(SolverSettings::Water());
    test.scene.System<Physics::PhysicsWorld>();
    SceneObject& ground = test.scene.CreateObject("Ground");
    const std::vector<Vector3> vertices = {{-2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, 2.0f}, {-2.0f, 0.0f, 2.0f}};
    ground.AddComponent<Physics::TriangleMeshCollider>(vertices, std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
    test.scene.System<Physics::PhysicsWorld>().SyncTransforms();
    FluidEmitter& emitter = test.AddEmitter({.maxParticles = 200});
    ASSERT_EQ(emitter.AddParticles(Block({-0.1f, 0.1f, -0.1f}, 4, 4, 4, 0.05f)), 64);
    for (int step = 0; step < 240; ++step)
    {
        test.Steps(1);
        for (int particle = 0; particle < test.solver.ParticleCount(); ++particle)
        {
            // Water spreads; what runs off the floor's edge may fall.
            const Vector3 p = test.solver.ParticlePosition(particle);
            if (std::abs(p.x) < 1.9f && std::abs(p.z) < 1.9f)
            {
                ASSERT_GT(p.y, 0.5f * test.solver.Settings().particleRadius) << "step " << step;
            }
        }
    }
}

} // namespace
} // namespace FluidTesting
