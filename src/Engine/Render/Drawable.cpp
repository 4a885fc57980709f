/*
 * Registers a drawable with its scene's render system while enabled; leaving tolerates a system
 * that is absent.
 */
#include "Engine/Render/Drawable.h"

#include "Engine/Render/RenderSystem.h"

namespace Engine
{

void Drawable::OnEnable()
{
    GetScene().System<RenderSystem>().Add(*this);
}

void Drawable::OnDisable()
{
    if (auto* system = GetScene().FindSystem<RenderSystem>(); system != nullptr)
    {
        system->Remove(*this);
    }
}

} // namespace Engine
