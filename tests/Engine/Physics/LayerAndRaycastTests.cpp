// The named layer table and ray casts: masks leave layers out, the closest hit wins, a changed layer counts at once,
// "unlimited" rays reach everything precisely, and a ray never hits the collider it starts inside.
#include "PhysicsScene.h"

namespace
{
using namespace PhysicsTesting;

// Both directions of the table are checked with the same five pairs, so a name and its number
// cannot drift apart unnoticed.
TEST(Layers, NamesAndNumbersLookEachOtherUp)
{
    struct Named
    {
        const char* name;
        int layer;
    };
    for (const Named& named : {Named{"Default", 0}, Named{"Ignore Raycast", 2}, Named{"Sprinkle", 3},
                               Named{"JudgeTriggers", 4}, Named{"KillFluidParticles", 5}})
    {
        EXPECT_EQ(Layers::NameToLayer(named.name), named.layer) << named.name;
        EXPECT_EQ(Layers::LayerToName(named.layer), named.name);
    }
    // An unknown name and an empty one both give -1. The empty case matters because an unnamed
    // layer such as 1 reads back as "", and that "" must not find it again.
    EXPECT_EQ(Layers::NameToLayer("Nothing"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(1), "");
    // 32 and -1 lie just outside the range 0 to 31 that the bits of a 32-bit mask can stand for;
    // they read as unnamed instead of failing.
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    // A name missing from the table adds no bit, so the result is 8 | 32 = 40 from layers 3 and 5
    // alone.
    EXPECT_EQ(Layers::MaskOf({"Sprinkle", "KillFluidParticles", "Nothing"}), (1u << 3) | (1u << 5));
    // A layer number past 31 has no bit in the mask and gives the empty mask.
    EXPECT_EQ(Layers::MaskOf(40), Layers::NONE);
    EXPECT_EQ(Layers::DEFAULT_RAYCAST & Layers::MaskOf(Layers::IGNORE_RAYCAST), Layers::NONE);

    // The table is shared by the whole process. This test has no PhysicsScene fixture whose
    // destructor resets it, so it must do that itself or the name would leak into later tests.
    Layers::SetName(31, "Customers");
    EXPECT_EQ(Layers::NameToLayer("Customers"), 31);
    Layers::ResetToDefaults();
    EXPECT_EQ(Layers::NameToLayer("Customers"), -1);
}

// Three boxes in a row along +z, a unit apart from each other's faces.
class RowOfBoxes : public PhysicsScene
{
protected:
    // The centres lie at z = 2, 4 and 6, so along the ray the boxes fill 1.5 to 2.5, 3.5 to 4.5
    // and 5.5 to 6.5. No body settings are passed, which keeps them static.
    RowOfBoxes()
    {
        for (int i = 0; i < 3; ++i)
        {
            boxes.push_back(
                &Box({0.0f, 0.0f, 2.0f + 2.0f * static_cast<float>(i)}, Vector3(1.0f), "Box" + std::to_string(i)));
        }
    }

    // Reduces a cast from the origin along the row to a name, with "none" for a miss, so a test
    // can compare both outcomes in the same way.
    std::string FirstHit(const RaycastSettings& settings = {})
    {
        const auto hit = World().Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f}, settings);
        return hit ? hit->collider->GetSceneObject().Name() : "none";
    }

    // Index i is the object named "Box" plus i. The scene creates the objects; these are plain
    // pointers to them.
    std::vector<SceneObject*> boxes;
};

TEST_F(RowOfBoxes, TheClosestHitWins)
{
    const auto hit = World().Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->GetSceneObject().Name(), "Box0");
    // The direction has length 3, yet the distance comes out in world units: 1.5 to the near face,
    // not 0.5 multiples of the direction.
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 1.5f, 1e-4f);
    // The normal faces back against the ray, out of the face that was hit.
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
    // The box was made without a rigid body, so the hit names a collider but no body.
    EXPECT_TRUE(hit->body.IsNone());

    // From the far end the last box is the closest.
    const auto back = World().Raycast({0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->collider->GetSceneObject().Name(), "Box2");
}

TEST_F(RowOfBoxes, MasksLeaveLayersOut)
{
    boxes[0]->SetLayer(Layers::NameToLayer("JudgeTriggers"));
    boxes[1]->SetLayer(Layers::NameToLayer("KillFluidParticles"));
    // Under the default settings both of these named layers are still hit; leaving them out takes
    // an explicit mask.
    EXPECT_EQ(FirstHit(), "Box0");
    EXPECT_EQ(FirstHit({.layerMask = Layers::AllExcept({"JudgeTriggers"})}), "Box1");
    EXPECT_EQ(FirstHit({.layerMask = Layers::AllExcept({"JudgeTriggers", "KillFluidParticles"})}), "Box2");
    EXPECT_EQ(FirstHit({.layerMask = Layers::NONE}), "none");

    // "Ignore Raycast" is left out unless a mask names it.
    boxes[2]->SetLayer(Layers::IGNORE_RAYCAST);
    EXPECT_EQ(FirstHit({.layerMask = Layers::AllExcept({"JudgeTriggers", "KillFluidParticles"})}), "Box2");
    // Combining the masks with & also drops the "Ignore Raycast" bit, so each of the three boxes
    // is now left out for its own reason.
    EXPECT_EQ(
        FirstHit({.layerMask = Layers::DEFAULT_RAYCAST & Layers::AllExcept({"JudgeTriggers", "KillFluidParticles"})}),
        "none");
}

TEST_F(RowOfBoxes, AChangedLayerCountsForTheNextRayAtOnce)
{
    // This first cast comes before the change on purpose: whatever the world prepared for it must
    // not be reused once the layer differs.
    EXPECT_EQ(FirstHit(), "Box0");
    boxes[0]->SetLayer(Layers::IGNORE_RAYCAST);
    EXPECT_EQ(FirstHit(), "Box1");
    boxes[0]->SetLayer(Layers::DEFAULT);
    EXPECT_EQ(FirstHit(), "Box0");
    // A moved collider too, without a step in between.
    boxes[0]->GetTransform().SetPosition({5.0f, 0.0f, 2.0f});
    // At x = 5 the box spans 4.5 to 5.5 and is clear of the ray at x = 0.
    EXPECT_EQ(FirstHit(), "Box1");
}

TEST_F(RowOfBoxes, LimitsTriggersAndDestroyedColliders)
{
    // The near face is 1.5 away, so a limit of 1.4 falls short of it and 1.6 reaches it.
    EXPECT_EQ(FirstHit({.maxDistance = 1.4f}), "none");
    EXPECT_EQ(FirstHit({.maxDistance = 1.6f}), "Box0");

    boxes[0]->GetComponent<BoxCollider>()->SetTrigger(true);
    // Triggers count as hits unless the settings turn them off.
    EXPECT_EQ(FirstHit(), "Box0");
    EXPECT_EQ(FirstHit({.hitTriggers = false}), "Box1");

    // Destroyed at the end of the frame: gone for rays at once.
    scene.Destroy(*boxes[1]);
    // Box0 is still a trigger, so it has to be filtered out again for the ray to show that Box1 is
    // gone.
    EXPECT_EQ(FirstHit({.hitTriggers = false}), "Box2");
    EXPECT_EQ(World().Raycast({0.0f, 0.0f, 0.0f}, Vector3(0.0f)), std::nullopt) << "no direction, no ray";
}

TEST_F(PhysicsScene, AnUnlimitedRayReachesFarThingsPrecisely)
{
    Box({0.0f, -3000.0f, 0.0f}, {10.0f, 2.0f, 10.0f}, "Far");
    Box({100.0f, 0.0f, 0.0f}, Vector3(1.0f), "Aside");
    const auto hit = World().Raycast({0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->GetSceneObject().Name(), "Far");
    // The top face is at -3000 + 1 = -2999. Floats near 3000 are about 0.00024 apart, so the
    // tolerance allows only a few steps of rounding.
    EXPECT_NEAR(hit->distance, 2999.0f, 1e-3f);
    EXPECT_FALSE(World().Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}).has_value());
}

TEST_F(PhysicsScene, ARayDoesNotHitTheColliderItStartsIn)
{
    // A piece finds its ground by casting down from its own position, through its own collider.
    SceneObject& scoop = scene.CreateObject("Scoop");
    // The scoop stays at the origin with radius 0.5, so a ray from straight above must land at y =
    // 0.5.
    scoop.AddComponent<SphereCollider>(0.5f);
    const BodySettings frozen{.kinematic = true};
    for (const char* shape : {"Capsule", "Box", "Sphere", "Hull"})
    {
        SceneObject& piece = scene.CreateObject(std::string("Piece") + shape);
        piece.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
        const std::string name = shape;
        if (name == "Capsule")
        {
            piece.AddComponent<CapsuleCollider>(0.015f, 0.1f);
        }
        else if (name == "Box")
        {
            piece.AddComponent<BoxCollider>(Vector3(0.1f));
        }
        else if (name == "Sphere")
        {
            piece.AddComponent<SphereCollider>(0.05f);
        }
        else
        {
            // CubePoints takes half the side, so this hull has the same 0.1 cube shape as the box
            // case.
            piece.AddComponent<ConvexMeshCollider>(CubePoints(0.05f));
        }
        piece.AddComponent<RigidBody>(frozen);
        const auto hit = World().Raycast(piece.GetTransform().Position(), {0.0f, -1.0f, 0.0f});
        ASSERT_TRUE(hit.has_value()) << shape;
        EXPECT_EQ(hit->collider->GetSceneObject().Name(), "Scoop") << shape;
        EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f) << shape;
        // No frame runs inside the loop, so the piece is removed at once; the next shape is placed
        // at the same spot and should have just the scoop below it.
        scene.Destroy(piece, Destruction::Now);
    }
}

TEST_F(PhysicsScene, EachColliderOfABodyIsFilteredByItsOwnLayer)
{
    // The body sits on the parent and the two spheres on its children: Top fills y from 0.75 to
    // 1.25, Bottom from -0.25 to 0.25. A filter applied to the body as a whole would treat both
    // alike.
    SceneObject& cone = scene.CreateObject("Cone");
    cone.AddComponent<RigidBody>(BodySettings{.kinematic = true});
    SceneObject& top = scene.CreateObject("Top", &cone.GetTransform());
    top.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    top.AddComponent<SphereCollider>(0.25f);
    SceneObject& bottom = scene.CreateObject("Bottom", &cone.GetTransform());
    bottom.AddComponent<SphereCollider>(0.25f);
    top.SetLayer(Layers::NameToLayer("JudgeTriggers"));

    const auto all = World().Raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->collider->GetSceneObject().Name(), "Top");
    const auto filtered =
        World().Raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {.layerMask = Layers::AllExcept({"JudgeTriggers"})});
    ASSERT_TRUE(filtered.has_value());
    EXPECT_EQ(filtered->collider->GetSceneObject().Name(), "Bottom");
    // The ray passes through the masked Top sphere and stops at the upper side of Bottom, 0 +
    // 0.25.
    EXPECT_NEAR(filtered->point.y, 0.25f, 1e-4f);
}

} // namespace
