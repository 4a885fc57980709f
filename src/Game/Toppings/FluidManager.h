// Removes sauce that reaches the scene's kill colliders: every fluid particle touching a collider whose object is
// on the layer "KillFluidParticles" gets its remaining life set to 0, and its emitter removes it at its next
// update. Sauce on the cone and the balls stays.
#pragma once

#include "Engine/Fluid/FluidContact.h"
#include "Engine/Scene/Component.h"

#include <span>

namespace Engine::Fluid
{
class FluidSolver;
}

class FluidManager : public Engine::Component
{
public:
    // A particle closer than this to a collider's surface touches it.
    static constexpr float CONTACT_DISTANCE = 0.01f;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // The solver's collision event: marks the particles that touch a kill collider. Keeps no state between calls.
    void HandleSolverContacts(Engine::Fluid::FluidSolver& sender, std::span<const Engine::Fluid::FluidContact> contacts);

private:
    // The fluid solver is the scene's own system rather than a component beside this one, so "the solver of its
    // own object" is the solver of its scene (it outlives every component of the scene).
    Engine::Fluid::FluidSolver* m_fluidSolver = nullptr;
    int m_killParticleLayer = -1;
    int m_subscription = 0; // 0: not subscribed
};
