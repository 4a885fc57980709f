/*
 * Ties a solver callback to the time this component is enabled: creation looks up the layer and
 * the solver, enabling subscribes and disabling unsubscribes. Each batch of contacts is then
 * filtered by distance and by layer before a particle's life is ended through its emitter.
 */
#include "Game/Toppings/FluidManager.h"

#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Layers.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

void FluidManager::OnCreate()
{
    m_killParticleLayer = Engine::Physics::Layers::NameToLayer("KillFluidParticles");
    m_fluidSolver = &GetScene().System<Engine::Fluid::FluidSolver>();
}

void FluidManager::OnEnable()
{
    // A second subscription would overwrite the first one's handle, leaving it impossible to
    // cancel.
    if (m_fluidSolver == nullptr || m_subscription != 0)
    {
        return;
    }
    // The callback captures this, so it must be unsubscribed before the component goes away.
    m_subscription = m_fluidSolver->SubscribeContacts(
        [this](Engine::Fluid::FluidSolver& sender, std::span<const Engine::Fluid::FluidContact> contacts) {
            HandleSolverContacts(sender, contacts);
        });
}

void FluidManager::OnDisable()
{
    if (m_fluidSolver != nullptr && m_subscription != 0)
    {
        m_fluidSolver->UnsubscribeContacts(m_subscription);
    }
    // Back to 0 so that the next OnEnable subscribes again.
    m_subscription = 0;
}

void FluidManager::HandleSolverContacts(Engine::Fluid::FluidSolver& sender,
                                        std::span<const Engine::Fluid::FluidContact> contacts)
{
    // The collider registry is the physics world's: without one no collider is registered.
    const Engine::Physics::PhysicsWorld* world = GetScene().FindSystem<Engine::Physics::PhysicsWorld>();
    if (world == nullptr)
    {
        return;
    }
    for (const Engine::Fluid::FluidContact& contact : contacts)
    {
        // Negated so that a NaN distance is skipped too; exactly 0.01 is skipped, while a negative
        // distance passes.
        if (!(contact.distance < CONTACT_DISTANCE))
        {
            continue;
        }
        const Engine::Physics::Collider* collider = world->FindCollider(contact.other);
        // With a negative layer index no particle is removed.
        if (collider == nullptr || m_killParticleLayer < 0 ||
            collider->GetSceneObject().Layer() != m_killParticleLayer)
        {
            continue;
        }
        // The sender's table: the particle indices of the contacts are its own for this step.
        const Engine::Fluid::ParticleActor actor = sender.ActorOf(contact.particle);
        if (actor.emitter != nullptr)
        {
            // The emitter takes its own particle index, not the solver's contact.particle.
            actor.emitter->SetRemainingLife(actor.indexInActor, 0.0f);
        }
    }
}
