// The penetration test between two colliders at given poses, for each pair of shapes the game uses: overlapping
// pairs penetrate by the right depth, touching and separate pairs do not, and triangle meshes are refused.
#include "PhysicsScene.h"

#include "Engine/Physics/Penetration.h"

namespace
{
using namespace PhysicsTesting;

enum class Kind
{
    Sphere,  // radius 0.5
    Box,     // unit cube
    Capsule, // radius 0.25, height 1.5, along y
    Hull,    // unit cube as points
};

// The names become part of the generated test names, where GoogleTest accepts only letters, digits
// and underscores and needs each one to be unique.
const char* NameOf(Kind kind)
{
    switch (kind)
    {
    case Kind::Sphere:
        return "Sphere";
    case Kind::Box:
        return "Box";
    case Kind::Capsule:
        return "Capsule";
    case Kind::Hull:
        return "Hull";
    }
    // Reached only by a value outside the enumerators, since each of them returns in the switch.
    return "";
}

// How far each shape reaches from its centre along +x and -x.
float ReachAlongX(Kind kind)
{
    // The capsule stands along y, so only its radius counts sideways; the other three shapes are 1
    // wide and reach 0.5. These numbers must follow the sizes used in Add.
    return kind == Kind::Capsule ? 0.25f : 0.5f;
}

// Attaches the collider for a kind and returns it. The sizes here and in ReachAlongX belong
// together: changing one alone would shift the "touching" distance of each pair that uses the
// kind.
Collider& Add(SceneObject& object, Kind kind)
{
    switch (kind)
    {
    case Kind::Sphere:
        return object.AddComponent<SphereCollider>(0.5f);
    case Kind::Box:
        return object.AddComponent<BoxCollider>(Vector3(1.0f));
    case Kind::Capsule:
        return object.AddComponent<CapsuleCollider>(0.25f, 1.5f);
    case Kind::Hull:
        return object.AddComponent<ConvexMeshCollider>(CubePoints(0.5f));
    }
    return object.AddComponent<SphereCollider>(0.5f);
}

// The order matters to the test: `a` is the shape placed along +x, and the direction in the result
// is the way `a` moves to come free.
struct PairCase
{
    Kind a;
    Kind b;
};

// PhysicsScene already derives from testing::Test, so the parameter comes in through
// WithParamInterface instead of TestWithParam, which would bring in a second Test base.
class PenetrationPairs : public PhysicsScene, public testing::WithParamInterface<PairCase>
{
};

TEST_P(PenetrationPairs, OverlappingTouchingAndApart)
{
    const PairCase& pair = GetParam();
    // The colliders' own objects sit elsewhere: the test places them where it is told.
    SceneObject& objectA = scene.CreateObject("A");
    objectA.GetTransform().SetPosition({50.0f, 0.0f, 0.0f});
    SceneObject& objectB = scene.CreateObject("B");
    objectB.GetTransform().SetPosition({-50.0f, 0.0f, 0.0f});
    const Collider& a = Add(objectA, pair.a);
    const Collider& b = Add(objectB, pair.b);
    // The distance between the centres at which the surfaces just meet. For a capsule and a box it
    // is 0.25 + 0.5 = 0.75, so the three placements put A at x = 0.65, 0.75 and 0.95.
    const float touching = ReachAlongX(pair.a) + ReachAlongX(pair.b);
    const Quaternion none = Maths::Identity();

    struct Placement
    {
        const char* what;
        float gap; // between the surfaces along x; negative overlaps
        bool penetrates;
    };
    for (const Placement& placement :
         {Placement{"overlapping", -0.1f, true}, Placement{"touching", 0.0f, false}, Placement{"apart", 0.2f, false}})
    {
        const auto result =
            ComputePenetration(a, {touching + placement.gap, 0.0f, 0.0f}, none, b, {0.0f, 0.0f, 0.0f}, none);
        // The optional tells whether the pair can be tested at all; whether the shapes overlap is
        // a separate flag inside it. Separate shapes therefore still give a value.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->penetrating, placement.penetrates) << placement.what;
        if (placement.penetrates)
        {
            // The gap is negative for an overlap, so -0.1 means a depth of 0.1. The tolerances are
            // wider here than for the ray casts.
            EXPECT_NEAR(result->depth, -placement.gap, 2e-3f) << placement.what;
            EXPECT_NEAR(result->direction.x, 1.0f, 1e-2f) << "A comes free by moving along +x";
        }
        else
        {
            // Without penetration the depth must be exactly zero, not a small leftover, hence no
            // tolerance.
            EXPECT_EQ(result->depth, 0.0f);
        }
    }
}

// Four kinds give ten pairs when order is ignored, and each appears once. A new kind needs a pair
// with each existing one and with itself.
INSTANTIATE_TEST_SUITE_P(ShapePairs, PenetrationPairs,
                         testing::Values(PairCase{Kind::Sphere, Kind::Sphere}, PairCase{Kind::Sphere, Kind::Box},
                                         PairCase{Kind::Box, Kind::Box}, PairCase{Kind::Capsule, Kind::Sphere},
                                         PairCase{Kind::Capsule, Kind::Box}, PairCase{Kind::Capsule, Kind::Capsule},
                                         PairCase{Kind::Hull, Kind::Sphere}, PairCase{Kind::Hull, Kind::Box},
                                         PairCase{Kind::Hull, Kind::Capsule}, PairCase{Kind::Hull, Kind::Hull}),
                         [](const testing::TestParamInfo<PairCase>& param)
                         { return std::string(NameOf(param.param.a)) + std::string(NameOf(param.param.b)); });

TEST_F(PhysicsScene, PenetrationUsesRotationScaleAndCentre)
{
    SceneObject& plank = scene.CreateObject("Plank");
    // The scale stretches both the size, 1 to 4, and the centre offset, 0.25 to 1.
    plank.GetTransform().SetLocalScale({4.0f, 1.0f, 1.0f});
    const Collider& plankCollider =
        plank.AddComponent<BoxCollider>(Vector3(1.0f), ColliderSettings{.centre = {0.25f, 0.0f, 0.0f}});
    SceneObject& ball = scene.CreateObject("Ball");
    const Collider& ballCollider = ball.AddComponent<SphereCollider>(0.5f);

    // The plank reaches from x = -1 to 3 (scaled centre 1); turned 90 degrees about y it lies along z from -3 to 1.
    auto at = [&](const Vector3& ballPosition, const Vector3& plankEuler)
    {
        // Position and rotation come from the arguments, while the scale comes from the plank's
        // own object. Both shapes are convex, so the optional holds a value and can be read
        // directly.
        return ComputePenetration(plankCollider, Vector3(0.0f), Maths::Euler(plankEuler), ballCollider, ballPosition,
                                  Maths::Identity())
            ->penetrating;
    };
    // The ball's near side is at 3.3 - 0.5 = 2.8, inside the plank's end at 3; from 3.6 it is at
    // 3.1 and clear.
    EXPECT_TRUE(at({3.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(at({3.6f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(at({3.3f, 0.0f, 0.0f}, {0.0f, 90.0f, 0.0f}));
    // The ball reaches up to z = -2.8, past the plank's end at -3. This holds only if the centre
    // turns with the plank: with the centre left at the origin the end would be at -2.
    EXPECT_TRUE(at({0.0f, 0.0f, -3.3f}, {0.0f, 90.0f, 0.0f}));
}

TEST_F(PhysicsScene, PenetrationRefusesTriangleMeshes)
{
    SceneObject& floor = scene.CreateObject("Floor");
    const Collider& mesh = floor.AddComponent<TriangleMeshCollider>(
        std::vector<Vector3>{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, std::vector<std::uint32_t>{0, 1, 2});
    SceneObject& ball = scene.CreateObject("Ball");
    const Collider& sphere = ball.AddComponent<SphereCollider>(0.5f);
    EXPECT_FALSE(mesh.IsConvex());
    // These checks look at whether the optional is empty, not at its penetrating flag. The
    // sphere's centre lies on the triangle, so the shapes do overlap and the empty result means a
    // refusal, whichever side the mesh is on.
    EXPECT_FALSE(ComputePenetration(mesh, Vector3(0.0f), Maths::Identity(), sphere, Vector3(0.0f), Maths::Identity()));
    EXPECT_FALSE(ComputePenetration(sphere, Vector3(0.0f), Maths::Identity(), mesh, Vector3(0.0f), Maths::Identity()));
}

} // namespace
