// The toppings' models, built from primitives and turned profiles: the four squeeze bottles (a glossy body in the
// sauce's colour, a label with a drop of the sauce on it, a white cap and a pointed nozzle), the sprinkle shaker (a
// glass jar full of sprinkles under a pink lid with holes), the five-pointed star piece, and the textures they
// are painted with. Every bottle and the shaker stand along +y with the tip of the nozzle (the middle of the
// shaker's lid) at their origin, so that the rig can hold and tilt them all by that one point.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Texture.h"

#include <memory>
#include <vector>

namespace Engine
{
class SceneObject;
}

namespace Content::ToppingModels
{

// A point of a turned profile: the distance from the axis and the height.
struct ProfilePoint
{
    float radius = 0.0f;
    float height = 0.0f;
};

// A surface of revolution about y through the profile's points, bottom to top: smooth normals, u round the axis
// (0 at +x, a quarter at +z), v along the profile. A profile that starts or ends on the axis is closed there.
std::shared_ptr<Engine::Mesh> Lathe(const std::vector<ProfilePoint>& profile, int segments = 40);

// A flat five-pointed star in the x-z plane, `thickness` high, with bevelled faces so that it catches light.
std::shared_ptr<Engine::Mesh> Star(float outerRadius, float innerRadius, float thickness);

// A leaf lying in the x-z plane, `length` along +x from its stalk end at the origin, pointed at both ends, thin
// and a little cupped; both faces drawn.
std::shared_ptr<Engine::Mesh> Leaf(float length, float width);

// The bottle of a sauce of `colour` under `parent`, tip at the parent's origin, pointing along +y.
Engine::SceneObject& SauceBottle(Engine::SceneObject& parent, const char* name, const Engine::Colour& colour);
// The shaker under `parent`, the middle of its lid at the parent's origin, the lid towards +y.
Engine::SceneObject& SprinkleShaker(Engine::SceneObject& parent);

// How long the bottles and the shaker are, tip to bottom.
inline constexpr float BOTTLE_LENGTH = 3.05f;
inline constexpr float SHAKER_LENGTH = 2.2f;

// The bright colours of the sprinkles, in display colours.
const std::vector<Engine::Colour>& SprinkleColours();

} // namespace Content::ToppingModels
