// The tub's surface: its grid layout, the mapping between world positions and surface UVs, dents that only ever
// go down and stay inside the grid at every size and position, normals that stay finite at the borders, and a
// fresh flat surface for each level showing the level's textures.
#include "ScoopingTestScene.h"

#include "content/Scooping/ScoopRig.h"

#include "Engine/Physics/TriangleMeshCollider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/Scooping/Surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace
{
using namespace Engine;
using ScoopingTests::ScoopingSceneTest;

class SurfaceTest : public ScoopingSceneTest
{
protected:
    Surface& MakeSurface(Vector2Int cells, Vector2 size, Vector3 centre = Vector3(0.0f))
    {
        SceneObject& tub = m_scene.CreateObject("Tub");
        tub.GetTransform().SetPosition(centre);
        Surface& surface = *Surface::Instance();
        surface.m_surfaceTemplate = Content::Scooping::SurfaceTemplate();
        surface.m_surfaceParent = &tub;
        surface.m_meshDimensions = cells;
        surface.m_meshSize = size;
        surface.m_holeCrossSection = Content::Scooping::DefaultHoleCrossSection();
        surface.CreateNewSurface();
        return surface;
    }
};

TEST_F(SurfaceTest, BuildsTheGridRowByRowWithTwoTrianglesPerCell)
{
    Surface& surface = MakeSurface({3, 2}, {6.0f, 4.0f});
    const Mesh& mesh = *surface.CurrentMesh();
    ASSERT_EQ(mesh.VertexCount(), 4 * 3);
    // Vertex c + r × (W + 1) at (S.x / W × c − S.x / 2, 0, S.y / H × r − S.y / 2), UV (c / W, r / H).
    EXPECT_EQ(mesh.Vertices()[0], Vector3(-3.0f, 0.0f, -2.0f));
    EXPECT_EQ(mesh.Vertices()[1 + 2 * 4], Vector3(-1.0f, 0.0f, 2.0f));
    EXPECT_EQ(mesh.Uvs(0)[1 + 2 * 4], Vector2(1.0f / 3.0f, 1.0f));
    const std::vector<std::uint32_t> firstCell{0, 4, 1, 4, 5, 1};
    ASSERT_EQ(mesh.Triangles().size(), 3u * 2u * 6u);
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.Triangles().begin(), mesh.Triangles().begin() + 6), firstCell);
    const std::vector<std::uint32_t> lastCell{6, 10, 7, 10, 11, 7};
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.Triangles().end() - 6, mesh.Triangles().end()), lastCell);
    for (const Vector3& normal : mesh.Normals())
    {
        EXPECT_EQ(normal, Vector3(0.0f, 1.0f, 0.0f));
    }
    EXPECT_TRUE(mesh.IsValid());
    // The collider holds the same flat mesh.
    ASSERT_TRUE(surface.ColliderMesh());
    EXPECT_EQ(surface.ColliderMesh()->Vertices(), mesh.Vertices());
    EXPECT_EQ(surface.ColliderMesh()->Triangles(), mesh.Triangles());
    ASSERT_NE(surface.MeshCollider(), nullptr);
    EXPECT_EQ(surface.MeshCollider()->Vertices(), mesh.Vertices());
    EXPECT_EQ(surface.MeshCollider()->Indices(), mesh.Triangles());
}

TEST_F(SurfaceTest, MapsWorldPositionsToUVsAroundTheParentAndBack)
{
    Surface& surface = MakeSurface({8, 8}, {10.0f, 20.0f}, {2.0f, 5.0f, -4.0f});
    EXPECT_EQ(surface.UVFromWorldSpace({2.0f, 123.0f, -4.0f}), Vector2(0.5f, 0.5f)) << "height is ignored";
    EXPECT_EQ(surface.UVFromWorldSpace({-3.0f, 0.0f, -14.0f}), Vector2(0.0f, 0.0f));
    EXPECT_EQ(surface.UVFromWorldSpace({12.0f, 0.0f, 16.0f}), Vector2(1.5f, 1.5f)) << "beyond the surface";
    EXPECT_EQ(surface.WorldSpaceFromUV({1.0f, 0.25f}), Vector3(7.0f, 0.0f, -9.0f)) << "y is always 0";
    const Vector2 uv(0.3f, 0.7f);
    const Vector2 back = surface.UVFromWorldSpace(surface.WorldSpaceFromUV(uv));
    EXPECT_NEAR(back.x, uv.x, 1e-6f);
    EXPECT_NEAR(back.y, uv.y, 1e-6f);
}

TEST_F(SurfaceTest, ADentGoesDownByTheProfileAndKeepsTheDeepestValue)
{
    Surface& surface = MakeSurface({40, 40}, {10.0f, 10.0f});
    surface.IndentSurface({0.5f, 0.5f}, 2.0f);
    // At the centre the profile is 1: 0.4 × ball size below the surface.
    EXPECT_NEAR(surface.SurfaceDepth({0.5f, 0.5f}), -0.8f, 1e-4f);
    EXPECT_EQ(surface.HoleSize(), Vector2(0.2f, 0.2f));
    // Beyond the dent's radius (1 unit = 0.1 UV) nothing moves.
    EXPECT_EQ(surface.SurfaceDepth({0.65f, 0.5f}), 0.0f);
    // A smaller dent in the same place digs no deeper and does not lift what is there.
    surface.IndentSurface({0.5f, 0.5f}, 0.5f);
    EXPECT_NEAR(surface.SurfaceDepth({0.5f, 0.5f}), -0.8f, 1e-4f);
    // Normals inside the dent lean away from its centre and are no longer straight up.
    const Mesh& mesh = *surface.CurrentMesh();
    const Vector3 normal = mesh.Normals()[static_cast<size_t>(22 + 20 * 41)]; // east of the centre
    EXPECT_LT(normal.x, -0.05f) << "the slope rises eastwards: the normal leans back towards the centre";
    EXPECT_LT(normal.y, 1.0f);
}

TEST_F(SurfaceTest, ADentWiderThanTheSurfaceClampsItsBoxToTheGrid)
{
    Surface& surface = MakeSurface({4, 4}, {1.0f, 1.0f});
    surface.IndentSurface({0.5f, 0.5f}, 50.0f);
    for (const Vector3& vertex : surface.CurrentMesh()->Vertices())
    {
        EXPECT_LT(vertex.y, 0.0f);
    }
}

TEST_F(SurfaceTest, CreateNewSurfaceIsFlatAgainAndShowsTheLevelTextures)
{
    Build();
    Surface& surface = *m_rig.surface;
    surface.IndentSurface({0.5f, 0.5f}, 2.0f);
    SceneObject* first = surface.SurfaceObject();
    surface.CreateNewSurface();
    EXPECT_NE(surface.SurfaceObject(), first);
    EXPECT_EQ(m_tub->GetTransform().ChildCount(), 1) << "the old surface went at once";
    for (const Vector3& vertex : surface.CurrentMesh()->Vertices())
    {
        ASSERT_EQ(vertex.y, 0.0f);
    }
    for (const Vector3& normal : surface.CurrentMesh()->Normals())
    {
        ASSERT_EQ(normal, Vector3(0.0f, 1.0f, 0.0f));
    }
    // Dents never reach the collider: it holds the flat grid.
    surface.IndentSurface({0.5f, 0.5f}, 2.0f);
    for (const Vector3& vertex : surface.MeshCollider()->Vertices())
    {
        ASSERT_EQ(vertex.y, 0.0f);
    }
    const auto material = surface.GetMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->GetTexture("_MainTex2"), m_level->iceCreamSurfaceImage);
    EXPECT_EQ(material->GetTexture("_MainTex"), m_level->iceCreamSubSurfaceImage);
    EXPECT_EQ(surface.SurfaceObject()->GetComponent<MeshRenderer>()->GetMesh(), surface.CurrentMesh());
}

TEST_F(SurfaceTest, BeforeTheFirstLevelNothingIsDentedOrRead)
{
    Surface& surface = *Surface::Instance();
    surface.IndentSurface({0.5f, 0.5f}, 1.0f);
    EXPECT_EQ(surface.SurfaceDepth({0.5f, 0.5f}), 0.0f);
    EXPECT_FALSE(surface.CurrentMesh());
}

// Grids of every shape, dents of every size at random places near and beyond the borders (and at the values that
// tend to break truncation: exactly 0 and 1, a hair either side, NaN and infinities): every dent stays inside the
// arrays (the sanitiser build fails an out-of-bounds access), vertices only ever go down, and every normal stays
// finite.
struct GridCase
{
    const char* name;
    Vector2Int cells;
    Vector2 size;
};

class SurfaceGridTable : public SurfaceTest, public testing::WithParamInterface<GridCase>
{
};

TEST_P(SurfaceGridTable, DentsAnywhereStayInsideTheGrid)
{
    Surface& surface = MakeSurface(GetParam().cells, GetParam().size);
    std::mt19937 generator(1234);
    const auto range = [&](float low, float high)
    { return std::uniform_real_distribution<float>(low, high)(generator); };
    const float edges[] = {0.0f,
                           1.0f,
                           std::nextafter(1.0f, 2.0f),
                           std::nextafter(1.0f, 0.0f),
                           -1e-7f,
                           1e30f,
                           -1e30f,
                           std::nanf(""),
                           INFINITY,
                           -INFINITY};
    std::vector<Vector2> places;
    for (float a : edges)
    {
        for (float b : edges)
        {
            places.emplace_back(a, b);
        }
    }
    for (int i = 0; i < 400; ++i)
    {
        places.emplace_back(range(-0.3f, 1.3f), range(-0.3f, 1.3f));
    }
    std::vector<float> lowest(surface.CurrentMesh()->Vertices().size(), 0.0f);
    for (size_t i = 0; i < places.size(); ++i)
    {
        const float ballSize = (i % 7 == 0) ? 40.0f : range(0.01f, GetParam().size.x * 0.5f);
        surface.IndentSurface(places[i], ballSize);
        (void)surface.SurfaceDepth(places[i]);
        const Mesh& mesh = *surface.CurrentMesh();
        for (size_t v = 0; v < lowest.size(); ++v)
        {
            ASSERT_LE(mesh.Vertices()[v].y, lowest[v]) << "vertices only ever go down";
            lowest[v] = mesh.Vertices()[v].y;
            ASSERT_TRUE(std::isfinite(mesh.Normals()[v].x) && std::isfinite(mesh.Normals()[v].y) &&
                        std::isfinite(mesh.Normals()[v].z));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Surface, SurfaceGridTable,
                         testing::Values(GridCase{"OneCell", {1, 1}, {1.0f, 1.0f}},
                                         GridCase{"SevenByFive", {7, 5}, {7.0f, 3.0f}},
                                         GridCase{"Square64", {64, 64}, {14.0f, 14.0f}},
                                         GridCase{"HundredBy37", {100, 37}, {20.0f, 9.0f}},
                                         GridCase{"ZeroCellsHeldAtOne", {0, -3}, {2.0f, 2.0f}}),
                         [](const testing::TestParamInfo<GridCase>& param) { return std::string(param.param.name); });

// The normal of vertex (c, r) from the positions as they are: the mean of the unit normals of the faces inside
// its row (three below when r >= 1 and c >= 1, three above when r < H - 1 and c < W).
Vector3 NormalFromFaces(const std::vector<Vector3>& v, int c, int r, int w, int h, Vector3 otherwise)
{
    const auto unit = [](Vector3 a) { return glm::length(a) > 0.0f ? a / glm::length(a) : Vector3(0.0f); };
    const size_t m = static_cast<size_t>(c + r * (w + 1));
    const size_t up = static_cast<size_t>(w + 1);
    Vector3 sum(0.0f);
    int faces = 0;
    if (r >= 1 && c >= 1)
    {
        sum -= unit(glm::cross(v[m - 1] - v[m], v[m - up] - v[m]));
        sum -= unit(glm::cross(v[m - 1] - v[m], v[m - up - 1] - v[m]));
        sum += unit(glm::cross(v[m - up] - v[m], v[m - up - 1] - v[m]));
        faces += 3;
    }
    if (r < h - 1 && c < w)
    {
        sum -= unit(glm::cross(v[m + 1] - v[m], v[m + up] - v[m]));
        sum -= unit(glm::cross(v[m + 1] - v[m], v[m + up + 1] - v[m]));
        sum += unit(glm::cross(v[m + up] - v[m], v[m + up + 1] - v[m]));
        faces += 3;
    }
    return faces > 0 ? sum / static_cast<float>(faces) : otherwise;
}

TEST_F(SurfaceTest, OverlappingDentsLeaveEveryNormalInTheirBoxAsItsFacesGiveIt)
{
    // Normals are redone only where a face moved; after each dent every normal in its box must still be exactly
    // what the faces give, as if all of them had been redone.
    const int w = 48, h = 40;
    Surface& surface = MakeSurface({w, h}, {12.0f, 10.0f});
    std::mt19937 generator(5);
    const auto range = [&](float low, float high)
    { return std::uniform_real_distribution<float>(low, high)(generator); };
    Vector2 uv(0.1f, 0.5f);
    for (int i = 0; i < 300; ++i)
    {
        // A ball path with overlapping dents, now and then a jump.
        uv = (i % 60 == 0) ? Vector2(range(-0.1f, 1.1f), range(-0.1f, 1.1f))
                           : uv + Vector2(range(-0.02f, 0.03f), range(-0.02f, 0.02f));
        const float size = range(0.5f, 3.0f);
        const std::vector<Vector3> normalsBefore = surface.CurrentMesh()->Normals();
        surface.IndentSurface(uv, size);
        const Mesh& mesh = *surface.CurrentMesh();
        const Vector2 half(size / 12.0f / 2.0f, size / 10.0f / 2.0f);
        const int c0 = std::max(0, static_cast<int>(std::max(0.0f, uv.x - half.x) / (1.0f / w)));
        const int c1 = std::min(w, static_cast<int>(std::min(1.0f, uv.x + half.x) / (1.0f / w)));
        const int r0 = std::max(0, static_cast<int>(std::max(0.0f, uv.y - half.y) / (1.0f / h)));
        const int r1 = std::min(h, static_cast<int>(std::min(1.0f, uv.y + half.y) / (1.0f / h)));
        for (int r = r0; r <= r1; ++r)
        {
            for (int c = c0; c <= c1; ++c)
            {
                const size_t m = static_cast<size_t>(c + r * (w + 1));
                ASSERT_EQ(mesh.Normals()[m], NormalFromFaces(mesh.Vertices(), c, r, w, h, normalsBefore[m]))
                    << "dent " << i << " vertex " << c << ", " << r;
            }
        }
    }
}

TEST_F(SurfaceTest, NormalsAtTheBorderUseOnlyFacesInsideTheirRow)
{
    // A dent over the whole of a 4 × 4 grid: the border vertices get normals from the faces that exist beside
    // them, never from the previous or next row's far end.
    Surface& surface = MakeSurface({4, 4}, {4.0f, 4.0f});
    surface.IndentSurface({0.0f, 0.5f}, 3.0f);
    const Mesh& mesh = *surface.CurrentMesh();
    // Column 0 of row 2 lies on the dent's centre line at the left edge: the surface rises to the right, so the
    // normal leans left (negative x), as it would if the grid went on.
    const Vector3 left = mesh.Normals()[static_cast<size_t>(0 + 2 * 5)];
    EXPECT_LT(left.x, 0.0f);
    EXPECT_GT(left.y, 0.0f);
    // The top-left corner is dented too but has no face inside its row on either side (column 0 has no lower
    // faces' left neighbours, rows from H - 1 up have no upper faces): it keeps its normal.
    surface.IndentSurface({0.0f, 1.0f}, 3.0f);
    EXPECT_LT(surface.SurfaceDepth({0.0f, 1.0f}), 0.0f);
    EXPECT_EQ(mesh.Normals()[static_cast<size_t>(0 + 4 * 5)], Vector3(0.0f, 1.0f, 0.0f));
}

} // namespace
