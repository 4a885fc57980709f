// Meshes and their primitives: vertex and triangle counts, unit normals pointing out of the surface, triangles
// wound clockwise seen from the side their normals face, UVs inside 0..1, and channel change counts that tell a
// backend what to upload again.
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using namespace Engine;

// One row of the table at the end of the suite: how to build a shape, and what the tests below
// expect of it.
struct PrimitiveCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters Google Test accepts there.
    const char* name;
    // A function rather than a finished mesh, so each test builds its own and no mesh is made
    // while the table is registered.
    std::function<std::shared_ptr<Mesh>()> make;
    int vertices;
    int triangles;
    // The point inside the shape that a surface normal at `p` points away from.
    std::function<Vector3(const Vector3& p)> inside;
};

// Serves the shapes centred on the origin whose surface faces away from that one point everywhere.
// Shapes with a hole or no thickness need a function of their own.
Vector3 Origin(const Vector3&)
{
    return Vector3(0.0f);
}

// Each TEST_P below runs once for each row of the table.
class Primitive : public testing::TestWithParam<PrimitiveCase>
{
};

TEST_P(Primitive, HasTheExpectedCounts)
{
    const auto mesh = GetParam().make();
    EXPECT_EQ(mesh->VertexCount(), GetParam().vertices);
    EXPECT_EQ(mesh->TriangleCount(), GetParam().triangles);
    EXPECT_TRUE(mesh->IsValid());
    EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    EXPECT_EQ(mesh->Uvs(0).size(), mesh->Vertices().size());
    EXPECT_EQ(mesh->Uvs(1), mesh->Uvs(0)) << "the second channel starts as the authored first";
    EXPECT_EQ(mesh->Colours().size(), mesh->Vertices().size());
}

TEST_P(Primitive, NormalsAreUnitLengthAndPointOut)
{
    const auto mesh = GetParam().make();
    for (size_t i = 0; i < mesh->Vertices().size(); ++i)
    {
        const Vector3& p = mesh->Vertices()[i];
        const Vector3& n = mesh->Normals()[i];
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << "vertex " << i;
        // The vector from the inside point to the vertex leads outwards, so its dot product with
        // the normal must not be negative. For the 2 x 1 x 0.5 box, corner (1, 0.5, 0.25) with
        // normal (1, 0, 0) gives 1. The small negative bound leaves room for rounding.
        ASSERT_GE(glm::dot(n, p - GetParam().inside(p)), -1e-4f) << "vertex " << i;
    }
}

TEST_P(Primitive, TrianglesAreClockwiseSeenFromTheirFront)
{
    const auto mesh = GetParam().make();
    const auto& p = mesh->Vertices();
    const auto& n = mesh->Normals();
    const auto& indices = mesh->Triangles();
    // Written as `t + 2 < size` because `size - 2` would wrap round to a huge unsigned number for
    // an empty list.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // In a left-handed world (b - a) x (c - a) points out of a clockwise triangle's front.
        const Vector3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        // The cross product's length is twice the triangle's area. A triangle without area has no
        // facing, so it is ruled out before the direction is tested.
        ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << t / 3;
        // The three normals are added so that the face is compared with their average direction.
        // On a curved surface each corner's normal leans a little away from the flat face.
        ASSERT_GT(glm::dot(face, n[a] + n[b] + n[c]), 0.0f) << "triangle " << t / 3;
    }
}

// Both ends of the range are allowed, since a seam or an edge may lie exactly on 0 or 1.
TEST_P(Primitive, UvsStayInsideTheTexture)
{
    const auto mesh = GetParam().make();
    for (const Vector2& uv : mesh->Uvs(0))
    {
        ASSERT_GE(uv.x, 0.0f);
        ASSERT_LE(uv.x, 1.0f);
        ASSERT_GE(uv.y, 0.0f);
        ASSERT_LE(uv.y, 1.0f);
    }
}

// The counts follow from the settings. A sphere of 8 segments and 4 rings has 9 x 5 = 45 vertices,
// the seam column being there twice, and 8 x 2 x 3 = 48 triangles, as the two pole rings have one
// per segment instead of two. The torus repeats its seam both ways: 9 x 5 vertices and 8 x 4 x 2
// triangles.
INSTANTIATE_TEST_SUITE_P(
    MeshBuilder, Primitive,
    testing::Values(
        PrimitiveCase{"Sphere", [] { return MeshBuilder::Sphere({.segments = 8, .rings = 4}); }, 45, 48, Origin},
        PrimitiveCase{"Box",
                      [] {
                          // Six faces of four vertices give 24: corners are not shared between
                          // faces, because each face needs its own normal.
                          return MeshBuilder::Box({.size = {2.0f, 1.0f, 0.5f}});
                      },
                      24, 12, Origin},
        PrimitiveCase{"Grid",
                      [] {
                          // Cells share their corners: 3 x 2 cells need 4 x 3 = 12 vertices and
                          // make 6 x 2 = 12 triangles. The inside point lies one unit below each
                          // vertex, which makes the normal test ask for normals that point up.
                          return MeshBuilder::Grid({.size = {3.0f, 2.0f}, .cells = {3, 2}});
                      },
                      12, 12, [](const Vector3& p) { return p - Vector3(0, 1, 0); }},
        PrimitiveCase{"Cylinder", [] { return MeshBuilder::Cylinder({.segments = 8}); }, 38, 32, Origin},
        PrimitiveCase{"Cone", [] { return MeshBuilder::Cone({.segments = 8}); }, 28, 16, Origin},
        PrimitiveCase{"ConePointingDown", [] { return MeshBuilder::Cone({.height = -1.5f, .segments = 8}); }, 28, 16,
                      Origin},
        PrimitiveCase{"Capsule", [] { return MeshBuilder::Capsule({.segments = 8, .capRings = 2}); }, 54, 64,
                      [](const Vector3& p) { return Vector3(0.0f, glm::clamp(p.y, -0.5f, 0.5f), 0.0f); }},
        PrimitiveCase{"Torus", [] { return MeshBuilder::Torus({.segments = 8, .tubeSegments = 4}); }, 45, 64,
                      [](const Vector3& p) { return glm::normalize(Vector3(p.x, 0.0f, p.z)) * 0.5f; }},
        PrimitiveCase{"RoundedBox", [] { return MeshBuilder::RoundedBox({.cornerRadius = 0.1f, .cornerSegments = 2}); },
                      216, 300, Origin},
        PrimitiveCase{"Quad", [] { return MeshBuilder::Quad(); }, 4, 2,
                      [](const Vector3& p) { return p + Vector3(0, 0, 1); }}),
    [](const testing::TestParamInfo<PrimitiveCase>& param) { return param.param.name; });

TEST(MeshBuilder, SizesAreHonoured)
{
    const AxisBox sphere = MeshBuilder::Sphere({.radius = 2.0f})->Bounds();
    EXPECT_NEAR(sphere.max.y, 2.0f, 1e-5f);
    EXPECT_NEAR(sphere.min.y, -2.0f, 1e-5f);
    // The rounding is cut out of the box and not added to it: with a radius of 0.3 the x extent is
    // still half of 2.
    const AxisBox box = MeshBuilder::RoundedBox({.size = {2.0f, 1.0f, 4.0f}, .cornerRadius = 0.3f})->Bounds();
    EXPECT_NEAR(box.max.x, 1.0f, 1e-5f);
    EXPECT_NEAR(box.max.y, 0.5f, 1e-5f);
    EXPECT_NEAR(box.min.z, -2.0f, 1e-5f);
    // The height includes the round caps, so the top is at 3 / 2 = 1.5 and not a radius higher.
    const AxisBox capsule = MeshBuilder::Capsule({.radius = 0.25f, .height = 3.0f})->Bounds();
    EXPECT_NEAR(capsule.max.y, 1.5f, 1e-5f);
    // A negative height turns the cone over but keeps it centred, so the lowest point is -1 and
    // not -2.
    const AxisBox cone = MeshBuilder::Cone({.height = -2.0f})->Bounds();
    EXPECT_NEAR(cone.min.y, -1.0f, 1e-5f);
}

TEST(MeshBuilder, GridUvsFollowWorldXAndZ)
{
    const auto grid = MeshBuilder::Grid({.size = {4.0f, 2.0f}, .cells = {2, 2}});
    for (size_t i = 0; i < grid->Vertices().size(); ++i)
    {
        const Vector3& p = grid->Vertices()[i];
        // Dividing by the size and adding a half maps the grid's width to 0..1: x = -2 gives 0, x
        // = 0 gives 0.5 and x = 2 gives 1.
        EXPECT_NEAR(grid->Uvs(0)[i].x, p.x / 4.0f + 0.5f, 1e-6f);
        EXPECT_NEAR(grid->Uvs(0)[i].y, p.z / 2.0f + 0.5f, 1e-6f);
    }
}

TEST(Mesh, EachChannelCountsItsOwnChanges)
{
    auto mesh = MeshBuilder::Quad();
    const auto before = [&](MeshChannel channel) { return mesh->ChangeCount(channel); };
    // The counts are saved as numbers before any edit and compared as differences, since the
    // builder may already have raised them while filling the mesh.
    const std::uint32_t positions = before(MeshChannel::Positions), normals = before(MeshChannel::Normals),
                        uv0 = before(MeshChannel::Uv0), uv1 = before(MeshChannel::Uv1),
                        indices = before(MeshChannel::Indices);
    // One call for write access raises its own channel by exactly one and leaves the other
    // channels checked here alone.
    mesh->EditUvs(0)[0] = {0.5f, 0.5f};
    EXPECT_EQ(mesh->ChangeCount(MeshChannel::Uv0), uv0 + 1);
    EXPECT_EQ(mesh->ChangeCount(MeshChannel::Uv1), uv1);
    EXPECT_EQ(mesh->ChangeCount(MeshChannel::Positions), positions);
    mesh->EditVertices()[0].z = -1.0f;
    EXPECT_EQ(mesh->ChangeCount(MeshChannel::Positions), positions + 1);
    EXPECT_EQ(mesh->ChangeCount(MeshChannel::Normals), normals);
    EXPECT_EQ(mesh->ChangeCount(MeshChannel::Indices), indices);
}

TEST(Mesh, BoundsFollowEditedVertices)
{
    auto mesh = MeshBuilder::Quad();
    // Reading the bounds before the edit matters: if the mesh keeps the computed box, the edit has
    // to make it out of date for the next read to be right.
    EXPECT_NEAR(mesh->Bounds().max.x, 0.5f, 1e-6f);
    mesh->EditVertices()[2] = {3.0f, 0.5f, 2.0f};
    EXPECT_NEAR(mesh->Bounds().max.x, 3.0f, 1e-6f);
    EXPECT_NEAR(mesh->Bounds().max.z, 2.0f, 1e-6f);
}

TEST(Mesh, RecalculatedNormalsFaceTheClockwiseSide)
{
    Mesh mesh;
    // Clockwise as seen from -z (a camera at the origin looking along +z): the normal faces that camera.
    mesh.SetVertices({{0, 0, 5}, {0, 1, 5}, {1, 0, 5}});
    mesh.SetTriangles({0, 1, 2});
    // For these points (b - a) x (c - a) is (0, 1, 0) x (1, 0, 0) = (0, 0, -1), the value each
    // vertex should get.
    mesh.RecalculateNormals();
    for (const Vector3& n : mesh.Normals())
    {
        EXPECT_NEAR(n.z, -1.0f, 1e-6f);
    }
}

TEST(Mesh, MismatchedChannelsOrStrayIndicesAreNotValid)
{
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2});
    EXPECT_TRUE(mesh.IsValid());
    // One normal for three vertices breaks the rule that a filled channel has an entry for each
    // vertex. The mesh was valid just before with no normals, so an empty channel is allowed.
    mesh.SetNormals({{0, 0, -1}});
    EXPECT_FALSE(mesh.IsValid());
    // The bad channel is emptied first, so that the next failure comes from the index alone.
    mesh.SetNormals({});
    // With three vertices the last valid index is 2, so 3 is just past the end.
    mesh.SetTriangles({0, 1, 3});
    EXPECT_FALSE(mesh.IsValid());
}

TEST(Mesh, SettingALaterSubMeshAddsTheOnesBefore)
{
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // Filling sub-mesh 2 first creates 0 and 1 as empty ones, so the count is 3 while the mesh
    // holds a single triangle.
    mesh.SetTriangles({0, 1, 2}, 2);
    EXPECT_EQ(mesh.SubMeshCount(), 3);
    EXPECT_TRUE(mesh.Triangles(1).empty());
    EXPECT_EQ(mesh.TriangleCount(), 1);
}

TEST(AxisBox, TransformedBoxHoldsEveryTransformedCorner)
{
    const AxisBox box{{-1, -2, -3}, {1, 2, 3}};
    // Scale applies first, then the turn, then the move: the z extent of 3 becomes 6 along x, and
    // around x = 5 that spans -1 to 11.
    const Matrix4 m = Maths::TRS({5, 0, 0}, Maths::Euler(0, 90, 0), Vector3(2.0f));
    const AxisBox moved = box.Transformed(m);
    // Turned about y, the z extent (3) becomes the x extent, doubled.
    EXPECT_NEAR(moved.min.x, -1.0f, 1e-4f);
    EXPECT_NEAR(moved.max.x, 11.0f, 1e-4f);
    EXPECT_NEAR(moved.max.y, 4.0f, 1e-4f);
    // The old x extent of 1, doubled, now lies along z.
    EXPECT_NEAR(moved.max.z, 2.0f, 1e-4f);
}

} // namespace
