// Sauce removal at kill colliders: only contacts closer than 0.01 to a registered collider on the layer
// "KillFluidParticles" remove their particle, at the emitter's next update, once however many contacts it had;
// the manager listens to the solver only while it is enabled.
#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Physics/Layers.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Scene/Scene.h"
#include "Game/Toppings/FluidManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Engine;
using namespace Engine::Fluid;
using namespace Engine::Physics;

constexpr float STEP = 1.0f / 60.0f;
constexpr int UNREGISTERED_ID = 999999;

class FluidManagerFixture : public testing::Test
{
protected:
    FluidManagerFixture()
        : m_world(m_scene.System<PhysicsWorld>()), m_solver(m_scene.System<FluidSolver>())
    {
        SolverSettings settings = m_solver.Settings();
        settings.gravity = Vector3(0.0f);
        m_solver.SetSettings(settings);
        // No solids unless a test gives some: the contacts are the test's own.
        m_solver.SetSolidSource([this](std::vector<Solid>& solids) { solids = m_solids; });

        SceneObject& killer = m_scene.CreateObject("Floor");
        killer.SetLayer(Layers::NameToLayer("KillFluidParticles"));
        m_killId = killer.AddComponent<SphereCollider>(0.5f).Id();
        SceneObject& ball = m_scene.CreateObject("Ball");
        m_ballId = ball.AddComponent<SphereCollider>(0.5f).Id();

        m_emitter = &m_scene.CreateObject("Cone").AddComponent<FluidEmitter>();
        const std::vector<Vector3> points = {{0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}};
        EXPECT_EQ(m_emitter->AddParticles(points), 2);
        m_manager = &m_scene.CreateObject("Fluid").AddComponent<FluidManager>();
    }

    // A contact of the emitter's particle `index`.
    FluidContact ContactOf(int index, float distance, int colliderId) const
    {
        return FluidContact{.distance = distance, .particle = m_emitter->SolverIndex(index), .other = colliderId};
    }

    Scene m_scene;
    PhysicsWorld& m_world;
    FluidSolver& m_solver;
    std::vector<Solid> m_solids;
    int m_killId = -1;
    int m_ballId = -1;
    FluidEmitter* m_emitter = nullptr;
    FluidManager* m_manager = nullptr;
};

enum class Target
{
    KILL,
    BALL,
    UNREGISTERED,
};

struct ContactCase
{
    const char* name;
    float distance;
    Target target;
    bool removed;
};

class FluidManagerContacts : public FluidManagerFixture, public testing::WithParamInterface<ContactCase>
{
};

TEST_P(FluidManagerContacts, RemoveOnlyParticlesTouchingAKillCollider)
{
    const ContactCase& c = GetParam();
    const int id = c.target == Target::KILL ? m_killId : (c.target == Target::BALL ? m_ballId : UNREGISTERED_ID);
    const std::vector<FluidContact> contacts = {ContactOf(0, c.distance, id)};
    m_manager->HandleSolverContacts(m_solver, contacts);

    // The emitter removes it at its next update, not during the handler.
    EXPECT_TRUE(m_emitter->IsLive(0));
    m_solver.Step(STEP);
    EXPECT_EQ(m_emitter->IsLive(0), !c.removed);
    EXPECT_TRUE(m_emitter->IsLive(1));
}

INSTANTIATE_TEST_SUITE_P(
    FluidManager, FluidManagerContacts,
    testing::Values(ContactCase{"KillTouching", 0.0f, Target::KILL, true},
                    ContactCase{"KillPenetrating", -0.05f, Target::KILL, true},
                    ContactCase{"KillJustBelowThreshold", 0.0099f, Target::KILL, true},
                    ContactCase{"KillAtThreshold", 0.01f, Target::KILL, false},
                    ContactCase{"KillOnlyNear", 0.02f, Target::KILL, false},
                    ContactCase{"BallTouching", 0.0f, Target::BALL, false},
                    ContactCase{"UnregisteredCollider", 0.0f, Target::UNREGISTERED, false}),
    [](const testing::TestParamInfo<ContactCase>& param) { return std::string(param.param.name); });

TEST_F(FluidManagerFixture, TwoContactsOfOneParticleRemoveItOnce)
{
    const std::vector<FluidContact> contacts = {ContactOf(0, 0.0f, m_killId), ContactOf(0, -0.01f, m_killId)};
    m_manager->HandleSolverContacts(m_solver, contacts);
    m_solver.Step(STEP);
    EXPECT_EQ(m_emitter->ParticleCount(), 1);
    EXPECT_TRUE(m_emitter->IsLive(1));
}

TEST_F(FluidManagerFixture, ListensToTheSolverOnlyWhileEnabled)
{
    // A trigger solid of the kill collider around the first particle: the solver reports it every step.
    Solid around{.colliderId = m_killId, .shape = SolidShape::Sphere, .position = {0.0f, 2.0f, 0.0f}, .radius = 0.3f};
    around.trigger = true;
    m_solids = {around};

    m_manager->SetEnabled(false);
    m_solver.Step(STEP);
    m_solver.Step(STEP);
    EXPECT_TRUE(m_emitter->IsLive(0));

    m_manager->SetEnabled(true);
    m_solver.Step(STEP); // contact reported, life set to 0
    m_solver.Step(STEP); // removed
    EXPECT_FALSE(m_emitter->IsLive(0));
    EXPECT_TRUE(m_emitter->IsLive(1));
}

} // namespace
