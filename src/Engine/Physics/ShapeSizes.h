// Sizes the physics layer's shapes keep to, whatever they are given. Only the physics layer's sources include it.
#pragma once

namespace Engine::Physics
{

// No shape is smaller than this in any direction (units): Bullet's solvers divide by sizes.
inline constexpr float MINIMUM_SIZE = 1e-4f;
// Bullet rounds box and hull edges by a collision margin; its own 0.04 is most of a sprinkle. Margins are kept to
// this share of the shape's smallest half size, and never above Bullet's default.
inline constexpr float MARGIN_SHARE = 0.2f;
inline constexpr float MAXIMUM_MARGIN = 0.04f;
// Hulls take a smaller margin still: it is added outside their points.
inline constexpr float MAXIMUM_HULL_MARGIN = 0.01f;

} // namespace Engine::Physics
