/*
 * Draws one material from the list when the piece is created and puts that same shared material on
 * all the mesh renderers found.
 */
#include "Game/Toppings/SprinkleColour.h"

#include "Engine/Base/Random.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/SceneObject.h"

SprinkleColour::SprinkleColour(std::vector<std::shared_ptr<Engine::Material>> materials)
    : m_materials(std::move(materials))
{
}

void SprinkleColour::OnCreate()
{
    // With no materials the renderers keep their own and m_chosen stays null.
    if (m_materials.empty())
    {
        return;
    }
    m_chosen = m_materials[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(m_materials.size())))];
    for (Engine::MeshRenderer* renderer : GetSceneObject().GetComponentsInChildren<Engine::MeshRenderer>(true))
    {
        renderer->SetSharedMaterial(m_chosen);
    }
}
