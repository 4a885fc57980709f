// The sauce surface: the mesher's skin round particles, and the fluid renderers' slots.
#include "FluidTestScene.h"

#include "Engine/Fluid/FluidRenderer.h"
#include "Engine/Fluid/ParticleRenderer.h"
#include "Engine/Fluid/SurfaceMesher.h"
#include "Engine/Render/Camera.h"

#include <gtest/gtest.h>

namespace FluidTesting
{
namespace
{

// Tests the sauce skin at two levels: the mesher is called directly with bare positions, and the
// fluid renderer is driven through a scene with emitters and particle renderers. The mesher tests
// judge a mesh by measured geometry (distance, normals, enclosed volume, blended colour), so they
// don't depend on how it is cut into triangles. The renderer tests put particle renderers into
// slots, which decides whether each is held, and then build one surface from two filled slots.
// Lengths in the mesher tests are multiples of the shared radius, so limits scale with it.
constexpr float RADIUS = 0.025f;

TEST(SurfaceMesher, ALoneDropIsAClosedBeadRoundItsParticle)
{
    SurfaceMesher mesher;
    SurfaceMesh mesh;
    const Vector3 centre(0.3f, -0.2f, 1.0f);
    mesher.Build(std::vector<Vector3>{centre}, {}, RADIUS, {}, mesh);
    ASSERT_FALSE(mesh.indices.empty());
    // The volume loop below reads three indices at a time, so a count that is no multiple of three
    // must stop the test here.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Every vertex about 1.8 radii out, with its normal pointing away from the centre.
    for (std::size_t v = 0; v < mesh.positions.size(); ++v)
    {
        const Vector3 out = mesh.positions[v] - centre;
        // 1.8 radii is 0.045 and the tolerance 0.00625, so a vertex may lie from 0.03875 to
        // 0.05125 from the centre.
        EXPECT_NEAR(glm::length(out), 1.8f * RADIUS, 0.25f * RADIUS);
        // Above 0.8 the normal is within about 37 degrees of straight out; an inward normal gives
        // a negative value and fails.
        EXPECT_GT(glm::dot(glm::normalize(out), mesh.normals[v]), 0.8f);
    }
    // Wound outwards, and closed: the signed volume is that of a ball of about that radius.
    double volume = 0.0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
    {
        const Vector3 a = mesh.positions[mesh.indices[t]] - centre;
        const Vector3 b = mesh.positions[mesh.indices[t + 1]] - centre;
        const Vector3 c = mesh.positions[mesh.indices[t + 2]] - centre;
        // Signed volume of the tetrahedron between the triangle and the centre. A triangle wound
        // the other way subtracts its share and a hole leaves its share out, so either fault pulls
        // the sum away from the ball's volume.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    const double expected = 4.0 / 3.0 * 3.14159265 * std::pow(1.8 * RADIUS, 3.0);
    EXPECT_NEAR(volume, expected, 0.3 * expected);
}

TEST(SurfaceMesher, NeighbouringParticlesShareOneSkinAndMixTheirColours)
{
    SurfaceMesher mesher;
    SurfaceMesh mesh;
    // The centres are 0.05 apart, with the midpoint at x = RADIUS. Two beads of 1.8 radii overlap
    // at that distance.
    const std::vector<Vector3> positions = {{0.0f, 0.0f, 0.0f}, {2.0f * RADIUS, 0.0f, 0.0f}};
    const std::vector<Colour> colours = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    mesher.Build(positions, colours, RADIUS, {}, mesh);
    ASSERT_EQ(mesh.colours.size(), mesh.positions.size());
    // Joined: the skin crosses the middle between them (no waist that pinches to nothing).
    bool middle = false;
    for (std::size_t v = 0; v < mesh.positions.size(); ++v)
    {
        // The band runs from 0.7 to 1.3 radii along x. Both particles are about equally far from
        // it, so a vertex there must carry red and blue together, not just the nearer particle's
        // colour.
        if (std::abs(mesh.positions[v].x - RADIUS) < 0.3f * RADIUS)
        {
            middle = true;
            EXPECT_GT(mesh.colours[v].r, 0.3f);
            EXPECT_GT(mesh.colours[v].b, 0.3f);
        }
    }
    // Without this flag a skin with no vertex in the band would pass, because the colour checks
    // would not run.
    EXPECT_TRUE(middle);
    SurfaceMesh empty;
    mesher.Build({}, {}, RADIUS, {}, empty);
    EXPECT_TRUE(empty.indices.empty());
}

TEST(FluidRenderer, SlotsTakeParticleRenderersAndIgnoreSlotsOutsideTheList)
{
    FluidTestScene test;
    SceneObject& cameraObject = test.scene.CreateObject("Camera");
    cameraObject.AddComponent<Camera>();
    auto& opaque = cameraObject.AddComponent<FluidRenderer>(FluidRendererSettings{.type = FluidRenderType::Opaque, .slots = 2});
    FluidEmitter& caramel = test.AddEmitter({.colour = {0.8f, 0.5f, 0.2f, 1.0f}});
    auto& caramelRenderer = caramel.GetSceneObject().AddComponent<ParticleRenderer>();
    FluidEmitter& chocolate = test.AddEmitter({.colour = {0.3f, 0.15f, 0.1f, 1.0f}}, {1.0f, 1.0f, 0.0f});
    auto& chocolateRenderer = chocolate.GetSceneObject().AddComponent<ParticleRenderer>();

    EXPECT_EQ(opaque.SlotCount(), 2);
    EXPECT_TRUE(opaque.SetSlot(1, &caramelRenderer));
    // With two slots the indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(opaque.SetSlot(2, &chocolateRenderer));
    EXPECT_FALSE(opaque.SetSlot(-1, &chocolateRenderer));
    EXPECT_EQ(opaque.Slot(1), &caramelRenderer);
    EXPECT_EQ(opaque.Slot(0), nullptr);
    EXPECT_TRUE(caramelRenderer.IsHeldByFluidRenderer());
    EXPECT_FALSE(chocolateRenderer.IsHeldByFluidRenderer());
    EXPECT_EQ(caramelRenderer.GetColour(), caramel.GetColour());

    // A later cone's renderer takes the slot; the earlier one draws itself again.
    EXPECT_TRUE(opaque.SetSlot(1, &chocolateRenderer));
    EXPECT_FALSE(caramelRenderer.IsHeldByFluidRenderer());
    // A disabled fluid renderer holds nothing.
    opaque.SetEnabled(false);
    // The slot was not cleared by hand: being held also depends on the fluid renderer being
    // enabled.
    EXPECT_FALSE(chocolateRenderer.IsHeldByFluidRenderer());
    opaque.SetEnabled(true);
    // A destroyed particle renderer leaves its slot empty.
    test.scene.Destroy(chocolateRenderer, Destruction::Now);
    EXPECT_EQ(opaque.Slot(1), nullptr);
}

TEST(FluidRenderer, DrawsTheSaucesOfItsSlotsAsOneSurface)
{
    FluidTestScene test;
    SceneObject& cameraObject = test.scene.CreateObject("Camera");
    cameraObject.AddComponent<Camera>();
    auto& renderer = cameraObject.AddComponent<FluidRenderer>(FluidRendererSettings{.type = FluidRenderType::SemiTransparent});
    FluidEmitter& caramel = test.AddEmitter({.colour = {0.8f, 0.5f, 0.2f, 1.0f}});
    FluidEmitter& raspberry = test.AddEmitter({.colour = {0.8f, 0.1f, 0.3f, 1.0f}});
    ASSERT_GT(caramel.AddParticles(Block({0.0f, 0.0f, 0.0f}, 4, 2, 4, 0.05f)), 0);
    ASSERT_GT(raspberry.AddParticles(Block({0.2f, 0.0f, 0.0f}, 4, 2, 4, 0.05f)), 0);
    renderer.SetSlot(0, &caramel.GetSceneObject().AddComponent<ParticleRenderer>());
    // Slots 1 and 2 stay empty, so building has to step over gaps. The settings leave the slot
    // count at its default, which must reach index 3.
    renderer.SetSlot(3, &raspberry.GetSceneObject().AddComponent<ParticleRenderer>());
    renderer.BuildSurface();
    const SurfaceMesh& surface = renderer.LastSurface();
    ASSERT_FALSE(surface.indices.empty());
    ASSERT_EQ(surface.colours.size(), surface.positions.size());
    float reddest = 0.0f, orangest = 0.0f;
    for (const Colour& colour : surface.colours)
    {
        reddest = std::max(reddest, colour.r - colour.g);
        orangest = std::max(orangest, colour.g);
    }
    // Red minus green is 0.7 for raspberry but 0.3 for caramel, and green is 0.5 for caramel but
    // 0.1 for raspberry. Passing both limits therefore needs nearly pure colour from each slot.
    EXPECT_GT(reddest, 0.6f);
    EXPECT_GT(orangest, 0.45f);
}

} // namespace
} // namespace FluidTesting
