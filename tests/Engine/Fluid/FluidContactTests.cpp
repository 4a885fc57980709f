// The collision event: what a contact carries, the particle-to-actor table, subscribing and unsubscribing, and
// the way the game removes sauce that touches a kill collider (distance below 0.01, life set to 0).
#include "FluidTestScene.h"

#include <gtest/gtest.h>

#include <set>

namespace FluidTesting
{
namespace
{

// Steps a small fluid solver against balls and boxes and examines the batches of contacts it hands
// to subscribers. A callback fills the list of solids, and the collider id given there comes back
// in each contact. The contact's particle is a solver index, which the solver turns into an
// emitter and an index within it. Handlers may set a particle's life to zero, kill a whole emitter
// or unsubscribe during the event; particles go only at the emitter's next update, so the batch
// stays usable. Handlers capture locals by reference, so the tests unsubscribe them before those
// locals go out of scope.
constexpr int BALL_ID = 42;
constexpr int KILL_ID = 7;
constexpr int OTHER_KILL_ID = 8;

// Without gravity a particle stays where it is placed, which lets the tests compare distances to
// within 1e-4.
SolverSettings Still()
{
    SolverSettings settings = SolverSettings::Water();
    settings.gravity = Vector3(0.0f);
    return settings;
}

TEST(FluidContacts, CarryTheSeparationTheSolverParticleAndTheColliderId)
{
    FluidTestScene test(Still());
    const float radius = test.solver.Settings().particleRadius;
    test.solver.SetSolidSource([](std::vector<Solid>& solids) { solids.push_back(Ball(BALL_ID, {0.0f, 0.0f, 0.0f}, 0.5f)); });
    FluidEmitter& emitter = test.AddEmitter();
    // Index 0 rests on the ball, index 1 hovers 0.015 above it (near, not touching), index 2 is far away.
    const std::vector<Vector3> points = {
        {0.0f, 0.5f + radius, 0.0f}, {0.0f, -0.5f - radius - 0.015f, 0.0f}, {3.0f, 0.0f, 0.0f}};
    ASSERT_EQ(emitter.AddParticles(points), 3);
    std::vector<FluidContact> heard;
    // The span is only a view of the solver's contacts, so they are copied for use after the step.
    const int subscription = test.solver.SubscribeContacts(
        [&](FluidSolver&, std::span<const FluidContact> contacts) { heard.assign(contacts.begin(), contacts.end()); });
    test.Steps(1);
    test.solver.UnsubscribeContacts(subscription);

    // The particle at x = 3 is 2.5 from the ball's surface and yields no contact, but the hovering
    // one does: a contact means near, and only its distance tells whether it touches.
    ASSERT_EQ(heard.size(), 2u);
    std::set<int> indices;
    for (const FluidContact& contact : heard)
    {
        EXPECT_EQ(contact.other, BALL_ID);
        // Solver indices may be reordered by a step, so this lookup relies on no further step
        // having run since the contacts were copied.
        const ParticleActor actor = test.solver.ActorOf(contact.particle);
        ASSERT_EQ(actor.emitter, &emitter);
        indices.insert(actor.indexInActor);
        if (actor.indexInActor == 0)
        {
            EXPECT_NEAR(contact.distance, 0.0f, 1e-4f);
            EXPECT_NEAR(contact.normal.y, 1.0f, 1e-4f);
        }
        else
        {
            EXPECT_NEAR(contact.distance, 0.015f, 1e-4f);
            EXPECT_GE(contact.distance, 0.01f);
        }
    }
    EXPECT_EQ(indices, (std::set<int>{0, 1}));
    // The two indices just outside the valid range, -1 and the particle count, give a null emitter
    // instead of an error.
    EXPECT_EQ(test.solver.ActorOf(-1).emitter, nullptr);
    EXPECT_EQ(test.solver.ActorOf(test.solver.ParticleCount()).emitter, nullptr);
}

TEST(FluidContacts, ParticlesNeverPassThroughABall)
{
    FluidTestScene test;
    const float radius = test.solver.Settings().particleRadius;
    test.solver.SetSolidSource([](std::vector<Solid>& solids) { solids.push_back(Ball(BALL_ID, {0.0f, 0.0f, 0.0f}, 0.2f)); });
    FluidEmitter& emitter = test.AddEmitter({}, {0.0f, 0.6f, 0.0f});
    // Fired hard at the ball.
    ASSERT_GT(emitter.AddParticles(Block({-0.1f, 0.4f, -0.1f}, 4, 4, 4, 0.05f), {0.0f, -6.0f, 0.0f}), 0);
    // Checked after every step, because a particle that went through and came out on the far side
    // would look fine at the end.
    for (int step = 0; step < 120; ++step)
    {
        test.Steps(1);
        for (int particle = 0; particle < test.solver.ParticleCount(); ++particle)
        {
            // The ball is centred on the origin, so the length of the position is the distance to
            // its centre. A particle's centre must stay one particle radius outside the surface,
            // with 0.001 of tolerance.
            ASSERT_GE(glm::length(test.solver.ParticlePosition(particle)), 0.2f + radius - 1e-3f) << "step " << step;
        }
    }
}

// What the game's fluid manager does with each contact.
void KillOnTouch(FluidSolver& solver, std::span<const FluidContact> contacts, const std::set<int>& killIds)
{
    for (const FluidContact& contact : contacts)
    {
        // Contacts are also reported for particles that are merely near, so the distance has to be
        // tested; exactly 0.01 counts as not touching.
        if (contact.distance >= 0.01f || !killIds.contains(contact.other))
        {
            continue;
        }
        const ParticleActor actor = solver.ActorOf(contact.particle);
        // Only marks the particle. Writing zero twice for two contacts has the same effect as
        // once, and since nothing is removed here the remaining contacts still refer to the right
        // particles.
        actor.emitter->RemainingLife()[static_cast<std::size_t>(actor.indexInActor)] = 0.0f;
    }
}

TEST(FluidContacts, SauceTouchingAKillColliderIsRemovedOnceAtTheNextUpdate)
{
    FluidTestScene test(Still());
    const float radius = test.solver.Settings().particleRadius;
    // Two kill colliders overlap where particle 0 sits: it touches both in the same step.
    test.solver.SetSolidSource([](std::vector<Solid>& solids) {
        // Spans x from -1 to 1 with its top at y = 0, so particles 0 and 1 are both above it.
        solids.push_back({.colliderId = KILL_ID, .shape = SolidShape::Box, .position = {0.0f, -0.5f, 0.0f},
                          .halfExtents = {1.0f, 0.5f, 1.0f}});
        // Spans x from -2 to 0 at the same height: particle 0 at x = 0 is on its edge, while
        // particle 1 at x = 0.6 is beyond it.
        solids.push_back({.colliderId = OTHER_KILL_ID, .shape = SolidShape::Box, .position = {-1.0f, -0.5f, 0.0f},
                          .halfExtents = {1.0f, 0.5f, 1.0f}});
        solids.push_back(Ball(BALL_ID, {3.0f, 0.0f, 0.0f}, 0.5f));
    });
    FluidEmitter& emitter = test.AddEmitter();
    const std::vector<Vector3> points = {
        {0.0f, radius, 0.0f},                // on both kill boxes
        {0.6f, radius + 0.02f, 0.0f},        // near a kill box, not touching
        {3.0f, 0.5f + radius, 0.0f}};        // on the ball
    ASSERT_EQ(emitter.AddParticles(points), 3);
    int touchesOfParticleZero = 0;
    const int subscription = test.solver.SubscribeContacts([&](FluidSolver& solver, std::span<const FluidContact> contacts) {
        for (const FluidContact& contact : contacts)
        {
            // The condition converts to 0 or 1, so this counts the touching contacts of particle
            // 0.
            touchesOfParticleZero += solver.ActorOf(contact.particle).indexInActor == 0 && contact.distance < 0.01f;
        }
        KillOnTouch(solver, contacts, {KILL_ID, OTHER_KILL_ID});
    });

    test.Steps(1);
    EXPECT_EQ(touchesOfParticleZero, 2);
    EXPECT_EQ(emitter.ParticleCount(), 3) << "removed at the emitter's next update, not during the event";
    test.Steps(1);
    EXPECT_EQ(emitter.ParticleCount(), 2);
    EXPECT_FALSE(emitter.IsLive(0));
    EXPECT_TRUE(emitter.IsLive(1));
    EXPECT_TRUE(emitter.IsLive(2));
    // Further steps show that the second touch does not cost another particle, and that those near
    // the box or on the ball stay.
    test.Steps(10);
    EXPECT_EQ(emitter.ParticleCount(), 2);
    test.solver.UnsubscribeContacts(subscription);
}

TEST(FluidContacts, HandlersHearEveryStepUntilTheyUnsubscribeEvenFromInsideTheEvent)
{
    FluidTestScene test(Still());
    int first = 0, second = 0;
    // Declared ahead of the handler, which captures it by reference: the id is known only once the
    // subscribe call has returned, and the handler reads it later, during a step.
    int firstSubscription = 0;
    firstSubscription = test.solver.SubscribeContacts([&](FluidSolver& solver, std::span<const FluidContact>) {
        if (++first == 3)
        {
            solver.UnsubscribeContacts(firstSubscription);
        }
    });
    const int secondSubscription =
        test.solver.SubscribeContacts([&](FluidSolver&, std::span<const FluidContact>) { ++second; });
    // This test adds no emitter and no solids, so handlers are called on every step, not only when
    // there is something to report. The second handler still reaches five although the first
    // leaves during the third step.
    test.Steps(5);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 5);
    test.solver.UnsubscribeContacts(secondSubscription);
    test.Steps(2);
    EXPECT_EQ(second, 5);
}

TEST(FluidContacts, KillAllInsideTheEventWaitsSoTheContactsStayValid)
{
    FluidTestScene test(Still());
    const float radius = test.solver.Settings().particleRadius;
    test.solver.SetSolidSource([](std::vector<Solid>& solids) { solids.push_back(Ball(BALL_ID, {0.0f, 0.0f, 0.0f}, 0.5f)); });
    FluidEmitter& emitter = test.AddEmitter();
    ASSERT_EQ(emitter.AddParticles(std::vector<Vector3>{{0.0f, 0.5f + radius, 0.0f}, {0.0f, -0.5f - radius, 0.0f}}), 2);
    std::vector<int> actors;
    const int subscription = test.solver.SubscribeContacts([&](FluidSolver& solver, std::span<const FluidContact> contacts) {
        // Killing comes before the lookups on purpose: had the particles gone at once, the indices
        // in this batch would no longer lead to them.
        emitter.KillAll();
        for (const FluidContact& contact : contacts)
        {
            actors.push_back(solver.ActorOf(contact.particle).indexInActor);
        }
    });
    test.Steps(1);
    test.solver.UnsubscribeContacts(subscription);
    EXPECT_EQ(actors.size(), 2u);
    EXPECT_NE(actors[0], actors[1]);
    // The kill requested during the event is carried out by this step.
    test.Steps(1);
    EXPECT_EQ(emitter.ParticleCount(), 0);
}

} // namespace
} // namespace FluidTesting
