/*
 * Adds the light to its scene's RenderSystem while it is enabled, and tolerates that system being
 * absent when the light is disabled.
 */
#include "Engine/Render/Light.h"

#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/SceneObject.h"

namespace Engine
{

void Light::OnEnable()
{
    GetScene().System<RenderSystem>().Add(*this);
}

void Light::OnDisable()
{
    if (auto* system = GetScene().FindSystem<RenderSystem>(); system != nullptr)
    {
        system->Remove(*this);
    }
}

Vector3 Light::Direction() const
{
    return GetTransform().Forward();
}

} // namespace Engine
