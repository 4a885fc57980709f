// The game's resources: scene templates registered under resource paths ("Prefabs/Popups/PopUpSettings").
// Content registers them at start-up; code loads them by path.
#pragma once

#include "Engine/Scene/Template.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class Resources
{
public:
    // Registers (or replaces) the template at `path`.
    static void Register(std::string path, std::shared_ptr<const Template> resource);
    static void Register(std::string path, Template::Recipe recipe);
    // The template at `path`, or nullptr when none is registered there.
    static const Template* Load(std::string_view path);
    // The template at `path`; none there is the runtime's null-reference error, naming the path.
    static const Template& LoadChecked(std::string_view path);
    static std::vector<std::string> Paths();
    static void Clear();
};

} // namespace Engine
