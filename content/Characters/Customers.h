// The customers: the customer manager's template with its customer models, each with its animation states (the
// walk-ins, the grab of the cone, the reactions, the walk-offs, the idles) and the hand that takes the cone.
#pragma once

#include "Engine/Scene/Template.h"

#include <memory>

namespace Content
{

// The customer manager's template's resource path.
inline constexpr const char* CHARACTER_TEMPLATE_PATH = "Prefabs/Characters/CharacterManager";

// Makes the customer manager's template and registers it at CHARACTER_TEMPLATE_PATH.
std::shared_ptr<const Engine::Template> MakeCharacterTemplate();

} // namespace Content
