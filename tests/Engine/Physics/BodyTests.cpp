// Rigid bodies stepped through real scenes: bodies of every size the game uses land on a box ground and sleep,
// kinematic bodies follow their transforms and push dynamic ones, and forces, impulses, drag and gravity do what
// their settings say.
#include "PhysicsScene.h"

#include <cmath>

namespace
{
using namespace PhysicsTesting;

struct DropCase
{
    const char* name;
    std::function<void(SceneObject&)> addCollider;
    float restHeightLow; // where the body's origin may rest, above the ground's top at 0
    float restHeightHigh;
};

class DroppedBodies : public PhysicsScene, public testing::WithParamInterface<DropCase>
{
};

TEST_P(DroppedBodies, LandOnABoxGroundAndSleep)
{
    const DropCase& drop = GetParam();
    Ground();
    SceneObject& body = scene.CreateObject("Body");
    body.GetTransform().SetPosition({0.0f, 1.5f, 0.0f});
    body.GetTransform().SetEulerAngles({20.0f, 30.0f, 40.0f});
    drop.addCollider(body);
    RigidBody& rigid = body.AddComponent<RigidBody>(BodySettings{.mass = 0.01f, .angularDrag = 0.7f});

    Frames(5 * 60);

    const float y = body.GetTransform().Position().y;
    EXPECT_GE(y, drop.restHeightLow) << "sank into the ground";
    EXPECT_LE(y, drop.restHeightHigh) << "never came down";
    EXPECT_TRUE(rigid.IsSleeping());
    EXPECT_NEAR(glm::length(rigid.Velocity()), 0.0f, 1e-3f);
    EXPECT_EQ(World().SleepingBodyCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DroppedBodies,
    testing::Values(DropCase{"Ball", [](SceneObject& o) { o.AddComponent<SphereCollider>(0.5f); }, 0.49f, 0.51f},
                    // Sprinkle-sized pieces lie flat: a capsule of 0.1 x 0.03 and a box of the same size.
                    DropCase{"SprinkleCapsule",
                             [](SceneObject& o) {
                                 o.AddComponent<CapsuleCollider>(0.015f, 0.1f, Axis::Y,
                                                                 ColliderSettings{.rollingFriction = 0.002f});
                             },
                             0.013f, 0.02f},
                    DropCase{"SprinkleBox",
                             [](SceneObject& o) { o.AddComponent<BoxCollider>(Vector3(0.03f, 0.1f, 0.03f)); }, 0.013f,
                             0.02f},
                    DropCase{"ConvexCube", [](SceneObject& o) { o.AddComponent<ConvexMeshCollider>(CubePoints(0.1f)); },
                             0.095f, 0.15f}),
    [](const testing::TestParamInfo<DropCase>& param) { return std::string(param.param.name); });

TEST_F(PhysicsScene, APileOfSprinklesOnABallSettlesAndSleeps)
{
    Ground();
    SceneObject& ball = scene.CreateObject("Scoop");
    ball.GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
    ball.AddComponent<SphereCollider>(0.5f, ColliderSettings{.friction = 1.0f});
    std::vector<RigidBody*> pieces;
    for (int i = 0; i < 60; ++i)
    {
        SceneObject& piece = scene.CreateObject("Piece");
        piece.GetTransform().SetPosition({0.1f * static_cast<float>(i % 5 - 2),
                                          1.3f + 0.12f * static_cast<float>(i / 25),
                                          0.1f * static_cast<float>((i / 5) % 5 - 2)});
        piece.GetTransform().SetEulerAngles({static_cast<float>(37 * i), static_cast<float>(53 * i), 0.0f});
        piece.AddComponent<CapsuleCollider>(0.015f, 0.1f, Axis::Y,
                                            ColliderSettings{.friction = 1.0f, .rollingFriction = 0.002f});
        pieces.push_back(
            &piece.AddComponent<RigidBody>(BodySettings{.mass = 0.002f, .drag = 0.1f, .angularDrag = 0.7f}));
    }

    Frames(8 * 60);

    EXPECT_EQ(World().SleepingBodyCount(), 60);
    for (RigidBody* piece : pieces)
    {
        EXPECT_GT(piece->GetTransform().Position().y, 0.0f) << "a piece went through the ground";
    }
}

TEST_F(PhysicsScene, AKinematicBodyFollowsItsTransformAndPushesADynamicOne)
{
    Ground();
    SceneObject& crate = Ball({0.0f, 0.25f, 0.0f}, 0.25f, {.mass = 1.0f}, "Crate");
    const BodySettings pusherSettings{.kinematic = true};
    SceneObject& pusher = Box({-2.0f, 0.5f, 0.0f}, {0.5f, 1.0f, 1.0f}, "Pusher", &pusherSettings);
    RigidBody& pusherBody = *pusher.GetComponent<RigidBody>();
    Frames(30); // the crate settles

    // The pusher moves 2 units per second along +x by its transform alone.
    for (int frame = 0; frame < 60; ++frame)
    {
        pusher.GetTransform().Translate({2.0f / 60.0f, 0.0f, 0.0f});
        Frames(1);
    }

    EXPECT_NEAR(pusher.GetTransform().Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(pusherBody.Velocity().x, 2.0f, 0.05f) << "a kinematic body's velocity is its transform's motion";
    EXPECT_GT(crate.GetTransform().Position().x, 0.4f) << "the crate was not pushed ahead of the pusher";
    // The world holds the kinematic body where its transform is: a ray across finds its face there.
    const auto hit = World().Raycast({-5.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->GetSceneObject().Name(), "Pusher");
    EXPECT_NEAR(hit->point.x, -0.25f, 1e-3f);
}

TEST_F(PhysicsScene, ABodyThatStopsBeingKinematicStartsAtRest)
{
    SceneObject& piece = Ball({0.0f, 10.0f, 0.0f}, 0.1f, {.kinematic = true, .useGravity = false});
    RigidBody& body = *piece.GetComponent<RigidBody>();
    for (int frame = 0; frame < 5; ++frame)
    {
        piece.GetTransform().Translate({0.0f, -1.0f, 0.0f}); // 60 units per second
        Frames(1);
    }
    EXPECT_LT(body.Velocity().y, -50.0f);

    body.SetKinematic(false);
    EXPECT_EQ(body.Velocity(), Vector3(0.0f));
    Frames(1);
    EXPECT_NEAR(body.Velocity().y, 0.0f, 1e-4f) << "no gravity, no push: it stays at rest";
    EXPECT_NEAR(piece.GetTransform().Position().y, 5.0f, 1e-4f);
}

TEST_F(PhysicsScene, ForcesImpulsesAndDragMoveAFloatingBody)
{
    SceneObject& floating = Ball({0.0f, 0.0f, 0.0f}, 0.5f, {.mass = 2.0f, .useGravity = false, .angularDrag = 0.0f});
    RigidBody& body = *floating.GetComponent<RigidBody>();
    Frames(10);
    EXPECT_EQ(floating.GetTransform().Position(), Vector3(0.0f)) << "no gravity: it floats";

    body.AddImpulse({4.0f, 0.0f, 0.0f});
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-5f) << "an impulse changes the velocity by impulse / mass at once";
    Frames(30);
    EXPECT_NEAR(floating.GetTransform().Position().x, 1.0f, 1e-3f);

    // A force acts through one physics step: 2 units of force on 2 units of mass for 1/60 s.
    body.SetVelocity(Vector3(0.0f));
    body.AddForce({0.0f, 2.0f, 0.0f});
    Frames(1);
    EXPECT_NEAR(body.Velocity().y, 1.0f / 60.0f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(body.Velocity().y, 1.0f / 60.0f, 1e-5f) << "forces are cleared after the step";

    // Drag 2 per second keeps e^-2 of the speed after one second.
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    body.SetDrag(2.0f);
    Frames(60);
    EXPECT_NEAR(body.Velocity().x, std::exp(-2.0f), 1e-3f);
}

TEST_F(PhysicsScene, GravityCanBeSwitchedPerBodyAndChangedForTheWorld)
{
    SceneObject& falling = Ball({0.0f, 0.0f, 0.0f}, 0.5f, {}, "Falling");
    SceneObject& floating = Ball({5.0f, 0.0f, 0.0f}, 0.5f, {.useGravity = false}, "Floating");
    Frames(60);
    // One second of free fall at 9.81, in steps of 1/240 s.
    EXPECT_NEAR(falling.GetComponent<RigidBody>()->Velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(falling.GetTransform().Position().y, -0.5f * 9.81f, 0.05f);
    EXPECT_EQ(floating.GetTransform().Position().y, 0.0f);

    floating.GetComponent<RigidBody>()->SetUseGravity(true);
    World().SetGravity({0.0f, 0.0f, 0.0f});
    falling.GetComponent<RigidBody>()->SetVelocity(Vector3(0.0f));
    Frames(30);
    EXPECT_EQ(falling.GetComponent<RigidBody>()->Velocity(), Vector3(0.0f));
    World().SetGravity({0.0f, 0.0f, 9.81f});
    Frames(60);
    EXPECT_NEAR(floating.GetComponent<RigidBody>()->Velocity().z, 9.81f, 1e-3f);
}

TEST_F(PhysicsScene, EachSceneStepIsTheConfiguredNumberOfSubsteps)
{
    // Free fall integrates velocity before position in every substep, so the drop after one step tells the count:
    // with n substeps of h, y = -g h^2 n (n + 1) / 2.
    for (int substeps : {1, 4})
    {
        Scene own;
        own.System<PhysicsWorld>().SetSubsteps(substeps);
        SceneObject& ball = own.CreateObject("Ball");
        ball.AddComponent<SphereCollider>(0.5f);
        ball.AddComponent<RigidBody>();
        own.StepFrames(1);
        const float h = (1.0f / 60.0f) / static_cast<float>(substeps);
        const float expected = -9.81f * h * h * static_cast<float>(substeps * (substeps + 1)) / 2.0f;
        EXPECT_NEAR(ball.GetTransform().Position().y, expected, 1e-6f) << substeps << " substeps";
    }
    EXPECT_EQ(World().Substeps(), PhysicsWorld::DEFAULT_SUBSTEPS);
}

TEST_F(PhysicsScene, ABodyWritesItsPoseBackUnderAMovingParent)
{
    SceneObject& holder = scene.CreateObject("Holder");
    holder.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    holder.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    SceneObject& ball = scene.CreateObject("Ball", &holder.GetTransform());
    ball.AddComponent<SphereCollider>(0.5f);
    RigidBody& body = ball.AddComponent<RigidBody>(BodySettings{.useGravity = false});
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    Frames(60);
    EXPECT_NEAR(ball.GetTransform().Position().x, 11.0f, 1e-3f) << "world motion, whatever the parent's rotation";
    EXPECT_NEAR(ball.GetTransform().Position().z, 0.0f, 1e-3f);

    // Moving the parent carries the body along: its transform is where it is.
    holder.GetTransform().Translate({0.0f, 5.0f, 0.0f});
    body.SetVelocity(Vector3(0.0f));
    Frames(1);
    EXPECT_NEAR(ball.GetTransform().Position().y, 5.0f, 1e-4f);
}

TEST_F(PhysicsScene, SleepingBodiesWakeWhenPushedAndWhenTheirGroundGoes)
{
    SceneObject& ground = Ground();
    SceneObject& ball = Ball({0.0f, 0.5f, 0.0f});
    RigidBody& body = *ball.GetComponent<RigidBody>();
    Frames(90);
    ASSERT_TRUE(body.IsSleeping());

    body.AddImpulse({0.0f, 3.0f, 0.0f});
    EXPECT_FALSE(body.IsSleeping());
    Frames(5);
    EXPECT_GT(ball.GetTransform().Position().y, 0.6f);
    Frames(150);
    ASSERT_TRUE(body.IsSleeping());

    // Moving the ground away from under a sleeping ball wakes it, and it falls.
    ground.GetTransform().Translate({0.0f, -3.0f, 0.0f});
    Frames(60);
    EXPECT_LT(ball.GetTransform().Position().y, -1.0f);

    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
}

} // namespace
