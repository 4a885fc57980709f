#include "Game/Toppings/BallColliders.h"

#include "Engine/Fluid/FluidEmitter.h"
#include "Engine/Fluid/FluidSolver.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Cone/Cone.h"
#include "Game/Toppings/ToppingsController.h"

#include <algorithm>
#include <cmath>

namespace
{
// The sauce's skin stands about this many particle radii outside its outermost particles, as the renderers draw it.
constexpr float SKIN_IN_PARTICLE_RADII = 2.5f;
// A coat of sauce is never thicker than this (units); farther out, a particle is still falling.
constexpr float MAX_COAT = 0.5f;
// Fewer particles than this on a ball's top are a few drops, not a coat.
constexpr size_t MIN_PARTICLES = 12;

Engine::SceneObject* ShellOf(Engine::SceneObject& ball)
{
    for (const Engine::Transform* child : ball.GetTransform().Children())
    {
        if (child->GetSceneObject().Tag() == BallColliders::SAUCE_SHELL_TAG)
        {
            return &child->GetSceneObject();
        }
    }
    return nullptr;
}
} // namespace

void BallColliders::OnFrame()
{
    const Cone* cone = GetComponent<Cone>();
    const Engine::Transform* active = cone != nullptr ? cone->ActiveCone() : nullptr;
    // Balls only ever arrive: the count of children says when to look again.
    if (active != nullptr && active->ChildCount() != m_childrenSeen)
    {
        AddMissingColliders();
    }
    UpdateSauceShells();
}

void BallColliders::AddMissingColliders()
{
    const Cone* cone = GetComponent<Cone>();
    const Engine::Transform* active = cone != nullptr ? cone->ActiveCone() : nullptr;
    if (active == nullptr)
    {
        return;
    }
    m_childrenSeen = active->ChildCount();
    for (const Engine::Transform* child : active->Children())
    {
        Engine::SceneObject& ball = child->GetSceneObject();
        // A ball is a drawn sphere of its own; the cone model is a group of parts, and has its own collider.
        const auto* renderer = ball.GetComponent<Engine::MeshRenderer>();
        if (renderer == nullptr || renderer->GetMesh() == nullptr || ball.GetComponent<Engine::Physics::Collider>())
        {
            continue;
        }
        const Engine::AxisBox bounds = renderer->GetMesh()->Bounds();
        const Engine::Vector3 size = bounds.Size();
        const float radius = 0.5f * std::max({size.x, size.y, size.z});
        ball.AddComponent<Engine::Physics::SphereCollider>(
            radius, Engine::Physics::ColliderSettings{.centre = bounds.Centre()});
        // The shell waits, switched off, until sauce settles on the ball.
        Engine::SceneObject& shell = GetScene().CreateObject("Sauce Shell", &ball.GetTransform());
        shell.SetTag(SAUCE_SHELL_TAG);
        shell.GetTransform().SetLocalPosition(bounds.Centre());
        auto& collider = shell.AddComponent<Engine::Physics::SphereCollider>(
            radius, Engine::Physics::ColliderSettings{.trigger = true});
        collider.SetEnabled(false);
        ++m_solidBalls;
    }
}

void BallColliders::UpdateSauceShells()
{
    const Cone* cone = GetComponent<Cone>();
    const Engine::Transform* active = cone != nullptr ? cone->ActiveCone() : nullptr;
    const ToppingsController* toppings = cone != nullptr ? cone->ToppingsController() : nullptr;
    if (active == nullptr || toppings == nullptr)
    {
        return;
    }
    m_particles.clear();
    float particleRadius = 0.0f;
    for (const auto& reference : toppings->Emitters())
    {
        if (const Engine::Fluid::FluidEmitter* emitter = reference.Get(); emitter != nullptr)
        {
            emitter->CollectPositions(m_particles);
            if (emitter->Solver() != nullptr)
            {
                particleRadius = emitter->Solver()->Settings().particleRadius;
            }
        }
    }
    const float cosine = std::cos(SHELL_CONE_DEGREES * Engine::Maths::DEG_TO_RAD);
    for (const Engine::Transform* child : active->Children())
    {
        Engine::SceneObject& ball = child->GetSceneObject();
        Engine::SceneObject* shell = ShellOf(ball);
        const auto* solid = ball.GetComponent<Engine::Physics::SphereCollider>();
        auto* shellCollider = shell != nullptr ? shell->GetComponent<Engine::Physics::SphereCollider>() : nullptr;
        if (solid == nullptr || shellCollider == nullptr)
        {
            continue;
        }
        // Scales are uniform on balls: one factor from local to world.
        const float scale = ball.GetTransform().LossyScale().x;
        const Engine::Vector3 centre = shell->GetTransform().Position();
        const float ballRadius = solid->Radius() * scale;
        m_distances.clear();
        for (const Engine::Vector3& particle : m_particles)
        {
            const Engine::Vector3 offset = particle - centre;
            const float distance = glm::length(offset);
            // Sauce lying on this ball's top: above its centre, within the cone, on its surface or a coat away.
            if (offset.y >= cosine * distance && distance > ballRadius - 2.0f * particleRadius &&
                distance < ballRadius + MAX_COAT)
            {
                m_distances.push_back(distance);
            }
        }
        // The coat's top, leaving out the few drops of a stream that is still falling onto it.
        const bool sauced = m_distances.size() >= MIN_PARTICLES;
        if (sauced)
        {
            const auto top = m_distances.begin() + static_cast<std::ptrdiff_t>(m_distances.size() * 9 / 10);
            std::nth_element(m_distances.begin(), top, m_distances.end());
            const float skin =
                std::max(*top + SKIN_IN_PARTICLE_RADII * particleRadius, ballRadius) / std::max(scale, 1e-6f);
            if (std::abs(skin - shellCollider->Radius()) > 0.002f)
            {
                shellCollider->SetRadius(skin);
            }
        }
        if (shellCollider->IsEnabled() != sauced)
        {
            shellCollider->SetEnabled(sauced);
        }
    }
}
