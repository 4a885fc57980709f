/*
 * Records the placed balls as references to their scene objects and turns these back into
 * transforms on request, giving nullptr for one that is not set.
 */
#include "Game/Cone/Cone.h"

#include "Engine/Base/Log.h"
#include "Engine/Scene/SceneObject.h"

namespace
{
Engine::Transform* TransformOf(const Engine::Ref<Engine::SceneObject>& object)
{
    Engine::SceneObject* target = object.Get();
    return target != nullptr ? &target->GetTransform() : nullptr;
}
} // namespace

Engine::Transform* Cone::ActiveCone() const
{
    return TransformOf(m_activeCone);
}

void Cone::AddABall(Engine::Transform* ball)
{
    // A null ball still takes an entry: it counts in AttachedBallCount(), and TopBall() then
    // returns nullptr.
    m_attachedBalls.emplace_back(ball != nullptr ? &ball->GetSceneObject() : nullptr);
}

Engine::Transform* Cone::TopBall() const
{
    Engine::Log::Info("topball {}", m_attachedBalls.size());
    if (m_attachedBalls.empty())
    {
        return nullptr;
    }
    return TransformOf(m_attachedBalls.back());
}
