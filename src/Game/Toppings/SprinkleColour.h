// Gives a sprinkle piece one of several bright colours when it is made, so that one template per shape makes a
// many-coloured pile: a random material from the list goes on every mesh renderer of the piece. The materials are
// shared by all pieces; none is made per piece.
#pragma once

#include "Engine/Scene/Component.h"

#include <memory>
#include <vector>

namespace Engine
{
class Material;
}

class SprinkleColour : public Engine::Component
{
public:
    explicit SprinkleColour(std::vector<std::shared_ptr<Engine::Material>> materials);

    void OnCreate() override;

    const std::vector<std::shared_ptr<Engine::Material>>& Materials() const { return m_materials; }
    // The one drawn at creation (none before, or for an empty list).
    const std::shared_ptr<Engine::Material>& Chosen() const { return m_chosen; }

private:
    std::vector<std::shared_ptr<Engine::Material>> m_materials;
    std::shared_ptr<Engine::Material> m_chosen;
};
