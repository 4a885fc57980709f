// The information pop-up's template: a dimmed screen, a card that pops in with a heading, the body text and an OK
// button that closes it with its "Outro".
#pragma once

#include "Engine/Scene/Template.h"

#include <memory>

namespace Content
{

inline constexpr const char* INFO_POP_UP_TEXT = "Please check your connection and try again.";

std::shared_ptr<const Engine::Template> MakeInfoPopUpTemplate();

} // namespace Content
