// Meshes of the parlour that the primitives do not give: the scoop's bowl, a shell of a sphere open at the front.
#pragma once

#include "Engine/Render/Mesh.h"

#include <memory>

namespace Content::ParlourModels
{

struct BowlSettings
{
    float radius = 1.0f;
    // How far round from the back (-z) the shell reaches, in degrees: 90 is a half sphere open to +z.
    float reachDegrees = 100.0f;
    float thickness = 0.05f;
    int rings = 12;
    int segments = 32;
};

// A bowl centred on its origin, open towards +z, with an outer and an inner face and a rolled lip between them,
// so it looks solid from every side.
std::shared_ptr<Engine::Mesh> Bowl(const BowlSettings& settings = {});

} // namespace Content::ParlourModels
