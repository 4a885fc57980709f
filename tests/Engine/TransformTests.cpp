// Transforms: world poses through parents, re-parenting with and without keeping the world pose, sibling order.
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

namespace
{
using namespace Engine;

// EXPECT_NEAR doesn't abort the test, so a wrong vector reports each axis that is off, not just
// the first. The tolerance absorbs float rounding from composing rotations and scales.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformFixture : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with its own scene and
    // names such as "parent" can be reused.
    Scene m_scene;
    Transform& Make(const char* name, Transform* parent = nullptr)
    {
        return m_scene.CreateObject(name, parent).GetTransform();
    }
};

TEST_F(TransformFixture, WorldPoseComposesThroughParents)
{
    Transform& parent = Make("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("child", &parent);
    child.SetLocalPosition({0, 0, 1});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0),
    // then moved by the parent's 10 to give x = 12.
    ExpectNear(child.Position(), {12, 0, 0}); // forward of a parent turned right, scaled twice
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});

    parent.SetLocalPosition({0, 5, 0}); // the cached world pose of the child follows
    ExpectNear(child.Position(), {2, 5, 0});
    child.SetPosition({0, 5, 4});
    // Setting a world position runs the chain backwards: the offset from the parent is (0, 0, 4),
    // undoing the yaw gives (-4, 0, 0), and halving for the scale leaves (-2, 0, 0).
    ExpectNear(child.LocalPosition(), {-2, 0, 0});
    ExpectNear(parent.InverseTransformPoint(child.Position()), child.LocalPosition());
}

TEST_F(TransformFixture, ReparentingKeepsWorldPoseOrLocalPose)
{
    Transform& a = Make("a");
    a.SetLocalPosition({1, 2, 3});
    a.SetLocalEulerAngles({0, 0, 90});
    Transform& b = Make("b");
    b.SetLocalPosition({5, 0, 0});

    Transform& kept = Make("kept");
    kept.SetLocalPosition({1, 1, 1});
    // With true, the local pose has to absorb the inverse of the new parent's move and its 90
    // degree roll, so the world position and the identity rotation both survive.
    kept.SetParent(&a, true);
    ExpectNear(kept.Position(), {1, 1, 1});
    EXPECT_TRUE(Maths::ApproximatelyEqual(kept.Rotation(), Maths::Identity()));

    Transform& local = Make("local");
    local.SetLocalPosition({1, 0, 0});
    // With false the local (1, 0, 0) is kept and read relative to b at x = 5, so the object jumps
    // to x = 6.
    local.SetParent(&b, false);
    ExpectNear(local.Position(), {6, 0, 0});
    local.SetParent(nullptr, true);
    ExpectNear(local.Position(), {6, 0, 0});
    EXPECT_EQ(local.Parent(), nullptr);
}

TEST_F(TransformFixture, SiblingOrderAndLookups)
{
    Transform& parent = Make("parent");
    Transform& first = Make("first", &parent);
    Transform& second = Make("second", &parent);
    Transform& third = Make("third", &parent);
    Make("leaf", &second);
    EXPECT_EQ(second.SiblingIndex(), 1);
    // The order goes from first, second, third to second, third, first. Moving third to index 0
    // below then gives third, second, first.
    first.SetAsLastSibling();
    EXPECT_EQ(&parent.GetChild(0), &second);
    EXPECT_EQ(&parent.GetChild(2), &first);
    third.SetSiblingIndex(0);
    EXPECT_EQ(&parent.GetChild(0), &third);
    EXPECT_THROW((void)parent.GetChild(3), OutOfRangeError);
    EXPECT_NE(parent.Find("second/leaf"), nullptr);
    EXPECT_EQ(parent.Find("second/missing"), nullptr);
    EXPECT_TRUE(parent.Find("second/leaf")->IsChildOf(parent));
}

TEST_F(TransformFixture, MovingUnderAnInactiveParentDeactivates)
{
    SceneObject& inactive = m_scene.CreateObject("inactive", nullptr, false);
    SceneObject& mover = m_scene.CreateObject("mover");
    mover.GetTransform().SetParent(&inactive.GetTransform());
    // Activity in the hierarchy depends on the ancestors: mover is never deactivated itself, so
    // detaching it is enough to make it active again.
    EXPECT_FALSE(mover.IsActiveInHierarchy());
    mover.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(mover.IsActiveInHierarchy());
}

} // namespace
