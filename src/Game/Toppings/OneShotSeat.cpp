#include "Game/Toppings/OneShotSeat.h"

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Layers.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

#include <algorithm>

namespace Physics = Engine::Physics;

OneShotSeat::OneShotSeat(const Settings& settings)
    : m_model(settings.model), m_radius(settings.radius), m_sink(settings.sink), m_reach(settings.reach)
{
}

void OneShotSeat::OnStart()
{
    if (!m_tried)
    {
        Seat();
    }
}

void OneShotSeat::OnAfterFrame()
{
    if (!m_tried)
    {
        Seat();
    }
}

bool OneShotSeat::Seat()
{
    m_tried = true;
    Physics::PhysicsWorld* world = GetScene().FindSystem<Physics::PhysicsWorld>();
    Engine::SceneObject* model = m_model.Get();
    if (world == nullptr || model == nullptr)
    {
        return false;
    }
    const Engine::Transform& transform = GetTransform();
    const Engine::Vector3 centre = transform.Position();
    const Engine::Vector3 up = transform.Up();
    // From far out along the axis back towards the ball's centre, onto what the sprinkles would land on (the
    // ball, its sauce's shell, pieces on it); the piece's own colliders are passed through (a ray that starts
    // inside a collider does not hit it).
    const Physics::RaycastSettings settings{
        .layerMask = Physics::Layers::AllExcept({"Ignore Raycast", "JudgeTriggers", "KillFluidParticles"})};
    Engine::Vector3 from = centre + up * m_reach;
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const auto hit = world->Raycast(from, -up, settings);
        if (!hit)
        {
            return false;
        }
        const Physics::Collider* collider = hit->collider.Get();
        const Engine::Transform* hitTransform =
            collider != nullptr ? &collider->GetSceneObject().GetTransform() : nullptr;
        if (hitTransform != nullptr && (hitTransform == &transform || hitTransform->IsChildOf(transform)))
        {
            from = hit->point - up * 1e-3f;
            continue;
        }
        const float surface = glm::dot(hit->point - centre, up);
        const float height = surface + m_radius * (1.0f - m_sink);
        const Engine::Vector3 oldLocal = model->GetTransform().LocalPosition();
        const Engine::Vector3 newLocal{oldLocal.x, height / std::max(transform.LossyScale().y, 1e-6f), oldLocal.z};
        model->GetTransform().SetLocalPosition(newLocal);
        // The piece's collider stands where the model does.
        for (Physics::Collider* own : GetSceneObject().GetComponents<Physics::Collider>())
        {
            own->SetCentre(own->Centre() + (newLocal - oldLocal));
        }
        m_seated = true;
        return true;
    }
    return false;
}
