// The sauce shaders the fluid renderers draw their surfaces with, registered under "Fluid/Sauce" (opaque) and
// "Fluid/Sauce Semi-Transparent" the first time a fluid or particle renderer asks for them. Glossy and wet: a
// soft base light, a sharp highlight of each light with a broad sheen round it, and the sky reflected towards the
// silhouette; the semi-transparent one lets what is behind show through where the sauce faces the eye.
#pragma once

#include <memory>

namespace Engine
{
class Shader;
}

namespace Engine::Fluid::FluidShaders
{

inline constexpr const char* OPAQUE = "Fluid/Sauce";
inline constexpr const char* SEMI_TRANSPARENT = "Fluid/Sauce Semi-Transparent";

// Registers both (once) and returns the one asked for.
std::shared_ptr<const Shader> Opaque();
std::shared_ptr<const Shader> SemiTransparent();

} // namespace Engine::Fluid::FluidShaders
