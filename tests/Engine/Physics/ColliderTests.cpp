// Colliders in the world: which body they belong to (their own object's, one above, or none), how they follow their
// transform's scale and pose, leaving the world when their object goes inactive and coming back, the id registry,
// and meshes that cannot make a shape.
#include "PhysicsScene.h"

#include "Engine/Base/Log.h"

namespace
{
using namespace PhysicsTesting;

float HitDistance(PhysicsWorld& world, const Vector3& origin, const Vector3& direction)
{
    const auto hit = world.Raycast(origin, direction);
    return hit ? hit->distance : -1.0f;
}

TEST_F(PhysicsScene, StaticCollidersFollowTheirTransformsScale)
{
    SceneObject& ball = scene.CreateObject("Ball");
    ball.AddComponent<SphereCollider>(0.5f);
    EXPECT_NEAR(HitDistance(World(), {5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}), 4.5f, 1e-4f);

    ball.GetTransform().SetLocalScale({2.0f, 1.0f, 1.0f});
    EXPECT_NEAR(HitDistance(World(), {5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}), 4.0f, 1e-4f)
        << "a sphere takes its largest axis's scale";

    // A parent's scale counts too, and boxes scale per axis.
    SceneObject& parent = scene.CreateObject("Parent");
    parent.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    SceneObject& box = scene.CreateObject("Box", &parent.GetTransform());
    box.AddComponent<BoxCollider>(Vector3(1.0f, 1.0f, 1.0f), ColliderSettings{.centre = {0.0f, 0.5f, 0.0f}});
    EXPECT_NEAR(HitDistance(World(), {0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), 9.0f, 1e-4f);
    parent.GetTransform().SetLocalScale({1.0f, 3.0f, 1.0f});
    EXPECT_NEAR(HitDistance(World(), {0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), 7.0f, 1e-4f)
        << "the centre offset and the size both stretch";
    EXPECT_NEAR(HitDistance(World(), {5.0f, 11.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}), 4.5f, 1e-4f);
}

TEST_F(PhysicsScene, SizeCentreAndTriggerChangesTakeEffect)
{
    SceneObject& post = scene.CreateObject("Post");
    SphereCollider& ball = post.AddComponent<SphereCollider>(0.5f);
    EXPECT_NEAR(HitDistance(World(), {5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}), 4.5f, 1e-4f);
    ball.SetRadius(1.5f);
    EXPECT_NEAR(HitDistance(World(), {5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}), 3.5f, 1e-4f);
    ball.SetCentre({1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(HitDistance(World(), {5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}), 2.5f, 1e-4f);

    // A body's collider turned into a trigger leaves the body's shape and follows it on its own; turned back, it
    // joins again. Sizes of a body's colliders change its shape too.
    SceneObject& crate = Ball({0.0f, 5.0f, 0.0f}, 0.5f, {.useGravity = false}, "Crate");
    SphereCollider& crateBall = *crate.GetComponent<SphereCollider>();
    RigidBody& body = *crate.GetComponent<RigidBody>();
    Frames(1);
    ASSERT_EQ(body.Colliders().size(), 1u);
    crateBall.SetTrigger(true);
    Frames(1);
    EXPECT_TRUE(body.Colliders().empty());
    EXPECT_EQ(crateBall.AttachedBody(), &body);
    EXPECT_TRUE(crateBall.IsInWorld());
    crateBall.SetTrigger(false);
    crateBall.SetRadius(1.0f);
    Frames(1);
    ASSERT_EQ(body.Colliders().size(), 1u);
    EXPECT_NEAR(HitDistance(World(), {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), 4.0f, 1e-4f);
}

TEST_F(PhysicsScene, ABodysCollidersFollowItsScale)
{
    Ground();
    SceneObject& ball = Ball({0.0f, 0.5f, 0.0f});
    Frames(30);
    ball.GetTransform().SetLocalScale(Vector3(2.0f));
    Frames(120);
    EXPECT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.01f) << "a ball of twice the size rests twice as high";
}

TEST_F(PhysicsScene, CollidersBelowABodyMakeUpItsShape)
{
    Ground();
    // A dumbbell: a body with no collider of its own and two balls on child objects.
    SceneObject& bar = scene.CreateObject("Bar");
    bar.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    RigidBody& body = bar.AddComponent<RigidBody>();
    for (float side : {-1.0f, 1.0f})
    {
        SceneObject& end = scene.CreateObject(side < 0 ? "Left" : "Right", &bar.GetTransform());
        end.GetTransform().SetLocalPosition({side, 0.0f, 0.0f});
        end.AddComponent<SphereCollider>(0.25f);
    }
    Frames(2);
    EXPECT_EQ(body.Colliders().size(), 2u);
    EXPECT_EQ(World().BodyCount(), 1);
    EXPECT_EQ(World().ColliderCount(), 3) << "the ground and the two balls";
    EXPECT_EQ(body.Colliders()[0]->AttachedBody(), &body);

    Frames(180);
    EXPECT_NEAR(bar.GetTransform().Position().y, 0.25f, 0.01f) << "it rests on its two balls";
    EXPECT_NEAR(bar.GetTransform().Position().x, 0.0f, 0.01f);

    // A ray finds the child collider, and tells its body.
    const auto hit = World().Raycast({1.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->GetSceneObject().Name(), "Right");
    EXPECT_EQ(hit->body.Get(), &body);

    // Without its body the balls stay behind as static colliders.
    body.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(World().BodyCount(), 0);
    EXPECT_EQ(World().ColliderCount(), 3);
    EXPECT_EQ(bar.GetTransform().Find("Left")->GetSceneObject().GetComponent<SphereCollider>()->AttachedBody(),
              nullptr);
    body.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(body.Colliders().size(), 2u);
}

TEST_F(PhysicsScene, ACollidersBodyIsTheNearestAboveIt)
{
    // A kinematic cone carrying static-looking balls and its own dynamic sprinkle: the ball belongs to the cone,
    // the sprinkle's collider to the sprinkle.
    SceneObject& cone = scene.CreateObject("Cone");
    RigidBody& coneBody = cone.AddComponent<RigidBody>(BodySettings{.kinematic = true});
    SceneObject& scoop = scene.CreateObject("Scoop", &cone.GetTransform());
    SphereCollider& scoopCollider = scoop.AddComponent<SphereCollider>(0.5f);
    SceneObject& sprinkle = scene.CreateObject("Sprinkle", &scoop.GetTransform());
    sprinkle.GetTransform().SetLocalPosition({0.0f, 0.6f, 0.0f});
    CapsuleCollider& sprinkleCollider = sprinkle.AddComponent<CapsuleCollider>(0.015f, 0.1f);
    RigidBody& sprinkleBody = sprinkle.AddComponent<RigidBody>(BodySettings{.kinematic = true});
    // A trigger below the cone never joins its shape; it follows the cone on its own.
    SceneObject& judge = scene.CreateObject("Judge", &cone.GetTransform());
    SphereCollider& trigger = judge.AddComponent<SphereCollider>(2.0f, ColliderSettings{.trigger = true});
    Frames(1);

    EXPECT_EQ(scoopCollider.AttachedBody(), &coneBody);
    EXPECT_EQ(sprinkleCollider.AttachedBody(), &sprinkleBody);
    EXPECT_EQ(trigger.AttachedBody(), &coneBody);
    ASSERT_EQ(coneBody.Colliders().size(), 1u) << "the trigger is not part of the cone's shape";

    // Moved under another object, the scoop leaves the cone and becomes static.
    SceneObject& shelf = scene.CreateObject("Shelf");
    scoop.GetTransform().SetParent(&shelf.GetTransform());
    Frames(1);
    EXPECT_EQ(scoopCollider.AttachedBody(), nullptr);
    EXPECT_TRUE(coneBody.Colliders().empty());
    EXPECT_EQ(sprinkleCollider.AttachedBody(), &sprinkleBody);
}

TEST_F(PhysicsScene, InactiveObjectsLeaveTheWorldAndComeBack)
{
    SceneObject& ground = Ground();
    SceneObject& ball = Ball({0.0f, 0.5f, 0.0f});
    Frames(30);
    EXPECT_EQ(World().BodyCount(), 1);
    EXPECT_EQ(World().ColliderCount(), 2);

    ground.SetActive(false);
    EXPECT_EQ(World().ColliderCount(), 1);
    EXPECT_FALSE(World().Raycast({3.0f, -0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f}).has_value());
    Frames(30);
    EXPECT_LT(ball.GetTransform().Position().y, 0.0f) << "with its ground gone the ball falls";

    ground.SetActive(true);
    EXPECT_TRUE(World().Raycast({3.0f, -0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f}).has_value());

    // An inactive body is held where it is and picks up where its transform is when it comes back.
    ball.SetActive(false);
    EXPECT_EQ(World().BodyCount(), 0);
    ball.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    Frames(30);
    EXPECT_EQ(ball.GetTransform().Position().y, 3.0f);
    ball.SetActive(true);
    Frames(120);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.01f);

    // Destroying clears everything out.
    scene.Destroy(ball, Destruction::Now);
    scene.Destroy(ground);
    Frames(1);
    EXPECT_EQ(World().BodyCount(), 0);
    EXPECT_EQ(World().ColliderCount(), 0);
}

TEST_F(PhysicsScene, CollidersBelowAMovedParentMoveWithItInTheSameStep)
{
    // The way a cone follows a hand: its object moves each physics step and the world takes the change at once,
    // so rays and contacts in this step see its colliders where they now are.
    SceneObject& cone = scene.CreateObject("Cone");
    SceneObject& scoop = scene.CreateObject("Scoop", &cone.GetTransform());
    scoop.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    scoop.AddComponent<SphereCollider>(0.5f);
    std::vector<float> seen;
    SceneObject& tracker = scene.CreateObject("Tracker");
    tracker.AddComponent<StepHook>(
        [&](StepHook& hook)
        {
            cone.GetTransform().Translate({1.0f, 0.0f, 0.0f});
            cone.GetTransform().SetLocalScale({1.9277109f, 1.9277109f, 1.7409639f});
            PhysicsWorld& world = hook.GetScene().System<PhysicsWorld>();
            world.SyncTransforms();
            const auto hit =
                world.Raycast(cone.GetTransform().Position() + Vector3(0.0f, 10.0f, 0.0f), {0.0f, -1.0f, 0.0f});
            seen.push_back(hit ? hit->point.y : -1.0f);
        });
    Frames(3);
    ASSERT_EQ(seen.size(), 3u);
    for (float top : seen)
    {
        // Centre at 1 x 1.93 up, radius 0.5 x 1.93 (the largest scale).
        EXPECT_NEAR(top, 1.9277109f * 1.5f, 1e-3f);
    }
}

TEST_F(PhysicsScene, CollidersAreFoundByTheirIds)
{
    SceneObject& a = scene.CreateObject("A");
    SphereCollider& first = a.AddComponent<SphereCollider>();
    BoxCollider& second = a.AddComponent<BoxCollider>();
    EXPECT_NE(first.Id(), second.Id());
    EXPECT_EQ(World().FindCollider(first.Id()), &first);
    EXPECT_EQ(World().FindCollider(second.Id()), &second);

    // An inactive object's collider keeps its id and stays registered; a destroyed one is gone.
    a.SetActive(false);
    EXPECT_EQ(World().FindCollider(first.Id()), &first);
    const int id = first.Id();
    scene.Destroy(a, Destruction::Now);
    EXPECT_EQ(World().FindCollider(id), nullptr);
    EXPECT_EQ(World().FindCollider(-5), nullptr);
}

TEST_F(PhysicsScene, CollidersInBoundsListsWhatOverlapsABox)
{
    Box({0.0f, 0.0f, 0.0f}, Vector3(1.0f), "Near");
    Box({5.0f, 0.0f, 0.0f}, Vector3(1.0f), "Far");
    SceneObject& hidden = Box({0.0f, 0.0f, 1.2f}, Vector3(1.0f), "Hidden");
    hidden.SetLayer(Layers::NameToLayer("JudgeTriggers"));
    std::vector<Collider*> found;
    World().CollidersInBounds({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, Layers::AllExcept({"JudgeTriggers"}), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetSceneObject().Name(), "Near");
}

TEST_F(PhysicsScene, AMeshThatMakesNoShapeStaysOutWithOneMessage)
{
    Log::Capture log;
    SceneObject& broken = scene.CreateObject("BrokenMesh");
    TriangleMeshCollider& mesh = broken.AddComponent<TriangleMeshCollider>(
        std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, std::vector<std::uint32_t>{0, 1, 7});
    SceneObject& flat = scene.CreateObject("FlatHull");
    ConvexMeshCollider& hull = flat.AddComponent<ConvexMeshCollider>(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});
    Frames(2);
    EXPECT_FALSE(mesh.IsInWorld());
    EXPECT_FALSE(hull.IsInWorld());
    EXPECT_TRUE(log.Contains("the collider on 'BrokenMesh' has no shape: index 7 lies outside the 3 vertices"));
    EXPECT_TRUE(log.Contains("the collider on 'FlatHull' has no shape: a convex mesh needs at least three points"));
    EXPECT_EQ(World().ColliderCount(), 0);

    // Mended, it joins.
    mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    Frames(1);
    EXPECT_TRUE(mesh.IsInWorld());
}

TEST_F(PhysicsScene, ATriangleMeshGroundHoldsBodies)
{
    // Two triangles facing up, wound clockwise as seen from above.
    SceneObject& floor = scene.CreateObject("Floor");
    floor.AddComponent<TriangleMeshCollider>(std::vector<Vector3>{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}},
                                             std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    SceneObject& ball = Ball({0.0f, 2.0f, 0.0f}, 0.25f);
    SceneObject& piece = scene.CreateObject("Piece");
    piece.GetTransform().SetPosition({1.0f, 0.5f, 1.0f});
    piece.AddComponent<CapsuleCollider>(0.015f, 0.1f, Axis::Z, ColliderSettings{.rollingFriction = 0.002f});
    piece.AddComponent<RigidBody>(BodySettings{.mass = 0.01f});
    Frames(180);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.01f);
    EXPECT_NEAR(piece.GetTransform().Position().y, 0.015f, 0.005f);
    EXPECT_TRUE(piece.GetComponent<RigidBody>()->IsSleeping());
}

} // namespace
