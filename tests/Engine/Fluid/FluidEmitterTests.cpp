// Emitters: pouring and stopping, kill-all, remaining life, indices within the emitter, capacity, carriers.
#include "FluidTestScene.h"

#include "Engine/Base/Errors.h"

#include <gtest/gtest.h>

namespace FluidTesting
{
namespace
{

// Exercises fluid emitters in a small scene: how they gain particles, when they lose them and how
// their indices relate to the solver's. Particles come from pouring at an emission speed while
// steps run, or from a list of points where a test needs exact positions. An index within an
// emitter stays with its particle, whereas the solver may reorder its own indices, so positions
// are read through the emitter. Expired life takes effect at the emitter's next update, while
// killing all particles outside a contact event, or destroying the emitter, empties it at once.
TEST(FluidEmitter, EmissionSpeedZeroStopsNewParticlesAtOnceAndKeepsThoseAlreadyPoured)
{
    FluidTestScene test;
    FluidEmitter& emitter = test.AddEmitter();
    emitter.SetEmissionSpeed(2.0f);
    test.Steps(30);
    const int poured = emitter.ParticleCount();
    // Without any particles the equalities below would hold trivially.
    ASSERT_GT(poured, 0);

    emitter.SetEmissionSpeed(0.0f);
    // A single step is checked by itself, so that a layer released just after the stop is noticed;
    // the 60 steps after it show that none is added or lost later.
    test.Steps(1);
    EXPECT_EQ(emitter.ParticleCount(), poured);
    test.Steps(60);
    EXPECT_EQ(emitter.ParticleCount(), poured);
    EXPECT_EQ(test.solver.ParticleCount(), poured);
}

TEST(FluidEmitter, PoursASteadyStreamAlongItsForwardAxisAtTheEmissionSpeed)
{
    FluidTestScene test;
    FluidEmitter& emitter = test.AddEmitter({.nozzleRadius = 0.05f}, {0.0f, 1.0f, 0.0f});
    emitter.SetEmissionSpeed(2.0f);
    test.Steps(30);
    const int first = emitter.ParticleCount();
    test.Steps(30);
    // The particles added by the second 30 steps alone. The difference is valid because this
    // emitter loses none meanwhile.
    const int second = emitter.ParticleCount() - first;
    // The same number of layers per second of pouring, give or take one layer.
    EXPECT_NEAR(second, first, first / 5 + 8);

    // Every particle left downwards (forward is -y here) and none sideways out of the nozzle's circle.
    for (int index = 0; index < emitter.MaxParticles(); ++index)
    {
        if (!emitter.IsLive(index))
        {
            continue;
        }
        const Vector3 p = emitter.ParticlePosition(index);
        EXPECT_LT(p.y, 1.0f);
        // The emitter stands at x = z = 0, so this is the distance from the stream's axis; it may
        // not exceed the nozzle radius by more than 0.0001.
        EXPECT_LE(std::hypot(p.x, p.z), 0.05f + 1e-4f);
        EXPECT_LT(emitter.ParticleVelocity(index).y, -1.9f);
    }
}

TEST(FluidEmitter, ADisabledEmitterPoursNothingAndItsParticlesLiveOn)
{
    FluidTestScene test;
    FluidEmitter& emitter = test.AddEmitter();
    emitter.SetEmissionSpeed(2.0f);
    test.Steps(20);
    const int poured = emitter.ParticleCount();
    emitter.SetEnabled(false);
    test.Steps(40);
    EXPECT_EQ(emitter.ParticleCount(), poured);
    emitter.SetEnabled(true);
    test.Steps(20);
    // The emission speed is not set again, so it has to survive the time the emitter was disabled.
    EXPECT_GT(emitter.ParticleCount(), poured);
}

TEST(FluidEmitter, StopsPouringAtItsMaximumParticleCount)
{
    FluidTestScene test;
    // The emission speed stays at 2 throughout, so the limit is what holds the count at 50.
    FluidEmitter& emitter = test.AddEmitter({.maxParticles = 50});
    emitter.SetEmissionSpeed(2.0f);
    test.Steps(200);
    EXPECT_EQ(emitter.ParticleCount(), 50);
    EXPECT_EQ(test.solver.ParticleCount(), 50);
}

TEST(FluidEmitter, KillAllLeavesNoneOfItsParticlesAndSparesOtherEmitters)
{
    FluidTestScene test;
    FluidEmitter& caramel = test.AddEmitter({}, {0.0f, 1.0f, 0.0f});
    FluidEmitter& chocolate = test.AddEmitter({}, {1.0f, 1.0f, 0.0f});
    caramel.SetEmissionSpeed(2.0f);
    chocolate.SetEmissionSpeed(2.0f);
    test.Steps(20);
    const int chocolateCount = chocolate.ParticleCount();
    ASSERT_GT(caramel.ParticleCount(), 0);

    caramel.KillAll();
    // No step lies between the call and this check: outside a contact event the particles go
    // immediately.
    EXPECT_EQ(caramel.ParticleCount(), 0);
    EXPECT_EQ(test.solver.ParticleCount(), chocolateCount);
    for (int particle = 0; particle < test.solver.ParticleCount(); ++particle)
    {
        // Removing one emitter's particles can shift the others within the solver, so each
        // remaining solver index must still lead to the right emitter.
        EXPECT_EQ(test.solver.ActorOf(particle).emitter, &chocolate);
    }
    // Killing an emitter that pours stops nothing: it goes on pouring from nothing.
    test.Steps(5);
    EXPECT_GT(caramel.ParticleCount(), 0);
}

TEST(FluidEmitter, RemainingLifeZeroRemovesTheParticleAtTheNextUpdateOnlyOnce)
{
    FluidTestScene test;
    FluidEmitter& emitter = test.AddEmitter();
    const std::vector<Vector3> points = Block({0.0f, 0.0f, 0.0f}, 4, 1, 1, 0.05f);
    ASSERT_EQ(emitter.AddParticles(points), 4);

    // The span and the setter below write the same value; doing both stands for two contacts in
    // one step.
    emitter.RemainingLife()[2] = 0.0f;
    emitter.SetRemainingLife(2, 0.0f); // a second contact on the same particle
    EXPECT_EQ(emitter.ParticleCount(), 4) << "removal waits for the emitter's next update";
    EXPECT_TRUE(emitter.IsLive(2));

    test.Steps(1);
    EXPECT_EQ(emitter.ParticleCount(), 3);
    EXPECT_FALSE(emitter.IsLive(2));
    EXPECT_TRUE(emitter.IsLive(0));
    EXPECT_TRUE(emitter.IsLive(1));
    // Index 3 keeps its particle: the removal leaves a gap at 2 instead of moving later ones down.
    EXPECT_TRUE(emitter.IsLive(3));
    // Writing to an index without a particle changes nothing.
    emitter.SetRemainingLife(2, 0.0f);
    test.Steps(1);
    EXPECT_EQ(emitter.ParticleCount(), 3);
}

TEST(FluidEmitter, ParticlesDieWhenTheirLifetimeRunsOut)
{
    FluidTestScene test;
    FluidEmitter& emitter = test.AddEmitter({.lifetime = 0.045f});
    ASSERT_EQ(emitter.AddParticles(Block({0.0f, 0.0f, 0.0f}, 3, 1, 1, 0.05f)), 3);
    test.Steps(5); // 0.0417 s of 0.045
    EXPECT_EQ(emitter.ParticleCount(), 3);
    // Seven steps make 0.0583 s, which is past the lifetime.
    test.Steps(2);
    EXPECT_EQ(emitter.ParticleCount(), 0);
}

TEST(FluidEmitter, AnIndexKeepsItsParticleWhileSolverIndicesAreReshuffled)
{
    SolverSettings settings = SolverSettings::Water();
    settings.gravity = Vector3(0.0f);
    FluidTestScene test(settings);
    FluidEmitter& emitter = test.AddEmitter();
    // Far apart, so nothing moves them: sorting by cell still reorders the solver's arrays.
    const std::vector<Vector3> points = {{3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f}, {-2.0f, 1.0f, 0.0f}, {0.0f, -3.0f, 1.0f}};
    ASSERT_EQ(emitter.AddParticles(points), 4);
    test.Steps(3);
    for (int index = 0; index < 4; ++index)
    {
        EXPECT_NEAR(glm::length(emitter.ParticlePosition(index) - points[static_cast<std::size_t>(index)]), 0.0f, 1e-5f);
        // Goes from emitter index to solver index and back through the actor table; both
        // directions have to be updated whenever the solver reorders.
        const ParticleActor actor = test.solver.ActorOf(emitter.SolverIndex(index));
        EXPECT_EQ(actor.emitter, &emitter);
        EXPECT_EQ(actor.indexInActor, index);
    }
}

TEST(FluidEmitter, OutOfRangeIndicesAreTheRuntimesError)
{
    FluidTestScene test;
    FluidEmitter& emitter = test.AddEmitter({.maxParticles = 8});
    // Valid indices are 0 to 7. Writing outside them throws, whereas the queries below answer
    // false or -1, and writing to an empty index inside the range is ignored.
    EXPECT_THROW(emitter.SetRemainingLife(8, 0.0f), OutOfRangeError);
    EXPECT_THROW(emitter.SetRemainingLife(-1, 0.0f), OutOfRangeError);
    // The span covers the capacity, even though this emitter has no particles yet.
    EXPECT_EQ(emitter.RemainingLife().size(), 8u);
    EXPECT_FALSE(emitter.IsLive(100));
    EXPECT_EQ(emitter.SolverIndex(-3), -1);
}

TEST(FluidEmitter, DestroyingTheEmitterRemovesItsParticles)
{
    FluidTestScene test;
    FluidEmitter& emitter = test.AddEmitter();
    emitter.SetEmissionSpeed(2.0f);
    test.Steps(10);
    ASSERT_GT(test.solver.ParticleCount(), 0);
    // The emitter goes with its scene object, so from here on only the solver is asked.
    test.scene.Destroy(emitter.GetSceneObject(), Destruction::Now);
    EXPECT_EQ(test.solver.ParticleCount(), 0);
    // Shows that nothing goes on pouring after the destruction.
    test.Steps(2);
    EXPECT_EQ(test.solver.ParticleCount(), 0);
}

TEST(FluidEmitter, PoursThroughTheScenesPhysicsSteps)
{
    FluidTestScene test;
    FluidEmitter& emitter = test.AddEmitter();
    emitter.SetEmissionSpeed(2.0f);
    test.scene.StepFrames(30); // half a second at 60 frames a second, two solver steps each
    EXPECT_GT(emitter.ParticleCount(), 0);
    // None has died, so the number ever emitted equals the number alive.
    EXPECT_EQ(emitter.EmittedCount(), emitter.ParticleCount());
}

// Particles two kernel radii apart, without gravity: nothing moves them but their carrier.
TEST(FluidEmitter, ParticlesRideOnTheirCarrierAndStayInTheWorldWithoutOne)
{
    SolverSettings settings = SolverSettings::Sauce();
    settings.gravity = Vector3(0.0f);
    FluidTestScene test(settings);
    FluidEmitter& carried = test.AddEmitter();
    // The control case: its particle has no carrier and must not move when the cone does.
    FluidEmitter& alone = test.AddEmitter();
    SceneObject& cone = test.scene.CreateObject("Cone");
    cone.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    carried.SetCarrier(&cone);
    // At this distance the particles are outside each other's kernel, so they exert no forces that
    // would disturb the comparison.
    const float apart = 2.0f * test.solver.KernelRadius();
    const std::vector<Vector3> points = {{1.0f, 0.5f, 0.0f}, {1.0f + apart, 0.5f, 0.0f}, {1.0f, 0.5f + apart, 0.2f}};
    ASSERT_EQ(carried.AddParticles(points), 3);
    ASSERT_EQ(alone.AddParticles(std::vector<Vector3>{{-1.0f, 0.0f, 0.0f}}), 1);
    test.Steps(1); // the first step meets the carrier where it stands

    // Shifted and turned between two steps, then again: each particle keeps its place in the carrier's frame.
    const auto expectRiding = [&](const char* when)
    {
        const Transform& frame = cone.GetTransform();
        for (int index = 0; index < 3; ++index)
        {
            // The cone started at (1, 0, 0) without rotation, so subtracting that position gives
            // the place in its frame. Particle 0 has local position (0, 0.5, 0), which a turn
            // about y leaves alone, so after the first move it is expected at (1, 3.5, -2).
            const Vector3 local = points[static_cast<size_t>(index)] - Vector3(1.0f, 0.0f, 0.0f);
            const Vector3 expected = frame.Position() + frame.Rotation() * local;
            EXPECT_LT(glm::length(carried.ParticlePosition(index) - expected), 1e-4f) << when << ", particle " << index;
        }
        EXPECT_LT(glm::length(alone.ParticlePosition(0) - Vector3(-1.0f, 0.0f, 0.0f)), 1e-6f) << when;
    };
    cone.GetTransform().SetPositionAndRotation({1.0f, 3.0f, -2.0f}, Maths::Euler({0.0f, 90.0f, 0.0f}));
    test.Steps(1);
    expectRiding("lifted and turned");
    cone.GetTransform().SetPositionAndRotation({0.0f, 3.5f, -2.0f}, Maths::Euler({30.0f, 45.0f, 0.0f}));
    // The carrier moves once but three steps run: the first has to apply the whole move and the
    // other two must not apply it again.
    test.Steps(3);
    expectRiding("moved again");

    // A carrier that is gone carries nothing: the particles stay where it left them.
    const Vector3 left = carried.ParticlePosition(0);
    test.scene.Destroy(cone, Destruction::Now);
    test.Steps(2);
    EXPECT_LT(glm::length(carried.ParticlePosition(0) - left), 1e-6f);
    // The emitter must report no carrier rather than keep a pointer to the destroyed object.
    EXPECT_EQ(carried.Carrier(), nullptr);
}

} // namespace
} // namespace FluidTesting
