// The spawn overlap check: a target without a collider, the strict distance filter, objects that are skipped
// (missing, the target itself, without a collider), the exact penetration answer, and the triangle mesh that only
// earns a debug line.
#include "Engine/Base/Log.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Physics/TriangleMeshCollider.h"
#include "Engine/Scene/Scene.h"
#include "Game/Util/CollisionHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Engine;
using namespace Engine::Physics;

class CollisionHelperFixture : public testing::Test
{
protected:
    CollisionHelperFixture()
    {
        m_scene.System<PhysicsWorld>();
        m_target = &Ball("Target", Vector3(0.0f), 0.5f);
    }

    SceneObject& Ball(const char* name, const Vector3& position, float radius)
    {
        SceneObject& object = m_scene.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<SphereCollider>(radius);
        return object;
    }

    SceneObject& Plain(const char* name, const Vector3& position)
    {
        SceneObject& object = m_scene.CreateObject(name);
        object.GetTransform().SetPosition(position);
        return object;
    }

    bool Check(const std::vector<Ref<SceneObject>>& objects, float distance)
    {
        return CollisionHelper::DoesIntersectWithOtherSpawnedObjects(*m_target, objects, distance);
    }

    Scene m_scene;
    SceneObject* m_target = nullptr;
};

TEST_F(CollisionHelperFixture, TargetWithoutColliderCountsAsIntersectingEvenWithNothingToCheck)
{
    SceneObject& bare = Plain("Bare", Vector3(0.0f));
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(bare, {}, 1.0f));
    EXPECT_FALSE(Check({}, 1.0f));
}

struct DistanceCase
{
    const char* name;
    Vector3 otherPosition;
    float otherRadius;
    float distance;
    bool expected;
};

class CollisionDistances : public CollisionHelperFixture, public testing::WithParamInterface<DistanceCase>
{
};

TEST_P(CollisionDistances, FilterByDistanceThenAskThePenetrationTest)
{
    const DistanceCase& c = GetParam();
    SceneObject& other = Ball("Other", c.otherPosition, c.otherRadius);
    EXPECT_EQ(Check({Ref<SceneObject>(other)}, c.distance), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    CollisionHelper, CollisionDistances,
    testing::Values(
        DistanceCase{"OverlappingWithinDistance", {0.6f, 0.0f, 0.0f}, 0.5f, 2.0f, true},
        // Overlapping, but exactly `distance` away: the filter is strict, so it is never tested.
        DistanceCase{"OverlappingExactlyAtDistance", {0.6f, 0.0f, 0.0f}, 0.5f, 0.6f, false},
        DistanceCase{"OverlappingJustInsideDistance", {0.6f, 0.0f, 0.0f}, 0.5f, 0.6001f, true},
        // Near enough for the filter, but the exact test finds a gap.
        DistanceCase{"InRangeButApart", {1.2f, 0.0f, 0.0f}, 0.5f, 5.0f, false},
        DistanceCase{"FarAwayOverlapIsOutOfRange", {0.0f, 3.0f, 0.0f}, 3.0f, 2.0f, false}),
    [](const testing::TestParamInfo<DistanceCase>& param) { return std::string(param.param.name); });

TEST_F(CollisionHelperFixture, SkipsMissingObjectsTheTargetItselfAndObjectsWithoutCollider)
{
    SceneObject& gone = Ball("Gone", Vector3(0.1f, 0.0f, 0.0f), 0.5f);
    const Ref<SceneObject> goneRef(gone);
    m_scene.Destroy(gone, Destruction::Now);
    SceneObject& bare = Plain("Bare", Vector3(0.1f, 0.0f, 0.0f));
    EXPECT_FALSE(Check({goneRef, Ref<SceneObject>(*m_target), Ref<SceneObject>(bare), nullptr}, 2.0f));

    // A real overlap later in the list still counts after the skipped ones.
    SceneObject& box = m_scene.CreateObject("Box");
    box.GetTransform().SetPosition({0.0f, 0.0f, 0.7f});
    box.AddComponent<BoxCollider>(Vector3(1.0f));
    EXPECT_TRUE(Check({goneRef, Ref<SceneObject>(bare), Ref<SceneObject>(box)}, 2.0f));
}

TEST_F(CollisionHelperFixture, NonConvexMeshInRangeOnlyLogsThatItNeedsAConvexCollider)
{
    SceneObject& mesh = m_scene.CreateObject("Counter");
    // A big triangle through the target's centre: it would overlap if it had an inside.
    mesh.AddComponent<TriangleMeshCollider>(
        std::vector<Vector3>{{-2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 2.0f}},
        std::vector<std::uint32_t>{0, 1, 2});
    Log::Capture capture;
    EXPECT_FALSE(Check({Ref<SceneObject>(mesh)}, 2.0f));
    EXPECT_GE(capture.IndexOf("Overlapping will happen. Counter needs a convex mesh collider"), 0);

    // Out of range it is not looked at, so nothing is logged.
    capture.Clear();
    mesh.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Check({Ref<SceneObject>(mesh)}, 2.0f));
    EXPECT_TRUE(capture.Lines().empty());
}

} // namespace
