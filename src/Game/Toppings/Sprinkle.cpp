#include "Game/Toppings/Sprinkle.h"

#include "Engine/Base/Log.h"
#include "Engine/Physics/Contact.h"
#include "Engine/Physics/Layers.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

#include <algorithm>

namespace Physics = Engine::Physics;

Sprinkle::Sprinkle(const Settings& settings)
    : m_gravity(settings.gravity), m_airResistance(settings.airResistance), m_isAOneShot(settings.isAOneShot),
      m_allowRandomRotation(settings.allowRandomRotation), m_oneShotAngleLimit(settings.oneShotAngleLimit)
{
}

Engine::Vector3 Sprinkle::GroundPos() const
{
    const Engine::Vector3 position = GetTransform().Position();
    Engine::Vector3 ground{position.x, NO_GROUND, position.z};
    Physics::PhysicsWorld* world = GetScene().FindSystem<Physics::PhysicsWorld>();
    if (world == nullptr)
    {
        return ground;
    }
    // Trigger volumes for the judging and the kill colliders are not ground; landed pieces are. The piece's own
    // collider holds the ray's start, so the ray does not stop at it.
    const Physics::RaycastSettings settings{
        .layerMask = Physics::Layers::AllExcept({"Ignore Raycast", "JudgeTriggers", KILL_FLUID_PARTICLES_LAYER})};
    if (const auto hit = world->Raycast(position, -Engine::Maths::Up(), settings); hit && hit->point.y > ground.y)
    {
        ground = hit->point;
    }
    return ground;
}

void Sprinkle::OnStart()
{
    m_sprinkleLayer = Physics::Layers::NameToLayer(SPRINKLE_LAYER);
    m_killFluidParticlesLayer = Physics::Layers::NameToLayer(KILL_FLUID_PARTICLES_LAYER);
    m_groundPos = GroundPos();
    m_velocity = Engine::Vector3(0.0f);
}

void Sprinkle::OnFrame()
{
    if (m_landed || m_isAOneShot)
    {
        return;
    }
    const float deltaTime = GetScene().GetClock().DeltaTime();
    m_velocity.y += deltaTime * (m_gravity - m_airResistance * m_velocity.y);
    Engine::Transform& transform = GetTransform();
    const Engine::Vector3 p = transform.Position() - m_velocity * deltaTime;
    const float y = std::max(p.y, m_groundPos.y);
    transform.SetPosition({p.x, y, p.z});
    // Exactly at the ground only when the clamp above took effect.
    if (Engine::Maths::ApproximatelyEqual(y - m_groundPos.y, 0.0f))
    {
        Land();
        if (Physics::RigidBody* body = GetComponent<Physics::RigidBody>(); body != nullptr)
        {
            body->SetUseGravity(false);
            body->SetKinematic(true);
        }
    }
    else if (y < 0.0f)
    {
        // Fell below the floor of the world without finding ground.
        GetScene().Destroy(GetSceneObject());
    }
}

void Sprinkle::Land()
{
    m_landed = true;
    // Frozen: from now on it is ground for the pieces that come after it.
    GetSceneObject().SetLayer(m_sprinkleLayer);
}

void Sprinkle::OnContactBegin(const Engine::Physics::Contact& contact)
{
    Engine::Log::Info("sprinkle collision");
    const Engine::SceneObject* other = contact.otherObject.Get();
    if (other == nullptr)
    {
        return;
    }
    // A one-shot never falls: sprinkles landing on the cherry must not knock it off the ball.
    if (other->Layer() == m_sprinkleLayer && !m_landed && !m_isAOneShot)
    {
        // Met a frozen piece while still falling: the physics rolls it off the pile from here on.
        m_landed = true;
        if (Physics::RigidBody* body = GetComponent<Physics::RigidBody>(); body != nullptr)
        {
            body->SetUseGravity(true);
            body->SetKinematic(false);
        }
    }
    if (other->Layer() == m_killFluidParticlesLayer)
    {
        GetScene().Destroy(GetSceneObject());
    }
}
