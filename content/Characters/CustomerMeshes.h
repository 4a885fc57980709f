// Meshes of the customers' faces that the primitives do not give: a bent tube (smiles, frowns, brows, eyes shut in
// delight) and a flat rounded plate cut from a circle (the open mouths). Both lie in the x-y plane, facing -z (the
// way a customer faces the player), with y up.
#pragma once

#include "Engine/Render/Mesh.h"

#include <memory>

namespace Content::Customers
{

struct ArcSettings
{
    // The bend's radius (to the tube's middle) and the tube's own radius.
    float radius = 1.0f;
    float tubeRadius = 0.12f;
    // How far round the bend goes, in degrees, centred on the bottom of its circle: a smile. Turn it half round
    // about z for a frown.
    float sweepDegrees = 100.0f;
    int segments = 16;
    int tubeSegments = 10;
};

// The tube's ends are closed with half spheres. The bend's lowest point is at (0, -radius).
std::shared_ptr<Engine::Mesh> Arc(const ArcSettings& settings = {});

struct PlateSettings
{
    // A circle of this radius with everything above `cut` (a height, -radius..radius) taken off: a cut at 0 is a
    // half disc, flat side up (a grin); a cut at the radius is the whole disc.
    float radius = 1.0f;
    float cut = 0.0f;
    float thickness = 0.2f;
    int segments = 28;
};

// A plate with rounded-looking sides: its front faces -z, its back +z.
std::shared_ptr<Engine::Mesh> Plate(const PlateSettings& settings = {});

} // namespace Content::Customers
