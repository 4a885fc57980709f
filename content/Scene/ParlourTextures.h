// The parlour's procedural textures, painted in code so that no picture comes from outside the project: the
// striped awning, the wallpaper and the wainscot, the chequered floor, the counter's front panels, the waffle of
// the cone, the reticule's ring and the soft contact shadow.
// Each is made once and shared.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Texture.h"

#include <memory>
#include <vector>

namespace Content::ParlourTextures
{

// The parlour's pastels, in display colours.
namespace Pastel
{
inline const Engine::Colour MINT{0.66f, 0.90f, 0.81f, 1.0f};
inline const Engine::Colour MINT_DEEP{0.45f, 0.80f, 0.69f, 1.0f};
inline const Engine::Colour STRAWBERRY{0.98f, 0.66f, 0.74f, 1.0f};
inline const Engine::Colour STRAWBERRY_DEEP{0.94f, 0.45f, 0.58f, 1.0f};
inline const Engine::Colour VANILLA{1.0f, 0.95f, 0.84f, 1.0f};
inline const Engine::Colour CREAM{1.0f, 0.98f, 0.94f, 1.0f};
inline const Engine::Colour COUNTER_WHITE{0.97f, 0.97f, 0.98f, 1.0f};
inline const Engine::Colour LILAC{0.80f, 0.74f, 0.95f, 1.0f};
inline const Engine::Colour WAFFLE{0.89f, 0.64f, 0.34f, 1.0f};
inline const Engine::Colour WAFFLE_DEEP{0.70f, 0.44f, 0.20f, 1.0f};
inline const Engine::Colour STEEL{0.62f, 0.66f, 0.73f, 1.0f};
inline const Engine::Colour SKY{0.86f, 0.93f, 0.98f, 1.0f};
} // namespace Pastel

// Vertical stripes, `stripes` pairs across u, with a soft seam between them.
std::shared_ptr<Engine::Texture> Stripes(const Engine::Colour& first, const Engine::Colour& second, int stripes);
// Wallpaper: thin vertical pinstripes and small dots over a pastel.
std::shared_ptr<Engine::Texture> Wallpaper(const Engine::Colour& base, const Engine::Colour& pattern);
// One tile of a two-colour chequer (two squares each way), to repeat over the floor.
std::shared_ptr<Engine::Texture> Chequer(const Engine::Colour& first, const Engine::Colour& second);
// One tile of the cone's waffle: diamond ridges over golden batter, with a toasted shade in the grooves.
std::shared_ptr<Engine::Texture> Waffle();
// A soft white ring on transparent, for the reticule.
std::shared_ptr<Engine::Texture> Ring();
// White with alpha falling off softly from the centre: a contact shadow.
std::shared_ptr<Engine::Texture> SoftShadow();

} // namespace Content::ParlourTextures
