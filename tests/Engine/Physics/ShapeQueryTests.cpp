// Point queries against every shape: the closest surface point, its outward normal and the signed distance, for
// points outside, inside and on the surface, with the collider's pose, centre and scale applied.
#include "PhysicsScene.h"

namespace
{
using namespace PhysicsTesting;

// A point to ask about and the full answer expected for it, in world space. The normal has length
// 1 and points out of the shape, even for a point inside.
struct QueryCase
{
    const char* name;
    Vector3 point;
    Vector3 closest;
    Vector3 normal;
    // Negative inside the shape, zero on its surface.
    float distance;
};

// Runs each case against one query. A failed ASSERT leaves just this function, so the calling test
// carries on with its own checks after it.
void ExpectAnswers(const ShapeQuery& query, const std::vector<QueryCase>& cases)
{
    ASSERT_TRUE(query.IsValid());
    for (const QueryCase& c : cases)
    {
        const auto answer = query.ClosestPoint(c.point);
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_NEAR(answer->distance, c.distance, 1e-4f) << c.name;
        // The length of the difference bounds the error over x, y and z together, not each one by
        // itself.
        EXPECT_NEAR(glm::length(answer->point - c.closest), 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(glm::length(answer->normal - c.normal), 0.0f, 1e-4f) << c.name;
    }
}

TEST_F(PhysicsScene, SphereQueries)
{
    SceneObject& ball = scene.CreateObject("Ball");
    ball.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    // A sphere stays round under an uneven scale: the largest factor, 2, sets the radius to 0.5 *
    // 2 = 1 in each direction.
    ball.GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
    const ShapeQuery query = ball.AddComponent<SphereCollider>(0.5f).MakeShapeQuery(); // radius 1 at (1, 2, 3)
    // "outside" is 3 from the centre, so 3 - 1 = 2; "inside" is 0.5 from it, so 0.5 - 1 = -0.5.
    // The point on the surface still gets a proper normal.
    ExpectAnswers(query, {
                             {"outside", {4.0f, 2.0f, 3.0f}, {2.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, 2.0f},
                             {"inside", {1.0f, 2.5f, 3.0f}, {1.0f, 3.0f, 3.0f}, {0.0f, 1.0f, 0.0f}, -0.5f},
                             {"on", {1.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f}, {0.0f, 0.0f, -1.0f}, 0.0f},
                         });
    // The query carries the id of its collider, so an answer can be traced back to it.
    EXPECT_EQ(query.ColliderId(), ball.GetComponent<SphereCollider>()->Id());
    // The point is 9 from the centre and so 8 from the surface, beyond the reach of 1; the result
    // is empty rather than a far answer.
    EXPECT_FALSE(query.ClosestPoint({10.0f, 2.0f, 3.0f}, 1.0f).has_value()) << "farther than asked";
}

TEST_F(PhysicsScene, BoxQueries)
{
    SceneObject& box = scene.CreateObject("Box");
    box.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f}); // local +x points along world -z
    // The length of 2 lies along local x and so along world z after the turn. The centre offset is
    // along the turning axis and stays at y = 1.
    const ShapeQuery query =
        box.AddComponent<BoxCollider>(Vector3(2.0f, 1.0f, 1.0f), ColliderSettings{.centre = {0.0f, 1.0f, 0.0f}})
            .MakeShapeQuery(); // world: x in -0.5..0.5, y in 0.5..1.5, z in -1..1
    // "off a corner" differs from its closest point by (1, 1, 0), which gives both the slanted
    // normal and the distance. "inside near a side" leaves through the nearest face, 0.1 away at x
    // = 0.5.
    ExpectAnswers(
        query,
        {
            {"above", {0.0f, 3.0f, 0.5f}, {0.0f, 1.5f, 0.5f}, {0.0f, 1.0f, 0.0f}, 1.5f},
            {"beyond an end", {0.0f, 1.0f, -3.0f}, {0.0f, 1.0f, -1.0f}, {0.0f, 0.0f, -1.0f}, 2.0f},
            {"off a corner", {1.5f, 2.5f, 1.0f}, {0.5f, 1.5f, 1.0f}, glm::normalize(Vector3(1, 1, 0)), std::sqrt(2.0f)},
            {"inside near a side", {0.4f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -0.1f},
        });
}

TEST_F(PhysicsScene, CapsuleQueries)
{
    SceneObject& capsule = scene.CreateObject("Capsule");
    // The height of 3 includes both caps: 3 - 2 * 0.5 leaves 2 for the straight part, and the tips
    // lie at x = -1.5 and 1.5. Inside a cap, x = 1.2 is 0.2 from the cap's centre at 1, so the
    // distance is 0.2 - 0.5 = -0.3.
    const ShapeQuery query = capsule.AddComponent<CapsuleCollider>(0.5f, 3.0f, Axis::X).MakeShapeQuery();
    // The straight part runs from x = -1 to 1.
    ExpectAnswers(query,
                  {
                      {"beside", {0.3f, 2.0f, 0.0f}, {0.3f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1.5f},
                      {"past a tip", {4.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.5f},
                      {"inside a cap", {1.2f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -0.3f},
                      {"inside the middle", {0.0f, 0.0f, -0.25f}, {0.0f, 0.0f, -0.5f}, {0.0f, 0.0f, -1.0f}, -0.25f},
                  });
}

TEST_F(PhysicsScene, ConvexMeshQueries)
{
    // A wedge: a unit cube's points with the top edge at +x taken away, plus points inside that add nothing.
    std::vector<Vector3> points{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},
                                {0.0f, 0.0f, 0.0f},    {-0.2f, -0.1f, 0.3f}};
    SceneObject& wedge = scene.CreateObject("Wedge");
    // The wedge is lifted by 10, so each expected y below is the local value plus 10.
    wedge.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    const ShapeQuery query = wedge.AddComponent<ConvexMeshCollider>(points).MakeShapeQuery();
    // With the top edge at +x gone, the slanted face is the plane x + y = 0 in local space, and
    // this is its outward normal.
    const Vector3 slope = glm::normalize(Vector3(1.0f, 1.0f, 0.0f));
    // The point under the slope is (-0.1, -0.05) locally. Its sum of -0.15 puts it 0.15 / sqrt(2)
    // below the plane, and adding 0.075 to both x and y gives the closest point (-0.025, 0.025).
    ExpectAnswers(
        query,
        {
            {"below", {0.0f, 8.0f, 0.0f}, {0.0f, 9.5f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1.5f},
            {"over the slope", {1.0f, 11.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, slope, std::sqrt(2.0f)},
            {"off an edge",
             {-1.5f, 11.5f, 0.0f},
             {-0.5f, 10.5f, 0.0f},
             glm::normalize(Vector3(-1.0f, 1.0f, 0.0f)),
             std::sqrt(2.0f)},
            {"past a corner",
             {1.5f, 8.5f, 1.5f},
             {0.5f, 9.5f, 0.5f},
             glm::normalize(Vector3(1, -1, 1)),
             std::sqrt(3.0f)},
            {"inside under the slope", {-0.1f, 9.95f, 0.0f}, {-0.025f, 10.025f, 0.0f}, slope, -0.15f / std::sqrt(2.0f)},
        });
}

TEST_F(PhysicsScene, TriangleMeshQueries)
{
    // A closed unit cube made of twelve clockwise-from-outside triangles.
    const std::vector<Vector3> corners = CubePoints(0.5f);
    // Must match the bit order in CubePoints: x is bit 0, y bit 1, z bit 2. For example corner(1,
    // 0, 1) is 5, the point (0.5, -0.5, 0.5).
    auto corner = [](int x, int y, int z) { return static_cast<std::uint32_t>(x | (y << 1) | (z << 2)); };
    std::vector<std::uint32_t> indices;
    // Splits the quad along a-c. Both triangles keep the order of the corners, so both face
    // outwards; swapping two corners would turn a face inwards.
    auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        // a b c d clockwise as seen from outside
        indices.insert(indices.end(), {a, b, c, a, c, d});
    };
    quad(corner(0, 0, 0), corner(0, 1, 0), corner(1, 1, 0), corner(1, 0, 0)); // -z
    quad(corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1), corner(0, 0, 1)); // +z
    quad(corner(0, 0, 1), corner(0, 1, 1), corner(0, 1, 0), corner(0, 0, 0)); // -x
    quad(corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1), corner(1, 0, 1)); // +x
    quad(corner(0, 1, 0), corner(0, 1, 1), corner(1, 1, 1), corner(1, 1, 0)); // +y
    quad(corner(0, 0, 1), corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1)); // -y
    SceneObject& crate = scene.CreateObject("Crate");
    // The scale is set on the object and not in the corners, so the query itself has to apply it
    // to the triangles.
    crate.GetTransform().SetLocalScale(Vector3(2.0f)); // from -1 to 1
    const ShapeQuery query = crate.AddComponent<TriangleMeshCollider>(corners, indices).MakeShapeQuery();
    // "off an edge" is as near to the top as to the +x face, so its normal points from the edge to
    // the point and matches neither face. "inside near a corner" is 0.1, 0.2 and 0.3 from three
    // faces, and the nearest, +x, wins.
    ExpectAnswers(
        query,
        {
            {"above", {0.2f, 3.0f, 0.1f}, {0.2f, 1.0f, 0.1f}, {0.0f, 1.0f, 0.0f}, 2.0f},
            {"beside", {-4.0f, 0.0f, 0.3f}, {-1.0f, 0.0f, 0.3f}, {-1.0f, 0.0f, 0.0f}, 3.0f},
            {"off an edge", {2.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, glm::normalize(Vector3(1, 1, 0)), std::sqrt(2.0f)},
            {"inside", {0.0f, 0.0f, 0.8f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, -0.2f},
            {"inside near a corner", {0.9f, 0.8f, 0.7f}, {1.0f, 0.8f, 0.7f}, {1.0f, 0.0f, 0.0f}, -0.1f},
        });
    // With a reach, only triangles within it are looked at.
    EXPECT_FALSE(query.ClosestPoint({0.0f, 5.0f, 0.0f}, 1.0f).has_value());
    // The top face is at y = 1: this point is 0.5 above it and within the reach of 1, while the
    // one before was 4 above it.
    const auto near = query.ClosestPoint({0.0f, 1.5f, 0.0f}, 1.0f);
    ASSERT_TRUE(near.has_value());
    EXPECT_NEAR(near->distance, 0.5f, 1e-5f);
}

TEST_F(PhysicsScene, AQueryKeepsAnsweringForTheShapeItWasMadeFrom)
{
    SceneObject& ball = scene.CreateObject("Ball");
    SphereCollider& sphere = ball.AddComponent<SphereCollider>(1.0f);
    // Made while the sphere has radius 1 at the origin. The radius, the position and the object's
    // existence change after this.
    const ShapeQuery before = sphere.MakeShapeQuery();
    sphere.SetRadius(2.0f);
    ball.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    scene.Destroy(ball, Destruction::Now);
    // The old shape gives 3 - 1 = 2. A query that followed the collider would give 0, as the point
    // lies on the surface of a sphere of radius 2 at x = 5.
    EXPECT_NEAR(before.ClosestPoint({3.0f, 0.0f, 0.0f})->distance, 2.0f, 1e-5f);
}

} // namespace
